/*
 * Checks the pool that MyComponentLoop keeps for a component type. Spawn builds items from a named
 * template or gives back a recycled one of that name, and RecycleItem and PoolRecycle switch items
 * off and put them aside for it. The state lies in three static containers: m_loopItems for items
 * built by Spawn, m_recycleItem for those waiting, and m_group for lists by group number. These
 * outlive a test, so the fixture empties them before and after. Several tests fill or read the
 * containers directly to reach a given state.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "framework/MyComponentLoop.h"
#include "framework/PoolItemBase.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

// A pooled item that records the set-up data it is handed.
class Bubble : public PoolItemBase {
  public:
    // Gains an entry with each SetInit call, so its size shows how many times Spawn handed the
    // item out, including calls that passed no data.
    std::vector<std::any> inits;
    void SetInit(const std::any& obj) override { inits.push_back(obj); }
};
using BubblePool = MyComponentLoop<Bubble>;

// A pooled type without the set-up hook; its pool state is its own.
class Spark : public MyComponent {};
using SparkPool = MyComponentLoop<Spark>;

// Counts runs of the PoolBubble builder, which tells a reused item from a newly built one.
int g_bubbleBuilds = 0;

class PoolTest : public testing_support::EngineFixture {
  protected:
    // The base fixture comes first, since the rest works with engine objects and templates. The
    // containers are emptied here too, so a test does not depend on what ran before it.
    void SetUp() override {
        EngineFixture::SetUp();
        Clear<Bubble>();
        Clear<Spark>();
        g_bubbleBuilds = 0;
        // The builder names the object built, while Spawn is expected to rename it to the
        // template's name. That name is what a later Spawn compares when it looks for a recycled
        // item.
        engine::Templates::Register("PoolBubble", [](engine::Transform* parent) {
            ++g_bubbleBuilds;
            GameObject* go = GameObject::Create("built", parent);
            go->AddComponent<Bubble>();
            return go;
        });
        engine::Templates::Register("PoolSpark", [](engine::Transform* parent) {
            GameObject* go = GameObject::Create("built", parent);
            go->AddComponent<Spark>();
            return go;
        });
        // Deliberately has no component of a pooled type, for the case where Spawn has to give up.
        engine::Templates::Register("PoolPlain", [](engine::Transform* parent) {
            return GameObject::Create("plain", parent);
        });
    }
    void TearDown() override {
        // The static lists let go of their references while the base fixture is still up.
        Clear<Bubble>();
        Clear<Spark>();
        EngineFixture::TearDown();
    }
    // A template because each component type has its own set of static containers; clearing those
    // of Bubble leaves those of Spark alone.
    template <class T>
    static void Clear() {
        MyComponentLoop<T>::m_loopItems.clear();
        MyComponentLoop<T>::m_recycleItem.clear();
        MyComponentLoop<T>::m_group.clear();
    }
    // Makes an item without Spawn, so it is not in m_loopItems unless a test puts it there.
    static Bubble* NewBubble(const std::string& name) {
        return GameObject::Create(name)->AddComponent<Bubble>();
    }
};

TEST_F(PoolTest, AddGroupItemKeepsOneEntryPerItem) {
    Bubble* a = NewBubble("a");
    Bubble* b = NewBubble("b");
    BubblePool::AddGroupItem(a, 3);
    // Adding the same item to the same group again changes nothing, but an item may be in two
    // groups at once, as a is in 3 and 4.
    BubblePool::AddGroupItem(a, 3);
    BubblePool::AddGroupItem(b, 3);
    BubblePool::AddGroupItem(a, 4);
    ASSERT_EQ(BubblePool::m_group.size(), 2u);
    EXPECT_EQ(BubblePool::m_group[3], (std::vector<Ref<Bubble>>{a, b}));
    EXPECT_EQ(BubblePool::m_group[4], (std::vector<Ref<Bubble>>{a}));
    EXPECT_TRUE(SparkPool::m_group.empty()) << "each type has its own pool";
}

TEST_F(PoolTest, RecycleItemDeactivatesLiveItemsAndIgnoresGoneOnes) {
    Bubble* a = NewBubble("a");
    Bubble* gone = NewBubble("gone");
    // Taken before the object is destroyed. The Ref can still be passed on afterwards, and
    // RecycleItem can tell from it that the item is gone.
    Ref<Bubble> goneRef = gone;
    engine::Object::DestroyImmediate(gone->gameObject());
    BubblePool::RecycleItem(goneRef);
    BubblePool::RecycleItem(nullptr);
    EXPECT_TRUE(BubblePool::m_recycleItem.empty());
    BubblePool::RecycleItem(a);
    BubblePool::RecycleItem(a);  // no duplicate test
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(BubblePool::m_recycleItem.size(), 2u);
}

TEST_F(PoolTest, PoolRecycleOfAGroupRecyclesItsMembersAndEmptiesIt) {
    Bubble* a = NewBubble("a");
    Bubble* b = NewBubble("b");
    Bubble* other = NewBubble("other");
    // Added in the order b, a so that the recycle list shows it follows the group's order and not
    // that of creation.
    BubblePool::AddGroupItem(b, 7);
    BubblePool::AddGroupItem(a, 7);
    BubblePool::AddGroupItem(other, 8);
    BubblePool::PoolRecycle(7);
    EXPECT_EQ(BubblePool::m_recycleItem, (std::vector<Ref<Bubble>>{b, a})) << "in list order";
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(other->gameObject()->activeSelf());
    // Asked before the group is read by index, because the index operator of a standard map would
    // add a missing group and hide its absence.
    ASSERT_TRUE(BubblePool::m_group.contains(7)) << "the emptied group stays";
    EXPECT_TRUE(BubblePool::m_group[7].empty());
    EXPECT_EQ(BubblePool::m_group[8].size(), 1u);
}

TEST_F(PoolTest, PoolRecycleOfAGroupWithoutListDoesNothing) {
    Bubble* a = NewBubble("a");
    // Placed by hand to show that an unknown group leaves the recycle list as it is, unlike group
    // 0, which rebuilds it.
    BubblePool::m_recycleItem.push_back(a);
    BubblePool::AddGroupItem(a, 1);
    BubblePool::PoolRecycle(5);
    EXPECT_FALSE(BubblePool::m_group.contains(5));
    EXPECT_EQ(BubblePool::m_recycleItem.size(), 1u);
    EXPECT_TRUE(a->gameObject()->activeSelf());
}

TEST_F(PoolTest, PoolRecycleOfEverythingRebuildsTheRecycleListFromTheLiveItems) {
    Bubble* a = NewBubble("a");
    Bubble* b = NewBubble("b");
    Bubble* gone = NewBubble("gone");
    Bubble* earlier = NewBubble("earlier");
    Bubble* grouped = NewBubble("grouped");
    // Group 0 stands for the whole pool, and the recycle list is rebuilt from m_loopItems alone.
    // So earlier is dropped, gone is skipped, and grouped stays active because it is in no list
    // but its group's.
    BubblePool::m_loopItems = {a, gone, b};
    BubblePool::m_recycleItem = {earlier};
    BubblePool::AddGroupItem(grouped, 2);
    BubblePool::AddGroupItem(a, 3);
    // Destroyed after the lists are filled, so m_loopItems still holds a reference to a dead item
    // during the call.
    engine::Object::DestroyImmediate(gone->gameObject());

    BubblePool::PoolRecycle(0);
    EXPECT_EQ(BubblePool::m_recycleItem, (std::vector<Ref<Bubble>>{a, b}));
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(BubblePool::m_group.empty());
    EXPECT_TRUE(grouped->gameObject()->activeSelf()) << "group members are not deactivated";
    EXPECT_EQ(BubblePool::m_loopItems.size(), 3u) << "the live list is left as it is";
}

TEST_F(PoolTest, SpawnBuildsNewItemsAndHandsThemTheirData) {
    GameObject* parent = GameObject::Create("Parent");
    Bubble* a = BubblePool::Spawn("PoolBubble", parent->transform(), std::any(5));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name(), "PoolBubble");
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    ASSERT_EQ(a->inits.size(), 1u);
    // The cast throws if the stored type is not int, so this also checks that the data arrives
    // with its type intact.
    EXPECT_EQ(std::any_cast<int>(a->inits[0]), 5);
    Bubble* b = BubblePool::Spawn("PoolBubble", parent->transform());
    EXPECT_NE(a, b);
    EXPECT_EQ(g_bubbleBuilds, 2);
    EXPECT_EQ(BubblePool::m_loopItems, (std::vector<Ref<Bubble>>{a, b}));
}

TEST_F(PoolTest, SpawnReusesARecycledItemOfTheSameName) {
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    Bubble* a = BubblePool::Spawn("PoolBubble", first->transform());
    BubblePool::RecycleItem(a);
    // The item is now in the recycle list two times. Spawn has to remove both entries; if one
    // stayed, the next Spawn would hand out an item that is already in use.
    BubblePool::RecycleItem(a);  // put aside twice
    Bubble* again = BubblePool::Spawn("PoolBubble", second->transform(), std::string("x"));
    EXPECT_EQ(again, a) << "reused, not rebuilt";
    EXPECT_EQ(g_bubbleBuilds, 1);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->transform()->parent(), second->transform());
    EXPECT_TRUE(BubblePool::m_recycleItem.empty()) << "given out once";
    EXPECT_EQ(a->inits.size(), 2u);
    EXPECT_EQ(BubblePool::m_loopItems.size(), 1u) << "a reused item is not listed twice";
    // With the recycle list empty, this call has to build a second item, which the counter
    // confirms.
    EXPECT_NE(BubblePool::Spawn("PoolBubble", nullptr), a);
    EXPECT_EQ(g_bubbleBuilds, 2);
}

TEST_F(PoolTest, SpawnSkipsRecycledItemsOfOtherNamesAndGoneOnes) {
    // Two candidates must be passed over: one is alive but has another name, the other had the
    // right name but is destroyed. A new item is built instead, and the stranger stays switched
    // off.
    Bubble* stranger = NewBubble("Other");
    BubblePool::RecycleItem(stranger);
    Bubble* gone = BubblePool::Spawn("PoolBubble", nullptr);
    BubblePool::RecycleItem(gone);
    engine::Object::DestroyImmediate(gone->gameObject());
    Bubble* fresh = BubblePool::Spawn("PoolBubble", nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(g_bubbleBuilds, 2);
    EXPECT_FALSE(stranger->gameObject()->activeSelf());
}

TEST_F(PoolTest, SpawnOfATemplateWithoutTheTypeGivesNothing) {
    EXPECT_EQ(BubblePool::Spawn("PoolPlain", nullptr), nullptr);
    EXPECT_TRUE(Logged("template PoolPlain has no"));
    // Destruction may wait until the frame ends, so a step runs before the object is looked up.
    Step();
    EXPECT_EQ(Find("plain"), nullptr) << "the stray instance is destroyed";
    EXPECT_EQ(BubblePool::Spawn("NoSuchTemplate", nullptr), nullptr);
    EXPECT_TRUE(BubblePool::m_loopItems.empty());
}

TEST_F(PoolTest, TypesWithoutTheSetUpHookPoolToo) {
    // Spark has no SetInit, yet Spawn must compile for it and accept data, which then has no
    // receiver.
    Spark* s = SparkPool::Spawn("PoolSpark", nullptr, std::any(1));
    ASSERT_NE(s, nullptr);
    SparkPool::PoolRecycle(0);
    EXPECT_EQ(SparkPool::Spawn("PoolSpark", nullptr), s);
    EXPECT_TRUE(BubblePool::m_loopItems.empty());
}

}  // namespace
