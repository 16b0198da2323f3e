/*
 * Drives the in-game developer tools frame by frame and checks what they show and report: a text
 * console, two frame-rate readouts and a button that tells clicks, double clicks and long presses
 * apart. The tests share one base fixture, which resets input, events, configuration and logging
 * around each test because these are global. Derived fixtures build a small scene on top of it. A
 * test then injects input or prints lines, calls Step to advance a chosen number of frames of
 * fixed length, and reads labels, fields, callback records or captured pixels. Timing expectations
 * are therefore frame counts multiplied by the step length.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ApplicationFrame.h"
#include "framework/ButtonExtension.h"
#include "framework/ConfigDev.h"
#include "framework/MyDebug.h"
#include "framework/ShowFPS.h"
#include "framework/UiConsole.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;

class DevToolsTest : public testing_support::EngineFixture {
  protected:
    // The engine fixture is set up first and torn down last, so the resets in between run while it
    // is still in place. Logging is switched on explicitly, so the Logged checks do not depend on
    // the build's default.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        ConfigDev::isReady = true;
        ConfigDev::Instance = std::make_shared<ConfigDev>();
        MyDebug::SetEnabled(true);
    }
    void TearDown() override {
        MyDebug::ResetToBuildDefault();
        ConfigDev::Reset();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        // The frame-rate components change this application-wide cap to 144 or 60, and it would
        // otherwise carry over into the next test.
        engine::Application::set_targetFrameRate(-1);
        EngineFixture::TearDown();
    }
};

// ---------------------------------------------------------------- UiConsole

class UiConsoleTest : public DevToolsTest {
  protected:
    void SetUp() override {
        DevToolsTest::SetUp();
        GameObject* go = GameObject::Create("Console", nullptr, true);
        label = GameObject::Create("Label", go->transform(), true)->AddComponent<engine::Text>();
        console = go->AddComponent<UiConsole>();
        console->m_UIlabel = label;
    }
    // Builds the expected label text for an inclusive range. Every entry begins with a newline,
    // the first one too, so Lines(0, 1) gives "\n0 : line0\n1 : line1".
    static std::string Lines(int from, int to, const std::string& prefix = "line") {
        std::string text;
        for (int i = from; i <= to; ++i)
            text += "\n" + std::to_string(i) + " : " + prefix + std::to_string(i);
        return text;
    }
    engine::Text* label = nullptr;
    UiConsole* console = nullptr;
};

TEST_F(UiConsoleTest, ShowsTheLastFiftyLinesNumberedFromTheStart) {
    EXPECT_EQ(UiConsole::Instance.get(), console);
    for (int i = 0; i < 3; ++i) UiConsole::Print("line" + std::to_string(i));
    EXPECT_EQ(label->text(), Lines(0, 2));
    // With 60 lines stored and 50 shown, the first visible number is 60 - 50 = 10. Numbers are
    // positions in the whole list, not in the visible window.
    for (int i = 3; i < 60; ++i) UiConsole::Print("line" + std::to_string(i));
    EXPECT_EQ(label->text(), Lines(10, 59));
    EXPECT_EQ(console->StringList.size(), 60u) << "older lines are kept, only not shown";
    EXPECT_TRUE(Logged("line59")) << "every line also goes to MyDebug";
}

// Switching off discards the stored lines as well as the text, and lines printed while off are not
// kept for later. That is why "after" gets number 0, not 1 or 2.
TEST_F(UiConsoleTest, ChangeStateTwiceEmptiesThenAcceptsAgain) {
    UiConsole::Print("before");
    UiConsole::ChangeState();
    EXPECT_FALSE(console->enable);
    EXPECT_EQ(label->text(), "");
    EXPECT_TRUE(console->StringList.empty());
    UiConsole::Print("lost");
    EXPECT_EQ(label->text(), "");
    EXPECT_TRUE(Logged("lost")) << "MyDebug still gets it";
    UiConsole::ChangeState();
    EXPECT_TRUE(console->enable);
    UiConsole::Print("after");
    EXPECT_EQ(label->text(), "\n0 : after");
}

TEST_F(UiConsoleTest, ClearRestartsTheNumbering) {
    UiConsole::Print("a");
    UiConsole::Print("b");
    UiConsole::Clear();
    EXPECT_EQ(label->text(), "");
    UiConsole::Print("c");
    EXPECT_EQ(label->text(), "\n0 : c");
}

// The static calls must tolerate both a console without a label and no console at all. Without a
// label the line is not stored either, and after the object is destroyed printing still reaches
// the log.
TEST_F(UiConsoleTest, KeepsNothingWithoutLabelOrConsole) {
    console->m_UIlabel = nullptr;
    UiConsole::Print("no label");
    UiConsole::Clear();
    EXPECT_TRUE(console->StringList.empty());
    engine::Object::DestroyImmediate(console->gameObject());
    UiConsole::Print("no console");
    UiConsole::Clear();
    UiConsole::ChangeState();
    EXPECT_TRUE(Logged("no console"));
}

// ---------------------------------------------------------------- frame-rate readouts

using FrameRateTest = DevToolsTest;

// The cap moves from 60 to 144 as soon as the component is added, before any frame has run. The
// first window holds 17 frames, giving 17 / 0.5 = 34; the counter then returns to 0, so the next
// window holds 16 frames and gives 32.
TEST_F(FrameRateTest, ShowFPSLiftsTheCapAndMeasuresOverHalfASecond) {
    engine::Application::set_targetFrameRate(60);
    auto* fps = GameObject::Create("Fps")->AddComponent<ShowFPS>();
    EXPECT_EQ(engine::Application::targetFrameRate(), 144);
    Step(16, 1.f / 32);
    EXPECT_EQ(fps->m_FPS, 0) << "no refresh before 0.5 s";
    Step(1, 1.f / 32);
    // The frame that ran Start counted too: 17 frames in the first 0.5 s.
    EXPECT_FLOAT_EQ(fps->m_FPS, 34);
    EXPECT_EQ(fps->m_FrameUpdate, 0);
    Step(16, 1.f / 32);
    EXPECT_FLOAT_EQ(fps->m_FPS, 32);
    EXPECT_EQ(fps->LabelText(), "FPS: 32");
    // With game time stopped, eight frames of 1/16 s still fill half a second of real time: 8 /
    // 0.5 = 16.
    engine::Time::set_timeScale(0);
    Step(8, 1.f / 16);
    EXPECT_FLOAT_EQ(fps->m_FPS, 16) << "measured in real time, not game time";
}

TEST_F(FrameRateTest, ApplicationFrameCapsAtSixtyAndShowsTwoDecimals) {
    engine::Application::set_targetFrameRate(144);
    auto* frame = GameObject::Create("Frame")->AddComponent<ApplicationFrame>();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // Time is stopped before the first frame, so both measurements below rest on real time alone.
    engine::Time::set_timeScale(0);
    Step(17, 1.f / 32);
    EXPECT_FLOAT_EQ(frame->m_FPS, 34);
    Step(8, 1.f / 16);
    EXPECT_FLOAT_EQ(frame->m_FPS, 16);
    struct Case {
        float fps;
        const char* text;
    };
    // The cases cover rounding that carries into the whole part (59.996 becomes 60.00), zero
    // keeping its two decimals, and a value above a thousand printed without a separator.
    const Case cases[] = {{32, "FPS: 32.00"},
                          {59.996f, "FPS: 60.00"},
                          {12.345f, "FPS: 12.35"},
                          {0, "FPS: 0.00"},
                          {1234.5f, "FPS: 1234.50"}};
    for (const Case& c : cases) {
        frame->m_FPS = c.fps;
        EXPECT_EQ(frame->LabelText(), c.text);
    }
}

// Draws a frame headless and checks where the readouts land.
class ReadoutRenderTest : public DevToolsTest {
  protected:
    static void SetUpTestSuite() { engine::Display::Init(true); }
    static void TearDownTestSuite() { engine::Display::Shutdown(); }
    // Counts the pixels in the rect that pass the test, leaving out the right and upper edges. A
    // failed capture returns -1, which fails both kinds of check used here: more than 30 pixels,
    // and exactly 0.
    int Count(engine::Rect r, bool (*test)(engine::Color)) {
        engine::TexturePtr frame = engine::Display::CaptureFrame();
        if (!frame) return -1;
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                if (test(frame->GetPixel(x, y))) ++n;
        return n;
    }
    static bool White(engine::Color c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; }
    // The low red limit keeps white pixels from passing as cyan, so the two predicates can never
    // both accept one pixel.
    static bool Cyan(engine::Color c) { return c.r < 0.2f && c.g > 0.7f && c.b > 0.7f; }
};

TEST_F(ReadoutRenderTest, ReadoutsDrawInTheBottomLeftCorner) {
    ASSERT_TRUE(engine::Display::isInitialized());
    auto* fps = GameObject::Create("Fps")->AddComponent<ShowFPS>();
    Step();
    // Set after a first frame has run, so the next frame draws a known number instead of a
    // measured one.
    fps->m_FPS = 88;
    Step();
    // Top-left rect (30, H - 100, 100, 100) is the design rect (30, 0)..(130, 100).
    EXPECT_GT(Count({30, 0, 100, 100}, White), 30);
    EXPECT_EQ(Count({0, 100, 720, 1180}, White), 0);
    // The first readout goes away before the second is created, because their areas overlap in the
    // same corner.
    engine::Object::DestroyImmediate(fps->gameObject());

    auto* frame = GameObject::Create("Frame")->AddComponent<ApplicationFrame>();
    Step();
    frame->m_FPS = 88;
    Step();
    // (50, H - 100, 200, 200) reaches below the surface; its top half shows at the bottom.
    EXPECT_GT(Count({50, 0, 200, 100}, Cyan), 30) << "colour (0, 2, 4) saturates to cyan";
    EXPECT_EQ(Count({0, 100, 720, 1180}, Cyan), 0);
    EXPECT_EQ(Count({0, 0, 50, 100}, Cyan), 0);
}

// ---------------------------------------------------------------- ButtonExtension

class ButtonExtensionTest : public DevToolsTest {
  protected:
    // 1/16 has an exact binary value, so 16 frames add up to exactly one second. The long-press
    // test relies on this to land right on the limit.
    static constexpr float kDt = 1.f / 16;
    const engine::Vector2 at{360, 640};

    void SetUp() override {
        DevToolsTest::SetUp();
        // Switched on before the button exists, so that its start-up finds the debug row allowed.
        ConfigDev::i()->isShowDebugBtn = true;
        GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        GameObject* go = GameObject::Create("Moves", canvas->transform(), true);
        go->rectTransform()->sizeDelta = {200, 200};
        go->AddComponent<engine::Image>();
        {
            engine::BuildScope scope;
            button = go->AddComponent<ButtonExtension>();
            for (const char* name : {"DebugA", "DebugB"})
                button->btnList.emplace_back(GameObject::Create(name, canvas->transform(), true));
        }
        // Clicks and double clicks record the game time of the callback, so tests can check the
        // delay as well as the number. Presses are only counted.
        button->onClick.AddListener(engine::Delegate<void()>([this] { clicks.push_back(Now()); }));
        button->onDoubleClick.AddListener(
            engine::Delegate<void()>([this] { doubles.push_back(Now()); }));
        button->onPress.AddListener(engine::Delegate<void()>([this] { ++presses; }));
        Step();
    }
    static float Now() { return engine::Time::time(); }
    // The injected event is handled in the frame stepped here, so each Down or Up also uses up
    // 1/16 s, which the tests include in their timing.
    void Down() {
        engine::Input::InjectPointerDown(at);
        Step(1, kDt);
    }
    void Up() {
        engine::Input::InjectPointerUp(at);
        Step(1, kDt);
    }
    bool RowShown() const {
        for (const auto& go : button->btnList)
            if (!go || !go->activeSelf()) return false;
        return true;
    }
    // Not the opposite of RowShown: a row that is partly active, or has a missing entry, fails
    // both.
    bool RowHidden() const {
        for (const auto& go : button->btnList)
            if (!go || go->activeSelf()) return false;
        return true;
    }

    ButtonExtension* button = nullptr;
    std::vector<float> clicks, doubles;
    int presses = 0;
};

TEST_F(ButtonExtensionTest, DefaultsAndDebugRowAtStart) {
    EXPECT_EQ(button->pressDurationTime, 1);
    EXPECT_FALSE(button->responseOnceByPress);
    EXPECT_EQ(button->doubleClickIntervalTime, 0.5f);
    EXPECT_TRUE(button->showBtn);
    EXPECT_TRUE(RowShown());
}

// Seven frames after the click's frame make 7 / 16 = 0.4375 s; with the click's own frame that is
// the full 0.5 s window. A single click has to wait this long because a second one could still
// follow.
TEST_F(ButtonExtensionTest, OneClickIsReportedHalfASecondLater) {
    Down();
    Up();
    float clickedAt = Now();
    Step(6, kDt);
    EXPECT_TRUE(clicks.empty());
    Step(1, kDt);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_FLOAT_EQ(clicks[0] - clickedAt, 0.4375f) << "the click's own frame counts";
    EXPECT_TRUE(doubles.empty());
    EXPECT_EQ(button->clickTimes, 0);
    Step(20, kDt);
    EXPECT_EQ(clicks.size(), 1u);
}

// The double click is reported when the window opened by the first click closes, not at the second
// click. Here that is three frames after the second release.
TEST_F(ButtonExtensionTest, TwoClicksInTheWindowAreOneDoubleClick) {
    Down();
    Up();
    float firstAt = Now();
    Step(2, kDt);
    Down();
    Up();  // 0.25 s after the first click
    Step(10, kDt);
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_TRUE(clicks.empty());
    EXPECT_NEAR(doubles[0] - firstAt, 0.5f - kDt, 1e-5);
}

// The frame inside Down counts as held time, so 1 + 14 frames give 0.9375 s. The limit must be
// exceeded, not just reached. The release frame adds no further press, and a hold that has fired
// is not counted as a click.
TEST_F(ButtonExtensionTest, HeldPressFiresEveryFrameAfterTheDurationAndIsNoClick) {
    Down();
    Step(14, kDt);  // held 0.9375 s
    EXPECT_EQ(presses, 0);
    Step(1, kDt);  // 1.0 s: not yet past
    EXPECT_EQ(presses, 0);
    Step(8, kDt);  // to 1.5 s
    EXPECT_EQ(presses, 8);
    EXPECT_TRUE(button->isPress);
    Up();
    EXPECT_FALSE(button->isPress);
    EXPECT_EQ(button->clickTimes, 0);
    Step(20, kDt);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(doubles.empty());
    EXPECT_EQ(presses, 8);
}

TEST_F(ButtonExtensionTest, ResponseOnceByPressFiresOnce) {
    button->responseOnceByPress = true;
    Down();
    Step(40, kDt);
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonExtensionTest, LeavingTheButtonEndsThePress) {
    Down();
    // 21 frames held make 1.3125 s, past the one-second limit, so presses are already firing when
    // the pointer leaves.
    Step(20, kDt);
    ASSERT_GT(presses, 0);
    int before = presses;
    engine::Input::InjectPointerMove({10, 10});
    Step(1, kDt);
    EXPECT_FALSE(button->isDown);
    EXPECT_FALSE(button->isPress);
    Step(10, kDt);
    EXPECT_EQ(presses, before);
}

TEST_F(ButtonExtensionTest, RowFollowsClickAndLongPressHandlers) {
    // The handlers are called directly, without pointer input, to check their effect on the row
    // alone: a click hides it and a long press brings it back.
    button->forClick();
    EXPECT_TRUE(RowHidden());
    button->forLongPressBtn();
    EXPECT_TRUE(RowShown());
}

TEST_F(ButtonExtensionTest, WithTheSwitchOffTheRowStaysHiddenAndNothingFires) {
    ConfigDev::i()->isShowDebugBtn = false;
    // The button keeps its own copy of the switch in showBtn, so a change in the configuration is
    // applied through SetDebug.
    button->SetDebug();
    EXPECT_FALSE(button->showBtn);
    EXPECT_TRUE(RowHidden());
    button->forLongPressBtn();
    EXPECT_TRUE(RowHidden());
    Down();
    // Held for well over a second, yet no press fires. The release then counts as an ordinary
    // click, which together with the short one below gives clickTimes 2.
    Step(30, kDt);
    Up();
    Down();
    Up();
    Step(20, kDt);
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(doubles.empty());
    EXPECT_EQ(button->clickTimes, 2) << "pointer events still update the flags";
}

}  // namespace
