/*
 * Drives vp_Timer through simulated frames and checks when its callbacks run, in what order, and
 * when they must not run at all. A test schedules with In, steps the engine clock, and then
 * compares what the callbacks recorded with the due times. A call passes through two stages in a
 * frame: the timer's wake-up comes first, then LateUpdate, and the callback itself runs when the
 * DirectAdClient queue is drained. Several tests place a probe or a cancellation between those
 * stages. Handles are engine::Ref values that turn false once their timer is gone, so they also
 * show how long a timer lives.
 */
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/vendors/DirectAdClient.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/vp_Timer.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::vp_Timer;

class vp_TimerTest : public sdk_test::SdkCoreFixture {
  protected:
    // Steps whole frames until `seconds` of scaled time have passed.
    void StepSeconds(double seconds) {
        // The 1e-9 slack avoids an extra frame when the summed frame times land just below the
        // target. The loop ends only if scaled time advances, so it must not be called while the
        // time scale is 0.
        const double until = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < until - 1e-9) Step();
    }
    // A callback that records the scaled time of each call.
    vp_Timer::Callback Recorder() {
        return [this] { calls.push_back(engine::Time::timeAsDouble()); };
    }
    void ExpectCallsAt(const std::vector<double>& due) {
        // A failed ASSERT leaves only this helper, not the calling test; it keeps the loop below
        // from indexing past the end of `calls`.
        ASSERT_EQ(calls.size(), due.size());
        for (size_t i = 0; i < due.size(); ++i) {
            // Called in the frame that reaches the due time, not before it.
            EXPECT_GE(calls[i], due[i] - 1e-6) << "call " << i;
            EXPECT_LT(calls[i], due[i] + kFrame + 1e-6) << "call " << i;
        }
    }

    std::vector<double> calls;
};

TEST_F(vp_TimerTest, CallsFallDueAtTimePlusMultiplesOfTheInterval) {
    struct Case {
        const char* what;
        float time;
        int iterations;
        // With 0, `time` also serves as the interval: time 1 with three iterations falls due at 1,
        // 2 and 3. With time 0.5 and interval 0.25 the calls fall due at 0.5, 0.75 and 1.0.
        float interval;
        std::vector<double> due;
    };
    std::vector<double> twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back(i);
    const Case cases[] = {
        {"once", 1, 1, 0, {1}},
        {"three, default interval", 1, 3, 0, {1, 2, 3}},
        {"twenty, one per second", 1, 20, 0, twenty},
        {"own interval", 0.5f, 3, 0.25f, {0.5, 0.75, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        const double start = engine::Time::timeAsDouble();
        engine::Ref<vp_Timer> handle = vp_Timer::In(c.time, Recorder(), c.iterations, c.interval);
        ASSERT_TRUE(handle);
        // Running one second past the last due time exposes surplus calls: the "own interval" case
        // runs to 2.0, so a fourth call at 1.25 would break the size check.
        StepSeconds(c.due.back() + 1);
        // Recorder stores absolute time and the clock runs on from case to case, so the start is
        // subtracted before comparing with the relative due times.
        for (double& t : calls) t -= start;
        ExpectCallsAt(c.due);
    }
}

TEST_F(vp_TimerTest, ZeroDelayRunsAtTheNextDrainNotSynchronously) {
    vp_Timer::In(0, Recorder());
    EXPECT_TRUE(calls.empty());
    Step();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(vp_TimerTest, ArgumentVariantAndThePlainCallWinningOverIt) {
    std::vector<int> args;
    vp_Timer::ArgCallback withArg = [&](const std::any& a) {
        args.push_back(std::any_cast<int>(a));
    };
    // Interval 0 repeats the 0.5 delay, so the calls fall due at 0.5 and 1.0, both inside the 1.1
    // seconds stepped below.
    vp_Timer::In(0.5f, withArg, std::any(42), 2, 0);
    int plain = 0;
    // Both kinds of callback are given here. If the argument one ran too, a 7 would show up in
    // `args` and fail the comparison.
    vp_Timer::In(
        0.5f, [&] { ++plain; }, withArg, std::any(7), 1, 0);
    StepSeconds(1.1);
    EXPECT_EQ(args, (std::vector<int>{42, 42}));
    EXPECT_EQ(plain, 1);
}

TEST_F(vp_TimerTest, HostObjectIsPersistentAndSurvivesSceneLoads) {
    engine::SceneManager::Register("vp_TimerTest.Other", [] { engine::GameObject::Create("x"); });
    vp_Timer::In(1, Recorder());
    engine::GameObject* host = vp_Timer::m_GameObject.get();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->name(), "Timers");
    EXPECT_EQ(host->scene(), engine::SceneManager::PersistentScene());
    engine::SceneManager::LoadScene("vp_TimerTest.Other");
    // The timer was scheduled before the scene load, so its single call at 1 second shows that the
    // load did not drop it.
    StepSeconds(1.1);
    EXPECT_EQ(calls.size(), 1u);
    vp_Timer::In(1, Recorder());
    EXPECT_EQ(vp_Timer::m_GameObject.get(), host);  // one host for every timer
}

TEST_F(vp_TimerTest, CancellingARepeatedCallAfterItsSecondCallStopsTheRest) {
    engine::Ref<vp_Timer> handle = vp_Timer::In(1, Recorder(), 5, 0);
    ASSERT_TRUE(handle);
    // Stops right after the second of five calls; the limit of 400 makes a timer that never fires
    // fail here instead of looping forever.
    ASSERT_TRUE(StepUntil([&] { return calls.size() == 2; }, 400));
    vp_Timer::Cancel(handle);
    Step();
    EXPECT_FALSE(handle);  // the head of a repeated call goes at once
    // Five more seconds cover the remaining due times at 3, 4 and 5.
    StepSeconds(5);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(vp_TimerTest, CancelledSingleTimerNeverCallsAndLingersUntilDue) {
    engine::Ref<vp_Timer> handle = vp_Timer::In(1, Recorder());
    StepSeconds(0.5);
    handle->Cancel();
    Step();
    ASSERT_TRUE(handle);  // silent, but still there until its due time
    EXPECT_FALSE(handle->enabled());
    StepSeconds(0.6);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(calls.empty());
}

TEST_F(vp_TimerTest, CancelAfterFiringIsHarmless) {
    engine::Ref<vp_Timer> handle = vp_Timer::In(0.1f, Recorder());
    StepSeconds(0.2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(handle);
    // The handle is already false here, so this covers cancelling through an expired reference,
    // and the next line covers a plain null. Neither may report an event.
    vp_Timer::Cancel(handle);
    vp_Timer::Cancel(nullptr);
    EXPECT_TRUE(Events().empty());
}

// Cancels the watched timer in the frame it falls due: after the wake-up, before the drain.
class CancelAfterWakeUp : public engine::Component {
  public:
    void LateUpdate() override {
        // IsInvoking turns false once the wake-up has happened, which limits the cancel to the gap
        // before the drain. The handle is tested first because it turns false when the timer is
        // gone.
        if (timer && !timer->IsInvoking()) vp_Timer::Cancel(timer);
    }
    engine::Ref<vp_Timer> timer;
};

TEST_F(vp_TimerTest, CancelBetweenWakeUpAndDrainWins) {
    auto* canceller = engine::GameObject::Create("canceller")->AddComponent<CancelAfterWakeUp>();
    canceller->timer = vp_Timer::In(0.5f, Recorder());
    StepSeconds(1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(vp_TimerTest, IterationsBelowOneReportAndGiveNoHandle) {
    for (int iterations : {0, -3}) {
        engine::Ref<vp_Timer> handle = vp_Timer::In(1, Recorder(), iterations, 0);
        EXPECT_FALSE(handle);
    }
    // Each rejected call reports one event, in call order, and the message ends with the offending
    // count.
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "pb_comm_err");
    EXPECT_EQ(events[0]["attributes"]["ErrMsg"], "Code:10009|Msg:iterations below 1: 0");
    EXPECT_EQ(events[1]["attributes"]["ErrMsg"], "Code:10009|Msg:iterations below 1: -3");
    StepSeconds(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(vp_TimerTest, PausedTimeScaleHoldsPendingTimers) {
    vp_Timer::In(0.5f, Recorder());
    engine::Time::set_timeScale(0);
    // Counts frames rather than seconds, since StepSeconds would never return while scaled time
    // stands still.
    Step(120);
    EXPECT_TRUE(calls.empty());
    engine::Time::set_timeScale(1);
    StepSeconds(0.6);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(vp_TimerTest, HandleSidComesFromTheSharedMessageIds) {
    engine::Ref<vp_Timer> first = vp_Timer::In(1, Recorder());
    // Must be compared before the next In call, which moves the shared id on.
    EXPECT_EQ(first->sid, vantrel::CommFun::sid);
    engine::Ref<vp_Timer> second = vp_Timer::In(1, Recorder(), 2, 0);
    EXPECT_EQ(second->sid, first->sid + 1);
    // Two iterations give one entry in m_Iterations. That entry carries -1 instead of an id, so
    // the whole repeated call uses up a single shared id.
    ASSERT_EQ(second->m_Iterations.size(), 1u);
    EXPECT_EQ(second->m_Iterations[0]->sid, -1);
}

TEST_F(vp_TimerTest, DestroyCallbackOnExpiryAndOnCancelOfARepeatedCall) {
    std::vector<vp_Timer*> destroyed;
    engine::Ref<vp_Timer> single = vp_Timer::In(0.2f, Recorder());
    single->RegisterDestoryCallBack([&](vp_Timer* t) { destroyed.push_back(t); });
    // Taken while the timer is alive, because the handle is false after expiry; the pointer is
    // only compared afterwards, never dereferenced.
    vp_Timer* singleRaw = single.get();
    StepSeconds(0.3);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0], singleRaw);

    engine::Ref<vp_Timer> repeated = vp_Timer::In(0.2f, Recorder(), 3, 0);
    repeated->RegisterDestoryCallBack([&](vp_Timer* t) { destroyed.push_back(t); });
    vp_Timer* repeatedRaw = repeated.get();
    // Passes the first due time at 0.2 but not the second at 0.4.
    StepSeconds(0.3);
    EXPECT_EQ(destroyed.size(), 1u);  // the head of a repeated call stays after firing
    repeated->Cancel();
    // No Step comes in between: cancelling a repeated call runs its destroy callback before Cancel
    // returns.
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(destroyed[1], repeatedRaw);
}

// Records the frame order: LateUpdate runs after the wake-ups and before the queue drain.
class OrderProbe : public engine::Component {
  public:
    void LateUpdate() override { log->push_back("late"); }
    // Must be set before the first frame, since LateUpdate dereferences it without a check.
    std::vector<std::string>* log = nullptr;
};

TEST_F(vp_TimerTest, CallsArriveThroughTheDirectAdClientQueueInOrder) {
    std::vector<std::string> log;
    auto* probe = engine::GameObject::Create("probe")->AddComponent<OrderProbe>();
    probe->log = &log;
    vp_Timer::In(0.1f, [&] { log.push_back("first"); });
    vp_Timer::In(0.1f, [&] { log.push_back("second"); });
    // Stops in the frame that logs "second", so the last three entries all belong to the due
    // frame, however many "late" entries came before.
    StepUntil([&] { return log.size() > 2 && log.back() == "second"; }, 30);
    ASSERT_GE(log.size(), 3u);
    // Same due frame: after that frame's LateUpdate, in scheduling order.
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"late", "first", "second"}));
}

TEST_F(vp_TimerTest, QueueRunsPostsInOrderFromAnyThreadAndDefersPostsMadeWhileDraining) {
    std::vector<int> order;
    engine::DirectAdClient::Post([&] {
        order.push_back(1);
        engine::DirectAdClient::Post([&] { order.push_back(4); });  // next drain
    });
    std::thread other([&] {
        engine::DirectAdClient::Post([&] { order.push_back(2); });
        engine::DirectAdClient::Post([&] { order.push_back(3); });
    });
    // Joining before the count and the drain makes the order certain: 1 was posted before the
    // thread started, then 2 and 3 from it. The post of 4 is not pending yet, because the task
    // that makes it has not run.
    other.join();
    EXPECT_EQ(engine::DirectAdClient::MainThreadQueue().Pending(), 3u);
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(&engine::DirectAdClient::MainThreadQueue(),
              &engine::TaskQueue::Named(engine::DirectAdClient::kQueueName));
}

// A timer whose callback belongs to a component destroyed before the call.
class Target : public engine::Component {
  public:
    void Fire() { ++fired; }
    int fired = 0;
};

TEST_F(vp_TimerTest, CallbackOfADestroyedObjectIsSkipped) {
    auto* target = engine::GameObject::Create("target")->AddComponent<Target>();
    // Bind ties the callback to the component, which lets the call be skipped once that component
    // is destroyed; a lambda capturing the raw pointer would carry no such link.
    vp_Timer::In(0.2f, vp_Timer::Callback::Bind(target, &Target::Fire));
    // Destroys the component at once, before the due time, so `target` dangles from here on and
    // must not be used.
    engine::Object::DestroyImmediate(target->gameObject());
    StepSeconds(0.3);  // must not touch the freed component (ASan)
    EXPECT_TRUE(Events().empty());
}

}  // namespace
