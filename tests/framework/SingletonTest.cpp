/*
 * Checks three ways of sharing one instance: Singleton finds a component in the scene or creates
 * one, ComponentSingleton only takes up a component that was added, and SingleInstance keeps a
 * shared pointer outside any scene. Small probe classes stand in for real managers and count their
 * wake-ups or constructions. The scene tests rely on EngineFixture, while the SingleInstance tests
 * share static state and so release it at their start and end.
 */
#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "framework/SingleInstance.h"
#include "tests/support/EngineFixture.h"

// Outside any namespace so that their type names are the plain class names.
class SingletonProbeManager : public Singleton<SingletonProbeManager> {
  public:
    int awakeCalls = 0;
    // Calls the base version first, so that overriding Awake to count does not replace what the
    // base class does on waking.
    void Awake() override {
        Singleton<SingletonProbeManager>::Awake();
        ++awakeCalls;
    }
};

class SingletonProbeRegistry : public ComponentSingleton<SingletonProbeRegistry> {};

struct SingleInstanceProbe {
    // Atomic because the threaded test may construct from several threads. It is shared by all
    // tests, so each one sets it back to 0 first.
    static inline std::atomic<int> constructed{0};
    SingleInstanceProbe() { ++constructed; }
    // Lets a test mark one instance and recognise a fresh one by the 0.
    int value = 0;
};

namespace {

using SingletonTest = testing_support::EngineFixture;

// The class name is part of the object name, which is why the probe classes stand outside any
// namespace.
const char* kCreatedName = "(singleton) SingletonProbeManager";
// The two literals are joined into one message; the double space before the dash belongs to the
// expected text.
const char* kSeveralError =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
    "Reopening the scene might fix it.";

// Counts what the scene search finds, to prove that Instance() added no extra component.
size_t CountProbes() {
    return engine::FindObjectsOfType<SingletonProbeManager>().size();
}

TEST_F(SingletonTest, CreatesOnePersistentObjectAndKeepsIt) {
    SingletonProbeManager* first = SingletonProbeManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), kCreatedName);
    EXPECT_EQ(first->gameObject()->scene(), engine::SceneManager::PersistentScene());
    EXPECT_EQ(first->awakeCalls, 1);
    EXPECT_EQ(SingletonProbeManager::i(), first);
    EXPECT_EQ(SingletonProbeManager::Instance(), first);
    EXPECT_EQ(CountProbes(), 1u);
    EXPECT_FALSE(Logged("[Singleton]"));
}

TEST_F(SingletonTest, CreatedInstanceSurvivesSceneLoads) {
    engine::SceneManager::Register("SingletonTestSceneA", [] {});
    SingletonProbeManager* first = SingletonProbeManager::Instance();
    engine::SceneManager::LoadScene("SingletonTestSceneA");
    EXPECT_EQ(SingletonProbeManager::Instance(), first);
    EXPECT_EQ(CountProbes(), 1u);
}

// Covers the moment when a component exists but has not woken yet, so Instance() has to find it by
// searching.
TEST_F(SingletonTest, FindsAnUnwokenSceneInstanceAndLogsIt) {
    SingletonProbeManager* placed = nullptr;
    {
        engine::BuildScope scope;  // Awake waits until the scope ends
        placed = engine::GameObject::Create("PlacedManager")->AddComponent<SingletonProbeManager>();
        EXPECT_EQ(placed->awakeCalls, 0);
        // Has to be asked inside the scope: once the scope ends, the probe wakes and no search
        // would be needed.
        EXPECT_EQ(SingletonProbeManager::Instance(), placed);
    }
    EXPECT_TRUE(Logged("[Singleton] Using instance already created: PlacedManager"));
    EXPECT_NE(placed->gameObject()->scene(), engine::SceneManager::PersistentScene())
        << "a found instance is not made persistent";
    EXPECT_EQ(CountProbes(), 1u);
}

TEST_F(SingletonTest, AWokenSceneInstanceIsUsedWithoutASearch) {
    auto* placed = engine::GameObject::Create("Woken")->AddComponent<SingletonProbeManager>();
    EXPECT_EQ(SingletonProbeManager::Instance(), placed);
    // Both the search result and the error are logged with this tag, so its absence shows that the
    // woken instance was already known.
    EXPECT_FALSE(Logged("[Singleton]"));
}

TEST_F(SingletonTest, SeveralCandidatesLogTheErrorAndCreateNothing) {
    SingletonProbeManager* a = nullptr;
    {
        engine::BuildScope scope;
        a = engine::GameObject::Create("A")->AddComponent<SingletonProbeManager>();
        engine::GameObject::Create("B")->AddComponent<SingletonProbeManager>();
        EXPECT_EQ(SingletonProbeManager::Instance(), a) << "the first one found is kept";
    }
    EXPECT_TRUE(Logged(kSeveralError));
    // Still two: the surplus component is reported but not destroyed, and no third one is created.
    EXPECT_EQ(CountProbes(), 2u);
}

TEST_F(SingletonTest, InactiveObjectsAreNotCandidates) {
    auto* holder = engine::GameObject::Create("Holder");
    // Deactivated before the probe is added, so the probe is at no time part of an active object.
    holder->SetActive(false);
    auto* hidden = holder->AddComponent<SingletonProbeManager>();
    SingletonProbeManager* found = SingletonProbeManager::Instance();
    EXPECT_NE(found, hidden);
    EXPECT_EQ(found->gameObject()->name(), kCreatedName);
}

// A found instance is not persistent and ends with its scene, so Instance() must notice this and
// start over instead of returning a dead pointer.
TEST_F(SingletonTest, AnInstanceEndingWithItsSceneIsSearchedForAgain) {
    engine::SceneManager::Register("SingletonTestSceneWithManager", [] {
        engine::GameObject::Create("SceneManagerObject")->AddComponent<SingletonProbeManager>();
    });
    engine::SceneManager::Register("SingletonTestSceneEmpty", [] {});
    engine::SceneManager::LoadScene("SingletonTestSceneWithManager");
    // Held as a Ref because it turns false once the object is destroyed, which a raw pointer could
    // not show.
    engine::Ref<SingletonProbeManager> inScene = SingletonProbeManager::Instance();
    ASSERT_TRUE(inScene);
    EXPECT_EQ(inScene->gameObject()->name(), "SceneManagerObject");

    engine::SceneManager::LoadScene("SingletonTestSceneEmpty");
    EXPECT_FALSE(inScene);
    SingletonProbeManager* next = SingletonProbeManager::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->gameObject()->name(), kCreatedName);
}

// Unlike Singleton, this class creates nothing: Instance() stays null until a component is added,
// and the first one added keeps the place.
TEST_F(SingletonTest, ComponentSingletonRefusesASecondInstance) {
    EXPECT_EQ(SingletonProbeRegistry::Instance(), nullptr);
    auto* first = engine::GameObject::Create("R1")->AddComponent<SingletonProbeRegistry>();
    EXPECT_EQ(SingletonProbeRegistry::Instance(), first);
    auto* second = engine::GameObject::Create("R2")->AddComponent<SingletonProbeRegistry>();
    EXPECT_TRUE(Logged("Get a second instance of this classSingletonProbeRegistry"));
    EXPECT_EQ(SingletonProbeRegistry::Instance(), first);
    EXPECT_NE(second->gameObject(), nullptr) << "the second component stays in the scene";

    engine::Object::DestroyImmediate(first->gameObject());
    // Null although the component on R2 still exists: a refused instance is not promoted when the
    // first one goes.
    EXPECT_EQ(SingletonProbeRegistry::Instance(), nullptr);
    // The refusal of R2 is still in the log and would make the last check fail.
    ClearLog();
    auto* third = engine::GameObject::Create("R3")->AddComponent<SingletonProbeRegistry>();
    EXPECT_EQ(SingletonProbeRegistry::Instance(), third) << "a destroyed instance is no refusal";
    EXPECT_FALSE(Logged("Get a second instance"));
}

TEST(SingleInstanceTest, CreatesOnceAndReleaseStartsAfresh) {
    using Single = Utils::SingleInstance<SingleInstanceProbe>;
    Single::Release();
    SingleInstanceProbe::constructed = 0;
    auto a = Single::GetInstance();
    a->value = 7;
    EXPECT_EQ(Single::instance(), a);
    EXPECT_EQ(SingleInstanceProbe::constructed, 1);
    Single::Release();
    auto b = Single::GetInstance();
    // Since a still holds the old instance, its memory cannot be reused, so differing addresses do
    // prove a new object.
    EXPECT_NE(b, a);
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(a->value, 7) << "a holder keeps its instance past Release";
    EXPECT_EQ(SingleInstanceProbe::constructed, 2);
    Single::Release();
}

TEST(SingleInstanceTest, ConcurrentFirstUseCreatesOneInstance) {
    using Single = Utils::SingleInstance<SingleInstanceProbe>;
    Single::Release();
    SingleInstanceProbe::constructed = 0;
    std::vector<std::thread> threads;
    // One slot per thread, sized before any thread starts, so the threads never write to the same
    // element and need no lock.
    std::vector<SingleInstanceProbe*> seen(8, nullptr);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = Single::GetInstance().get(); });
    // All threads must have finished before the slots are read. The raw pointers stay valid until
    // the Release at the end, as the holder still owns the instance.
    for (auto& t : threads) t.join();
    EXPECT_EQ(SingleInstanceProbe::constructed, 1);
    for (auto* p : seen) EXPECT_EQ(p, seen.front());
    Single::Release();
}

}  // namespace
