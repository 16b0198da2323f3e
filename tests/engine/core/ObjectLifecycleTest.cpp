/*
 * Takes objects through creation, activation, frames, destruction, scene loads and template
 * building, and checks which hooks run and in what order. Recorder appends a label and hook name
 * to the shared g_events, which SetUp empties after the engine fixture is ready. Tests build
 * recorders, often clear the entries left by the setup, advance frames with Step and compare the
 * log. Adding a component to an active object already logs Awake and OnEnable, while Start waits
 * for a frame. Where an object may die, a Ref is kept to ask about it afterwards, since a raw
 * pointer would dangle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_events;

class Recorder : public Component {
  public:
    std::string tag;  // defaults to the object name
    // The label is worked out at each call, so a tag set after AddComponent shows up only in later
    // entries. An object named "spawned" tagged "s" that way logs "spawned.Awake" first and
    // "s.Start" later.
    std::string L() const { return tag.empty() ? name() : tag; }
    // Remembers whether `configured` was already filled when Awake ran, which can't be told from
    // the field's later value.
    bool readAtAwake = false;
    std::string configured;
    void Awake() override {
        g_events.push_back(L() + ".Awake");
        readAtAwake = !configured.empty();
    }
    void OnEnable() override { g_events.push_back(L() + ".OnEnable"); }
    void Start() override { g_events.push_back(L() + ".Start"); }
    void FixedUpdate() override { g_events.push_back(L() + ".FixedUpdate"); }
    void Update() override { g_events.push_back(L() + ".Update"); }
    void LateUpdate() override { g_events.push_back(L() + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(L() + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(L() + ".OnDestroy"); }
    void OnApplicationPause(bool p) override {
        g_events.push_back(L() + (p ? ".Pause" : ".Resume"));
    }
    void OnApplicationQuit() override { g_events.push_back(L() + ".Quit"); }
};

// With an active parent or none, Awake and OnEnable have run by the time this returns, and their
// entries carry the object name because no tag is set yet.
Recorder* MakeRecorder(const std::string& tag, Transform* parent = nullptr) {
    auto* go = GameObject::Create(tag, parent);
    return go->AddComponent<Recorder>();
}

class LifecycleTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_events.clear();
    }
};
}  // namespace

TEST_F(LifecycleTest, HooksRunInTheFixedOrderOverAWholeLife) {
    // Matches the fixed step to the frame length used by Step, so one frame holds one FixedUpdate.
    Time::set_fixedDeltaTime(1.f / 60.f);
    auto* r = MakeRecorder("a");
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_events.clear();
    Step(1);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g_events.clear();
    Object::Destroy(r->gameObject());
    EXPECT_TRUE(Ref<Recorder>(r));  // deferred until the end of the frame
    Step(1);
    // The object awaiting destruction still gets a whole frame of hooks; OnDisable and then
    // OnDestroy close it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate",
                                                  "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    auto* go = GameObject::Create("off");
    // Must come before AddComponent: on an active object Awake would run at once and there would
    // be nothing left to hold back.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    EXPECT_TRUE(g_events.empty());
    Step(2);
    EXPECT_TRUE(g_events.empty());
    go->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"off.Awake", "off.OnEnable"}));
    go->SetActive(false);
    EXPECT_EQ(g_events.back(), "off.OnDisable");
    go->SetActive(true);
    EXPECT_EQ(g_events.back(), "off.OnEnable");
    // Two activations give two OnEnable calls but a single Awake.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "off.Awake"), 1);
    (void)r;
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndStopsUpdates) {
    auto* parent = MakeRecorder("p");
    auto* child = MakeRecorder("c", parent->transform());
    Step(1);
    g_events.clear();
    parent->gameObject()->SetActive(false);
    // The parent is told before its child.
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    // The child's own flag is untouched; it is inactive only through its parent.
    EXPECT_TRUE(child->gameObject()->activeSelf());
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    g_events.clear();
    Step(1);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    auto* r = MakeRecorder("d");
    // Disabling before the first frame leaves Start still owed. The OnDisable this causes is
    // cleared together with the creation entries.
    r->set_enabled(false);
    g_events.clear();
    Step(1);
    EXPECT_TRUE(g_events.empty());
    r->set_enabled(true);
    Step(1);
    // An assertion that ends the test, because the two lines below index into the log.
    ASSERT_GE(g_events.size(), 2u);
    // OnEnable comes from set_enabled itself, Start from the frame after it.
    EXPECT_EQ(g_events[0], "d.OnEnable");
    EXPECT_EQ(g_events[1], "d.Start");
}

TEST_F(LifecycleTest, RefTurnsFalseAfterDestroyAndDestroyImmediateIsImmediate) {
    auto* r = MakeRecorder("x");
    Ref<Recorder> ref(r);
    Ref<GameObject> goRef(r->gameObject());
    Object::DestroyImmediate(r->gameObject());
    // Destroying the object at once also ends its component, so both references turn false without
    // a frame in between.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(g_events.back(), "x.OnDestroy");
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildren) {
    auto* parent = MakeRecorder("p");
    // Held as a Ref because the child is gone after the Step, and the check below must not touch a
    // dead pointer.
    Ref<Recorder> child = MakeRecorder("c", parent->transform());
    Object::Destroy(parent->gameObject());
    Step(1);
    EXPECT_FALSE(child);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "c.OnDestroy"), g_events.end());
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    auto* r = MakeRecorder("k");
    Ref<GameObject> go(r->gameObject());
    Object::Destroy(r);
    // Destroying a component is deferred too, so it can still be found until the frame ends.
    EXPECT_EQ(go->GetComponent<Recorder>(), r);
    Step(1);
    EXPECT_TRUE(go);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledSeconds) {
    Ref<Recorder> r = MakeRecorder("late");
    // The delay is 30 frames of 1/60 s. The first 20 leave 10 to go, the 60 at time scale zero add
    // nothing, and the last 12 bring the total to 32 frames, about 0.533 s.
    Object::Destroy(r->gameObject(), 0.5f);
    Step(20);  // 0.333 s
    EXPECT_TRUE(r);
    Time::set_timeScale(0);
    Step(60);
    EXPECT_TRUE(r) << "scaled time stopped, so the delay has not passed";
    Time::set_timeScale(1);
    Step(12);
    EXPECT_FALSE(r);
}

TEST_F(LifecycleTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    GameObject::Create("t")->AddComponent<Thrower>();
    // Added after the thrower, so its Update is reached only if the pass continues past the
    // exception.
    MakeRecorder("after");
    g_events.clear();
    Step(1);
    EXPECT_TRUE(Logged("boom"));
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "after.Update"), g_events.end());
}

TEST_F(LifecycleTest, HooksMayCreateAndDestroyObjectsWhileIterating) {
    // Changes the scene from inside the update pass: the first update adds a component behind the
    // running position, the second destroys one the pass has already gone by. Reaching three
    // updates shows that the pass neither stopped nor skipped the spawner.
    struct Spawner : Component {
        int updates = 0;
        void Update() override {
            ++updates;
            if (updates == 1) {
                auto* go = GameObject::Create("spawned");
                go->AddComponent<Recorder>()->tag = "s";
            }
            if (updates == 2) Object::DestroyImmediate(GameObject::Find("victim"));
        }
    };
    // Created before the spawner so that it sits ahead of it in the order of calls.
    auto* victim = MakeRecorder("victim");
    Ref<Recorder> vref(victim);
    auto* sp = GameObject::Create("spawner")->AddComponent<Spawner>();
    Step(3);
    EXPECT_FALSE(vref);
    EXPECT_NE(GameObject::Find("spawned"), nullptr);
    EXPECT_EQ(sp->updates, 3);
}

TEST_F(LifecycleTest, ApplicationPauseResumeAndQuitReachActiveComponents) {
    MakeRecorder("app");
    auto* off = MakeRecorder("off");
    // Its OnDisable entry is cleared on the next line, so the log begins with the pause. An
    // inactive object must get none of the three application hooks.
    off->gameObject()->SetActive(false);
    g_events.clear();
    bool hookRan = false;
    // The hook writes to a local variable, which is still in scope when Shutdown runs it.
    Application::AddQuitHook([&] { hookRan = true; });
    Application::SetPaused(true);
    Application::SetPaused(false);
    Application::Shutdown();
    EXPECT_EQ(g_events[0], "app.Pause");
    EXPECT_EQ(g_events[1], "app.Resume");
    EXPECT_EQ(g_events[2], "app.Quit");
    EXPECT_TRUE(hookRan);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "off.Quit"), 0);
}

// ---- hierarchy and queries ----

TEST_F(LifecycleTest, FindQueriesSeeOnlyActiveObjects) {
    auto* a = MakeRecorder("alpha");
    auto* b = MakeRecorder("beta", a->transform());
    // Has no Recorder, so the component queries below count two and not three.
    GameObject::Create("gamma", b->transform());
    EXPECT_EQ(GameObject::Find("beta"), b->gameObject());
    EXPECT_EQ(GameObject::Find("alpha/beta/gamma")->name(), "gamma");
    EXPECT_EQ(GameObject::Find("alpha/nope"), nullptr);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
    // Hides beta and with it gamma, leaving alpha's recorder as the one match.
    b->gameObject()->SetActive(false);
    EXPECT_EQ(GameObject::Find("beta"), nullptr);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(a->transform()->Find("beta/gamma")->gameObject()->name(), "gamma")
        << "child lookup by path includes inactive children";
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), a);
    // The argument says whether inactive children are included: with true beta's recorder counts,
    // with false it doesn't.
    EXPECT_EQ(a->gameObject()->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(a->gameObject()->GetComponentsInChildren<Recorder>(false).size(), 1u);
}

TEST_F(LifecycleTest, SiblingOrderAndReparenting) {
    auto* root = GameObject::Create("root")->transform();
    auto* a = GameObject::Create("a", root)->transform();
    auto* b = GameObject::Create("b", root)->transform();
    auto* c = GameObject::Create("c", root)->transform();
    // The order under root goes from a, b, c to b, c, a here, and to c, b, a after the index is
    // set to 0. Moving c under b then leaves b and a.
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(root->GetChild(2), a);
    c->SetSiblingIndex(0);
    EXPECT_EQ(c->GetSiblingIndex(), 0);
    // An index past the last child gives null.
    EXPECT_EQ(root->GetChild(5), nullptr);
    c->SetParent(b);
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(b->Find("c"), c);
    // By now c sits under b, which sits under root, so this would put root below itself. It stays
    // a root and a message is logged.
    root->SetParent(c);  // a cycle is refused
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_TRUE(Logged("its own child"));
}

TEST_F(LifecycleTest, WorldPlacementSurvivesReparenting) {
    auto* parent = GameObject::Create("parent")->transform();
    parent->set_localPosition({10, 5, 0});
    parent->set_localScale({2, 2, 1});
    parent->set_localEulerAngles({0, 0, 90});
    auto* child = GameObject::Create("child", parent)->transform();
    child->set_localPosition({1, 0, 0});
    // Scale applies first, then rotation, then the offset: (1, 0) becomes (2, 0), turns by 90
    // degrees into (0, 2), and with (10, 5) added lands on (10, 7).
    Vector3 world = child->position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.y, 7, 1e-4);
    Vector3 back = parent->InverseTransformPoint(world);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // By default the world placement is kept, so the former parent's scale of 2 and turn of 90
    // degrees move into the child's own values.
    child->SetParent(nullptr);
    EXPECT_NEAR(child->position().x, 10, 1e-4);
    EXPECT_NEAR(child->position().y, 7, 1e-4);
    EXPECT_NEAR(child->localScale().x, 2, 1e-4);
    EXPECT_NEAR(child->eulerAngles().z, 90, 1e-3);
    auto* other = GameObject::Create("other")->transform();
    other->set_position({3, 3, 0});
    // With false the local values are kept instead: local x stays 10 and the new parent adds 3,
    // which makes 13.
    child->SetParent(other, false);
    EXPECT_NEAR(child->position().x, 13, 1e-4);
}

// ---- scenes and templates ----

TEST_F(LifecycleTest, SceneLoadReplacesObjectsButKeepsPersistentOnes) {
    SceneManager::Register("first", [] {
        MakeRecorder("keeper");
        MakeRecorder("local");
    });
    SceneManager::Register("second", [] { GameObject::Create("fresh"); });
    ASSERT_TRUE(SceneManager::LoadScene("first"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "first");
    auto* keeper = GameObject::Find("keeper");
    // Marks the one object that must outlive the next load; "local" has no such mark and goes with
    // its scene.
    GameObject::DontDestroyOnLoad(keeper);
    Ref<GameObject> local = GameObject::Find("local");
    ASSERT_TRUE(SceneManager::LoadScene("second"));
    EXPECT_FALSE(local);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
    // An unregistered name is refused with a log entry, and the current scene stays as it is.
    EXPECT_FALSE(SceneManager::LoadScene("missing"));
    EXPECT_TRUE(Logged("missing"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "second");
}

TEST_F(LifecycleTest, SceneLoadInsideAFrameHappensAtItsEnd) {
    SceneManager::Register("next", [] { GameObject::Create("next-object"); });
    // Asks for the new scene's object right after requesting the load. The load is put off until
    // the frame ends, so the loader isn't destroyed in the middle of its own Update.
    struct Loader : Component {
        bool* seen = nullptr;
        void Update() override {
            SceneManager::LoadScene("next");
            *seen = GameObject::Find("next-object") != nullptr;
        }
    };
    // Starts as true so that the false expected below can only come from the hook having run.
    bool seenDuringFrame = true;
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    loader->seen = &seenDuringFrame;
    Ref<Loader> ref(loader);
    Step(1);
    EXPECT_FALSE(seenDuringFrame);
    EXPECT_FALSE(ref) << "the loader lived in the old scene";
    EXPECT_NE(GameObject::Find("next-object"), nullptr);
}

TEST_F(LifecycleTest, TemplateFieldsAreSetBeforeAwake) {
    Templates::Register("Panel", [](Transform* parent) {
        auto* go = GameObject::Create("Panel", parent);
        auto* r = go->AddComponent<Recorder>();
        // Set after AddComponent, yet Awake must already see it: Instantiate has to hold Awake
        // back until the fields are filled. Outside a template, AddComponent on an active object
        // would have run Awake before this line.
        r->configured = "set by the template";
        r->tag = "panel";
        GameObject::Create("Child", go->transform())->AddComponent<Recorder>()->tag = "child";
        return go;
    });
    auto* holder = GameObject::Create("holder");
    GameObject* go = Templates::Instantiate("Panel", holder->transform());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->parent(), holder->transform());
    EXPECT_TRUE(go->GetComponent<Recorder>()->readAtAwake);
    // The labels prove the tags were in place too, as without them the entries would read "Panel"
    // and "Child". The parent gets both its hooks before the child gets any.
    EXPECT_EQ(g_events, (std::vector<std::string>{"panel.Awake", "panel.OnEnable", "child.Awake",
                                                  "child.OnEnable"}));
    EXPECT_EQ(Templates::Instantiate("Nope"), nullptr);
    EXPECT_TRUE(Logged("Nope"));
}
