// Delegates with identity, routines and their waits, invokes, the frame clocks and phases, task
// queues and the shared random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/TaskQueue.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {
class Target : public Component {
  public:
    int hits = 0;
    void Hit() { ++hits; }
    void Other() {}
    // Has an argument and a result, for the delegates that must pass both through.
    int Twice(int v) { return v * 2; }
};

// Not a component, to show that Bind also takes a method of an ordinary object.
struct Plain {
    int hits = 0;
    void Hit() { ++hits; }
};

using EngineTest = testing_support::EngineFixture;
}  // namespace

TEST_F(EngineTest, DelegateIdentityFollowsObjectAndMethod) {
    auto* a = GameObject::Create("a")->AddComponent<Target>();
    auto* b = GameObject::Create("b")->AddComponent<Target>();
    auto d1 = Delegate<void()>::Bind(a, &Target::Hit);
    auto d2 = Delegate<void()>::Bind(a, &Target::Hit);
    EXPECT_TRUE(d1 == d2);
    EXPECT_FALSE(d1 == Delegate<void()>::Bind(a, &Target::Other));
    EXPECT_FALSE(d1 == Delegate<void()>::Bind(b, &Target::Hit));
    auto fn = [] {};
    // Wrapping the same lambda twice gives two unequal delegates, while copying a delegate keeps
    // its identity. To compare or cancel a closure later, keep a copy of the delegate.
    Delegate<void()> l1(fn), l2(fn);
    EXPECT_FALSE(l1 == l2) << "each closure is a new identity";
    Delegate<void()> l1copy = l1;
    EXPECT_TRUE(l1 == l1copy);
    // The macro records the method's name along with the binding, as MethodName shows.
    auto named = ENGINE_METHOD(a, Target::Twice);
    EXPECT_EQ(named(21), 42);
    EXPECT_EQ(named.MethodName(), "Target::Twice");
    Plain p;
    auto dp = Delegate<void()>::Bind(&p, &Plain::Hit);
    dp();
    EXPECT_EQ(p.hits, 1);
}

TEST_F(EngineTest, DelegateToDestroyedTargetIsSkipped) {
    auto* t = GameObject::Create("t")->AddComponent<Target>();
    auto d = Delegate<void()>::Bind(t, &Target::Hit);
    auto ret = Delegate<int(int)>::Bind(t, &Target::Twice);
    int closureCalls = 0;
    // Owned ties a closure to the life of `t`: once `t` is destroyed the closure is skipped,
    // although what it captured still exists.
    auto owned = Delegate<void()>::Owned(t, [&] { ++closureCalls; });
    d();
    owned();
    EXPECT_EQ(t->hits, 1);
    Object::DestroyImmediate(t->gameObject());
    EXPECT_FALSE(d.IsAlive());
    d();  // must not touch freed memory (ASan would report it)
    owned();
    EXPECT_EQ(closureCalls, 1);
    // With the target gone there is no method to ask, so the call yields 0 instead of 10.
    EXPECT_EQ(ret(5), 0);
}

// ---- routines ----

namespace {
class Runner : public Component {
  public:
    std::vector<std::string> trace;
    bool flag = false;

    // Each wait is followed by its own mark, so the length of the trace tells which wait the
    // routine is standing at.
    Routine Timed() {
        trace.push_back("start");
        co_await WaitSeconds(0.5f);
        trace.push_back("scaled");
        co_await WaitRealtime(0.5f);
        trace.push_back("real");
        co_await NextFrame();
        trace.push_back("frame");
        co_await WaitUntil([this] { return flag; });
        trace.push_back("until");
    }
    Routine Child() {
        trace.push_back("child-start");
        co_await WaitSeconds(0.1f);
        trace.push_back("child-end");
    }
    Routine Parent() {
        co_await Child();
        trace.push_back("parent-after-child");
    }
    Routine Forever() {
        // A local whose destructor leaves a mark, so a test can see when the routine's frame is
        // destroyed. It points into the component, so the frame has to go while `trace` still
        // exists.
        struct Guard {
            std::vector<std::string>* t;
            ~Guard() { t->push_back("frame-destroyed"); }
        } g{&trace};
        for (;;) {
            // The mark comes before the wait, so starting the routine already gives one tick and
            // each frame adds another.
            trace.push_back("tick");
            co_await NextFrame();
        }
    }
    Routine Fixed() {
        co_await WaitFixedStep();
        trace.push_back(Time::inFixedTimeStep() ? "in-fixed" : "not-fixed");
    }
    Routine Throws() {
        struct Guard {
            std::vector<std::string>* t;
            ~Guard() { t->push_back("thrower-destroyed"); }
        } g{&trace};
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
    // Takes the handle of a routine that was already started, unlike Parent, which starts its
    // child by awaiting it.
    Routine AwaitOther(Coroutine other) {
        co_await other;
        trace.push_back("waiter-resumed");
    }
};
}  // namespace

TEST_F(EngineTest, RoutineWaitsOfEveryKind) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Timed());
    EXPECT_EQ(r->trace, (std::vector<std::string>{"start"})) << "first segment runs at once";
    // 29 frames of 1/60 s make about 0.483 s, just short of the 0.5 s wait; the next frame
    // completes it.
    Step(29);
    EXPECT_EQ(r->trace.size(), 1u);
    Step(1);  // 0.5 s
    ASSERT_EQ(r->trace.size(), 2u);
    // Changed only after the scaled wait has finished, since that wait would never end at scale 0.
    Time::set_timeScale(0);  // realtime waits ignore the time scale
    Step(30);
    ASSERT_EQ(r->trace.size(), 3u);
    EXPECT_EQ(r->trace.back(), "real");
    Step(1);
    EXPECT_EQ(r->trace.back(), "frame");
    // The flag is still false, so WaitUntil holds the routine for as many frames as it takes, and
    // the trace stays at four marks.
    Step(5);
    EXPECT_EQ(r->trace.size(), 4u);
    r->flag = true;
    Step(1);
    EXPECT_EQ(r->trace.back(), "until");
}

TEST_F(EngineTest, ScaledWaitStopsAtTimeScaleZero) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Timed());
    Time::set_timeScale(0);
    // 120 frames are 2 s of real time, four times the wait, yet no scaled time passes and only the
    // starting mark is there.
    Step(120);
    EXPECT_EQ(r->trace.size(), 1u);
}

TEST_F(EngineTest, NestedRoutineIsAwaited) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Parent());
    EXPECT_EQ(r->trace, (std::vector<std::string>{"child-start"}));
    // The child waits 0.1 s, about 6 frames, so the limit of 30 is only there to end the test if
    // the parent is never resumed.
    ASSERT_TRUE(StepUntil([&] { return r->trace.size() == 3; }, 30));
    EXPECT_EQ(r->trace[1], "child-end");
    EXPECT_EQ(r->trace[2], "parent-after-child");
}

TEST_F(EngineTest, RoutineEndsWithItsComponentAndOnDeactivation) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    auto* keep = GameObject::Create("keep")->AddComponent<Runner>();
    auto c = r->StartCoroutine(r->Forever());
    keep->StartCoroutine(keep->Forever());
    Step(3);
    // One tick from the start of the routine and one from each of the three frames.
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "tick"), 4);
    r->gameObject()->SetActive(false);
    // No frame has run since SetActive: the routine's frame is destroyed within the call itself.
    EXPECT_EQ(r->trace.back(), "frame-destroyed");
    r->gameObject()->SetActive(true);
    Step(3);
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "tick"), 4)
        << "deactivation stopped it for good";
    (void)c;
    auto* trace = &keep->trace;
    // Counted before the object is destroyed, because the trace is a member of the component and
    // goes with it.
    size_t ticks = std::count(trace->begin(), trace->end(), "tick");
    Object::DestroyImmediate(keep->gameObject());
    Step(3);  // resuming a routine of a freed component would be reported by ASan
    EXPECT_GT(ticks, 0u);
}

TEST_F(EngineTest, StopCoroutineAndFixedStepWait) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    auto c = r->StartCoroutine(r->Forever());
    r->StopCoroutine(c);
    EXPECT_EQ(r->trace.back(), "frame-destroyed");
    // Removes the marks left by the stopped routine, so the comparison below sees only what the
    // fixed-step routine wrote.
    r->trace.clear();
    r->StartCoroutine(r->Fixed());
    // One frame can be too short to contain a fixed step: with a step of 0.02 s, a frame of 1/60 s
    // holds none, while two frames (about 0.033 s) hold one.
    Step(2);
    EXPECT_EQ(r->trace, (std::vector<std::string>{"in-fixed"}));
}

TEST_F(EngineTest, ThrowingRoutineIsLoggedAndEnds) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    Coroutine thrower = r->StartCoroutine(r->Throws());
    // Waits on a routine that is about to fail. A failure has to release the waiter just as a
    // normal end does, or it would hang for good.
    r->StartCoroutine(r->AwaitOther(thrower));
    r->StartCoroutine(r->Forever());
    Step(3);
    auto count = [&](const std::string& what) {
        return std::count(r->trace.begin(), r->trace.end(), what);
    };
    // Ended: its locals are unwound and a routine waiting for it goes on.
    EXPECT_EQ(count("thrower-destroyed"), 1);
    EXPECT_EQ(count("waiter-resumed"), 1);
    auto failures = [&] {
        return std::count_if(LogLines().begin(), LogLines().end(), [](const std::string& line) {
            return line.find("routine failed") != std::string::npos;
        });
    };
    EXPECT_EQ(failures(), 1);
    // The owner's other routines keep running, and the failure is not logged again.
    const auto ticks = count("tick");
    Step(3);
    // One tick for each of the three frames: the exception in one routine did not disturb the
    // others on the same component.
    EXPECT_EQ(count("tick"), ticks + 3);
    EXPECT_EQ(failures(), 1);
}

TEST_F(EngineTest, AwaitingAPollableOperationGivesItsResult) {
    // Any type with Ready and Result can be awaited. The value is held through a shared pointer,
    // so the copy inside the routine sees it when the test changes it.
    struct Op {
        std::shared_ptr<int> value;
        bool Ready() const { return *value != 0; }
        int Result() const { return *value; }
    };
    struct User : Component {
        // Starts at -1, since 0 is the value that means not ready; a routine resumed too early
        // would show up as 0.
        int got = -1;
        // `op` is taken by value so that it lives in the routine's frame. The caller passes a
        // temporary, which a reference would outlive.
        Routine Wait(Op op) { got = co_await op; }
    };
    auto value = std::make_shared<int>(0);
    auto* u = GameObject::Create("u")->AddComponent<User>();
    u->StartCoroutine(u->Wait(Op{value}));
    Step(3);
    EXPECT_EQ(u->got, -1);
    *value = 7;
    Step(1);
    EXPECT_EQ(u->got, 7);
}

TEST_F(EngineTest, InvokeAndCancelInvokeByDelegate) {
    auto* t = GameObject::Create("t")->AddComponent<Target>();
    t->Invoke(Delegate<void()>::Bind(t, &Target::Hit), 0.25f);
    t->InvokeRepeating(Delegate<void()>::Bind(t, &Target::Other), 0.1f, 0.1f);
    // The query binds a new delegate: pending invokes are matched by object and method, not by the
    // delegate instance they were scheduled with.
    EXPECT_TRUE(t->IsInvoking(Delegate<void()>::Bind(t, &Target::Hit)));
    // 14 frames are about 0.233 s, before the 0.25 s delay; two more reach about 0.267 s, which
    // leaves a frame to spare for rounding.
    Step(14);
    EXPECT_EQ(t->hits, 0);
    Step(2);
    EXPECT_EQ(t->hits, 1);
    EXPECT_FALSE(t->IsInvoking(Delegate<void()>::Bind(t, &Target::Hit)));
    // The single invoke has dropped off the list after running; the repeating one stays until it
    // is cancelled.
    EXPECT_TRUE(t->IsInvoking());
    t->CancelInvoke(Delegate<void()>::Bind(t, &Target::Other));
    EXPECT_FALSE(t->IsInvoking());
    t->Invoke(Delegate<void()>::Bind(t, &Target::Hit), 0.1f);
    Object::DestroyImmediate(t->gameObject());
    Step(30);  // the owner is gone: nothing runs
}

// ---- time ----

TEST_F(EngineTest, ClocksFixedStepsAndTimeScale) {
    struct FixedCounter : Component {
        int fixed = 0, updates = 0;
        void FixedUpdate() override { ++fixed; }
        void Update() override { ++updates; }
    };
    Time::set_fixedDeltaTime(0.02f);
    auto* f = GameObject::Create("f")->AddComponent<FixedCounter>();
    Step(60, 1.f / 60.f);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    EXPECT_EQ(f->updates, 60);
    // One second of scaled time holds 1 / 0.02 = 50 fixed steps, however many frames it is divided
    // into.
    EXPECT_EQ(f->fixed, 50);
    Time::set_timeScale(0);
    Step(60, 1.f / 60.f);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-4);
    EXPECT_EQ(Time::deltaTime(), 0.f);
    EXPECT_EQ(f->fixed, 50);
    // Update still runs in each frame at scale 0, giving 60 + 60, while fixed steps follow scaled
    // time and stay at 50.
    EXPECT_EQ(f->updates, 120);
    Time::set_timeScale(2);
    Step(1, 0.5f);  // clamped to the maximum frame delta before scaling
    // The 0.5 s frame is cut to 1/3 s and then doubled by the scale. Without the cut the result
    // would be 1.0.
    EXPECT_NEAR(Time::deltaTime(), 2.f / 3.f, 1e-4);
}

TEST_F(EngineTest, FramePhasesRunInOrder) {
    std::vector<std::string> order;
    struct Phases : Component {
        std::vector<std::string>* o;
        void Update() override { o->push_back("Update"); }
        void LateUpdate() override { o->push_back("LateUpdate"); }
        void OnGUI() override { o->push_back("OnGUI"); }
    };
    auto* p = GameObject::Create("p")->AddComponent<Phases>();
    p->o = &order;
    std::vector<uint64_t> ids;
    // The hooks are added out of phase order, Present first, so the order seen below must come
    // from the phase and not from registration.
    ids.push_back(
        Engine::AddHook(FramePhase::Present, "present", [&] { order.push_back("Present"); }));
    ids.push_back(Engine::AddHook(FramePhase::Input, "input", [&] { order.push_back("Input"); }));
    ids.push_back(
        Engine::AddHook(FramePhase::Tweens, "tweens", [&] { order.push_back("Tweens"); }));
    ids.push_back(Engine::AddHook(FramePhase::Network, "net", [&] { order.push_back("Network"); }));
    ids.push_back(
        Engine::AddHook(FramePhase::Render, "render", [&] { order.push_back("Render"); }));
    TaskQueue::Named("test.order").Post([&] { order.push_back("Queue"); });
    Step(1);
    // The hooks hold a reference to the local `order`, so they must be removed before the test
    // returns and the vector is gone.
    for (auto id : ids) Engine::RemoveHook(id);
    EXPECT_EQ(order, (std::vector<std::string>{"Input", "Update", "LateUpdate", "Tweens", "Network",
                                               "Queue", "Render", "OnGUI", "Present"}));
}

TEST_F(EngineTest, TaskQueuesTakePostsFromOtherThreadsInOrder) {
    auto& q = TaskQueue::Named("test.threads");
    std::vector<int> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&q, &seen, t] {
            // The posting threads never touch `seen`; only the tasks do, and they run when the
            // frame drains the queue, so the vector needs no lock. Each value carries its thread
            // and position: 2037 is post 37 of thread 2.
            for (int i = 0; i < 100; ++i) q.Post([&seen, t, i] { seen.push_back(t * 1000 + i); });
        });
    for (auto& th : threads) th.join();
    EXPECT_TRUE(seen.empty()) << "nothing runs before the frame drains";
    q.Post([&] { q.Post([&] { seen.push_back(-1); }); });  // posted while draining: next frame
    Step(1);
    // Only the 400 posts of the threads: the task posted from inside a task has not run yet, so it
    // cannot keep the same drain going.
    ASSERT_EQ(seen.size(), 400u);
    // Only the order within one thread is fixed. Posts of different threads may interleave, so
    // each thread's values are picked out and must rise.
    for (int t = 0; t < 4; ++t) {
        int last = -1;
        for (int v : seen)
            if (v / 1000 == t) {
                EXPECT_GT(v, last);
                last = v;
            }
    }
    Step(1);
    EXPECT_EQ(seen.back(), -1);
}

TEST_F(EngineTest, SharedRandomRangesAndSeeding) {
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 100));
    Random::InitState(7);
    // The same seed must replay the same 20 numbers, and nothing else may draw from the shared
    // source in between.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 100), first[i]);
    // An empty range gives back its bound instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
        float f = Random::Range(-1.f, 1.f);
        EXPECT_GE(f, -1.f);
        EXPECT_LE(f, 1.f);
        // With the bounds reversed, the first is still included and the second still excluded, so
        // the results are 1 to 3, never 0.
        int r = Random::Range(3, 0);
        EXPECT_GT(r, 0);
        EXPECT_LE(r, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
    }
    // Both ends of the integer range must turn up, 0 and 2. With 2000 draws from three values,
    // missing one by chance is practically impossible.
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}
