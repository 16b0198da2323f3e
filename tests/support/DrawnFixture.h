#pragma once
// A fixture that draws headless: the display opens before the base fixture sets up and closes
// after it tears down; frames are captured (and saved next to the tests for a look) and read
// by design position.
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Display.h"

namespace testing_support {

template <class Base>
class Drawn : public Base {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Display::Init(true));
        Base::SetUp();
    }
    void TearDown() override {
        Base::TearDown();
        engine::Display::Shutdown();
    }
    // The next frame as drawn, also written to `file` in the test binaries' folder.
    engine::TexturePtr Capture(const std::string& file) {
        this->Step();
        engine::TexturePtr frame = engine::Display::CaptureFrame();
        if (frame) frame->SavePNG(std::string(KOVA_TEST_BIN_DIR) + "/" + file);
        return frame;
    }
    // The pixel at a design position of the 720-wide surface: origin at its centre, y up.
    static engine::Color At(const engine::TexturePtr& frame, float x, float y) {
        const float s = static_cast<float>(frame->width()) / 720.f;
        return frame->GetPixel(static_cast<int>(frame->width() * 0.5f + x * s),
                               static_cast<int>(frame->height() * 0.5f + y * s));
    }
};

}  // namespace testing_support
