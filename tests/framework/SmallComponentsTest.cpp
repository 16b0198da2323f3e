/*
 * Checks small framework helpers: timed destruction, mirrored activation, lookup of transforms by
 * path, and assignment that reports whether a value changed. The component tests build live
 * objects through the engine fixture and move time on by stepping frames, so a delay is a frame
 * count times a frame length. The SetPropertyUtilityExt tests need no engine and call the static
 * functions on local values. Several tests run tables of cases, building fresh objects or copying
 * the start value per row so that one row cannot affect the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "framework/DelayDestory.h"
#include "framework/GameObjectHelper.h"
#include "framework/KeepSameActive.h"
#include "framework/SetPropertyUtilityExt.h"
#include "tests/support/EngineFixture.h"

namespace {

using SmallComponentsTest = testing_support::EngineFixture;
using engine::GameObject;

TEST_F(SmallComponentsTest, DelayDestoryRemovesItsTreeAfterScaledSeconds) {
    // A Ref tests false once its object is destroyed, so both can still be checked afterwards,
    // where a raw pointer could not.
    engine::Ref<GameObject> root;
    engine::Ref<GameObject> child;
    {
        engine::BuildScope scope;
        root = GameObject::Create("Doomed");
        child = GameObject::Create("Child", root->transform());
        root->AddComponent<DelayDestory>()->delay = 0.5f;
    }
    Step(7, 0.0625f);  // 0.4375 s
    EXPECT_TRUE(root);
    // With the time scale at 0, these 20 frames would add 1.25 s of unscaled time, well past the
    // 0.5 s delay, yet the object must survive.
    engine::Time::set_timeScale(0);
    Step(20, 0.0625f);
    EXPECT_TRUE(root) << "the delay runs in scaled time";
    engine::Time::set_timeScale(1);
    // Two more frames bring the scaled total to 0.4375 + 0.125 = 0.5625 s, just past 0.5 s. The
    // child must go together with its root.
    Step(2, 0.0625f);
    EXPECT_FALSE(root);
    EXPECT_FALSE(child);
}

TEST_F(SmallComponentsTest, DelayDestoryDefaultsToOneSecond) {
    engine::Ref<GameObject> go = GameObject::Create("DefaultDelay");
    go->AddComponent<DelayDestory>();
    // The default is bracketed from both sides: 0.9375 s is too early, and two more frames make
    // 1.0625 s.
    Step(15, 0.0625f);  // 0.9375 s
    EXPECT_TRUE(go);
    Step(2, 0.0625f);
    EXPECT_FALSE(go);
}

TEST_F(SmallComponentsTest, KeepSameActiveMirrorsOriginOnEnableAndDisable) {
    // With isHierarchy set, the expected state is parent and origin both active; without it, the
    // origin's own flag alone counts. The fourth row separates the two: an active origin under an
    // inactive parent still gives true.
    struct Case {
        bool isHierarchy;
        bool parentActive;
        bool originActive;
        bool expected;
    };
    const Case cases[] = {
        {true, true, true, true},   {true, false, true, false},  {true, true, false, false},
        {false, false, true, true}, {false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "isHierarchy=" << c.isHierarchy << " parent="
                                        << c.parentActive << " origin=" << c.originActive);
        auto* parent = GameObject::Create("parent");
        auto* origin = GameObject::Create("origin", parent->transform());
        auto* target = GameObject::Create("target");
        // The target starts in the opposite state, so the check can pass only if the component
        // really writes to it.
        target->SetActive(!c.expected);
        origin->SetActive(c.originActive);
        parent->SetActive(c.parentActive);
        auto* holder = GameObject::Create("holder");
        // The holder stays inactive while the links are filled in, so OnEnable first runs with
        // target, origin and isHierarchy already set.
        holder->SetActive(false);
        auto* keep = holder->AddComponent<vantrel::KeepSameActive>();
        keep->target = target;
        keep->origin = origin;
        keep->isHierarchy = c.isHierarchy;
        holder->SetActive(true);  // OnEnable
        EXPECT_EQ(target->activeSelf(), c.expected);

        // The target is flipped again because disabling must copy the same state as enabling did,
        // not its inverse.
        target->SetActive(!c.expected);
        keep->set_enabled(false);  // OnDisable
        EXPECT_EQ(target->activeSelf(), c.expected);
        // The origin is a child of parent and goes with it, so three calls clear the four objects
        // of the row.
        engine::Object::DestroyImmediate(parent);
        engine::Object::DestroyImmediate(target);
        engine::Object::DestroyImmediate(holder);
    }
}

TEST_F(SmallComponentsTest, KeepSameActiveWithoutLinksDoesNothing) {
    auto* go = GameObject::Create("unlinked");
    auto* keep = go->AddComponent<vantrel::KeepSameActive>();
    // Disabling and then enabling runs both callbacks while target and origin are null; neither
    // may fail or touch the component's own object.
    keep->set_enabled(false);
    keep->set_enabled(true);
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(SmallComponentsTest, GameObjectHelperFindsByRelativePath) {
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", a->transform());
    // An inactive object must still be found by its path.
    b->SetActive(false);
    EXPECT_EQ(vantrel::GameObjectHelper::find(root, "a/b"), b->transform());
    EXPECT_EQ(vantrel::GameObjectHelper::find(a->transform(), "b"), b->transform());
    EXPECT_EQ(vantrel::GameObjectHelper::find(root, "a/missing"), nullptr);
    // The casts pick the overload, since a bare nullptr would fit both the GameObject and the
    // Transform version.
    EXPECT_EQ(vantrel::GameObjectHelper::find(static_cast<GameObject*>(nullptr), "a"), nullptr);
    EXPECT_EQ(vantrel::GameObjectHelper::find(static_cast<engine::Transform*>(nullptr), "a"),
              nullptr);
}

TEST(SetPropertyUtilityExtTest, SetColorComparesEveryChannelExactly) {
    const engine::Color base(0.1f, 0.2f, 0.3f, 0.4f);
    struct Case {
        engine::Color next;
        bool changed;
    };
    // Apart from the unchanged row, each row alters a single channel, so a comparison that skipped
    // one channel would fail on exactly that row.
    const Case cases[] = {
        {base, false},
        {{0.5f, 0.2f, 0.3f, 0.4f}, true},
        {{0.1f, 0.5f, 0.3f, 0.4f}, true},
        {{0.1f, 0.2f, 0.5f, 0.4f}, true},
        {{0.1f, 0.2f, 0.3f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        engine::Color current = base;
        EXPECT_EQ(vantrel::SetPropertyUtilityExt::SetColor(current, c.next), c.changed);
        EXPECT_EQ(current, c.changed ? c.next : base);
    }
}

TEST(SetPropertyUtilityExtTest, SetClassFollowsPresenceAndEquality) {
    // Equality looks at the value, so one and otherOne are equal although they are separate
    // allocations.
    struct Box {
        int v;
        bool operator==(const Box& o) const { return v == o.v; }
    };
    using P = std::shared_ptr<Box>;
    P none;
    P one = std::make_shared<Box>(Box{1});
    P otherOne = std::make_shared<Box>(Box{1});
    P two = std::make_shared<Box>(Box{2});
    struct Case {
        const char* what;
        P current;
        P next;
        bool changed;
    };
    const Case cases[] = {
        {"both absent", none, none, false},
        {"absent current, present new", none, one, true},
        {"equal by the value's own equality", one, otherOne, false},
        {"different values", one, two, true},
        {"present current, absent new", one, none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P current = c.current;
        EXPECT_EQ(vantrel::SetPropertyUtilityExt::SetClass(current, c.next), c.changed);
        // Comparing shared pointers compares addresses. In the equal row this proves that current
        // still points at one and was not swapped for otherOne.
        EXPECT_EQ(current, c.changed ? c.next : c.current);
    }
}

TEST(SetPropertyUtilityExtTest, SetClassWithoutEqualityUsesIdentity) {
    struct Plain {
        int v = 0;
    };
    // Both objects hold v = 0 and the type has no operator==, so only the address can tell them
    // apart.
    Plain x, y;
    Plain* current = &x;
    EXPECT_FALSE(vantrel::SetPropertyUtilityExt::SetClass(current, static_cast<Plain*>(&x)));
    EXPECT_TRUE(vantrel::SetPropertyUtilityExt::SetClass(current, static_cast<Plain*>(&y)));
    EXPECT_EQ(current, &y);
}

TEST(SetPropertyUtilityExtTest, SetStructChangesOnlyOnDifference) {
    int current = 3;
    EXPECT_FALSE(vantrel::SetPropertyUtilityExt::SetStruct(current, 3));
    EXPECT_TRUE(vantrel::SetPropertyUtilityExt::SetStruct(current, 4));
    EXPECT_EQ(current, 4);
}

}  // namespace
