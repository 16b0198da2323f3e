// The level list, the secondary screens, the developer overlay and the darkening with holes,
// drawn headless and saved as PNGs next to the test program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "framework/ConfigDev.h"
#include "framework/LaunchScript.h"
#include "framework/UserUtility.h"
#include "screens/DarkEffect.h"
#include "screens/DevAssistantGUI.h"
#include "screens/GuideManagers.h"
#include "screens/RectGuidance.h"
#include "screens/ScreenUi.h"
#include "screens/SecondaryScreens.h"
#include "screens/UILevelScreen.h"
#include "tests/screens/LevelScreensFixture.h"

namespace screens_tests {
namespace {

// These tests render real frames without a window, save them as pictures and compare single
// pixels. The fixture brings the display up before the level scene and takes it down after it, and
// Capture advances one frame before it reads the image back. Checks are relative, against a frame
// taken before the effect or between colour channels, so they do not depend on exact art. Sample
// points are given in the 720-wide design space and scaled to the frame by At.
constexpr engine::Color kBackground{0.96f, 0.87f, 0.74f, 1};

class SecondaryScreenshot : public LevelScreensFixture {
  protected:
    // The display has to exist before the base class builds a scene that draws. A failed Init
    // returns here, before the base set-up runs.
    void SetUp() override {
        engine::Input::Reset();
        ASSERT_TRUE(engine::Display::Init(true));
        LevelScreensFixture::SetUp();
    }
    // The camera exists before the HUD, as in the game.
    void BeforeBoard() override {
        auto* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->set_tag("MainCamera");
        // Looking at the world origin puts that point at the middle of the design surface,
        // 360,640; the hole test below relies on it.
        cameraObject->transform()->set_position({0, 0, -10});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->backgroundColor = kBackground;
    }
    void TearDown() override {
        // ConfigDev is shared between tests and the overlay test switches this on, so it is put
        // back here. The scene is then torn down while the display is still up.
        ConfigDev::i()->IsTimeScale = false;
        LevelScreensFixture::TearDown();
        engine::Display::Shutdown();
        engine::Input::Reset();
    }
    // Steps one frame first so that changes made just before the call are drawn, which also means
    // every capture moves the game on by a frame. The result can be null, so callers check it
    // before sampling.
    engine::TexturePtr Capture(const std::string& file) {
        Step(1);
        engine::TexturePtr frame = engine::Display::CaptureFrame();
        if (frame) frame->SavePNG(std::string(KOVA_TEST_BIN_DIR) + "/" + file);
        return frame;
    }
    // The pixel at a design point (origin bottom-left).
    static engine::Color At(const engine::TexturePtr& frame, float x, float y) {
        // One factor serves both axes, so the frame must keep the design's proportions. On a frame
        // 1440 wide it is 2, and 360,640 reads pixel 720,1280.
        const float scale = static_cast<float>(frame->width()) / 720.f;
        return frame->GetPixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    }
    // Compares channel by channel and ignores alpha. The default tolerance of 0.03 is about 7
    // steps of 255.
    static bool Near(engine::Color a, engine::Color b, float tol = 0.03f) {
        return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol &&
               std::fabs(a.b - b.b) <= tol;
    }
    // Runs from 0 for black to 3 for white; kBackground gives 2.57.
    static float Brightness(engine::Color c) { return c.r + c.g + c.b; }

    engine::Camera* camera = nullptr;
};

TEST_F(SecondaryScreenshot, LevelListShowsOpenAndLockedLevels) {
    // Puts the player at level 6, so level 1 is open while level 20 is still locked.
    UserUtility::Instance()->NowLevel(6);
    UserUtility::Instance()->SetLevelStart(1, 3);
    UserUtility::Instance()->SetLevelStart(2, 2);
    UILevelScreen* screen = UILevelScreen::BuildInScene(LayerControl::LayerWindowUI.get(), gc);
    ASSERT_NE(screen, nullptr);
    screen->DoShowUI();
    Step(2);
    engine::TexturePtr frame = Capture("screen_level_select.png");
    ASSERT_TRUE(frame);
    // Level 1 (top-left button) is open and blue; level 20 (bottom-right) is locked and grey.
    const engine::Color open = At(frame, 360 - 240 - 50, 640 + 30 + 332 + 40);
    // This works out to 550,378, and the point for level 1 to 70,1042. Both lie 50 left of and 40
    // above their button's centre; rows are 166 apart, and level 20 is four rows below level 1.
    const engine::Color locked = At(frame, 360 + 240 - 50, 640 + 30 + 332 - 4 * 166 + 40);
    EXPECT_GT(open.b, open.r + 0.2f) << open.r << "," << open.g << "," << open.b;
    // Grey means red and blue nearly equal, where the open button needs blue ahead of red by more
    // than 0.2.
    EXPECT_NEAR(locked.r, locked.b, 0.08f) << locked.r << "," << locked.g << "," << locked.b;

    screen->OnLeftClick();
    // Twelve frames are 0.2 s after the click. Only the existence of the frame is checked; the
    // picture is there to be looked at.
    Step(12);
    ASSERT_TRUE(Capture("screen_level_select_slide.png"));
}

TEST_F(SecondaryScreenshot, SecondaryScreensOverTheBoard) {
    gc->StartLevel(1);
    // About 3.3 s for the level's opening to play, so that the reference picture shows the board
    // itself.
    Step(200);
    const engine::TexturePtr board = Capture("screen_secondary_board.png");
    ASSERT_TRUE(board);
    struct Shot {
        const char* name;
        int frames;
    };
    // Loading gets only 5 frames because it switches itself off after half a second; with 30 plus
    // the one in Capture it would be gone from its own picture.
    for (const Shot s :
         {Shot{"PanelTargetboard", 30}, Shot{"PanelNoMoves", 30}, Shot{"PanelNetworkTips", 30},
          Shot{"PanelLose", 30}, Shot{"PanelYinSi", 30}, Shot{"PanelLoading", 5},
          Shot{"PanelAgeTip", 30}}) {
        engine::GameObject* go = engine::Templates::Instantiate(s.name, LayerControl::NewUI.get());
        ASSERT_NE(go, nullptr) << s.name;
        // Each lookup is null on the other screens, so at most one of these three calls runs. The
        // two banners need theirs to begin their timeline.
        if (auto* banner = go->GetComponent<PanelTargetboard>()) banner->initGoal();
        if (auto* banner = go->GetComponent<PanelNoMoves>()) banner->showNoMove();
        if (auto* dialog = go->GetComponent<PanelYinSi>()) dialog->SetStyle(true);
        Step(s.frames);
        const engine::TexturePtr frame = Capture(std::string("screen_") + s.name + ".png");
        ASSERT_TRUE(frame) << s.name;
        // Each covers the middle of the board with its own art.
        EXPECT_FALSE(Near(At(frame, 360, 640), At(board, 360, 640), 0.02f)) << s.name;
        // Removed at once, so that no screen is left over the next one or goes on with its own
        // timeline.
        engine::Object::DestroyImmediate(go);
        Step(1);
    }
}

TEST_F(SecondaryScreenshot, DarkEffectLeavesItsHoleUntouchedAndDarkensTheRest) {
    // Taken before the effect is added, as the reference for both the hole and the dark part.
    const engine::TexturePtr plain = Capture("dark_effect_before.png");
    ASSERT_TRUE(plain);
    auto* dark = camera->gameObject()->AddComponent<DarkEffect>();
    // Black at 0.7 leaves about 0.3 of the original brightness, well under the half that is
    // checked below.
    dark->_darkColor = {0, 0, 0, 0.7f};
    dark->_smoothLength = 10;
    engine::GameObject* spot = engine::GameObject::Create("spot");
    // One world unit is 100 design units here: 360 - 100 and 640 + 200.
    spot->transform()->set_position({-1, 2, 0});  // 260, 840 on the screen
    dark->_items.push_back({spot->transform(), 90});
    const engine::TexturePtr frame = Capture("dark_effect_hole.png");
    ASSERT_TRUE(frame);
    // The centre of the hole and a point 50 away from it (40 across, 30 up), well inside the
    // radius of 90.
    for (const engine::Vector2 p : {engine::Vector2{260, 840}, engine::Vector2{300, 870}})
        EXPECT_TRUE(Near(At(frame, p.x, p.y), At(plain, p.x, p.y), 0.02f)) << "in the hole";
    // The second point is 140 below the centre, beyond the radius of 90 even with the 10 of
    // smoothing added.
    for (const engine::Vector2 p : {engine::Vector2{600, 200}, engine::Vector2{260, 700}})
        EXPECT_LT(Brightness(At(frame, p.x, p.y)), 0.5f * Brightness(At(plain, p.x, p.y)))
            << "outside the hole at " << p.x << "," << p.y;
}

TEST_F(SecondaryScreenshot, BoxMaskClosesOnItsTargetAndDarkensAroundIt) {
    gc->StartLevel(1);
    Step(200);
    engine::GameObject* host = screen_ui::Fill("Guide", LayerControl::OnlyUi.get());
    engine::Image* target =
        screen_ui::ImageNode("Target", host->transform(), "btn_pause", {200, 400}, {120, 120});
    auto* guide = host->AddComponent<GuideManagers>();
    guide->guideList.push_back({target->gameObject()});
    // Captured with the target already in place, so any later difference at its position comes
    // from the mask.
    const engine::TexturePtr before = Capture("guide_mask_before.png");
    guide->Next();
    // One second for the mask to close before the comparison.
    Step(60);
    const engine::TexturePtr frame = Capture("guide_mask_box.png");
    ASSERT_TRUE(frame && before);
    // The target's offset of 200,400 from the middle gives 560,1040. The point 360,300 below is
    // far outside its 120 by 120 box.
    EXPECT_TRUE(Near(At(frame, 560, 1040), At(before, 560, 1040), 0.02f)) << "the target shows";
    EXPECT_LT(Brightness(At(frame, 360, 300)), 0.5f * Brightness(At(before, 360, 300)));
}

#ifndef NDEBUG
TEST_F(SecondaryScreenshot, DeveloperOverlayUnfolded) {
    gc->StartLevel(1);
    Step(200);
    // Read by the overlay through the shared settings; TearDown turns it off again.
    ConfigDev::i()->IsTimeScale = true;
    engine::GameObject* host = engine::GameObject::Create("LaunchScript");
    auto* dev = host->AddComponent<DevAssistantGUI>();
    Step(1);
    dev->isHide = false;
    const engine::TexturePtr frame = Capture("dev_overlay.png");
    ASSERT_TRUE(frame);
    // A button's dark face in the second row; the board shows through the empty rows below.
    const engine::Color button = At(frame, 90, 1280 - 53 - 10);
    // 1.2 out of 3 is dark compared with the background's 2.57, so a point that missed the button
    // and hit plain background would fail.
    EXPECT_LT(Brightness(button), 1.2f) << button.r << "," << button.g << "," << button.b;
}
#endif

}  // namespace
}  // namespace screens_tests
