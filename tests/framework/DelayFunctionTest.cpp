// DelayFunction: the scheduler's tables, their timing and owner rules, and re-entrant changes.
#include "framework/DelayFunction.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using VoidDelegate = DelayFunction::VoidDelegate;
using IntDelegate = DelayFunction::IntDelegate;
using FloatDelegate = DelayFunction::FloatDelegate;
using ObjectDelegate = DelayFunction::ObjectDelegate;

// Calls of every probe, in order, as "name@frame".
std::vector<std::string> g_events;

// All probes write into one list, so an event tells the method and the frame but not which probe
// was called.
void Note(const std::string& what) {
    g_events.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
}

// Serves as the target of all callbacks. The counters answer how often a method ran, and the notes
// answer when and in what order.
class Probe : public engine::Component {
  public:
    int a = 0, b = 0, c = 0, done = 0;
    std::vector<int> indices;
    std::vector<std::any> params;
    // Owner for registrations made from inside a callback. It has to be set before such a callback
    // runs, because an entry without an owner is never called.
    GameObject* reRegisterOwner = nullptr;

    void A() {
        ++a;
        Note("A");
    }
    void B() {
        ++b;
        Note("B");
    }
    void C() {
        ++c;
        Note("C");
    }
    void Done() {
        ++done;
        Note("Done");
    }
    void Index(int i) {
        indices.push_back(i);
        Note("I" + std::to_string(i));
    }
    void Param(const std::any& p) {
        params.push_back(p);
        Note("Param");
    }
    void Value(float) { Note("Value"); }
    void End() { Note("End"); }

    // Table-1 callback that removes B's entry.
    void RemoveB() {
        Note("RemoveB");
        DelayFunction::Static_RemoveRunFunctionLoop(Fn(&Probe::B));
    }
    // One-shots that register their own key again from inside their call.
    void SelfUnscaled() {
        // The counter shows whether the inner registration leads to a second call. The test that
        // uses this expects exactly one.
        ++a;
        DelayFunction::Static_RunFunctionForSecondsUnscaledTime(Fn(&Probe::SelfUnscaled),
                                                                reRegisterOwner, 0.1f);
    }
    void SelfDeadline() {
        ++a;
        DelayFunction::Static_RunFunctionInfiniteDelay(Fn(&Probe::SelfDeadline), reRegisterOwner,
                                                       0.1f);
    }
    // A counted entry of one call that registers itself again from inside that call.
    void SelfCounted() {
        ++a;
        DelayFunction::Static_RunFunctionLoopCallBack(Fn(&Probe::SelfCounted), reRegisterOwner, 1,
                                                      0.f, 0.f, VoidDelegate());
    }
    // Completion callback that starts A looping.
    void DoneStartsA() {
        // This reuses the key of the counted entry that is just ending. Unlike the
        // self-registering methods above, a registration made from the completion is expected to
        // last.
        ++done;
        DelayFunction::Static_RunFunctionLoop(Fn(&Probe::A), reRegisterOwner, 0.f, 0.f);
    }
    // Registers into the same table (next pass) and into a later table (this pass).
    void AddToSameTable() {
        // The period of one second is longer than the two frames the test watches, so B can show
        // up there once at most.
        Note("AddToSameTable");
        DelayFunction::Static_RunFunctionLoop(Fn(&Probe::B), reRegisterOwner, 1.f, 0.f);
    }
    void AddToLaterTable() {
        Note("AddToLaterTable");
        DelayFunction::Static_RunFunctionLoopUpdate(Fn(&Probe::B), reRegisterOwner, -1);
    }
    void RegisterZeroWait() {
        Note("RegisterZeroWait");
        DelayFunction::Static_RunFunctionForSeconds(Fn(&Probe::A), reRegisterOwner, 0.f);
    }
    void Throw() { throw std::runtime_error("probe failure"); }

    // The delegate's key is the pair of object and method. Calling Fn again with the same method
    // gives an equal key, which is why tests can remove or look up an entry without keeping the
    // delegate.
    VoidDelegate Fn(void (Probe::*m)()) { return VoidDelegate::Bind(this, m); }
    IntDelegate IndexFn() { return IntDelegate::Bind(this, &Probe::Index); }
    ObjectDelegate ParamFn() { return ObjectDelegate::Bind(this, &Probe::Param); }
    FloatDelegate ValueFn() { return FloatDelegate::Bind(this, &Probe::Value); }
};

// The scheduler, the owner and the probe sit on three separate objects, so a test can destroy one
// of them and watch the effect on the others.
class DelayFunctionTest : public testing_support::EngineFixture {
  protected:
    static constexpr float kStep = 0.0625f;  // exact in binary, so time sums are exact

    void SetUp() override {
        EngineFixture::SetUp();
        // The list is global and outlives each test, so it must be emptied here.
        g_events.clear();
        // A scheduler left over from an earlier test would receive the static calls, so its
        // absence is checked before a new one is added.
        EXPECT_EQ(DelayFunction::getInstance(), nullptr);
        schedulerObject = GameObject::Create("DelayFunction");
        scheduler = schedulerObject->AddComponent<DelayFunction>();
        owner = GameObject::Create("Owner");
        probe = GameObject::Create("ProbeHolder")->AddComponent<Probe>();
        probe->reRegisterOwner = owner;
    }

    // Sixteen frames make one second, so a delay of 0.25 s is four frames. The frame numbers
    // expected in the tests follow from this.
    void Frames(int n) { Step(n, kStep); }

    // Adds up all seven keyed tables, so 0 means that no entry is left behind in any of them.
    // Calls waiting through RunFunctionForSeconds are not keyed and do not show up here.
    size_t TableEntries() const {
        return scheduler->m_LoopFun.size() + scheduler->m_LoopFunUpdate.size() +
               scheduler->m_LoopFunUnscaledTime.size() + scheduler->m_InfiniteDelayFunction.size() +
               scheduler->m_LoopFunIndex.size() + scheduler->m_ProgressFunction.size() +
               scheduler->m_DeltaFunction.size();
    }

    GameObject* schedulerObject = nullptr;
    DelayFunction* scheduler = nullptr;
    GameObject* owner = nullptr;
    Probe* probe = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(DelayFunctionTest, WakesAsTheInstanceAndStaysAcrossSceneLoads) {
    EXPECT_EQ(DelayFunction::getInstance(), scheduler);
    EXPECT_EQ(schedulerObject->scene(), engine::SceneManager::PersistentScene());
    // Loading another scene must leave the scheduler alive, which is why its object is expected in
    // the persistent scene.
    engine::SceneManager::Register("DelayFunctionTestScene", [] {});
    engine::SceneManager::LoadScene("DelayFunctionTestScene");
    EXPECT_EQ(DelayFunction::getInstance(), scheduler);
}

TEST_F(DelayFunctionTest, WithoutALiveSchedulerOnlyCountedFormsRunTheirCompletion) {
    // Immediate destruction clears the instance at once, so every static call below finds no
    // scheduler.
    engine::Object::DestroyImmediate(schedulerObject);
    ASSERT_EQ(DelayFunction::getInstance(), nullptr);
    Probe* p = probe;
    GameObject* go = owner;
    struct Case {
        const char* what;
        std::function<void()> call;
        int done;
        size_t params;
    };
    // The last two numbers of a row are the completions expected inside the call itself. The forms
    // with an int count, the one with a parameter and the indexed one finish at once without
    // making their calls. All others do nothing.
    const Case cases[] = {
        {"one-shot",
         [&] { DelayFunction::Static_RunFunctionForSeconds(p->Fn(&Probe::A), go, 0.1f); }, 0, 0},
        {"int one-shot",
         [&] { DelayFunction::Static_RunIntFunctionForSeconds(p->IndexFn(), 3, go, 0.1f); }, 0, 0},
        {"unscaled 0",
         [&] {
             // With a live scheduler a delay of 0 calls at once. Without one even that call is
             // dropped.
             DelayFunction::Static_RunFunctionForSecondsUnscaledTime(p->Fn(&Probe::A), go, 0.f);
         },
         0, 0},
        {"unscaled",
         [&] {
             DelayFunction::Static_RunFunctionForSecondsUnscaledTime(p->Fn(&Probe::A), go, 0.1f);
         },
         0, 0},
        {"fixed 0", [&] { DelayFunction::Static_RunFunctionForFixed(p->Fn(&Probe::A), go, 0); }, 0,
         0},
        {"fixed", [&] { DelayFunction::Static_RunFunctionForFixed(p->Fn(&Probe::A), go, 2); }, 0,
         0},
        {"deadline",
         [&] { DelayFunction::Static_RunFunctionInfiniteDelay(p->Fn(&Probe::A), go, 0.1f); }, 0, 0},
        {"loop", [&] { DelayFunction::Static_RunFunctionLoop(p->Fn(&Probe::A), go, 0.1f, 0.f); }, 0,
         0},
        {"counted",
         [&] {
             DelayFunction::Static_RunFunctionLoopCallBack(p->Fn(&Probe::A), go, 2, 1.f, 0.f,
                                                           p->Fn(&Probe::Done));
         },
         1, 0},
        {"counted with parameter",
         [&] {
             DelayFunction::Static_RunFunctionLoopCallBackParameter(p->Fn(&Probe::A), go, 2, 1.f,
                                                                    0.f, p->ParamFn(), std::any(5));
         },
         0, 1},
        {"float counted",
         [&] {
             // The float in the third place selects another overload, which does not complete when
             // the scheduler is missing.
             DelayFunction::Static_RunFunctionLoopCallBack(p->Fn(&Probe::A), go, 1.f, 0.5f, 0.f,
                                                           p->Fn(&Probe::Done));
         },
         0, 0},
        {"indexed",
         [&] {
             DelayFunction::Static_RunFunctionLoopCallBackIndex(p->IndexFn(), go, 4, 0.f, 0.f,
                                                                p->Fn(&Probe::Done));
         },
         1, 0},
        {"per frame",
         [&] { DelayFunction::Static_RunFunctionLoopUpdate(p->Fn(&Probe::A), go, -1); }, 0, 0},
        {"per frame 2",
         [&] { DelayFunction::Static_RunFunctionLoopUpdate2(p->Fn(&Probe::A), go, -1); }, 0, 0},
        {"cool-down 0", [&] { DelayFunction::Static_CoolDownFun(p->Fn(&Probe::A), 0.f); }, 0, 0},
        {"cool-down", [&] { DelayFunction::Static_CoolDownFun(p->Fn(&Probe::A), 1.f); }, 0, 0},
        {"progress",
         [&] {
             DelayFunction::static_ProgressFunction(p->ValueFn(), p->Fn(&Probe::End), go, 0, 1, 1,
                                                    0, nullptr, false, false);
         },
         0, 0},
        {"delta",
         [&] {
             DelayFunction::static_DeltaFunction(p->ValueFn(), p->Fn(&Probe::End), go, 1, 0,
                                                 nullptr, false, false);
         },
         0, 0},
        {"removals",
         [&] {
             // Removing a key without a scheduler must be harmless, since objects may clean up
             // after it is gone.
             DelayFunction::Static_RemoveRunFunctionLoop(p->Fn(&Probe::A));
             DelayFunction::Static_RemoveFunctionLoopCallBackIndex(p->IndexFn());
             DelayFunction::Static_RemoveRunFunctionLoopUpdate(p->Fn(&Probe::A));
             DelayFunction::Static_RemoveProgressFunction(p->ValueFn());
             DelayFunction::Static_RemoveDeltaFunction(p->ValueFn());
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One probe serves all rows, so its completion counts start afresh each time. The counter
        // a and the indices are not reset, because they must stay untouched through the whole
        // table.
        p->done = 0;
        p->params.clear();
        c.call();
        EXPECT_EQ(p->done, c.done);
        ASSERT_EQ(p->params.size(), c.params);
        if (c.params) {
            EXPECT_EQ(std::any_cast<int>(p->params[0]), 5);
        }
        Frames(10);
        EXPECT_EQ(p->a, 0);
        EXPECT_TRUE(p->indices.empty());
        EXPECT_EQ(p->done, c.done) << "nothing more happens later";
        EXPECT_FALSE(DelayFunction::Static_IsRunFunctionLoopUpdate(p->Fn(&Probe::A)));
    }
    // The three are Done from the counted form, Param from the form with a parameter, and Done
    // from the indexed form.
    EXPECT_EQ(g_events.size(), 3u) << "only the three completions ran";
}

TEST_F(DelayFunctionTest, PeriodicCallRunsFirstPassThenEveryPeriodAndStopsWithTime) {
    // With a start delay of 0 the first call comes in the first pass, not after a full period.
    DelayFunction::Static_RunFunctionLoop(probe->Fn(&Probe::A), owner, 0.5f, 0.f);
    EXPECT_EQ(probe->a, 0) << "nothing happens inside the registration";
    Frames(17);
    // 0.0625 s, 0.5 s, 1 s: the first pass's overshoot carries into the next period.
    EXPECT_EQ(g_events, (Events{"A@1", "A@8", "A@16"}));
    // A time scale of 0 lets frames go on while scaled time stands still, so the loop pauses
    // without losing its position.
    engine::Time::set_timeScale(0);
    Frames(30);
    EXPECT_EQ(probe->a, 3);
    engine::Time::set_timeScale(1);
    Frames(8);
    EXPECT_EQ(probe->a, 4);
    // After 17 frames the scaled clock was at 1.0625 s and the next call was due at 1.5 s. That is
    // 7 more running frames, and with the 30 paused ones it gives 17 + 30 + 7 = 54.
    EXPECT_EQ(g_events.back(), "A@54");
}

// Each form's calls by frame, counted from its registration: start delays, periods, counts
// and the completion right after the last call.
TEST_F(DelayFunctionTest, LoopFormsFollowTheirTimelines) {
    struct Case {
        const char* name;
        std::function<void(Probe*, GameObject*)> start;
        int frames;
        Events expected;
        // Tells whether m_LoopFun should be empty at the end of the case. Counted entries remove
        // themselves, a plain loop stays until it is removed or its owner is gone.
        bool endsItsEntry;
    };
    // The start delay puts off just the first call and the period spaces the rest. A delay of
    // 0.125 s with a period of 0.25 s gives frames 2 and 6. A period of 0 means one call per pass.
    // The completion runs in the frame of the last call.
    const Case cases[] = {
        {"periodic with a start delay",
         [](Probe* p, GameObject* o) {
             DelayFunction::Static_RunFunctionLoop(p->Fn(&Probe::A), o, 0.25f, 0.5f);
         },
         16,
         {"A@8", "A@12", "A@16"},
         false},
        {"counted, every pass",
         [](Probe* p, GameObject* o) {
             DelayFunction::Static_RunFunctionLoopCallBack(p->Fn(&Probe::A), o, 3, 0.f, 0.f,
                                                           p->Fn(&Probe::Done));
         },
         6,
         {"A@1", "A@2", "A@3", "Done@3"},
         true},
        {"counted with a period and a start delay",
         [](Probe* p, GameObject* o) {
             DelayFunction::Static_RunFunctionLoopCallBack(p->Fn(&Probe::A), o, 2, 0.25f, 0.125f,
                                                           p->Fn(&Probe::Done));
         },
         12,
         {"A@2", "A@6", "Done@6"},
         true},
        {"counted, the parameter handed to the completion",
         [](Probe* p, GameObject* o) {
             DelayFunction::Static_RunFunctionLoopCallBackParameter(
                 p->Fn(&Probe::A), o, 2, 0.f, 0.f, p->ParamFn(), std::any(42));
         },
         3,
         {"A@1", "A@2", "Param@2"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own owner, so destroying it at the end drops the entries of this case
        // and leaves the fixture's owner alone.
        GameObject* caseOwner = GameObject::Create("CaseOwner");
        auto* p = GameObject::Create("CaseProbe")->AddComponent<Probe>();
        g_events.clear();
        // Events carry absolute frame numbers, so the start frame is subtracted below. In the
        // second case, which starts at frame 17, "A@18" becomes "A@1" and can be compared with the
        // table.
        const int base = engine::Time::frameCount();
        c.start(p, caseOwner);
        Frames(c.frames);
        Events relative;
        for (const std::string& e : g_events) {
            const size_t at = e.find('@');
            const int frame = std::stoi(e.substr(at + 1)) - base;
            relative.push_back(e.substr(0, at + 1) + std::to_string(frame));
        }
        EXPECT_EQ(relative, c.expected);
        EXPECT_EQ(scheduler->m_LoopFun.empty(), c.endsItsEntry);
        if (!p->params.empty()) {
            ASSERT_EQ(p->params.size(), 1u);
            EXPECT_EQ(std::any_cast<int>(p->params[0]), 42);
        }
        // The owner's entries go with it.
        engine::Object::DestroyImmediate(caseOwner);
        engine::Object::DestroyImmediate(p->gameObject());
        // Destroying the owner does not touch the tables by itself here. One more pass is run to
        // let the scheduler find the dead owner and drop the entry.
        Frames(1);
        EXPECT_EQ(TableEntries(), 0u);
    }
}

TEST_F(DelayFunctionTest, CountOfZeroRunsOnlyTheCompletionAtOnce) {
    // With a count of 0 there is no call to wait for, so the completion runs inside the
    // registration and the table stays empty.
    DelayFunction::Static_RunFunctionLoopCallBack(probe->Fn(&Probe::A), owner, 0, 1.f, 0.f,
                                                  probe->Fn(&Probe::Done));
    EXPECT_EQ(probe->done, 1);
    EXPECT_TRUE(scheduler->m_LoopFun.empty());
    // A negative count behaves like 0 here. It does not mean endless, as -1 does for the per-frame
    // forms.
    DelayFunction::Static_RunFunctionLoopCallBackParameter(
        probe->Fn(&Probe::A), owner, -1, 1.f, 0.f, probe->ParamFn(), std::any(std::string("p")));
    ASSERT_EQ(probe->params.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(probe->params[0]), "p");
    Frames(5);
    EXPECT_EQ(probe->a, 0);
    EXPECT_EQ(TableEntries(), 0u);
}

TEST_F(DelayFunctionTest, FloatCountedFormRegistersAPlainLoop) {
    // Passing 9.f instead of an int selects the overload that makes a plain loop. With a period of
    // 0.25 s the calls come at frames 1, 4 and 8, and the completion is never used.
    DelayFunction::Static_RunFunctionLoopCallBack(probe->Fn(&Probe::A), owner, 9.f, 0.25f, 0.f,
                                                  probe->Fn(&Probe::Done));
    Frames(9);
    EXPECT_EQ(g_events, (Events{"A@1", "A@4", "A@8"}));
    EXPECT_EQ(probe->done, 0);
    DelayFunction::Static_RemoveRunFunctionLoop(probe->Fn(&Probe::A));
    Frames(8);
    EXPECT_EQ(probe->a, 3) << "removal runs no completion and stops the calls";
    EXPECT_EQ(probe->done, 0);
}

TEST_F(DelayFunctionTest, IndexedCallsCountUpThenComplete) {
    DelayFunction::Static_RunFunctionLoopCallBackIndex(probe->IndexFn(), owner, 4, 0.f, 0.f,
                                                       probe->Fn(&Probe::Done));
    EXPECT_EQ(g_events, (Events{"I0@0", "I1@0", "I2@0", "I3@0", "Done@0"}))
        << "a cycle of 0 runs every call inside the registration";
    EXPECT_TRUE(scheduler->m_LoopFunIndex.empty());

    g_events.clear();
    // A cycle of 0.125 s is two frames, but the first call does not wait for it. That gives frames
    // 1, 2 and 4, and the completion follows in the frame of the last index.
    DelayFunction::Static_RunFunctionLoopCallBackIndex(probe->IndexFn(), owner, 3, 0.125f, 0.f,
                                                       probe->Fn(&Probe::Done));
    Frames(8);
    EXPECT_EQ(g_events, (Events{"I0@1", "I1@2", "I2@4", "Done@4"}));

    g_events.clear();
    // This starts at frame 8, so index 0 comes at frame 9 and index 1 at frame 10. Index 2 would
    // be due at frame 12, but the entry is removed after frame 11, and removal does not run the
    // completion.
    DelayFunction::Static_RunFunctionLoopCallBackIndex(probe->IndexFn(), owner, 5, 0.125f, 0.f,
                                                       probe->Fn(&Probe::Done));
    Frames(3);
    DelayFunction::Static_RemoveFunctionLoopCallBackIndex(probe->IndexFn());
    Frames(10);
    EXPECT_EQ(g_events, (Events{"I0@9", "I1@10"}));
}

TEST_F(DelayFunctionTest, ReRegisteringAPeriodicKeyReplacesItAndRestartsTiming) {
    DelayFunction::Static_RunFunctionLoop(probe->Fn(&Probe::A), owner, 0.5f, 0.f);
    Frames(4);
    // The second registration happens at frame 4 and starts its timing anew: a call in the next
    // pass, frame 5, then every 0.25 s counted from frame 4, which gives frames 8 and 12.
    DelayFunction::Static_RunFunctionLoop(probe->Fn(&Probe::A), owner, 0.25f, 0.f);
    EXPECT_EQ(scheduler->m_LoopFun.size(), 1u);
    Frames(9);
    EXPECT_EQ(g_events, (Events{"A@1", "A@5", "A@8", "A@12"}));
}

TEST_F(DelayFunctionTest, SameMethodOfTwoObjectsIsTwoKeys) {
    auto* other = GameObject::Create("Other")->AddComponent<Probe>();
    DelayFunction::Static_RunFunctionLoopUpdate(probe->Fn(&Probe::A), owner, -1);
    DelayFunction::Static_RunFunctionLoopUpdate(other->Fn(&Probe::A), owner, -1);
    // This repeats the first key, so it replaces that entry and the table stays at two.
    DelayFunction::Static_RunFunctionLoopUpdate(probe->Fn(&Probe::A), owner, -1);
    EXPECT_EQ(scheduler->m_LoopFunUpdate.size(), 2u);
    // Closures are a new key on every registration.
    auto closure = [] {};
    // Even the same lambda object makes a different key each time it is wrapped. Such an entry is
    // neither replaced nor found by wrapping the lambda again.
    DelayFunction::Static_RunFunctionLoopUpdate(VoidDelegate(closure), owner, -1);
    DelayFunction::Static_RunFunctionLoopUpdate(VoidDelegate(closure), owner, -1);
    EXPECT_EQ(scheduler->m_LoopFunUpdate.size(), 4u);
}

TEST_F(DelayFunctionTest, PerFrameRegistrationOwnerRules) {
    struct Case {
        const char* what;
        // Both forms share this signature, so one loop can drive them and the rows differ just in
        // what happens to the first owner.
        void (*registerFn)(VoidDelegate, GameObject*, int32_t);
        bool callsAfterFirstOwnerGoes;
    };
    const Case cases[] = {
        {"RunFunctionLoopUpdate replaces the entry", &DelayFunction::Static_RunFunctionLoopUpdate,
         true},
        {"RunFunctionLoopUpdate2 keeps the first owner",
         &DelayFunction::Static_RunFunctionLoopUpdate2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_events.clear();
        auto* first = GameObject::Create("first");
        auto* second = GameObject::Create("second");
        c.registerFn(probe->Fn(&Probe::A), first, -1);
        c.registerFn(probe->Fn(&Probe::A), second, -1);
        Frames(1);
        EXPECT_EQ(g_events.size(), 1u);
        // The key was registered under both owners. The replacing form now belongs to the second
        // one and runs on, giving 1 + 2 = 3 events. The keeping form still belongs to the first
        // one and ends with it, leaving 1.
        engine::Object::DestroyImmediate(first);
        Frames(2);
        EXPECT_EQ(g_events.size(), c.callsAfterFirstOwnerGoes ? 3u : 1u);
        EXPECT_EQ(DelayFunction::Static_IsRunFunctionLoopUpdate(probe->Fn(&Probe::A)),
                  c.callsAfterFirstOwnerGoes);
        // The probe is shared by both rows, so the key must be removed or the next row would start
        // with an entry already in place.
        DelayFunction::Static_RemoveRunFunctionLoopUpdate(probe->Fn(&Probe::A));
        engine::Object::DestroyImmediate(second);
    }
}

TEST_F(DelayFunctionTest, PerFrameCountRunsThatManyPassesThenDrops) {
    DelayFunction::Static_RunFunctionLoopUpdate(probe->Fn(&Probe::A), owner, 3);
    Frames(3);
    EXPECT_EQ(g_events, (Events{"A@1", "A@2", "A@3"}));
    // The entry outlives its last call by one pass, so this query still answers true right after
    // the third call.
    EXPECT_TRUE(DelayFunction::Static_IsRunFunctionLoopUpdate(probe->Fn(&Probe::A)));
    Frames(1);
    EXPECT_FALSE(DelayFunction::Static_IsRunFunctionLoopUpdate(probe->Fn(&Probe::A)))
        << "removed in the pass after the last call";
    EXPECT_EQ(probe->a, 3);

    // A count given to the keep-first form does not change a running entry.
    DelayFunction::Static_RunFunctionLoopUpdate2(probe->Fn(&Probe::B), owner, -1);
    // The key already exists, so the new count of 1 is ignored and B runs in all four frames.
    DelayFunction::Static_RunFunctionLoopUpdate2(probe->Fn(&Probe::B), owner, 1);
    Frames(4);
    EXPECT_EQ(probe->b, 4);
}

TEST_F(DelayFunctionTest, DeadlineIsPushedBackByEachRegistration) {
    // Eight registrations 0.125 s apart, the last at 0.875 s: one call at 1.375 s (frame 22).
    for (int i = 0; i < 8; ++i) {
        DelayFunction::Static_RunFunctionInfiniteDelay(probe->Fn(&Probe::A), owner, 0.5f);
        // Two frames pass between registrations but none after the eighth, so the wait starts at
        // frame 14, which is 0.875 s.
        Frames(i < 7 ? 2 : 0);
    }
    EXPECT_EQ(scheduler->m_InfiniteDelayFunction.size(), 1u);
    // This stops at frame 21, one frame before the deadline, to show that none of the earlier
    // registrations led to a call.
    Frames(7);
    EXPECT_EQ(probe->a, 0);
    Frames(10);
    EXPECT_EQ(g_events, (Events{"A@22"}));
    EXPECT_TRUE(scheduler->m_InfiniteDelayFunction.empty());
}

TEST_F(DelayFunctionTest, DeadlineKeepsItsFirstOwner) {
    auto* first = GameObject::Create("first");
    DelayFunction::Static_RunFunctionInfiniteDelay(probe->Fn(&Probe::A), first, 0.25f);
    // A repeated registration moves the deadline but does not change the owner, so destroying the
    // first owner cancels the call although the second one is alive.
    DelayFunction::Static_RunFunctionInfiniteDelay(probe->Fn(&Probe::A), owner, 0.25f);
    engine::Object::DestroyImmediate(first);
    Frames(8);
    EXPECT_EQ(probe->a, 0);
    EXPECT_TRUE(scheduler->m_InfiniteDelayFunction.empty());
}

TEST_F(DelayFunctionTest, GoneOrAbsentOwnerMeansNoCallAndNoEntry) {
    Probe* p = probe;
    struct Case {
        const char* what;
        std::function<void(GameObject*)> call;
    };
    const Case cases[] = {
        {"one-shot",
         [&](GameObject* go) {
             DelayFunction::Static_RunFunctionForSeconds(p->Fn(&Probe::A), go, 0.25f);
         }},
        {"int one-shot",
         [&](GameObject* go) {
             DelayFunction::Static_RunIntFunctionForSeconds(p->IndexFn(), 1, go, 0.25f);
         }},
        {"fixed steps",
         [&](GameObject* go) {
             DelayFunction::Static_RunFunctionForFixed(p->Fn(&Probe::A), go, 3);
         }},
        {"unscaled",
         [&](GameObject* go) {
             DelayFunction::Static_RunFunctionForSecondsUnscaledTime(p->Fn(&Probe::A), go, 0.25f);
         }},
        {"deadline",
         [&](GameObject* go) {
             DelayFunction::Static_RunFunctionInfiniteDelay(p->Fn(&Probe::A), go, 0.25f);
         }},
        {"loop",
         [&](GameObject* go) {
             DelayFunction::Static_RunFunctionLoop(p->Fn(&Probe::A), go, 0.25f, 0.25f);
         }},
        {"counted",
         [&](GameObject* go) {
             DelayFunction::Static_RunFunctionLoopCallBack(p->Fn(&Probe::A), go, 2, 0.25f, 0.25f,
                                                           p->Fn(&Probe::Done));
         }},
        {"indexed",
         [&](GameObject* go) {
             DelayFunction::Static_RunFunctionLoopCallBackIndex(p->IndexFn(), go, 2, 0.25f, 0.25f,
                                                                p->Fn(&Probe::Done));
         }},
        {"per frame",
         [&](GameObject* go) {
             DelayFunction::Static_RunFunctionLoopUpdate(p->Fn(&Probe::A), go, -1);
         }},
        {"progress",
         [&](GameObject* go) {
             DelayFunction::static_ProgressFunction(p->ValueFn(), p->Fn(&Probe::End), go, 0, 1, 1,
                                                    0.25f, nullptr, false, false);
         }},
    };
    // The first round uses an owner that dies after the registration, the second one has no owner
    // from the start. Both must end without a call and without an entry.
    for (bool absent : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (absent ? " (absent owner)" : " (destroyed owner)"));
            g_events.clear();
            GameObject* go = absent ? nullptr : GameObject::Create("doomed");
            c.call(go);
            if (go) engine::Object::DestroyImmediate(go);
            // Twelve frames are 0.75 s, three times the delay used in the rows, so each call would
            // have had time to run.
            Frames(12);
            // The message is built just when the check fails, and the list then has a first
            // element to show.
            EXPECT_TRUE(g_events.empty()) << g_events.front();
            EXPECT_EQ(TableEntries(), 0u);
        }
    }
}

TEST_F(DelayFunctionTest, OwnerDestroyedByDestroyIsStillThereUntilTheEndOfTheFrame) {
    // Object::Destroy is deferred, so an entry due in the same frame still runs.
    auto* go = GameObject::Create("deferred");
    DelayFunction::Static_RunFunctionLoopUpdate(probe->Fn(&Probe::A), go, -1);
    engine::Object::Destroy(go);
    Frames(3);
    // The owner is still alive in the pass of frame 1 and gone before that of frame 2, so there is
    // exactly one call.
    EXPECT_EQ(g_events, (Events{"A@1"}));
}

TEST_F(DelayFunctionTest, DestroyedCallbackTargetIsSkippedWhileTheOwnerLives) {
    auto* doomedHolder = GameObject::Create("doomedHolder");
    auto* doomed = doomedHolder->AddComponent<Probe>();
    // The two counts are used up even though their target is gone: both calls are skipped, and the
    // completion, bound to a live probe, still runs in the second pass.
    DelayFunction::Static_RunFunctionLoopCallBack(doomed->Fn(&Probe::A), owner, 2, 0.f, 0.f,
                                                  probe->Fn(&Probe::Done));
    DelayFunction::Static_RunFunctionLoopUpdate(doomed->Fn(&Probe::B), owner, -1);
    DelayFunction::Static_RunFunctionForSeconds(doomed->Fn(&Probe::C), owner, 0.1f);
    engine::Object::DestroyImmediate(doomedHolder);
    Frames(4);
    EXPECT_EQ(g_events, (Events{"Done@2"})) << "only the live completion ran";
}

TEST_F(DelayFunctionTest, CallsDueInOneFrameRunInTableThenRegistrationOrder) {
    // The entries are registered in the opposite order of the tables, so the expected sequence can
    // come from the table order alone: loops, per-frame calls, unscaled calls, deadlines, indexed
    // calls.
    DelayFunction::Static_RunFunctionLoopCallBackIndex(probe->IndexFn(), owner, 1, 0.5f, 0.f,
                                                       VoidDelegate());
    DelayFunction::Static_RunFunctionInfiniteDelay(probe->Fn(&Probe::Done), owner, 0.f);
    DelayFunction::Static_RunFunctionForSecondsUnscaledTime(probe->Fn(&Probe::C), owner, 0.01f);
    DelayFunction::Static_RunFunctionLoopUpdate(probe->Fn(&Probe::B), owner, 1);
    auto* second = GameObject::Create("second")->AddComponent<Probe>();
    DelayFunction::Static_RunFunctionLoop(second->Fn(&Probe::A), owner, 1.f, 0.f);
    DelayFunction::Static_RunFunctionLoop(probe->Fn(&Probe::A), owner, 1.f, 0.f);
    DelayFunction::Static_RunFunctionLoop(second->Fn(&Probe::A), owner, 1.f, 0.f);  // keeps place
    Frames(1);
    EXPECT_EQ(g_events, (Events{"A@1", "A@1", "B@1", "C@1", "Done@1", "I0@1"}));
    EXPECT_EQ(second->a, 1);
    EXPECT_EQ(probe->a, 1);
    // Both A events look the same in the list, so the order of the keys shows that registering the
    // second probe again kept its first place.
    EXPECT_EQ(scheduler->m_LoopFun.Keys().front(), second->Fn(&Probe::A));
}

TEST_F(DelayFunctionTest, CallbackRemovingALaterEntrySkipsIt) {
    // RemoveB is registered first, so it runs earlier in the same pass and takes out B's entry
    // before the pass reaches it. Left in place, B would have run in the first frame.
    DelayFunction::Static_RunFunctionLoop(probe->Fn(&Probe::RemoveB), owner, 1.f, 0.f);
    DelayFunction::Static_RunFunctionLoop(probe->Fn(&Probe::B), owner, 1.f, 0.f);
    Frames(40);
    EXPECT_EQ(probe->b, 0);
    EXPECT_FALSE(scheduler->m_LoopFun.ContainsKey(probe->Fn(&Probe::B)));
}

TEST_F(DelayFunctionTest, RegistrationsDuringAPassJoinLaterTablesNowAndTheSameTableNextFrame) {
    struct Case {
        const char* what;
        void (Probe::*adder)();
        int framesUntilB;
    };
    // The loop table is handled before the per-frame table. An entry added to the per-frame table
    // by a loop callback is still reached in the same frame, while one added to the loop table
    // itself waits for the next pass.
    const Case cases[] = {
        {"same table", &Probe::AddToSameTable, 1},
        {"later table", &Probe::AddToLaterTable, 0},
    };
    auto frameOf = [](const std::string& e) { return std::stoi(e.substr(e.find('@') + 1)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_events.clear();
        DelayFunction::Static_RunFunctionLoopCallBack(probe->Fn(c.adder), owner, 1, 0.f, 0.f,
                                                      VoidDelegate());
        Frames(2);
        ASSERT_GE(g_events.size(), 2u);
        // The first event is the adder's own note, so the second one has to be B.
        EXPECT_EQ(g_events[1].substr(0, 2), "B@");
        EXPECT_EQ(frameOf(g_events[1]) - frameOf(g_events[0]), c.framesUntilB);
        // B may be in either table, depending on the row, so both are cleared before the next one.
        DelayFunction::Static_RemoveRunFunctionLoop(probe->Fn(&Probe::B));
        DelayFunction::Static_RemoveRunFunctionLoopUpdate(probe->Fn(&Probe::B));
    }
}

TEST_F(DelayFunctionTest, OneShotsThatReRegisterThemselvesFireOnce) {
    struct Case {
        const char* what;
        std::function<void()> start;
    };
    Probe* p = probe;
    GameObject* go = owner;
    const Case cases[] = {
        {"unscaled",
         [&] {
             DelayFunction::Static_RunFunctionForSecondsUnscaledTime(p->Fn(&Probe::SelfUnscaled),
                                                                     go, 0.1f);
         }},
        {"deadline",
         [&] {
             DelayFunction::Static_RunFunctionInfiniteDelay(p->Fn(&Probe::SelfDeadline), go, 0.1f);
         }},
        {"counted, from its last call",
         [&] {
             DelayFunction::Static_RunFunctionLoopCallBack(p->Fn(&Probe::SelfCounted), go, 1, 0.f,
                                                           0.f, VoidDelegate());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->a = 0;
        c.start();
        // Twenty frames are 1.25 s, far more than the 0.1 s delay, so a second call would be seen.
        // The empty tables show that the entry made inside the call goes away together with the
        // finished one.
        Frames(20);
        EXPECT_EQ(p->a, 1);
        EXPECT_EQ(TableEntries(), 0u);
    }
}

TEST_F(DelayFunctionTest, ReRegistrationFromTheCompletionStands) {
    DelayFunction::Static_RunFunctionLoopCallBack(probe->Fn(&Probe::A), owner, 1, 0.f, 0.f,
                                                  probe->Fn(&Probe::DoneStartsA));
    Frames(4);
    EXPECT_EQ(probe->done, 1);
    // One counted call in frame 1 plus the loop's calls in frames 2, 3 and 4 make four.
    EXPECT_EQ(probe->a, 4) << "the loop started by the completion runs from the next frame";
    EXPECT_TRUE(scheduler->m_LoopFun.ContainsKey(probe->Fn(&Probe::A)));
}

TEST_F(DelayFunctionTest, OneShotEndsInALaterFrameAndIsNotKeyed) {
    DelayFunction::Static_RunFunctionLoopUpdate(probe->Fn(&Probe::RegisterZeroWait), owner, 1);
    Frames(3);
    // A wait of 0 seconds still ends in a later frame: it is registered during frame 1 and called
    // in frame 2, never inside the registration.
    EXPECT_EQ(g_events, (Events{"RegisterZeroWait@1", "A@2"}));

    g_events.clear();
    DelayFunction::Static_RunFunctionForSeconds(probe->Fn(&Probe::B), owner, 0.25f);
    // These calls have no key, so the same callback registered twice runs twice. Both start at
    // frame 3 and end four frames later, at frame 7.
    DelayFunction::Static_RunFunctionForSeconds(probe->Fn(&Probe::B), owner, 0.25f);
    EXPECT_EQ(probe->b, 0);
    Frames(3);
    EXPECT_EQ(probe->b, 0);
    Frames(1);
    EXPECT_EQ(g_events, (Events{"B@7", "B@7"}));

    DelayFunction::Static_RunIntFunctionForSeconds(probe->IndexFn(), 9, owner, 0.125f);
    Frames(2);
    EXPECT_EQ(probe->indices, (std::vector<int>{9}));
}

TEST_F(DelayFunctionTest, UnscaledCallsRunWhileScaledTimeStands) {
    engine::Time::set_timeScale(0);
    DelayFunction::Static_RunFunctionForSeconds(probe->Fn(&Probe::A), owner, 0.25f);
    DelayFunction::Static_RunFunctionForSecondsUnscaledTime(probe->Fn(&Probe::B), owner, 0.25f);
    DelayFunction::Static_RunFunctionLoop(probe->Fn(&Probe::C), owner, 0.25f, 0.25f);
    Frames(3);
    EXPECT_TRUE(g_events.empty());
    // The unscaled clock goes on, so B comes after 0.25 s at frame 4. A and C wait on scaled time,
    // which has not moved yet.
    Frames(1);
    EXPECT_EQ(g_events, (Events{"B@4"}));
    Frames(10);
    EXPECT_EQ(g_events.size(), 1u);
    engine::Time::set_timeScale(1);
    Frames(4);
    // Scaled time starts to move after frame 14, so both waits of 0.25 s end at frame 18. In that
    // frame C, from the loop table, comes before the one-shot A.
    EXPECT_EQ(g_events, (Events{"B@4", "C@18", "A@18"}));
}

TEST_F(DelayFunctionTest, UnscaledZeroCallsAtOnceAndReRegistrationRestartsTheDelay) {
    // With a delay of 0 this form calls inside the registration, unlike RunFunctionForSeconds,
    // which takes at least until the next frame.
    DelayFunction::Static_RunFunctionForSecondsUnscaledTime(probe->Fn(&Probe::A), owner, 0.f);
    EXPECT_EQ(g_events, (Events{"A@0"}));
    g_events.clear();
    DelayFunction::Static_RunFunctionForSecondsUnscaledTime(probe->Fn(&Probe::B), owner, 0.25f);
    Frames(3);
    // The second registration at frame 3 starts the four-frame wait again, so the single call
    // comes at frame 7 and not at frame 4.
    DelayFunction::Static_RunFunctionForSecondsUnscaledTime(probe->Fn(&Probe::B), owner, 0.25f);
    Frames(8);
    EXPECT_EQ(g_events, (Events{"B@7"}));
}

TEST_F(DelayFunctionTest, FixedStepCalls) {
    engine::Time::set_fixedDeltaTime(0.03125f);  // two fixed steps per frame
    DelayFunction::Static_RunFunctionForFixed(probe->Fn(&Probe::A), owner, 0);
    EXPECT_EQ(g_events, (Events{"A@0"})) << "a count of 0 calls inside the registration";
    g_events.clear();
    // Two steps run in each frame, so the third step falls into the second frame.
    DelayFunction::Static_RunFunctionForFixed(probe->Fn(&Probe::B), owner, 3);
    Frames(1);
    EXPECT_TRUE(g_events.empty());
    Frames(1);
    EXPECT_EQ(g_events, (Events{"B@2"}));
    DelayFunction::Static_RunFunctionForFixed(probe->Fn(&Probe::C), nullptr, 0);
    EXPECT_EQ(probe->c, 0) << "the owner test applies to the immediate call too";
}

TEST_F(DelayFunctionTest, CoolDownThrottlesByKey) {
    // The throttle starts at time 0 and lasts one second. The attempts at frame 8 (0.5 s) and
    // frame 15 (0.9375 s) are refused, and the one at frame 16 (1 s) goes through.
    DelayFunction::Static_CoolDownFun(probe->Fn(&Probe::A), 1.f);
    EXPECT_EQ(probe->a, 1) << "the first call runs inside the registration";
    Frames(8);
    DelayFunction::Static_CoolDownFun(probe->Fn(&Probe::A), 1.f);
    DelayFunction::Static_CoolDownFun(probe->Fn(&Probe::B), 1.f);
    EXPECT_EQ(probe->a, 1);
    EXPECT_EQ(probe->b, 1) << "another key is not throttled";
    Frames(7);
    DelayFunction::Static_CoolDownFun(probe->Fn(&Probe::A), 1.f);
    EXPECT_EQ(probe->a, 1);
    Frames(1);  // 1 s has passed
    DelayFunction::Static_CoolDownFun(probe->Fn(&Probe::A), 1.f);
    EXPECT_EQ(probe->a, 2);

    DelayFunction::Static_CoolDownFun(probe->Fn(&Probe::C), 0.f);
    DelayFunction::Static_CoolDownFun(probe->Fn(&Probe::C), 0.f);
    EXPECT_EQ(probe->c, 2) << "a cool-down of 0 never throttles";
}

TEST_F(DelayFunctionTest, DestroyedSchedulerDropsPendingWork) {
    DelayFunction::Static_RunFunctionForSeconds(probe->Fn(&Probe::A), owner, 0.125f);
    DelayFunction::Static_RunFunctionLoopUpdate(probe->Fn(&Probe::B), owner, -1);
    DelayFunction::Static_CoolDownFun(probe->Fn(&Probe::C), 5.f);
    // The pending calls belong to the scheduler and are lost with it. They are neither run early
    // nor handed to a later instance.
    engine::Object::DestroyImmediate(schedulerObject);
    Frames(5);
    EXPECT_EQ(probe->a + probe->b, 0);
    EXPECT_EQ(DelayFunction::getInstance(), nullptr);
    DelayFunction::Static_RunFunctionLoopCallBack(probe->Fn(&Probe::A), owner, 2, 1.f, 0.f,
                                                  probe->Fn(&Probe::Done));
    EXPECT_EQ(probe->done, 1) << "without a scheduler the counted form completes at once";
}

TEST_F(DelayFunctionTest, SecondSchedulerTakesOverWhileTheFirstKeepsItsTables) {
    DelayFunction::Static_RunFunctionLoopUpdate(probe->Fn(&Probe::A), owner, -1);
    // The newer scheduler becomes the instance as it wakes, so static calls from here on go to it.
    // The first one still updates its own table, which is why both A and B run in each frame.
    auto* second = GameObject::Create("DelayFunction2")->AddComponent<DelayFunction>();
    EXPECT_EQ(DelayFunction::getInstance(), second);
    DelayFunction::Static_RunFunctionLoopUpdate(probe->Fn(&Probe::B), owner, -1);
    EXPECT_EQ(scheduler->m_LoopFunUpdate.size(), 1u);
    EXPECT_EQ(second->m_LoopFunUpdate.size(), 1u);
    Frames(2);
    EXPECT_EQ(probe->a, 2);
    EXPECT_EQ(probe->b, 2);
}

TEST_F(DelayFunctionTest, ValueRecordsAreStoredAfterTheirDelayButNotStepped) {
    int curveCalls = 0;
    // Counts its own calls, so the test can show that storing a record never evaluates the curve.
    DelayFunction::Curve curve = [&](float t) {
        ++curveCalls;
        return t;
    };
    DelayFunction::static_ProgressFunction(probe->ValueFn(), probe->Fn(&Probe::End), owner, 2.f,
                                           5.f, 1.f, 0.25f, curve, true, false);
    DelayFunction::static_DeltaFunction(probe->ValueFn(), probe->Fn(&Probe::End), owner, 2.f,
                                        0.125f, nullptr, false, true);
    // After 0.1875 s the delay of 0.125 s has passed and that of 0.25 s has not, so just the delta
    // record is stored.
    Frames(3);
    EXPECT_TRUE(scheduler->m_ProgressFunction.empty());
    EXPECT_EQ(scheduler->m_DeltaFunction.size(), 1u);
    Frames(1);
    auto progress = scheduler->m_ProgressFunction.Find(probe->ValueFn());
    ASSERT_TRUE(progress);
    EXPECT_FLOAT_EQ(progress->value0, 2.f);
    EXPECT_FLOAT_EQ(progress->value1, 5.f);
    // The record keeps the distance between the two values, 5 - 2 = 3.
    EXPECT_FLOAT_EQ(progress->delta, 3.f);
    EXPECT_FLOAT_EQ(progress->duration, 1.f);
    EXPECT_FLOAT_EQ(progress->time, 0.25f) << "clock fields are taken when the record is stored";
    // The end is the time of storing plus the duration, 0.25 + 1 = 1.25, so the start delay is not
    // taken out of the duration.
    EXPECT_FLOAT_EQ(progress->endtime, 1.25f);
    EXPECT_TRUE(progress->isCurve);
    EXPECT_TRUE(progress->isloop);
    EXPECT_FLOAT_EQ(progress->Progress, 0.f);
    auto delta = scheduler->m_DeltaFunction.Find(probe->ValueFn());
    ASSERT_TRUE(delta);
    EXPECT_FLOAT_EQ(delta->value0, 0.f);
    EXPECT_FLOAT_EQ(delta->value1, 1.f);
    EXPECT_FALSE(delta->isCurve);
    EXPECT_TRUE(delta->isIgnoreTime);

    Frames(40);
    EXPECT_TRUE(g_events.empty()) << "value and end callbacks are never called";
    EXPECT_EQ(curveCalls, 0);

    // Called on the instance, this stores the record at once without a delay. The key is the same
    // as before, so the old record is replaced and value0 goes from 2 to 7.
    scheduler->ProgressFunction(probe->ValueFn(), VoidDelegate(), owner, 7.f, 8.f, 1.f, nullptr,
                                false, false);
    EXPECT_EQ(scheduler->m_ProgressFunction.size(), 1u);
    EXPECT_FLOAT_EQ(scheduler->m_ProgressFunction.Find(probe->ValueFn())->value0, 7.f);
    DelayFunction::Static_RemoveProgressFunction(probe->ValueFn());
    DelayFunction::Static_RemoveDeltaFunction(probe->ValueFn());
    EXPECT_EQ(TableEntries(), 0u);
}

TEST_F(DelayFunctionTest, AFailingCallbackEndsThePassButNotTheScheduler) {
    // The throwing entry has to come first: the pass ends at the exception, so A, which is later
    // in the same table, is never reached.
    DelayFunction::Static_RunFunctionLoopUpdate(probe->Fn(&Probe::Throw), owner, -1);
    DelayFunction::Static_RunFunctionLoopUpdate(probe->Fn(&Probe::A), owner, -1);
    Frames(2);
    EXPECT_TRUE(Logged("probe failure"));
    EXPECT_EQ(probe->a, 0) << "the failure propagates out of the pass";
    DelayFunction::Static_RemoveRunFunctionLoopUpdate(probe->Fn(&Probe::Throw));
    Frames(1);
    // A's entry survived the failed passes and runs as soon as the throwing one is removed,
    // without a new registration.
    EXPECT_EQ(probe->a, 1);
}

}  // namespace
