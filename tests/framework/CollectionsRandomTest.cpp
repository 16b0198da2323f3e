/*
 * Pins down two helper classes, CommonFunction and Commonfun, on list and map edits, pooled items
 * and random choice, often switching between them within a test to show that they agree, and
 * calling both where they differ. The random tests copy the shared generator and predict the
 * coming draws from the copy, so the number and order of draws matter as much as the results.
 * Shares are measured over 20000 draws with a small tolerance, and two fixed seeds reach the ends
 * of the range. Error cases are seen through the log, so a check that nothing was logged has to
 * come before the call that logs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "framework/CommonFunction.h"
#include "framework/Commonfun.h"
#include "tests/framework/UtilityResourcesFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using utility_testing::PoolMarker;

// Seeds whose first uniform draw is exactly an end of the closed range.
constexpr std::uint64_t kSeedFirstDrawZero = 15115159;
// A draw landing exactly on an end is too rare to wait for. Both seeds fit the generator's present
// algorithm and must be searched for again if that changes.
constexpr std::uint64_t kSeedFirstDrawOne = 8280086;

class Collections : public testing_support::EngineFixture {
  protected:
    static std::vector<std::string> Names(const std::vector<Ref<GameObject>>& list) {
        std::vector<std::string> names;
        for (const auto& go : list) names.push_back(go ? go->name() : "<none>");
        return names;
    }
    using Names_ = std::vector<std::string>;
};

TEST_F(Collections, SceneObjectLists) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    GameObject* gone = GameObject::Create("gone");
    // Taken before the object is destroyed, so it is a reference to something dead, a different
    // case from the plain nullptr entries below.
    const Ref<GameObject> goneRef = gone;
    engine::Object::DestroyImmediate(gone);

    std::vector<Ref<GameObject>> list;
    // Of these five calls just the first changes the list: a duplicate, a null, a destroyed object
    // and a missing list are all ignored.
    CommonFunction::AddList(list, a);
    CommonFunction::AddList(list, a);
    CommonFunction::AddList(list, nullptr);
    Commonfun::AddList(list, goneRef);
    CommonFunction::AddList(static_cast<std::vector<Ref<GameObject>>*>(nullptr), b);
    EXPECT_EQ(Names(list), Names_{"a"});

    std::vector<Ref<GameObject>> merged{a, b};
    // "b" is already in the target and "c" comes twice in the source, yet each ends up there once,
    // after the entries that were there before.
    CommonFunction::MergeList({b, c, goneRef, nullptr, c}, merged);
    EXPECT_EQ(Names(merged), (Names_{"a", "b", "c"}));

    const std::vector<Ref<GameObject>> mixed{a, goneRef, b, a, nullptr};
    // Both occurrences of "a" go, while the empty and the destroyed entry stay.
    EXPECT_EQ(Names(CommonFunction::RemoveListTiem(mixed, a)), (Names_{"<none>", "b", "<none>"}));
    // A missing item takes out every missing or destroyed entry.
    EXPECT_EQ(Names(Commonfun::RemoveListTiem(mixed, nullptr)), (Names_{"a", "b", "a"}));
}

TEST(CollectionsPlain, ListsAndThresholds) {
    EXPECT_EQ(CommonFunction::RemoveList<int>({1, 2, 2, 3, 4}, {2, 4}), (std::vector<int>{1, 3}));
    // Repeated values that are not to be removed stay repeated; the result is not reduced to
    // distinct values.
    EXPECT_EQ(CommonFunction::RemoveList<int>({1, 1, 3}, {3}), (std::vector<int>{1, 1}));
    EXPECT_EQ(Commonfun::RemoveList<std::string>({"x", "y"}, {}),
              (std::vector<std::string>{"x", "y"}));

    EXPECT_FALSE(CommonFunction::IsContainsListList<int>({}, {1, 2}));
    EXPECT_TRUE(CommonFunction::IsContainsListList<int>({5, 2}, {2}));
    EXPECT_FALSE(CommonFunction::IsContainsListList<int>({1}, {2}));
    // The second form asks whether every element of the second list is in the first, in any order.
    // An empty second list is therefore contained, and {2, 5} fails on the 5.
    EXPECT_TRUE(CommonFunction::IsContainsListList2<int>({1, 2}, {}));
    EXPECT_TRUE(Commonfun::IsContainsListList2<int>({1, 2, 3}, {3, 1}));
    EXPECT_FALSE(CommonFunction::IsContainsListList2<int>({1, 2}, {2, 5}));

    struct Case {
        std::vector<int> list;
        int value;
        int index;
    };
    // The result is the index of the last threshold not above the value, for an ascending list: 19
    // has passed 10 but not 20, giving 1. A value below the first threshold, or an empty list,
    // gives -1.
    const Case cases[] = {
        {{0, 10, 20}, 10, 1}, {{0, 10, 20}, 25, 2}, {{0, 10, 20}, -5, -1},
        {{0, 10, 20}, 0, 0},  {{0, 10, 20}, 19, 1}, {{}, 3, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CommonFunction::GetIndexByList(c.list, c.value), c.index);
}

TEST(CollectionsPlain, Multimaps) {
    Dictionary<int, std::vector<int>> byKey;
    // The first call creates the list for key 3, and the repeated 7 is not added again.
    CommonFunction::AddDicList(3, 7, byKey);
    CommonFunction::AddDicList(3, 7, byKey);
    CommonFunction::AddDicList(3, 8, byKey);
    CommonFunction::AddDicList(1, 9, byKey);
    // Keys come back in the order they were first added, not sorted.
    EXPECT_EQ(byKey.Keys(), (std::vector<int>{3, 1}));
    EXPECT_EQ(*byKey.Find(3), (std::vector<int>{7, 8}));

    CommonFunction::RemoveDicList(3, 7, byKey);
    CommonFunction::RemoveDicList(3, 8, byKey);
    // Removing from a key that does not exist must not create it, which the last check on key 5
    // confirms.
    CommonFunction::RemoveDicList(5, 8, byKey);
    ASSERT_NE(byKey.Find(3), nullptr);  // an emptied list stays
    EXPECT_TRUE(byKey.Find(3)->empty());
    EXPECT_FALSE(byKey.ContainsKey(5));

    OrderedMap<std::vector<std::string>> byName;
    Commonfun::AddDicList("k", "a", byName);
    Commonfun::AddDicList("k", "b", byName);
    Commonfun::AddDicList("k", "a", byName);
    Commonfun::RemoveDicList("k", "a", byName);
    EXPECT_EQ(*byName.Find("k"), std::vector<std::string>{"b"});
}

// Uses the engine fixture for its log, which shows whether a call complained.
class CollectionsLogged : public testing_support::EngineFixture {};

TEST_F(CollectionsLogged, NewerListOperations) {
    const std::vector<std::string> seven{"0", "1", "2", "3", "4", "5", "6"};
    using Texts = std::vector<std::string>;
    // Takes every third element from index 0 on, so 0, 3 and 6; the sign of the step makes no
    // difference.
    EXPECT_EQ(Commonfun::GetElementByList(seven, 3), (Texts{"0", "3", "6"}));
    EXPECT_EQ(Commonfun::GetElementByList(seven, -3), (Texts{"0", "3", "6"}));
    EXPECT_EQ(Commonfun::GetElementByList(seven, 1), seven);
    EXPECT_EQ(Commonfun::GetElementByList(seven, -1), seven);
    // A step of 0 cannot advance, so just the first element is returned, the same as for a step
    // past the end.
    EXPECT_EQ(Commonfun::GetElementByList(seven, 0), Texts{"0"});
    EXPECT_EQ(Commonfun::GetElementByList(seven, 10), Texts{"0"});

    struct Case {
        int total, count;
        std::vector<int> parts;
    };
    // The remainder is handed out one by one from the front: 10 over 3 is 3 with 1 left, giving 4,
    // 3, 3. For -7 over 2 the division truncates towards zero to -3, and the negative remainder is
    // added to no part. A count of 0 or less gives no parts.
    const Case cases[] = {
        {10, 3, {4, 3, 3}}, {2, 5, {1, 1, 0, 0, 0}}, {7, 3, {3, 2, 2}},
        {5, 0, {}},         {-7, 2, {-3, -3}},       {6, -1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Commonfun::Average(c.total, c.count), c.parts);
    EXPECT_EQ(Commonfun::AverageFloat(10.f, 4), (std::vector<float>{2.5f, 2.5f, 2.5f, 2.5f}));
    EXPECT_TRUE(Commonfun::AverageFloat(1.f, 0).empty());

    // 2.5 lies equally far from 2 and 3, and the earlier element wins the tie.
    EXPECT_EQ(Commonfun::FindNearestValue({1, 2, 3}, 2.5f), 2.f);
    EXPECT_EQ(Commonfun::FindNearestValue({5}, 100.f), 5.f);
    struct Snap {
        std::vector<float> stops;
        float value, original, diff;
        bool isleft;
        float expected;
    };
    // What counts is how far the value has moved from the original stop, not which stop is
    // nearest. From 0 with a diff of 3, a value of 4 goes on to 10 although 0 is closer, while 2
    // falls back to 0. Moves beyond either end stay on the end stop. The rows with isleft set have
    // their stops in descending order.
    const Snap snaps[] = {
        {{0, 10, 20}, 4, 0, 3, false, 10},
        {{0, 10, 20}, 2, 0, 3, false, 0},
        {{0, 10, 20}, -5, 0, 3, false, 0},
        {{0, 10, 20}, 9, 0, 3, false, 10},
        {{0, 10, 20}, 25, 20, 3, false, 20},
        {{0, 10, 20}, 16, 20, 3, false, 10},
        {{20, 10, 0}, 24, 20, 3, true, 20},
        {{20, 10, 0}, 16, 20, 3, true, 10},
        {{7}, 7, 7, 0, false, 7},
    };
    for (const Snap& s : snaps)
        EXPECT_EQ(Commonfun::FindNearestValue2(s.stops, s.value, s.original, s.diff, s.isleft),
                  s.expected)
            << s.value << " from " << s.original;
    // Has to stand before the calls with empty lists, which do log.
    EXPECT_FALSE(Logged("FindNearestValue"));

    // With no stops to choose from, the value itself is returned and the call is logged.
    EXPECT_EQ(Commonfun::FindNearestValue({}, 3.f), 3.f);
    EXPECT_TRUE(Logged("FindNearestValue"));
    EXPECT_EQ(Commonfun::FindNearestValue2({}, 4.f, 0, 1, false), 4.f);
    EXPECT_TRUE(Logged("FindNearestValue2"));
}

// ---------------------------------------------------------------------------- pooled items

class Pools : public utility_testing::UtilityResourcesFixture {
  protected:
    // Moved and turned on purpose: under a parent at the origin, local and world values would be
    // equal and a mix-up of the two would go unnoticed.
    static Transform* Parent(engine::Vector3 position) {
        GameObject* go = GameObject::Create("parent");
        go->transform()->set_position(position);
        go->transform()->set_localEulerAngles({0, 0, 30});
        return go->transform();
    }
};

TEST_F(Pools, GetItemReusesOrAppends) {
    Transform* parent = Parent({10, 0, 0});
    std::vector<Ref<PoolMarker>> list;
    PoolMarker* first = CommonFunction::GetItem<PoolMarker>("PoolItem", parent, 0, list);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform()->parent(), parent);
    // Index 1 equals the current size, so a copy is made and appended instead of an entry being
    // returned.
    CommonFunction::GetItem<PoolMarker>("PoolItem", parent, 1, list);
    ASSERT_EQ(list.size(), 2u);

    first->gameObject()->SetActive(false);
    // An index inside the list returns that entry as it is; GetItem does not switch it on, whereas
    // PushItem does.
    EXPECT_EQ(Commonfun::GetItem<PoolMarker>("PoolItem", parent, 0, list), first);
    EXPECT_FALSE(first->gameObject()->activeSelf());  // returned unchanged

    // An index far past the end still appends a single entry, so the item lands at 2 and not at 5.
    PoolMarker* appended = CommonFunction::GetItem<PoolMarker>("PoolItem", parent, 5, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].get(), appended);

    EXPECT_EQ(CommonFunction::GetItem<PoolMarker>("NoSuchTemplate", parent, 9, list), nullptr);
    EXPECT_EQ(list.size(), 4u);  // the failed copy is appended as an empty entry
    EXPECT_FALSE(list[3]);

    // A negative index is turned down before anything is created: the list keeps its size and the
    // log names the call.
    EXPECT_EQ(CommonFunction::GetItem<PoolMarker>("PoolItem", parent, -1, list), nullptr);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_TRUE(Logged("GetItem"));
}

TEST_F(Pools, PushItemTakesTheFirstLiveItem) {
    Transform* parent = Parent({10, 0, 0});
    Transform* elsewhere = Parent({-5, 5, 0});
    PoolMarker* dead = CommonFunction::InstancePrefab<PoolMarker>("PoolItem", elsewhere);
    PoolMarker* pooled = CommonFunction::InstancePrefab<PoolMarker>("PoolItem", elsewhere);
    // Values unlike the defaults, so that the later checks prove PushItem resets them.
    pooled->transform()->set_localPosition({1, 2, 3});
    pooled->transform()->set_localScale({4, 4, 4});
    pooled->gameObject()->SetActive(false);
    const engine::Quaternion worldRotation = pooled->transform()->rotation();
    std::vector<Ref<PoolMarker>> list{dead, pooled};
    // Destroyed once the list exists, which leaves a dead entry in front of the usable one.
    engine::Object::DestroyImmediate(dead->gameObject());

    PoolMarker* taken = CommonFunction::PushItem<PoolMarker>("PoolItem", parent, list);
    ASSERT_EQ(taken, pooled);
    // The dead entry is dropped on the way to the live one, and the live one leaves the list
    // because it is now in use.
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(taken->gameObject()->activeSelf());
    EXPECT_EQ(taken->transform()->parent(), parent);
    EXPECT_EQ(taken->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(taken->transform()->localScale(), engine::Vector3::one());
    const engine::Quaternion now = taken->transform()->rotation();
    // Two unit quaternions describe the same rotation when their dot product is 1 or -1, hence the
    // absolute value. The world rotation is compared because the item has moved to another parent.
    EXPECT_NEAR(std::fabs(now.x * worldRotation.x + now.y * worldRotation.y +
                          now.z * worldRotation.z + now.w * worldRotation.w),
                1.f, 1e-5f);

    PoolMarker* fresh = Commonfun::PushItem<PoolMarker>("PoolItem", parent, list);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, taken);
    EXPECT_TRUE(list.empty());  // a new copy is not pooled
    EXPECT_EQ(fresh->transform()->parent(), parent);
    EXPECT_EQ(fresh->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(CommonFunction::PushItem<PoolMarker>("NoSuchTemplate", parent, list), nullptr);
}

TEST_F(Pools, PushItemOverAPoolMap) {
    Transform* parent = Parent({0, 3, 0});
    PoolMarker* pooled = CommonFunction::InstancePrefab<PoolMarker>("PoolItem", nullptr);
    pooled->gameObject()->SetActive(false);
    OrderedMap<std::vector<Ref<PoolMarker>>> pools;
    // A pool is found under the template's name with "(Clone)" added, so the calls below pass
    // "PoolItem" and reach this entry.
    pools.Set("PoolItem(Clone)", {pooled});
    pools.Set("PoolDeep(Clone)", {});

    EXPECT_EQ(Commonfun::PushItem<PoolMarker>("PoolItem", parent, pools), pooled);
    EXPECT_TRUE(pools.Find("PoolItem(Clone)")->empty());
    EXPECT_TRUE(pooled->gameObject()->activeSelf());
    EXPECT_EQ(pooled->transform()->parent(), parent);

    // The pool was emptied by the previous call, so this one has to make a copy.
    PoolMarker* fresh = Commonfun::PushItem<PoolMarker>("PoolItem", parent, pools);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->transform()->parent(), parent);
    EXPECT_EQ(fresh->transform()->localPosition(), engine::Vector3::zero());
    // Only the copy's own component counts: the marker of "PoolDeep" sits on a child.
    EXPECT_EQ(Commonfun::PushItem<PoolMarker>("PoolDeep", parent, pools), nullptr);
    EXPECT_NE(parent->Find("PoolDeep"), nullptr);  // the copy stays
    EXPECT_EQ(pools.size(), 2u);                   // never extended
}

// ---------------------------------------------------------------------------- random choice

class RandomChoice : public testing_support::EngineFixture {
  protected:
    // A copy of the shared source: what the next draws will be.
    static engine::RandomGenerator Predictor() { return engine::Random::Shared(); }
    // Runs pick() the given number of times and turns the counts into shares of 1. EXPECT does not
    // stop the loop, so the index is tested again before it is used; a wrong one would otherwise
    // write outside the vector.
    template <class F>
    static std::vector<double> Frequencies(int options, int draws, F pick) {
        std::vector<double> counts(static_cast<std::size_t>(options), 0.0);
        for (int i = 0; i < draws; ++i) {
            const int index = pick();
            EXPECT_GE(index, 0);
            EXPECT_LT(index, options);
            if (index >= 0 && index < options) counts[static_cast<std::size_t>(index)] += 1.0;
        }
        for (double& c : counts) c /= draws;
        return counts;
    }
    // For a share of 0.5 over 20000 draws the standard deviation is about 0.0035, so a tolerance
    // of 0.015 is more than four times that, and chance alone will hardly fail the test.
    static void ExpectShares(const std::vector<double>& shares,
                             const std::vector<double>& expected) {
        ASSERT_EQ(shares.size(), expected.size());
        for (std::size_t i = 0; i < shares.size(); ++i)
            EXPECT_NEAR(shares[i], expected[i], 0.015) << i;
    }
};

TEST_F(RandomChoice, UniformPicksFollowTheSharedSource) {
    const std::vector<int> items{10, 20, 30, 40, 50};
    // The copy stays right just as long as both generators make the same draws. It is used for the
    // 50 list picks and then the 30 map picks, so an extra draw anywhere would upset the
    // comparisons after it.
    engine::RandomGenerator predictor = Predictor();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(CommonFunction::RandomItemByList(items), items[predictor.Range(0, 5)]);

    // Keys are out of numeric order on purpose: a drawn index counts in insertion order, so index
    // 0 is "seven".
    const Dictionary<int, std::string> names{{7, "seven"}, {3, "three"}, {9, "nine"}};
    const std::vector<std::string> inOrder{"seven", "three", "nine"};
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Commonfun::RandomDicValue(names), inOrder[predictor.Range(0, 3)]);

    EXPECT_FALSE(Logged("RandomItemByList"));
    // An empty source gives the type's default value, 0 or an empty string, and a log entry.
    EXPECT_EQ(CommonFunction::RandomItemByList(std::vector<int>{}), 0);
    EXPECT_TRUE(Logged("RandomItemByList"));
    EXPECT_EQ(CommonFunction::RandomDicValue(OrderedMap<std::string>{}), "");
    EXPECT_TRUE(Logged("RandomDicValue"));
}

TEST_F(RandomChoice, ShufflesAndDrawsWithoutReplacement) {
    const std::vector<int> items{1, 2, 3, 4, 5, 6};
    engine::RandomGenerator predictor = Predictor();
    const std::vector<int> shuffled = CommonFunction::RandomDisturbList(items);
    std::vector<int> left = items, expected;
    // Repeats the shuffle by hand: draw an index into what is left, move that item over, and go on
    // until nothing remains. Six items mean ranges of 6, 5, 4, 3, 2 and 1.
    while (!left.empty()) {
        const int i = predictor.Range(0, static_cast<int>(left.size()));
        expected.push_back(left[i]);
        left.erase(left.begin() + i);
    }
    EXPECT_EQ(shuffled, expected);
    EXPECT_EQ(engine::Random::Range(0, 1000000), predictor.Range(0, 1000000));  // exactly n draws

    // Count reaching the size: the input's order and no draw at all.
    predictor = Predictor();
    EXPECT_EQ(Commonfun::RandomListByList(items, 6), items);
    EXPECT_EQ(CommonFunction::RandomListByList(items, 60), items);
    // Equal next values show that neither call above touched the shared generator.
    EXPECT_EQ(engine::Random::value(), predictor.value());

    const std::vector<int> five = CommonFunction::RandomListByList(items, 5);
    ASSERT_EQ(five.size(), 5u);
    // Sorting a copy puts equal values side by side. The input has no duplicates, so a pair here
    // would mean that an item was drawn twice.
    std::vector<int> sorted = five;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (int v : five) EXPECT_NE(std::find(items.begin(), items.end(), v), items.end());

    EXPECT_TRUE(CommonFunction::RandomListByList(items, 0).empty());
    EXPECT_TRUE(CommonFunction::RandomListByList(items, -2).empty());
    EXPECT_TRUE(CommonFunction::RandomDisturbList(std::vector<int>{}).empty());
}

TEST_F(RandomChoice, PercentRollsAndJitter) {
    for (int i = 0; i < 500; ++i) {
        EXPECT_TRUE(CommonFunction::RandomSucceed(100.f));
        EXPECT_FALSE(Commonfun::RandomSucceed(-1.f));
    }
    engine::RandomGenerator predictor = Predictor();
    // Makes sure that the next draw is above 0, as the 0 percent roll below would otherwise
    // succeed. The draw is made on the copy, so the shared generator still has it to give.
    ASSERT_GT(predictor.Range(0.f, 100.f), 0.f);
    EXPECT_FALSE(CommonFunction::RandomSucceed(0.f));
    engine::Random::InitState(kSeedFirstDrawZero);
    // A roll succeeds when the draw is not above the percentage, so 0 percent can still succeed on
    // a draw of exactly 0.
    EXPECT_TRUE(CommonFunction::RandomSucceed(0.f));  // the draw was exactly 0

    const double shares = [] {
        int hits = 0;
        for (int i = 0; i < 20000; ++i) hits += CommonFunction::RandomSucceed(30.f) ? 1 : 0;
        return hits / 20000.0;
    }();
    EXPECT_NEAR(shares, 0.30, 0.015);

    predictor = Predictor();
    EXPECT_EQ(CommonFunction::RandomSwing(5.f, 0.f), 5.f);
    // Uses one value from each generator, which keeps them in step for the loop below.
    EXPECT_EQ(engine::Random::value(), predictor.value());  // no draw for a swing of 0
    for (int i = 0; i < 200; ++i) {
        // The same arithmetic on the same draw, so the floats can be compared for exact equality.
        const float expected = 5.f + predictor.Range(-2.f, 2.f);
        const float got = Commonfun::RandomSwing(5.f, 2.f);
        EXPECT_EQ(got, expected);
        EXPECT_GE(got, 3.f);
        EXPECT_LE(got, 7.f);
    }
}

TEST_F(RandomChoice, IndexByCumulativeFractions) {
    const std::vector<float> fractions{0.25f, 0.5f, 1.f};
    engine::RandomGenerator predictor = Predictor();
    for (int i = 0; i < 200; ++i) {
        const float r = predictor.Range(0.f, 1.f);
        // The entries are running totals, and the first one above the draw is chosen: r = 0.3 is
        // past 0.25 but below 0.5, giving index 1. The shares are therefore the gaps between
        // entries, 0.25, 0.25 and 0.5.
        const int expected = r < 0.25f ? 0 : r < 0.5f ? 1 : r < 1.f ? 2 : 0;
        EXPECT_EQ(CommonFunction::RandomIndexByProgress(fractions), expected) << r;
    }
    ExpectShares(Frequencies(3, 20000, [&] { return Commonfun::RandomIndexByProgress(fractions); }),
                 {0.25, 0.25, 0.5});
    engine::Random::InitState(kSeedFirstDrawOne);
    EXPECT_EQ(CommonFunction::RandomIndexByProgress(fractions), 0);  // r = 1 exceeds nothing
    EXPECT_EQ(CommonFunction::RandomIndexByProgress({}), 0);
}

TEST_F(RandomChoice, IndexByThresholdsAndWeights) {
    const std::vector<int> thresholds{10, 30, 60};
    engine::RandomGenerator predictor = Predictor();
    for (int i = 0; i < 200; ++i) {
        // The last threshold sets the range of the draw. With 10, 30 and 60 the gaps are 10, 20
        // and 30, hence shares of 1/6, 2/6 and 3/6.
        const float r = predictor.Range(0.f, 60.f);
        const int expected = r < 10.f ? 0 : r < 30.f ? 1 : r < 60.f ? 2 : 0;
        EXPECT_EQ(CommonFunction::RandomIndexByWeight(thresholds), expected) << r;
    }
    ExpectShares(Frequencies(3, 20000, [&] { return Commonfun::RandomIndexByWeight(thresholds); }),
                 {1.0 / 6, 2.0 / 6, 3.0 / 6});
    engine::Random::InitState(kSeedFirstDrawOne);
    EXPECT_EQ(CommonFunction::RandomIndexByWeight(thresholds), 0);  // r = 60

    // This variant takes separate weights in place of running totals: {1, 1, 2} adds up to 4, so
    // the shares are 1/4, 1/4 and 2/4.
    ExpectShares(Frequencies(3, 20000,
                             [] {
                                 return CommonFunction::RandomIndexByWeight2({1, 1, 2});
                             }),
                 {0.25, 0.25, 0.5});
    // Entries with weight 0 are not picked, whether they stand in the middle or at the end.
    ExpectShares(Frequencies(4, 20000,
                             [] {
                                 return Commonfun::RandomIndexByWeight2({3, 0, 1, 0});
                             }),
                 {0.75, 0.0, 0.25, 0.0});
    for (int i = 0; i < 50; ++i) EXPECT_EQ(CommonFunction::RandomIndexByWeight2({0, 0}), 0);

    // The draws so far, including those with all weights 0, logged nothing; the empty list below
    // does.
    EXPECT_FALSE(Logged("RandomIndexByWeight"));
    EXPECT_EQ(CommonFunction::RandomIndexByWeight({}), 0);
    EXPECT_TRUE(Logged("RandomIndexByWeight"));
}

TEST_F(RandomChoice, KeysByWeight) {
    const Dictionary<int, int> weights{{7, 1}, {8, 3}};
    std::map<int, double> older, newer;
    for (int i = 0; i < 20000; ++i) {
        // Adding 1/20000 for each pick leaves shares in the maps, with no division needed
        // afterwards. Both classes give key 7 a share of 1 / (1 + 3).
        older[CommonFunction::RandomKeyByWeight(weights)] += 1.0 / 20000;
        newer[Commonfun::RandomKeyByWeight(weights)] += 1.0 / 20000;
    }
    EXPECT_EQ(older.size(), 2u);
    EXPECT_NEAR(older[7], 0.25, 0.015);
    EXPECT_NEAR(newer[7], 0.25, 0.015);
    EXPECT_NEAR(newer[8], 0.75, 0.015);

    std::map<int, double> dropped;
    for (int i = 0; i < 20000; ++i)
        dropped[Commonfun::RandomKeyByWeight({{7, 1}, {8, -5}, {9, 3}})] += 1.0 / 20000;
    // The negative weight is left out of the total as well as out of the choice: the others still
    // share 1 + 3, so key 7 keeps 0.25.
    EXPECT_EQ(dropped.count(8), 0u);
    EXPECT_NEAR(dropped[7], 0.25, 0.015);
    EXPECT_NEAR(dropped[9], 0.75, 0.015);

    // A weight of 0 comes out of the older class only as the fallback of a draw of exactly 1.
    const Dictionary<int, int> zeroFirst{{1, 0}, {2, 5}};
    for (int i = 0; i < 300; ++i) {
        // Copied afresh in every round, because the two calls below draw from the shared generator
        // while the copy predicts just the first of them.
        engine::RandomGenerator predictor = Predictor();
        const float r = predictor.Range(0.f, 1.f);
        EXPECT_EQ(CommonFunction::RandomKeyByWeight(zeroFirst), r == 1.f ? 1 : 2);
        EXPECT_EQ(Commonfun::RandomKeyByWeight(zeroFirst), 2);
    }
    engine::Random::InitState(kSeedFirstDrawOne);
    EXPECT_EQ(CommonFunction::RandomKeyByWeight(zeroFirst), 1);
    // Seeded again because the call above has used up the special draw. On the same draw of 1 the
    // older class falls back to the first key, while the newer one keeps to a key with a positive
    // weight.
    engine::Random::InitState(kSeedFirstDrawOne);
    EXPECT_EQ(Commonfun::RandomKeyByWeight(zeroFirst), 2);

    EXPECT_EQ(CommonFunction::RandomKeyByWeight({{4, 0}, {5, 0}}), 4);  // all 0: the first key
    EXPECT_FALSE(Logged("RandomKeyByWeight"));
    // With no positive weight left, the newer class returns the default key 0, which is not in the
    // map, and logs it; the older one returned the first key silently.
    EXPECT_EQ(Commonfun::RandomKeyByWeight({{4, 0}, {5, -1}}), 0);
    EXPECT_TRUE(Logged("RandomKeyByWeight"));
    // Cleared so that the last check can be met by the older class's own message and not by the
    // one just logged.
    ClearLog();
    EXPECT_EQ(CommonFunction::RandomKeyByWeight({}), 0);
    EXPECT_TRUE(Logged("RandomKeyByWeight"));
}

}  // namespace
