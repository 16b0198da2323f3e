// The small time keepers: CountDown, Timer, SystemTime, TimeValue and TimeState.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "framework/CountDown.h"
#include "framework/DelayFunction.h"
#include "framework/SystemTime.h"
#include "framework/TimeState.h"
#include "framework/TimeValue.h"
#include "framework/Timer.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;

// Timer, TimeValue and SystemTime keep their state in statics that outlive a test, so the fixture
// puts them back to zero before each one. The id counter of Timer is not reset, which is why the
// tests compare ids with each other and not with fixed numbers.
class TimekeeperTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Timer::_timerList.clear();
        Timer::_enumTimer.reset();
        TimeValue::_GPSAcc = 0;
        TimeValue::_GPSAccTiming = 0;
        SystemTime::m_time = 0;
        SystemTime::m_isApplyInfo = false;
        SystemTime::m_timestamp = 0;
    }
    void TearDown() override {
        // Timers still pending here may hold callbacks that point into the finished test body,
        // such as a TimerProbe on its stack, so they are dropped before anything else can update
        // them.
        Timer::_timerList.clear();
        EngineFixture::TearDown();
    }
};

// ---------------------------------------------------------------- CountDown

class CountDownTest : public TimekeeperTest {
  protected:
    void SetUp() override {
        TimekeeperTest::SetUp();
        GameObject::Create("DelayFunction")->AddComponent<DelayFunction>();
        GameObject* go = GameObject::Create("CountDown", nullptr, true);
        label = GameObject::Create("Label", go->transform(), true)->AddComponent<engine::Text>();
        countDown = go->AddComponent<CountDown>();
        countDown->m_time = label;
        // One frame passes before the test body, so the new components have been through a frame
        // when StartCountDown is called.
        Step();
    }
    // Steps one frame of `dt` and records a label change.
    void Tick(float dt) {
        // A text is stored only when it differs from the last one stored. Thirty ticks over a
        // three-second count therefore shrink to three entries, and a text that came back later
        // would show up as an extra entry.
        Step(1, dt);
        if (shown.empty() || shown.back() != label->text()) shown.push_back(label->text());
    }
    // Owned by countDown, so the delegate is tied to that component and not to the fixture it
    // captures. It notes the game time of the call as well as the count, which lets a test check
    // when the end came and not just that it came.
    MyDelegate::VoidDelegate OnEnd() {
        return MyDelegate::VoidDelegate::Owned(countDown, [this] {
            ++ended;
            endedAt = engine::Time::time();
        });
    }

    engine::Text* label = nullptr;
    CountDown* countDown = nullptr;
    std::vector<std::string> shown;
    int ended = 0;
    float endedAt = -1;
};

TEST_F(CountDownTest, ShowsWholeSecondsLeftEveryHalfSecondThenEndsOnce) {
    // Game time is already past zero because SetUp ran a frame, so the limits below are measured
    // from this moment.
    float start = engine::Time::time();
    countDown->StartCountDown(3, OnEnd());
    EXPECT_EQ(label->text(), "") << "the first refresh comes with the next scheduler pass";
    Tick(0.1f);
    EXPECT_EQ(label->text(), "00:02");
    // At most 60 ticks, or 6 s, so a count that never ends fails the assertion below instead of
    // looping forever.
    for (int i = 0; i < 60 && ended == 0; ++i) Tick(0.1f);
    ASSERT_EQ(ended, 1);
    EXPECT_GT(endedAt, start + 3) << "never before the end time";
    EXPECT_LE(endedAt, start + 3 + 0.5f + 0.1f) << "within one refresh after the end";
    EXPECT_EQ(shown, (std::vector<std::string>{"00:02", "00:01", "00:00"}));
    // The periodic entry is gone: no second end call.
    for (int i = 0; i < 20; ++i) Tick(0.1f);
    EXPECT_EQ(ended, 1);
}

// Steps of 0.25 s are exact in binary floating point, so the times can be compared with plain
// equality; steps of 0.1 s would drift and miss the end time.
TEST_F(CountDownTest, ARefreshOnTheEndTimeShowsZeroAndTheNextOneEnds) {
    countDown->StartCountDown(3, OnEnd());
    const float end = countDown->EndTime;
    // Quarter-second frames: the refreshes come every half second from the start, so one
    // lands exactly on the end time.
    while (engine::Time::time() + 0.25f < end) {
        Tick(0.25f);
        ASSERT_EQ(ended, 0) << "ended at " << engine::Time::time() << ", end time " << end;
    }
    // The loop stops one frame short: for a 3 s count that is after 11 ticks, at 2.75 s. With
    // under a second left the label may already read 00:00, so the marker is what proves that a
    // refresh really happens on the end time.
    label->set_text("marker");
    Tick(0.25f);
    ASSERT_EQ(engine::Time::time(), end);
    EXPECT_EQ(label->text(), "00:00") << "reaching the end time is not passing it";
    EXPECT_EQ(ended, 0);
    // Two ticks are expected; the limit of four only keeps a count that fails to end from hanging
    // the test.
    for (int i = 0; i < 4 && ended == 0; ++i) Tick(0.25f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(endedAt, end + 0.5f) << "the next refresh ends it";
}

TEST_F(CountDownTest, RefreshesOnlyEveryHalfSecondOfScaledTime) {
    countDown->StartCountDown(10, OnEnd());
    Tick(0.1f);
    EXPECT_EQ(label->text(), "00:09");
    // The text would stay 00:09 across several refreshes, so it is overwritten with a marker that
    // any refresh would replace.
    label->set_text("marker");
    Tick(0.1f);
    Tick(0.1f);
    EXPECT_EQ(label->text(), "marker") << "no refresh before 0.5 s";
    engine::Time::set_timeScale(0);
    // Six seconds of unscaled time, many times the refresh interval, while game time stands still
    // at 0.3 s into the count.
    Step(60, 0.1f);
    EXPECT_EQ(label->text(), "marker") << "paused game time stops the refreshes";
    engine::Time::set_timeScale(1);
    // Five frames take scaled time from 0.3 s to 0.8 s, past the next refresh. 9.2 s are left,
    // shown as 00:09.
    Step(5, 0.1f);
    EXPECT_EQ(label->text(), "00:09");
}

TEST_F(CountDownTest, HoursAppearFromOneHourOn) {
    // 3725 s is 1 h 2 min 5 s. After the first 0.1 s tick 3724.9 s are left, and dropping the
    // fraction gives 3724, which is 01:02:04.
    countDown->StartCountDown(3725, OnEnd());
    Tick(0.1f);
    EXPECT_EQ(label->text(), "01:02:04");
}

TEST_F(CountDownTest, ZeroOrNegativeCountEndsAtOnceWithoutScheduling) {
    for (float count : {0.f, -5.f}) {
        ended = 0;
        label->set_text("untouched");
        countDown->StartCountDown(count, OnEnd());
        EXPECT_EQ(ended, 1) << count;
        // The callback has already run inside StartCountDown. These two seconds would expose a
        // leftover periodic entry, either by a second call or by a changed label.
        Step(20, 0.1f);
        EXPECT_EQ(ended, 1) << count;
        EXPECT_EQ(label->text(), "untouched") << count;
    }
    // Without a callback nothing happens either.
    countDown->StartCountDown(0, {});
}

TEST_F(CountDownTest, RestartReplacesTheRunningCountDown) {
    countDown->StartCountDown(2, OnEnd());
    Step(5, 0.1f);
    countDown->StartCountDown(30, OnEnd());
    Tick(0.1f);
    EXPECT_EQ(label->text(), "00:29");
    // The first count was due 2 s after its start and this runs to about 3.6 s, so an entry that
    // survived the restart would have raised ended to 1.
    Step(30, 0.1f);  // past the first end time
    EXPECT_EQ(ended, 0);
}

TEST_F(CountDownTest, DestroyingTheObjectStopsItSilently) {
    countDown->StartCountDown(1, OnEnd());
    Step(2, 0.1f);
    engine::Object::Destroy(countDown->gameObject());
    // Three seconds, well past the one-second count, so an entry still alive after the destruction
    // would have called back by now.
    Step(30, 0.1f);
    EXPECT_EQ(ended, 0);
}

TEST_F(CountDownTest, MissingLabelStillEnds) {
    // The label is optional: a refresh has to skip the text and still check for the end.
    countDown->m_time = nullptr;
    countDown->StartCountDown(1, OnEnd());
    Step(20, 0.1f);
    EXPECT_EQ(ended, 1);
}

// ---------------------------------------------------------------- Timer

struct TimerProbe {
    // The callback captures this probe by address, so the probe must outlive every timer that was
    // given it.
    int calls = 0;
    Timer::Callback Callback() {
        return Timer::Callback([this] { ++calls; });
    }
};

using TimerTest = TimekeeperTest;

// _timerId holds the id the next StartTimer will hand out. Emptying the list does not turn it
// back, so an old id kept by a caller can never name a newer timer.
TEST_F(TimerTest, IdsCountUpForTheRun) {
    int32_t a = Timer::StartTimer(1, {});
    int32_t b = Timer::StartTimer(1, {});
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(Timer::_timerId, b + 1);
    Timer::_timerList.clear();
    EXPECT_EQ(Timer::StartTimer(1, {}), b + 1) << "ids are never reused";
}

// Scripts of timer operations on one timer, with the callback count (and where it matters the
// list size and accumulated time) after each step. Ids off by some amount name no timer.
TEST_F(TimerTest, ScriptsOfUpdatesPausesAndStops) {
    enum Kind { kUpdate, kPause, kResume, kStop };
    struct Op {
        Kind kind;
        double value;  // seconds for an update, an offset from the timer's id otherwise
        int calls;
        int listed = -1;      // timers in the list afterwards; -1 unchecked
        double accrued = -1;  // the timer's accumulated time afterwards; -1 unchecked
    };
    struct Script {
        const char* name;
        double duration;
        std::vector<Op> ops;
    };
    // In the pause script 0.5 s are collected, five updates of 1.0 s add nothing, and after the
    // resume two updates of 0.25 s lead to 0.75 and then 1.0, which fires. These values are exact
    // in binary, so the finishing step does not hang on rounding.
    const Script scripts[] = {
        {"finishes on the update that reaches its duration and leaves the list",
         1.0,
         {{kUpdate, 0.6, 0, 1}, {kUpdate, 0.6, 1, 0}}},
        {"an update of exactly the duration finishes it", 0.5, {{kUpdate, 0.5, 1, 0}}},
        {"a stopped timer never calls back and leaves at the next update",
         1.0,
         {{kUpdate, 0.6, 0}, {kStop, 0, 0, 1}, {kUpdate, 0.6, 0, 0}}},
        {"a pause holds the accumulated time and a resume continues",
         1.0,
         {{kUpdate, 0.5, 0},
          {kPause, 0, 0},
          {kUpdate, 1.0, 0},
          {kUpdate, 1.0, 0},
          {kUpdate, 1.0, 0},
          {kUpdate, 1.0, 0},
          {kUpdate, 1.0, 0, 1, 0.5},
          {kResume, 0, 0},
          {kUpdate, 0.25, 0, 1, 0.75},
          {kUpdate, 0.25, 1, 0}}},
        {"unknown ids do nothing",
         1.0,
         {{kPause, 100, 0}, {kStop, 100, 0}, {kResume, -7, 0}, {kUpdate, 1.0, 1, 0}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // All scripts share one test, so list and log are emptied for each. Otherwise a finishing
        // line logged by an earlier script would satisfy the check at the end of a script whose
        // timer was stopped.
        Timer::_timerList.clear();
        ClearLog();
        TimerProbe probe;
        const int32_t id = Timer::StartTimer(script.duration, probe.Callback());
        for (size_t i = 0; i < script.ops.size(); ++i) {
            const Op& op = script.ops[i];
            SCOPED_TRACE("step " + std::to_string(i));
            // Used by pause, resume and stop only. For an update the value is seconds, and the
            // target worked out from it is ignored.
            const auto target = static_cast<int32_t>(id + op.value);
            switch (op.kind) {
                case kUpdate:
                    Timer::Update(op.value);
                    break;
                case kPause:
                    Timer::PauseTimer(target);
                    break;
                case kResume:
                    Timer::ResumeTimer(target);
                    break;
                case kStop:
                    Timer::StopTimer(target);
                    break;
            }
            EXPECT_EQ(probe.calls, op.calls);
            if (op.listed >= 0) {
                EXPECT_EQ(Timer::_timerList.size(), static_cast<size_t>(op.listed));
            }
            if (op.accrued >= 0) {
                ASSERT_EQ(Timer::_timerList.size(), 1u);
                EXPECT_DOUBLE_EQ(Timer::_timerList[0]->_curtime, op.accrued);
            }
            EXPECT_EQ(Timer::_enumTimer, nullptr) << "cleared after every update";
        }
        // The count in the finishing line includes the finishing timer.
        EXPECT_EQ(Logged("FinishTimer:1"), probe.calls == 1);
    }
}

// StartTimer never gives an id twice, so the duplicates are pushed straight into the list.
// Stopping 900 affects the entry found first, and the second one still fires.
TEST_F(TimerTest, ActsOnTheFirstTimerWithTheId) {
    TimerProbe first, second;
    Timer::_timerList.push_back(std::make_shared<Timer>(900, 1.0, first.Callback()));
    Timer::_timerList.push_back(std::make_shared<Timer>(900, 1.0, second.Callback()));
    Timer::StopTimer(900);
    Timer::Update(1.0);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
}

// All three timers finish in the same update, so the recorded order is the order of the walk.
// Going backwards, the removal of a finished entry does not shift the entries still to be visited.
TEST_F(TimerTest, WalksFromTheLastEntryToTheFirst) {
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        Timer::StartTimer(0.1, Timer::Callback([&order, i] { order.push_back(i); }));
    Timer::Update(1);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
}

TEST_F(TimerTest, TimersStartedFromACallbackWaitForTheNextUpdate) {
    TimerProbe inner;
    int outer = 0;
    Timer::StartTimer(0.5, Timer::Callback([&] {
                          ++outer;
                          // The inner duration is shorter than the running update of 1.0 s, so the
                          // inner timer would fire at once if the walk reached it or credited it
                          // with this update. Its time is still 0 afterwards.
                          Timer::StartTimer(0.5, inner.Callback());
                          EXPECT_NE(Timer::_enumTimer, nullptr);
                      }));
    Timer::Update(1.0);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner.calls, 0);
    ASSERT_EQ(Timer::_timerList.size(), 1u);
    EXPECT_DOUBLE_EQ(Timer::_timerList[0]->_curtime, 0);
    Timer::Update(0.5);
    EXPECT_EQ(inner.calls, 1);
}

TEST_F(TimerTest, CallbackOfADestroyedComponentIsSkipped) {
    struct Holder : engine::Component {
        int calls = 0;
        void Hit() { ++calls; }
    };
    GameObject* go = GameObject::Create("Holder");
    auto* holder = go->AddComponent<Holder>();
    // The callback is bound to the component and not to a plain lambda, so it can tell that its
    // target is gone. The timer still runs out and leaves the list.
    Timer::StartTimer(0.5, Timer::Callback::Bind(holder, &Holder::Hit));
    engine::Object::DestroyImmediate(go);
    Timer::Update(1.0);
    EXPECT_TRUE(Timer::_timerList.empty());
}

// ---------------------------------------------------------------- SystemTime, TimeValue, TimeState

using ClockTest = TimekeeperTest;

TEST_F(ClockTest, SystemTimeCountsUnscaledTimeOnceRunning) {
    EXPECT_EQ(SystemTime::Instance(), nullptr);
    // The setter works on statics and needs no component. The timestamp drops the fraction, so
    // 1000.75 is stored as 1000.
    SystemTime::set_time(1000.75);
    EXPECT_TRUE(SystemTime::m_isApplyInfo);
    EXPECT_EQ(SystemTime::m_timestamp, 1000);
    auto* clock = GameObject::Create("Clock")->AddComponent<SystemTime>();
    // With game time stopped, the 2.5 s counted over ten frames can only come from unscaled time.
    engine::Time::set_timeScale(0);
    Step(10, 0.25f);
    EXPECT_EQ(SystemTime::Instance(), clock);
    // The frame that ran Start also counted.
    EXPECT_NEAR(SystemTime::time(), 1000.75 + 2.5, 1e-4);
}

TEST_F(ClockTest, TrueTimeIsTheAppliedSecondsPlusRealTimeSinceStart) {
    Step(8, 0.25f);  // 2 s since the start
    // The 2 s that passed before this call count as well: TrueTime adds the time since the start
    // of the run, not since the value was set, to the whole seconds 1700000000.
    SystemTime::set_time(1700000000.9);
    EXPECT_EQ(SystemTime::TrueTime(), 1700000002);
    SystemTime::set_time(1e12);  // beyond 32 bits: held at the range's end
    EXPECT_EQ(SystemTime::m_timestamp, 2147483647);
}

TEST_F(ClockTest, GPSAccHoldsForThreeUnscaledSeconds) {
    EXPECT_EQ(TimeValue::GPSAcc(), 0) << "during the first 3 s of the run, before any write";
    Step(16, 0.25f);  // 4 s
    EXPECT_EQ(TimeValue::GPSAcc(), 100);
    // Written at 4 s into the run. The value is still fresh at 6 s and has expired at 8 s, when
    // the getter falls back to 100. Game time is stopped in between, so the age is measured in
    // unscaled time.
    TimeValue::set_GPSAcc(7.5);
    engine::Time::set_timeScale(0);
    Step(8, 0.25f);  // 2 s later
    EXPECT_EQ(TimeValue::GPSAcc(), 7.5);
    Step(8, 0.25f);  // 4 s later
    EXPECT_EQ(TimeValue::GPSAcc(), 100);
}

TEST_F(ClockTest, TimeStateGatesOnTheGameClock) {
    TimeState state;
    EXPECT_FLOAT_EQ(state.defTime, 0.1f);
    EXPECT_TRUE(state.IsCan());
    state.SetTime(1);
    EXPECT_FALSE(state.IsCan());
    // 0.75 s of the one-second lock have passed. The single scaled frame at the end brings it to
    // exactly 1 s and opens the gate, so reaching the time is enough here, unlike in CountDown.
    Step(3, 0.25f);
    EXPECT_FALSE(state.IsCan());
    engine::Time::set_timeScale(0);
    Step(8, 0.25f);
    EXPECT_FALSE(state.IsCan()) << "unscaled time does not open it";
    engine::Time::set_timeScale(1);
    Step(1, 0.25f);
    EXPECT_TRUE(state.IsCan());
}

}  // namespace
