// The ladder progress: restored from the stored index list, counted up by withdrawals and
// refreshed from the server's "step_status" answer.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/Storage.h"
#include "sdk/core/StepStateData.h"
#include "tests/sdk/core/SdkStateFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using StepMap = std::map<std::string, int>;
using StorageMgr::Storage;
using vantrel::StepStateData;

// Both readers use fallbacks that the tests never expect as stored values, so a key that was not
// written can be told from an empty text, an index of 0 or the starting index -1.
class StepStateDataTest : public sdk_test::SdkStateFixture {
  protected:
    static std::string Stored() { return Storage::getString(StepStateData::kStepMapKey, "<none>"); }
    static int StoredIndex() { return Storage::getInt(StepStateData::RED_TX_INDEX, -100); }
};

// The constructor splits the stored text at the commas, drops empty pieces and merges repeats.
// Counts are not part of the text, so each restored tier starts at 1: "1,2,2," gives "1" and "2"
// once each.
TEST_F(StepStateDataTest, RestoresTheStoredIndexesAtCountOne) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        StepMap expected;
    };
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, {}},
        {"empty text", "", {}},
        {"repeats and an empty piece", "1,2,2,", {{"1", 1}, {"2", 1}}},
        {"leading and double commas", ",0,,3", {{"0", 1}, {"3", 1}}},
        // The text is taken as it is; tiers are only looked up by key.
        {"a piece that is no number", "x,7", {{"7", 1}, {"x", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives a case. Removing the key first keeps "nothing stored" distinct from
        // an empty text.
        Storage::removeStorage(StepStateData::kStepMapKey);
        if (c.stored) Storage::setString(StepStateData::kStepMapKey, *c.stored);
        StepStateData data;
        EXPECT_EQ(data.stepMap, c.expected);
        EXPECT_EQ(data.CurrentIndex, -1);
        EXPECT_EQ(data.SurpriseCount, 0);
        EXPECT_EQ(data.GetSurpriseLastTime, 0);
        // Restoring never writes.
        EXPECT_EQ(Stored(), c.stored.value_or("<none>"));
    }
}

// Tier "4" with its count of 6 lives in the map only until the refill, which drops what is in
// memory and takes the stored "2" at count 1.
TEST_F(StepStateDataTest, FillNativeDataStartsOverFromTheStore) {
    StepStateData data;
    data.AddStep("4", 6);
    Storage::setString(StepStateData::kStepMapKey, "2");
    data.fillNativeData();
    EXPECT_EQ(data.stepMap, (StepMap{{"2", 1}}));
}

// AddStep returns the new count and accepts the index as a number or as text. For tier 5 the
// counts run 1, 2, then 7 as given, then 8.
TEST_F(StepStateDataTest, AddStepCountsAndStoresEachIndexOnce) {
    StepStateData data;
    EXPECT_EQ(data.AddStep(5, 0), 1);
    EXPECT_EQ(data.AddStep(5, 0), 2);
    EXPECT_EQ(Stored(), "5");
    // A value replaces the count; 0 counts up by one.
    EXPECT_EQ(data.AddStep("5", 7), 7);
    EXPECT_EQ(data.AddStep("5", 0), 8);
    EXPECT_EQ(data.AddStep("12", 0), 1);
    EXPECT_EQ(data.AddStep(1, 0), 1);
    EXPECT_EQ(data.stepMap, (StepMap{{"1", 1}, {"12", 1}, {"5", 8}}));
    // The text keeps the order of first use, while the map is sorted as text, so "12" stands
    // before "5" there.
    EXPECT_EQ(Stored(), "5,12,1");

    // "1" already stands in the text, "2" does not: a prefix is no match.
    Storage::setString(StepStateData::kStepMapKey, "12,1");
    data.AddStep("2", 0);
    data.AddStep("1", 0);
    EXPECT_EQ(Stored(), "12,1,2");

    // A new instance restores the same tiers.
    StepStateData again;
    EXPECT_EQ(again.stepMap, (StepMap{{"1", 1}, {"12", 1}, {"2", 1}}));
}

// Member "0" is the surprise box: its c becomes the count and its t the last time. The highest
// index, here 3, becomes CurrentIndex and is stored too. Tier "3" was restored at 1 and stays 1,
// since a given c replaces the count.
TEST_F(StepStateDataTest, ServerAnswerFillsCountsSurpriseBoxAndHighestIndex) {
    Storage::setString(StepStateData::kStepMapKey, "3");
    StepStateData data;
    const Json answer = {
        {"result", 0}, {"0", {{"c", 2}, {"t", 1700000100}}}, {"3", {{"c", 1}, {"t", 1700000200}}}};
    ASSERT_TRUE(data.updateRemoteData(answer));
    EXPECT_EQ(data.SurpriseCount, 2);
    EXPECT_EQ(data.GetSurpriseLastTime, 1700000100);
    EXPECT_EQ(data.CurrentIndex, 3);
    EXPECT_EQ(StoredIndex(), 3);
    EXPECT_EQ(data.stepMap, (StepMap{{"0", 2}, {"3", 1}}));
    EXPECT_EQ(Stored(), "3,0");
    EXPECT_TRUE(Logged("[step_state 回应:]"));

    // The same answer again: nothing new is stored.
    ASSERT_TRUE(data.updateRemoteData(answer));
    EXPECT_EQ(Stored(), "3,0");
    EXPECT_EQ(data.stepMap, (StepMap{{"0", 2}, {"3", 1}}));
}

TEST_F(StepStateDataTest, AnswerMembersByCase) {
    struct Case {
        const char* name;
        // An ordered JSON type, so members are read as written here. The case that stops halfway
        // depends on this.
        Json answer;
        bool ok;
        StepMap map;
        int currentIndex;
        int storedIndex;  // -100: not written
        int surpriseCount;
    };
    // When a member is no object, the steps before it have already taken effect: "2" is in the map
    // and CurrentIndex is 2. The index is not stored, though, and "5" is never read.
    const std::vector<Case> cases = {
        {"only the result", {{"result", 0}}, true, {}, -1, -100, 0},
        {"a missing count counts up by one",
         {{"result", 0}, {"2", {{"t", 5}}}},
         true,
         {{"2", 1}},
         2,
         2,
         0},
        {"the highest index wins, whatever the order",
         {{"result", 0}, {"6", {{"c", 1}}}, {"2", {{"c", 3}}}},
         true,
         {{"2", 3}, {"6", 1}},
         6,
         6,
         0},
        // A name that is no number reads as the surprise box.
        {"a name that is no number",
         {{"result", 0}, {"box", {{"c", 4}, {"t", 8}}}},
         true,
         {{"box", 4}},
         0,
         0,
         4},
        {"a number member stops the update",
         {{"result", 0},
          {"2", {{"c", 4}, {"t", 9}}},
          {"servertime", 1700000000},
          {"5", {{"c", 1}}}},
         false,
         {{"2", 4}},
         2,
         -100,
         0},
        {"the answer is no object", Json::array({1, 2}), false, {}, -1, -100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the constructor, which would restore the tiers of the previous case.
        Storage::removeAll();
        StepStateData data;
        std::string error;
        EXPECT_EQ(data.updateRemoteData(c.answer, &error), c.ok);
        // The error text is filled exactly when the update fails.
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(data.stepMap, c.map);
        EXPECT_EQ(data.CurrentIndex, c.currentIndex);
        EXPECT_EQ(StoredIndex(), c.storedIndex);
        EXPECT_EQ(data.SurpriseCount, c.surpriseCount);
    }
}

// The second answer only names tier 1, which is below 4, so neither the field nor the stored index
// goes back.
TEST_F(StepStateDataTest, CurrentIndexOnlyGrowsWithinOneInstance) {
    StepStateData data;
    ASSERT_TRUE(data.updateRemoteData(Json{{"result", 0}, {"4", {{"c", 1}}}}));
    ASSERT_TRUE(data.updateRemoteData(Json{{"result", 0}, {"1", {{"c", 1}}}}));
    EXPECT_EQ(data.CurrentIndex, 4);
    EXPECT_EQ(StoredIndex(), 4);
}

}  // namespace
