// The board's developer overlay: its grid, the switch, each button's action on the board,
// nothing while the packaged switch is off, and its absence from release builds.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "framework/ConfigDev.h"
#include "framework/DispathMethod.h"
#include "framework/LaunchScript.h"
#include "screens/DevAssistantGUI.h"
#include "sdk/core/EventMgr.h"
#include "tests/screens/ScreensFixture.h"

namespace screens_tests {
namespace {

// The overlay is not created by the fixture. A blank jump, sent as an event, makes it appear as a
// component on the object that holds LaunchScript, which is why `launch` is kept.
class DevAssistant : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        engine::Input::Reset();
        launch = engine::GameObject::Create("LaunchScript")->AddComponent<LaunchScript>();
        Step(1);
    }
    void TearDown() override {
        // ConfigDev, the time scale and the injected input are shared by all tests in the process,
        // so whatever a jump or a tapped button changed is put back here.
        ConfigDev::i()->IsTimeScale = false;
        ConfigDev::i()->isDebugModel = false;
        ConfigDev::i()->isShowGUI = false;
        ConfigDev::i()->isShowFPS = false;
        ConfigDev::i()->isShowDebugBtn = false;
        engine::Time::set_timeScale(1);
        engine::Input::Reset();
        ScreensFixture::TearDown();
    }
    // Turns developer mode on as a blank level jump from the developer panel does.
    void BlankJump() {
        vantrel::EventParam p;
        p.p1 = std::string(" ");
        vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::ON_JUMP_LEVEL, p);
        Step(1);
    }
    LaunchScript* launch = nullptr;
};

TEST_F(DevAssistant, OverlayOnlyInABuildWithDeveloperToolsNotInAReleaseBuild) {
    BlankJump();
    bool found = false;
    // Compared by type name, so this check runs in both kinds of build without referring to the
    // class, which the tests below use under the NDEBUG guard.
    for (engine::Component* c : launch->gameObject()->GetComponents<engine::Component>())
        found = found || c->GetTypeName() == "DevAssistantGUI";
#ifndef NDEBUG
    EXPECT_TRUE(found);
#else
    EXPECT_FALSE(found);
#endif
}

#ifndef NDEBUG

class DevAssistantGrid : public DevAssistant {
  protected:
    DevAssistantGUI* Overlay() {
        // The switch is set before the jump that adds the overlay, and the extra step afterwards
        // gives it a frame to lay out its grid, which Tap relies on.
        ConfigDev::i()->IsTimeScale = true;
        BlankJump();
        auto* dev = launch->GetComponent<DevAssistantGUI>();
        Step(1);
        return dev;
    }
    // A tap on grid cell `index` of `dev` (screen units from the top-left).
    void Tap(DevAssistantGUI* dev, int index) {
        // Aims 10 units inside the cell's corner. The grid counts y from the top and the pointer
        // from the bottom, hence the subtraction: on a screen 1280 high, a cell at y 53 is tapped
        // at 1280 - 63 = 1217.
        const engine::Rect r = dev->getPos(index);
        const engine::Vector2 at{r.x + 10,
                                 static_cast<float>(engine::Screen::height()) - (r.y + 10)};
        // Press and release fall in separate frames, so the overlay can see each of them.
        engine::Input::InjectPointerDown(at);
        Step(1);
        engine::Input::InjectPointerUp(at);
        Step(1);
    }
};

TEST(DevAssistantLayout, GridCellsButtonsAndLabelsFollowTheScreen) {
    struct Case {
        int width, height;
        int x, y, w, h, font;
    };
    // The cell pitch is a quarter of the width and a 24th of the height, rounded down: 720 / 4 =
    // 180 and 1280 / 24 = 53. The buttons are 4 smaller each way, which leaves a gap. The font
    // follows the width: 28 * 720 / 1080 gives 18.
    for (const Case c :
         {Case{1080, 1920, 270, 80, 266, 76, 28}, Case{720, 1280, 180, 53, 176, 49, 18}}) {
        DevAssistantGUI dev;
        dev.Layout(c.width, c.height);
        EXPECT_EQ(dev.x, c.x);
        EXPECT_EQ(dev.y, c.y);
        EXPECT_EQ(dev.w, c.w);
        EXPECT_EQ(dev.h, c.h);
        EXPECT_EQ(dev.fontStyle.fontSize, c.font);
        EXPECT_TRUE(dev.fontStyle.bold);
        // The first button: second row, first column; cell 7 ends the row.
        EXPECT_EQ(dev.getPos(4), (engine::Rect{0.f, static_cast<float>(c.y),
                                               static_cast<float>(c.w), static_cast<float>(c.h)}));
        // Four columns to a row: cell 7 is row 1, column 3, so it starts at 3 * 270 = 810 on the
        // wider screen.
        EXPECT_EQ(dev.getPos(7).x, static_cast<float>(3 * c.x));
    }
    DevAssistantGUI dev;
    dev.Layout(1080, 1920);
    EXPECT_EQ(dev.w / 3, 88) << "the switch is a third as wide";
}

TEST_F(DevAssistantGrid, NothingActsWhileThePackagedSwitchIsOff) {
    ConfigDev::i()->IsTimeScale = false;
    BlankJump();
    auto* dev = launch->GetComponent<DevAssistantGUI>();
    ASSERT_NE(dev, nullptr) << "added all the same";
    // Laid out by hand, so the taps land on real cells and a missing reaction is due to the
    // switch, not to an empty grid.
    dev->Layout(720, 1280);
    Tap(dev, 0);
    EXPECT_TRUE(dev->isHide);
    engine::Time::set_timeScale(1);
    Tap(dev, 5);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(DevAssistantGrid, TheSwitchUnfoldsTheGridAndEachButtonActsOnTheBoard) {
    gc->StartLevel(1);
    Step(1);
    DevAssistantGUI* dev = Overlay();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->x, 180);
    Tap(dev, 5);  // folded: the 0.5 button is not there
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    Tap(dev, 0);
    EXPECT_FALSE(dev->isHide);

    struct Case {
        int cell;
        const char* what;
        // `arrange` runs just before the tap and `holds` right after it, so a step count of 10 is
        // set afresh for each row that needs one.
        std::function<void()> arrange;
        std::function<bool()> holds;
    };
    // The order matters. Each speed differs from the one before, so 1 is a real change after 0.1.
    // Level 1 is tried first as the lower limit, then left and reached again. Cell 18 comes last
    // because it ends the level.
    const Case cases[] = {
        {5, "0.5倍速", [] {}, [] { return engine::Time::timeScale() == 0.5f; }},
        {6, "0.25倍速", [] {}, [] { return engine::Time::timeScale() == 0.25f; }},
        {7, "0.1倍速", [] {}, [] { return engine::Time::timeScale() == 0.1f; }},
        {4, "1倍速", [] {}, [] { return engine::Time::timeScale() == 1.f; }},
        {8, "步数+1", [&] { gc->moveStep = 10; }, [&] { return gc->moveStep == 11; }},
        {9, "步数-1", [&] { gc->moveStep = 10; }, [&] { return gc->moveStep == 9; }},
        {10, "步数+50", [&] { gc->moveStep = 10; }, [&] { return gc->moveStep == 60; }},
        {11, "步数-50 floors at 0", [&] { gc->moveStep = 10; }, [&] { return gc->moveStep == 0; }},
        {13, "关卡-1 on level 1", [] {}, [&] { return gc->mPlayLevelId == 1; }},
        {12, "关卡+1", [] {}, [&] { return gc->mPlayLevelId == 2; }},
        {13, "关卡-1", [] {}, [&] { return gc->mPlayLevelId == 1; }},
        {18, "结算步数", [&] { gc->moveStep = 10; },
         [&] { return gc->moveStep == 0 && gc->isOver(); }},
    };
    for (const Case& c : cases) {
        c.arrange();
        Tap(dev, c.cell);
        EXPECT_TRUE(c.holds()) << c.what;
    }

    // The spawner-mouth button sends its game event.
    int mouths = 0;
    // The listener holds a reference to the local `mouths`, so it must be removed before the test
    // returns.
    DispathMethod::registerEvent("createMouthNewCreateNewObjeact",
                                 DispathMethod::MethodDelgate([&](const std::any&) { ++mouths; }));
    Tap(dev, 20);
    DispathMethod::removeEvent("createMouthNewCreateNewObjeact");
    EXPECT_EQ(mouths, 1);

    // The butterfly test flies between cells of the board, whatever its size.
    gameConstData::gridSizeW = 5;
    gameConstData::gridSizeH = 4;
    for (int i = 0; i < 20; ++i) Tap(dev, 16);
    gameConstData::gridSizeW = gameConstData::gridSizeH = 9;
    EXPECT_FALSE(Logged("ERROR"));
}

#endif  // NDEBUG

}  // namespace
}  // namespace screens_tests
