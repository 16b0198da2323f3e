// Which components a frame calls, and in which order, when hooks activate, enable, add or
// disable others in the middle of a pass: always as if the pass walked every component in the
// order they were added.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by the probes and triggers below; SetUp empties it so that one test's calls don't reach
// the next.
std::vector<std::string> calls;

struct Probe : Component {
    std::string tag;
    void Start() override { calls.push_back(tag + ".Start"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void LateUpdate() override { calls.push_back(tag + ".Late"); }
};

// Runs `action` in its first Update.
struct Trigger : Component {
    std::string tag;
    std::function<void()> action;
    void Update() override {
        calls.push_back(tag + ".Update");
        // The exchange empties the member before the call, so the action runs once and later
        // updates only log. The function taken out stays alive until its call returns.
        if (action) std::exchange(action, nullptr)();
    }
};

// Has no per-frame hooks of its own.
struct Quiet : Component {
    // A counter instead of log entries, so that this component leaves the shared call list
    // untouched.
    int starts = 0;
    void Start() override { ++starts; }
};

class FrameCallOrderTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        calls.clear();
    }
    // The object gets its active state before the component is added, so an inactive one is
    // inactive from the component's first moment. The tag is set after AddComponent, which is
    // early enough because Start waits for the next frame.
    template <class T>
    T* Make(const std::string& tag, bool active = true) {
        GameObject* go = GameObject::Create(tag);
        go->SetActive(active);
        T* c = go->AddComponent<T>();
        c->tag = tag;
        return c;
    }
    static bool Has(const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    static long IndexOf(const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    }
};

}  // namespace

TEST_F(FrameCallOrderTest, ActivationDuringAPassReachesOnlyComponentsAheadOfIt) {
    Probe* before = Make<Probe>("before");
    Trigger* trigger = Make<Trigger>("trigger");
    Probe* after = Make<Probe>("after");
    // Uses up the three Start calls, so the frames compared below hold nothing but per-frame
    // hooks.
    Step(1);
    before->gameObject()->SetActive(false);
    after->gameObject()->SetActive(false);
    // Runs a frame with both neighbours inactive, so their return happens from a state in which
    // the passes skip them.
    Step(1);
    calls.clear();

    // The lambda captures the local pointers by reference, which holds because it runs inside the
    // Step below, while they are in scope.
    trigger->action = [&] {
        before->gameObject()->SetActive(true);
        after->gameObject()->SetActive(true);
    };
    Step(1);
    // The update pass has passed the one added before the trigger and reaches the one after.
    EXPECT_EQ(calls, (std::vector<std::string>{"trigger.Update", "after.Update", "before.Late",
                                               "after.Late"}));

    calls.clear();
    Step(1);
    // One frame later the earlier component is back in front of the trigger: its late activation
    // cost it one Update and not its place.
    EXPECT_EQ(calls, (std::vector<std::string>{"before.Update", "trigger.Update", "after.Update",
                                               "before.Late", "after.Late"}));
}

TEST_F(FrameCallOrderTest, ComponentAddedByAStartStartsBeforeTheFramesUpdates) {
    // Its Start adds a component while the start pass is running. The newcomer comes last in order
    // of addition, so its Start follows other.Start yet still precedes the first Update of the
    // frame.
    struct Spawner : Probe {
        Probe* added = nullptr;
        void Start() override {
            Probe::Start();
            added = GameObject::Create("added")->AddComponent<Probe>();
            added->tag = "added";
        }
    };
    Spawner* spawner = Make<Spawner>("spawner");
    Probe* other = Make<Probe>("other");
    Step(1);
    ASSERT_NE(spawner->added, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"spawner.Start", "other.Start", "added.Start",
                                               "spawner.Update", "other.Update", "added.Update",
                                               "spawner.Late", "other.Late", "added.Late"}));
    (void)other;
}

TEST_F(FrameCallOrderTest, StartsKeepTheOrderOfAdditionWhateverTheOrderOfActivation) {
    Probe* a = Make<Probe>("a", false);
    Probe* b = Make<Probe>("b", false);
    Probe* c = Make<Probe>("c", false);
    // Frames pass while the three are inactive, so their starts are still owed when activation
    // comes.
    Step(2);
    c->gameObject()->SetActive(true);
    a->gameObject()->SetActive(true);
    b->gameObject()->SetActive(true);
    Step(1);
    // The three starts come before any update in the log, so comparing the first three entries is
    // enough.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"a.Start", "b.Start", "c.Start"}));
}

TEST_F(FrameCallOrderTest, DisabledAndDeactivatedComponentsResumeWhereTheyWere) {
    Probe* a = Make<Probe>("a");
    Probe* b = Make<Probe>("b");
    Make<Probe>("c");  // stays enabled and active throughout
    Step(1);
    // Two ways of falling silent are covered, a disabled component and a deactivated object. They
    // return below in the order b, a, while the calls must still run a, b, c.
    a->set_enabled(false);
    b->gameObject()->SetActive(false);
    calls.clear();
    Step(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Update", "c.Late", "c.Update", "c.Late",
                                               "c.Update", "c.Late"}));

    b->gameObject()->SetActive(true);
    a->set_enabled(true);
    calls.clear();
    Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "a.Late",
                                               "b.Late", "c.Late"}))
        << "started once only, in the order of addition";
}

TEST_F(FrameCallOrderTest, ComponentWithoutPerFrameHooksStartsOnceAndIsDestroyedSafely) {
    GameObject* go = GameObject::Create("quiet");
    Quiet* quiet = go->AddComponent<Quiet>();
    Step(5);
    EXPECT_EQ(quiet->starts, 1);
    // Switching the object off and on again must not earn a second Start.
    go->SetActive(false);
    go->SetActive(true);
    Step(2);
    EXPECT_EQ(quiet->starts, 1);
    Object::Destroy(go);
    // Carries out the destruction and runs a further frame without the component. A component
    // created afterwards must still receive its full set of calls.
    Step(2);
    Probe* later = Make<Probe>("later");
    calls.clear();
    Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"later.Start", "later.Update", "later.Late"}));
    EXPECT_TRUE(later->isActiveAndEnabled());
}
