// The game's screens drawn headless at the three window sizes of the phones we target: every
// shown text fits its box and its parent's, button captions stay on one line and no two
// buttons overlap. Each case leaves one PNG per window size next to the test program.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Templates.h"
#include "engine/device/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "framework/LayerControl.h"
#include "screens/CanvasDead.h"
#include "sdk/rewards/CqgCompt.h"
#include "sdk/rewards/RewardPopups.h"
#include "sdk/rewards/SurpriseBoxCompt.h"
#include "tests/screens/LevelScreensFixture.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/DrawnFixture.h"
#include "tests/support/LayoutCheck.h"

namespace screens_tests {
namespace {

struct WindowSize {
    int width, height;
};
// All three sizes have the same 9:16 shape, so a fault seen at just one of them comes from scaling
// or rounding, not from the proportions.
constexpr WindowSize kSizes[] = {{405, 720}, {360, 640}, {720, 1280}};

// Puts each fault on its own line for the failure message; an empty list gives an empty string.
std::string Faults(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& f : faults) text += "\n  " + f;
    return text;
}

// Checks `root` and saves a frame at each window size.
template <class Fixture>
void CheckAtEverySize(Fixture& fixture, const std::string& name,
                      const std::function<engine::Transform*()>& root) {
    for (const WindowSize& size : kSizes) {
        const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(tag);
        engine::Display::SetWindowSize(size.width, size.height);
        // The capture comes before the check because it runs a frame at the new size. Measured
        // earlier, the boxes could still belong to the previous size.
        ASSERT_TRUE(fixture.Capture("layout_" + name + "_" + tag + ".png"));
        // The root is asked for again at each size, and only after the screen is open, so no
        // pointer has to be kept by the caller.
        engine::Transform* t = root();
        ASSERT_NE(t, nullptr);
        const std::vector<std::string> faults = testing_support::LayoutFaults(t);
        EXPECT_TRUE(faults.empty()) << name << ":" << Faults(faults);
    }
    // The window size is global, so the first size is put back for whatever is drawn next.
    engine::Display::SetWindowSize(405, 720);
}

// The HUD in cash mode: all five reward buttons, the SDK's side buttons and balance button,
// and the skip button of a settlement.
class HudLayout : public testing_support::Drawn<ScreensFixture> {
  public:
    using Drawn::Capture;

  protected:
    void BeforeScene() override {
        engine::Input::Reset();
        // The HUD's captions come from the text table.
        vantrel::Language::Init();
        // Templates are registered for the whole program, which is why TearDown has to unregister
        // them by name.
        vantrel::RewardPopups::RegisterTemplates();
        vantrel::SurpriseBtnCompt::RegisterTemplate();
        vantrel::CqgBtnCompt::RegisterTemplate();
        CashMode({{"IsOpenQD", 1},
                  {"IsOpenDZP", 1},
                  {"IsOpenMS", 1},
                  {"IsOpenST", 1},
                  {"IsOpenGG", 1},
                  {"IsOpenMH", 1},
                  {"IsOpenCQG", 1},
                  {"IsOpenStepRB", 1}});
        // This is a static flag that outlives the fixture; TearDown sets it back to false.
        vantrel::VantrelSDK::IsLoaded = true;
    }
    void TearDown() override {
        for (const char* name : {"SurpriseBtn", "CqgBtn", "JitterBtn", "RedBagBtn", "RedBagBtnNew"})
            engine::Templates::Unregister(name);
        vantrel::VantrelSDK::IsLoaded = false;
        Drawn::TearDown();
        engine::Input::Reset();
    }
};

TEST_F(HudLayout, TheHudWithTheRewardRowFitsAndNoButtonsOverlap) {
    // Hiding the HUD first makes ShowHud a new showing with the switches above in force.
    hud->gameObject()->SetActive(false);
    ShowHud();
    gc->StartLevel(1);
    StepSeconds(4);
    ASSERT_TRUE(hud->redBagParent->gameObject()->activeInHierarchy());
    int shown = 0;
    // Each shown button adds 1. activeInHierarchy also needs every parent to be active, so a
    // button inside a hidden row would not count.
    for (const auto& b : hud->redBagBtnList) shown += b->activeInHierarchy();
    EXPECT_EQ(shown, 5);
    // The SDK's start is over: the balance button shows its new-player tip.
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::INIT_OVER);
    // No settlement is played here, so the skip button is turned on by hand, and one frame lets it
    // settle before the check.
    hud->refreshJump(true);
    Step(1);
    CheckAtEverySize(*this, "hud", [this] { return hud->transform(); });
}

// The mascot stands between the board and the booster bar: never over a booster's face.
TEST_F(HudLayout, TheMascotStandsClearOfTheBoosters) {
    hud->gameObject()->SetActive(false);
    ShowHud();
    gc->StartLevel(1);
    StepSeconds(4);
    engine::Transform* cat = hud->transform()->Find("CatSpine");
    // The cast to RectTransform below is valid only for a rect transform, so this check has to
    // come first.
    ASSERT_TRUE(cat && cat->IsRect());
    const engine::Rect mascot =
        engine::RectTransformUtility::GetScreenRect(static_cast<engine::RectTransform*>(cat));
    for (const auto& b : hud->propObj) {
        // Only the icon of the unlocked booster is measured, so the mascot may reach over the rest
        // of the button.
        const engine::Rect booster = engine::RectTransformUtility::GetScreenRect(
            static_cast<engine::RectTransform*>(b.get()->transform()->Find("UnLock/Icon")));
        // Two boxes are apart if a gap separates them on at least one axis. Touching edges pass: a
        // mascot ending at x = 200 and an icon starting at 200 do not overlap.
        const bool apart = mascot.xMax() <= booster.xMin() || booster.xMax() <= mascot.xMin() ||
                           mascot.yMax() <= booster.yMin() || booster.yMax() <= mascot.yMin();
        EXPECT_TRUE(apart) << b->gameObject()->name();
    }
}

// The level's pop-ups over the board.
class ScreenLayout : public LevelScreensFixture {
  public:
    // A public way to run frames for the case functions below, which are not members of the
    // fixture.
    void Frames(int n) { Step(n); }
    engine::TexturePtr Capture(const std::string& file) {
        // One frame runs first so that the picture shows the current state and window size. A null
        // frame saves nothing and fails the caller's assertion.
        Step(1);
        engine::TexturePtr frame = engine::Display::CaptureFrame();
        if (frame) frame->SavePNG(std::string(KOVA_TEST_BIN_DIR) + "/" + file);
        return frame;
    }

  protected:
    void SetUp() override {
        engine::Input::Reset();
        // The display has to exist before the base SetUp, which builds the canvas and the board
        // and already runs a frame. A failure here makes the test framework skip the test body.
        ASSERT_TRUE(engine::Display::Init(true));
        LevelScreensFixture::SetUp();
    }
    // The base SetUp calls this after making the canvas and before building the board, so the
    // camera is there when the HUD is placed.
    void BeforeBoard() override {
        auto* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->set_tag("MainCamera");
        cameraObject->transform()->set_position({0, 0, -10});
        cameraObject->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        // Reverse order of SetUp: the scene goes while the display still exists.
        LevelScreensFixture::TearDown();
        engine::Display::Shutdown();
        engine::Input::Reset();
    }
};

// One row of the table: open brings the screen up and root names the layer to check. Both are
// plain function pointers, so the lambdas can't capture anything and get what they need as
// arguments. The name goes into the test name and the PNG name, so it must be unique and made of
// letters, digits or underscores.
struct ScreenCase {
    const char* name;
    void (*open)(ScreenLayout& f, GameControll* gc);
    engine::Transform* (*root)();
};

class ScreenLayoutCase : public ScreenLayout, public ::testing::WithParamInterface<ScreenCase> {
  public:
    GameControll* controller() { return gc; }
};

// A function rather than a stored pointer, because the table is built before the tests run, while
// the layers are created anew in each SetUp.
engine::Transform* NewUi() {
    return LayerControl::NewUI.get();
}
engine::Transform* OnlyUi() {
    return LayerControl::OnlyUi.get();
}

TEST_P(ScreenLayoutCase, FitsAtEveryWindowSize) {
    const ScreenCase c = GetParam();
    c.open(*this, controller());
    CheckAtEverySize(*this, c.name, c.root);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenLayoutCase,
    ::testing::Values(ScreenCase{"win",
                                 [](ScreenLayout& f, GameControll* gc) {
                                     gc->StartLevel(1);
                                     // Stars and score are set before GameOver so that the win
                                     // screen opens with them.
                                     gc->gameStar = 3;
                                     gc->score = 3210;
                                     gc->GameOver(true);
                                     f.Frames(80);
                                 },
                                 NewUi},
                      ScreenCase{"revive",
                                 [](ScreenLayout& f, GameControll* gc) {
                                     gc->StartLevel(2);  // no tutorial over the board
                                     f.Frames(200);      // the goal board leaves first
                                     // The level is lost with no moves left, the state in which
                                     // the revive screen is offered.
                                     gc->moveStep = 0;
                                     gc->GameOver(false);
                                     f.Frames(30);
                                 },
                                 NewUi},
                      ScreenCase{"pause",
                                 [](ScreenLayout& f, GameControll* gc) {
                                     gc->StartLevel(1);
                                     f.Frames(200);
                                     // The pause panel is created directly under OnlyUi, so this
                                     // case checks that layer and not NewUi.
                                     engine::Templates::Instantiate("PanelPause",
                                                                    LayerControl::OnlyUi.get());
                                     f.Frames(20);
                                 },
                                 OnlyUi}),
    [](const ::testing::TestParamInfo<ScreenCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace screens_tests
