// The level's pop-ups drawn headless over the board, saved as PNGs next to the test program.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "framework/DispathMethod.h"
#include "screens/CanvasDead.h"
#include "screens/PanelMainScreen.h"
#include "screens/PanelWinScreen.h"
#include "tests/screens/LevelScreensFixture.h"

namespace screens_tests {
namespace {

class ScreensScreenshot : public LevelScreensFixture {
  protected:
    void SetUp() override {
        engine::Input::Reset();
        ASSERT_TRUE(engine::Display::Init(true));
        LevelScreensFixture::SetUp();
    }
    // The app's camera, before the HUD is built on it.
    void BeforeBoard() override {
        auto* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->set_tag("MainCamera");
        cameraObject->transform()->set_position({0, 0, -10});
        cameraObject->AddComponent<engine::Camera>()->backgroundColor = {0.96f, 0.87f, 0.74f, 1};
    }
    void TearDown() override {
        LevelScreensFixture::TearDown();
        engine::Display::Shutdown();
        engine::Input::Reset();
    }

    // The frame as drawn, saved under `file`.
    engine::TexturePtr Capture(const std::string& file) {
        Step(1);
        engine::TexturePtr frame = engine::Display::CaptureFrame();
        if (frame) frame->SavePNG(std::string(KOVA_TEST_BIN_DIR) + "/" + file);
        return frame;
    }
};

bool Yellowish(engine::Color c) {
    return c.r > 0.85f && c.g > 0.7f && c.b < 0.45f;
}

TEST_F(ScreensScreenshot, WinScreenShowsItsThreeStars) {
    gc->StartLevel(1);
    gc->gameStar = 3;
    gc->score = 3210;
    gc->GameOver(true);
    Step(80);
    engine::TexturePtr frame = Capture("screen_win.png");
    ASSERT_TRUE(frame);
    // The middle star sits 270 design pixels above the centre of a 720-wide surface.
    const float scale = static_cast<float>(frame->width()) / 720.f;
    const int x = frame->width() / 2;
    const int y = frame->height() / 2 + static_cast<int>(270 * scale);  // rows count up
    EXPECT_TRUE(Yellowish(frame->GetPixel(x, y)));
}

TEST_F(ScreensScreenshot, ReviveOfferAndFailPanel) {
    gc->StartLevel(1);
    gc->moveStep = 0;
    gc->GameOver(false);
    Step(30);
    ASSERT_TRUE(Capture("screen_dead.png"));
    CanvasDead* dead = Screen<CanvasDead>();
    ASSERT_NE(dead, nullptr);
    dead->closeBtn();
    Step(40);
    ASSERT_TRUE(Capture("screen_fail.png"));
}

TEST_F(ScreensScreenshot, PauseShowsItsSlidersOverTheBoard) {
    gc->StartLevel(1);
    Step(200);
    engine::Templates::Instantiate("PanelPause", LayerControl::OnlyUi.get());
    ASSERT_TRUE(Capture("screen_pause.png"));
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

TEST_F(ScreensScreenshot, StartScreenAfterTheSdkIsReady) {
    PanelMainScreen::startSdk = [](std::function<void()> ready) { ready(); };
    {
        engine::BuildScope scope;
        PanelMainScreen::BuildStartScreens(nullptr, gc);
        gc->_panelMain = gc->_panelMainCN;
        gc->_panelMainEN->gameObject()->SetActive(false);
    }
    gc->ChangeGameState(STATE_ONMAIN);
    Step(2);
    PanelMainScreen::startSdk = nullptr;
    engine::TexturePtr frame = Capture("screen_start.png");
    ASSERT_TRUE(frame);
    // The start button's green 250 design pixels below the centre.
    const float scale = static_cast<float>(frame->width()) / 720.f;
    engine::Color c = frame->GetPixel(frame->width() / 2 - static_cast<int>(150 * scale),
                                      frame->height() / 2 - static_cast<int>(250 * scale));
    EXPECT_TRUE(c.g > 0.6f && c.r < 0.5f) << c.r << "," << c.g << "," << c.b;
}

}  // namespace
}  // namespace screens_tests

namespace screens_tests {
namespace {

bool Reddish(engine::Color c) {
    return c.r > 0.8f && c.g < 0.35f && c.b < 0.35f;
}

// Floating envelopes (one drifting over the board, two docked beside it), a score pop-up and
// the mascot under the board.
TEST_F(ScreensScreenshot, GameScreenWithEnvelopesScoreAndMascot) {
    gc->StartLevel(2);
    // Coarse steps: the goal board leaves and the docks become known.
    Step(45, 1 / 15.f);
    for (engine::Vector3 at : {engine::Vector3{0.6f, -0.2f, 0}, engine::Vector3{-1.f, 0.5f, 0},
                               engine::Vector3{1.f, 1.f, 0}})
        DispathMethod::dispathEvent("HongBaoUIAddHongBao", at);
    Step(36, 1 / 15.f);  // the docking flights
    gc->AddScoreByType(SCORE_TYPE::Normal, {-0.5f, -1.5f, 0});
    Step(20);  // the pop-up fully shown
    engine::TexturePtr frame = Capture("screen_game.png");
    ASSERT_TRUE(frame);
    // The docks are in the left margin, beside the board's upper half.
    const float scale = static_cast<float>(frame->width()) / 720.f;
    int red = 0;
    for (int y = 0; y < frame->height(); ++y)
        for (int x = 0; x < static_cast<int>(68 * scale); ++x)
            red += Reddish(frame->GetPixel(x, y));
    EXPECT_GT(red, static_cast<int>(2 * 1500 * scale * scale)) << "two docked envelopes";
}

}  // namespace
}  // namespace screens_tests
