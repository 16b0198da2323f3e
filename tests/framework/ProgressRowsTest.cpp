/*
 * Checks the helpers that turn a progress value or an index into row states, band numbers, weight
 * tables and signed offsets, and the flag lists that remember names. Cases sit mainly in tables:
 * an input goes through one helper and the result is compared, so the expected columns define the
 * rounding and edge rules. Tests that create engine objects or search the captured log run on an
 * engine fixture; pure arithmetic uses plain tests. Calls are spread over CommonFunction and
 * Commonfun, so both names have to keep the same behaviour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "framework/CommonFunction.h"
#include "framework/Commonfun.h"
#include "tests/framework/UtilityResourcesFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

class ProgressRows : public testing_support::EngineFixture {
  protected:
    // Cells are named by position, cell0 up to n - 1, and come back in display order, which is the
    // order the progress helpers fill them in.
    CommonFunction::ObjectRow MakeRow(int n) {
        CommonFunction::ObjectRow row;
        for (int i = 0; i < n; ++i)
            row.emplace_back(GameObject::Create("cell" + std::to_string(i)));
        return row;
    }
    // One character per slot: '1' active, '0' inactive, '-' for an entry that tests as empty. A
    // destroyed object counts as empty too, although its slot was never set to null.
    static std::string Pattern(const CommonFunction::ObjectRow& row) {
        std::string out;
        for (const auto& go : row) out += !go ? '-' : go->activeSelf() ? '1' : '0';
        return out;
    }
};

TEST_F(ProgressRows, RowsFollowProgressAndIndex) {
    struct Case {
        int mode;  // 0 SetObjcetProgress, 1 SetObjcetProgress2, 2 SetObjcetProgressIndex
        float value;
        const char* pattern;
    };
    // With four cells, mode 0 lights cell i once (i + 1) / 4 is reached: 0.99 gives 3.96 cells, so
    // three light up. Mode 1 is the reverse and lights cell i while i / 4 is not below the value,
    // so 0.01 already turns off the first cell. Values outside 0 to 1 behave like the nearest end.
    const Case cases[] = {
        {0, 0.5f, "1100"}, {0, 0.24f, "0000"}, {0, 0.25f, "1000"}, {0, 7.f, "1111"},
        {0, 1.f, "1111"},  {0, -3.f, "0000"},  {0, 0.99f, "1110"}, {1, 0.5f, "0011"},
        {1, 0.f, "1111"},  {1, 1.f, "0000"},   {1, 0.01f, "0111"}, {1, -2.f, "1111"},
        {2, 2.f, "1100"},  {2, 0.f, "0000"},   {2, 9.f, "1111"},   {2, -1.f, "0000"},
    };
    for (const Case& c : cases) {
        CommonFunction::ObjectRow row = MakeRow(4);
        for (auto& go : row) go->SetActive(c.mode != 1);  // start opposite to most results
        if (c.mode == 0) CommonFunction::SetObjcetProgress(row, c.value);
        if (c.mode == 1) Commonfun::SetObjcetProgress2(row, c.value);
        if (c.mode == 2) CommonFunction::SetObjcetProgressIndex(row, static_cast<int>(c.value));
        EXPECT_EQ(Pattern(row), c.pattern) << "mode " << c.mode << " value " << c.value;
    }
}

TEST_F(ProgressRows, RowsSkipMissingEntriesAndMissingRows) {
    CommonFunction::ObjectRow row = MakeRow(3);
    // The null goes in at slot 1 and shifts the rest, so slot 2 now holds cell1, which is
    // destroyed next. The row then has both kinds of gap side by side.
    row.insert(row.begin() + 1, nullptr);
    engine::Object::DestroyImmediate(row[2].get());
    CommonFunction::SetObjcetProgress(row, 1.f);
    EXPECT_EQ(Pattern(row), "1--1");
    // A null row pointer has to be accepted as "nothing to do"; the casts select the pointer
    // overload.
    CommonFunction::SetObjcetProgress(static_cast<const CommonFunction::ObjectRow*>(nullptr), 1.f);
    Commonfun::SetObjcetProgressIndex(static_cast<const CommonFunction::ObjectRow*>(nullptr), 2);
    CommonFunction::SetObjcetProgressIndex(&row, 0);
    EXPECT_EQ(Pattern(row), "0--0");
}

TEST(ProgressBands, CountDistribute) {
    struct Case {
        int count;
        std::vector<float> expected;
    };
    // Thresholds are i / (count - 1), so 5 gives steps of 0.25. A count of 1 would divide by zero;
    // it and anything lower give the single threshold 0.
    const Case cases[] = {
        {3, {0.f, 0.5f, 1.f}},
        {5, {0.f, 0.25f, 0.5f, 0.75f, 1.f}},
        {2, {0.f, 1.f}},
        {1, {0.f}},
        {0, {0.f}},
        {-4, {0.f}},
    };
    for (const Case& c : cases) EXPECT_EQ(CommonFunction::CountDistribute(c.count), c.expected);
}

TEST(ProgressBands, BandsAndCrossings) {
    struct Case {
        float progress;
        int count;
        int band;
    };
    // The band is the index of the last threshold that progress has reached. For 3 bands these are
    // 0, 0.5 and 1, so 0.49 is band 0 and 0.5 is band 1. Below 0 there is no band, hence -1, and a
    // count of 0 also gives -1 even though CountDistribute(0) returns one threshold.
    const Case cases[] = {
        {-0.1f, 3, -1}, {0.f, 3, 0},  {0.49f, 3, 0},  {0.5f, 3, 1},  {0.99f, 3, 1}, {1.f, 3, 2},
        {5.f, 3, 2},    {0.5f, 1, 0}, {-0.1f, 1, -1}, {0.3f, 0, -1}, {0.2f, 5, 0},  {0.75f, 5, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonFunction::IsProgressDistribute(c.progress, c.count), c.band)
            << c.progress << " in " << c.count;

    // 0.4 lies in band 0 and 0.6 in band 1. The plain check reports a crossing in either
    // direction, the Inc variant just a rising one; 0.1 to 0.4 stays inside band 0.
    EXPECT_TRUE(CommonFunction::IsProgressDifferent(0.4f, 0.6f, 3));
    EXPECT_TRUE(CommonFunction::IsProgressDifferent(0.6f, 0.4f, 3));
    EXPECT_FALSE(CommonFunction::IsProgressDifferent(0.1f, 0.4f, 3));
    EXPECT_TRUE(Commonfun::IsProgressDifferentInc(0.4f, 0.6f, 3));
    EXPECT_FALSE(Commonfun::IsProgressDifferentInc(0.6f, 0.4f, 3));
    EXPECT_FALSE(Commonfun::IsProgressDifferentInc(0.1f, 0.4f, 3));
}

TEST(FlagLists, MissingListsAreCreatedOnWrite) {
    CommonFunction::FlagList list;
    // Asking about a flag must leave a missing list missing; the writing calls below are what
    // create it.
    EXPECT_FALSE(CommonFunction::IsListFlag("a", list));
    EXPECT_FALSE(list.has_value());

    // IsSetListFlag is test-and-set: it returns whether the flag was there before the call and
    // adds it if not, so the first call is false and the second true.
    EXPECT_FALSE(CommonFunction::IsSetListFlag("a", list));
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(Commonfun::IsSetListFlag("a", list));
    EXPECT_EQ(*list, std::vector<std::string>{"a"});

    CommonFunction::FlagList other;
    Commonfun::SetListFlag("b", other);
    // Setting the same flag twice keeps one entry, and new flags go to the end.
    CommonFunction::SetListFlag("b", other);
    CommonFunction::SetListFlag("c", other);
    EXPECT_EQ(*other, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(CommonFunction::IsListFlag("c", other));
    EXPECT_FALSE(CommonFunction::IsListFlag("d", other));

    std::vector<std::string> plain{"x"};
    EXPECT_TRUE(CommonFunction::IsSetListFlag("x", plain));
    EXPECT_FALSE(CommonFunction::IsSetListFlag("y", plain));
    EXPECT_EQ(plain, (std::vector<std::string>{"x", "y"}));
}

TEST(ProgressTables, ListIntToProgress) {
    // Each entry is the running sum over the total: with a total of 4, the sums 1, 2 and 4 become
    // 0.25, 0.5 and 1.
    EXPECT_EQ(CommonFunction::ListIntToProgress({1, 1, 2}), (std::vector<float>{0.25f, 0.5f, 1.f}));
    EXPECT_EQ(CommonFunction::ListIntToProgress({5}), std::vector<float>{1.f});
    EXPECT_TRUE(CommonFunction::ListIntToProgress({}).empty());
    // Large weights add up without wrapping around.
    EXPECT_EQ(CommonFunction::ListIntToProgress({2000000000, 2000000000}),
              (std::vector<float>{0.5f, 1.f}));
    // A total of zero makes each entry 0 / 0. NaN is unequal to itself, so the entries are tested
    // with isnan instead of being compared as a list.
    const std::vector<float> zero = Commonfun::ListIntToProgress({0, 0});
    ASSERT_EQ(zero.size(), 2u);
    EXPECT_TRUE(std::isnan(zero[0]));
    EXPECT_TRUE(std::isnan(zero[1]));
}

// Has its own name because googletest does not let TEST and TEST_F share one suite name.
class ProgressTablesLogged : public testing_support::EngineFixture {};

TEST_F(ProgressTablesLogged, GetProgressByList) {
    struct Case {
        std::vector<int> list;
        int value;
        float expected;
    };
    // Entries are evenly spaced marks from 0 to 1, with linear interpolation between neighbours.
    // For {10, 20, 30} each gap is worth 0.5, so 25 gives 0.5 + 0.25 = 0.75. Below the first mark
    // the line is extended, so 5 gives -0.25, while values past the last mark stop at 1. A single
    // mark is simply reached or not.
    const Case cases[] = {
        {{10, 20, 30}, 5, -0.25f},
        {{10, 20, 30}, 10, 0.f},
        {{10, 20, 30}, 15, 0.25f},
        {{10, 20, 30}, 25, 0.75f},
        {{10, 20, 30}, 30, 1.f},
        {{10, 20, 30}, 99, 1.f},
        {{10}, 5, 0.f},
        {{10}, 10, 1.f},
        {{0, 100}, 33, 0.33f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CommonFunction::GetProgressByList(c.list, c.value), c.expected)
            << "value " << c.value;
    // Has to come before the empty list, which is the case that writes the log line.
    EXPECT_FALSE(Logged("GetProgressByList"));
    EXPECT_EQ(Commonfun::GetProgressByList({}, 3), 0.f);
    EXPECT_TRUE(Logged("GetProgressByList"));
}

TEST_F(ProgressTablesLogged, SplitListInt) {
    using Lists = std::vector<std::vector<int>>;
    // Items are dealt out in turn, item i going to list i % 3, so the earlier lists take the
    // surplus.
    EXPECT_EQ(CommonFunction::SplitListInt({1, 2, 3, 4, 5, 6, 7}, 3),
              (Lists{{1, 4, 7}, {2, 5}, {3, 6}}));
    EXPECT_EQ(CommonFunction::SplitListInt({}, 2), (Lists{{}, {}}));
    EXPECT_EQ(CommonFunction::SplitListInt({4, 5}, 1), (Lists{{4, 5}}));
    // Zero lists for zero items is silent; zero lists for real items, as below, also returns
    // nothing but is logged.
    EXPECT_TRUE(CommonFunction::SplitListInt({}, 0).empty());
    EXPECT_FALSE(Logged("SplitListInt"));
    EXPECT_TRUE(Commonfun::SplitListInt({1, 2}, 0).empty());
    EXPECT_TRUE(Logged("SplitListInt"));
}

TEST(ProgressTables, AcrossStepAndChangeLists) {
    const Dictionary<int, int> steps{{2, 5}, {3, 7}, {9, 1}};
    // Adds the steps whose key is above the first argument and up to and including the second: 1
    // to 3 takes 5 + 7, while 2 to 3 leaves out key 2. A reversed or empty range gives 0.
    EXPECT_EQ(CommonFunction::AcrossStep(1, 3, steps), 12);
    EXPECT_EQ(CommonFunction::AcrossStep(2, 3, steps), 7);
    EXPECT_EQ(CommonFunction::AcrossStep(3, 3, steps), 0);
    EXPECT_EQ(CommonFunction::AcrossStep(5, 1, steps), 0);
    EXPECT_EQ(CommonFunction::AcrossStep(-2000000000, 2000000000, steps), 13);

    struct Case {
        std::vector<int> list;
        int length;
        std::vector<int> expected;
    };
    // Position i takes the first entry that is not below i, and positions past the last entry
    // repeat it. In {2, 5, 9}, positions 0 to 2 give 2, 3 to 5 give 5 and 6 to 7 give 9. The
    // length therefore cuts the result instead of spreading the entries over it.
    const Case cases[] = {
        {{2, 5, 9}, 8, {2, 2, 2, 5, 5, 5, 9, 9}},
        {{2, 5, 9}, 3, {2, 2, 2}},
        {{1, 2}, 5, {1, 1, 2, 2, 2}},
        {{0}, 3, {0, 0, 0}},
        {{}, 4, {}},
        {{3}, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CommonFunction::ChangeList(c.list, c.length), c.expected);

    const Dictionary<int, int> dic{{5, 2}, {9, 4}};
    // Each pair yields key - value, here 5 - 2 and 9 - 4, and the last result pads up to the
    // length. The length is a minimum: asking for 1 still returns both.
    EXPECT_EQ(CommonFunction::ChangeList2(dic, 4), (std::vector<int>{3, 5, 5, 5}));
    EXPECT_EQ(CommonFunction::ChangeList2(dic, 1), (std::vector<int>{3, 5}));
    EXPECT_EQ(Commonfun::ChangeList2({}, 3), (std::vector<int>{0, 0, 0}));
    // Insertion order, not key order.
    EXPECT_EQ(CommonFunction::ChangeList2({{9, 4}, {5, 2}}, 3), (std::vector<int>{5, 3, 3}));

    // ChangeList3 also adds the dic2 steps lying after the previous key and up to the current one:
    // 3 + (1 + 1) = 5, then 5 + (10 + 100) = 115.
    const Dictionary<int, int> dic2{{3, 1}, {4, 1}, {6, 10}, {9, 100}};
    // The padding repeats the last key - value without its added steps.
    EXPECT_EQ(CommonFunction::ChangeList3(dic, dic2, 4), (std::vector<int>{5, 115, 5, 5}));
    EXPECT_EQ(Commonfun::ChangeList3({}, dic2, 2), (std::vector<int>{0, 0}));
}

TEST(ProgressTables, ReMoveListTips) {
    // A value is dropped when it lies closer than the tolerance to a listed point. The comparison
    // is strict, so 1 and 3 survive at distance 1 from 2, and a tolerance of 0 removes nothing,
    // not even an equal value.
    EXPECT_EQ(CommonFunction::ReMoveListTips({1.f, 2.f, 3.f, 4.5f}, {2.f}, 1.f),
              (std::vector<float>{1.f, 3.f, 4.5f}));
    EXPECT_EQ(CommonFunction::ReMoveListTips({1.f, 2.f, 3.f}, {2.f}, 0.f),
              (std::vector<float>{1.f, 2.f, 3.f}));
    EXPECT_EQ(Commonfun::ReMoveListTips({1.f, 5.f, 9.f}, {0.5f, 9.2f}, 1.f),
              (std::vector<float>{5.f}));
    EXPECT_TRUE(CommonFunction::ReMoveListTips({}, {1.f}, 3.f).empty());
}

TEST(ProgressIndices, JumpAndCentredIndices) {
    EXPECT_EQ(Commonfun::JumpIndex({0.f, 5.f, 5.5f}, 5.2f), 1);
    // No entry within reach gives 0, which callers cannot tell from a match at index 0.
    EXPECT_EQ(Commonfun::JumpIndex({0.f, 5.f}, 2.5f), 0);
    EXPECT_EQ(Commonfun::JumpIndex({3.f, 7.f}, 6.f), 0);  // a difference of exactly 1 is not less
    EXPECT_EQ(Commonfun::JumpIndex({}, 1.f), 0);

    // Fans out from the centre: odd i gives (i + 1) / 2 and even i gives -i / 2.
    const int expected[] = {0, 1, -1, 2, -2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Commonfun::ChangeIndex(i), expected[i]) << i;
    // With true the same sequence is shifted by half a step, down in ChangeIndex2 and up in
    // ChangeIndex3; with false it is unchanged.
    EXPECT_FLOAT_EQ(Commonfun::ChangeIndex2(0, true), -0.5f);
    EXPECT_FLOAT_EQ(Commonfun::ChangeIndex2(3, false), 2.f);
    EXPECT_FLOAT_EQ(Commonfun::ChangeIndex3(1, true), 1.5f);
    EXPECT_FLOAT_EQ(Commonfun::ChangeIndex3(2, false), -1.f);
}

TEST(ProgressIndices, PercentDes) {
    struct Case {
        int curr, max;
        const char* text;
    };
    // The percentage is cut towards zero, so 66.67 shows 66 and -33.3 shows -33. Reaching or
    // passing the maximum gives 100%, and a maximum of 0 must not be divided by.
    const Case cases[] = {
        {5, 5, "100%"}, {7, 5, "100%"}, {0, 5, "0%"},    {1, 3, "33%"},
        {2, 3, "66%"},  {-1, 0, "0%"},  {-1, 3, "-33%"},
    };
    for (const Case& c : cases) EXPECT_EQ(Commonfun::PercentDes(c.curr, c.max), c.text);
}

class SpriteRows : public utility_testing::UtilityResourcesFixture {};

TEST_F(SpriteRows, SpritesFollowTheIndex) {
    std::vector<Ref<engine::Image>> images;
    for (int i = 0; i < 4; ++i)
        images.emplace_back(
            GameObject::Create("img", nullptr, true)->AddComponent<engine::Image>());
    // The gap at slot 2 moves the last two images to slots 3 and 4, which is why the checks below
    // skip index 2.
    images.insert(images.begin() + 2, nullptr);
    Commonfun::SetSpriteProgressIndex(images, "row_on", "row_off", 2);
    EXPECT_EQ(images[0]->sprite, onSprite);
    EXPECT_EQ(images[1]->sprite, onSprite);
    EXPECT_EQ(images[3]->sprite, offSprite);
    EXPECT_EQ(images[4]->sprite, offSprite);
    Commonfun::SetSpriteProgressIndex(images, "row_on", "row_off", 0);
    EXPECT_EQ(images[0]->sprite, offSprite);
}

}  // namespace
