#pragma once
// Shared pieces of the tween tests: a fixture with one object to animate and stand-ins for
// the UI and sprite components the shortcuts accept.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineFixture.h"

namespace tween_test {

// An image, text or sprite: a colour.
class FakeGraphic : public engine::Component {
  public:
    engine::Color color() const { return color_; }
    void set_color(engine::Color c) { color_ = c; }

  private:
    engine::Color color_{0.2f, 0.4f, 0.6f, 1.f};
};

// A canvas group: an alpha.
class FakeGroup : public engine::Component {
  public:
    float alpha() const { return alpha_; }
    void set_alpha(float a) { alpha_ = a; }

  private:
    float alpha_ = 1.f;
};

// Both shapes at once: the fade must drive the alpha, not the colour.
class FakeGroupWithColor : public FakeGroup {
  public:
    engine::Color color() const { return color_; }
    void set_color(engine::Color c) { color_ = c; }

  private:
    engine::Color color_;
};

// A filled image.
class FakeFill : public engine::Component {
  public:
    float fillAmount() const { return fill_; }
    void set_fillAmount(float f) { fill_ = f; }

  private:
    float fill_ = 0.f;
};

class TweenFixture : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        go = engine::GameObject::Create("Mover");
        t = go->transform();
    }

    // Steps one frame at a time until `done` or `maxFrames`; the frame it held at, or -1.
    int StepToFrame(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (done()) return engine::Time::frameCount();
        }
        return -1;
    }

    engine::GameObject* go = nullptr;
    engine::Transform* t = nullptr;
};

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace tween_test
