#pragma once
// Headless display per test: a fresh offscreen display, passes removed afterwards, and frame
// read-back in design coordinates (origin bottom-left, y up).
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/device/Input.h"
#include "engine/render/Display.h"
#include "engine/render/Graphics.h"
#include "tests/support/EngineFixture.h"

namespace render_tests {

class RenderFixture : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Input::Reset();
        ASSERT_TRUE(engine::Display::Init(true));
    }
    void TearDown() override {
        for (auto id : passes_) engine::Graphics::RemovePass(id);
        engine::Display::Shutdown();
        engine::Input::Reset();
        EngineFixture::TearDown();
    }

    // A clean slate inside one test (table rows): passes gone, world emptied, frame cleared.
    void Restart() {
        for (auto id : passes_) engine::Graphics::RemovePass(id);
        passes_.clear();
        engine::Engine::Reset();
        engine::Input::Reset();
        frame_.reset();
    }

    // A pass that lives for this test only.
    void AddPass(int order, std::function<void()> draw) {
        passes_.push_back(engine::Graphics::AddPass(order, "test", std::move(draw)));
    }

    // Steps one frame and reads it back.
    engine::TexturePtr Render() {
        Step(1);
        frame_ = engine::Display::CaptureFrame();
        return frame_;
    }

    engine::Color At(float x, float y) const {
        return frame_ ? frame_->GetPixel(static_cast<int>(x), static_cast<int>(y))
                      : engine::Color::clear();
    }

    static bool Near(engine::Color a, engine::Color b, float tolerance = 0.05f) {
        return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
               std::fabs(a.b - b.b) <= tolerance;
    }

    // Pixels in the design rect that differ from `background`.
    int CountDifferent(engine::Rect r, engine::Color background, float tolerance = 0.1f) const {
        int n = 0;
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x)
                if (!Near(frame_->GetPixel(x, y), background, tolerance)) ++n;
        return n;
    }

    engine::TexturePtr frame_;

  private:
    std::vector<std::uint64_t> passes_;
};

}  // namespace render_tests

// Readable colours in failure messages.
namespace engine {
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine
