/*
 * Checks how JSON members are copied into C++ fields through a table that maps names to members,
 * using a small record and then the real ConfigModel. A fill walks the members in document order,
 * looks each name up in the table and then sets the field, skips the member, or stops with an
 * error report. The fixture reads those reports back from the analytics events, so most outcomes
 * are judged by the field values together with the last event. Single fields can also be read and
 * written by name, with the same checks on their kind.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sdk/core/ConfigModel.h"
#include "sdk/core/FieldTable.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/YMEventID.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::FieldTable;
using vantrel::RuntimeData;
using Json = RuntimeData::Json;

// A record with one field of every kind, and two static fields.
struct Record {
    // The starting values differ from 0 and from empty, so a field that was left alone can be told
    // from one that was filled with a default.
    int Count = -1;
    std::string Name = "unset";
    std::vector<int> Ids{-1};
    std::vector<std::string> Tips{"unset"};
    Json Items;
    Json Extra;

    // Static fields are shared by all records and outlive a test, which is why SetUp puts these
    // same values back.
    static inline int s_Level = -1;
    static inline std::string s_Title = "unset";

    // The table is built once, on the first call, and shared afterwards. Its names are what JSON
    // members are matched against. Items and Extra have the same C++ type, so JsonArray and
    // JsonObject have to state which kind of value each accepts.
    static const FieldTable& Fields() {
        static const FieldTable table = FieldTable()
                                            .Field("Count", &Record::Count)
                                            .Field("Name", &Record::Name)
                                            .Field("Ids", &Record::Ids)
                                            .Field("Tips", &Record::Tips)
                                            .JsonArray("Items", &Record::Items)
                                            .JsonObject("Extra", &Record::Extra)
                                            .Field("s_Level", &Record::s_Level)
                                            .Field("s_Title", &Record::s_Title);
        return table;
    }
};

class RuntimeDataTest : public sdk_test::SdkCoreFixture {
  protected:
    void SetUp() override {
        SdkCoreFixture::SetUp();
        Record::s_Level = -1;
        Record::s_Title = "unset";
    }
    static void Fill(Record* r, const char* json) {
        RuntimeData::ParseDataInsertToObj<Record>(r, Json::parse(json));
    }
    // The last error report was 10000 with this message.
    bool Reported(const std::string& msg) const {
        // Looks at the newest event alone, so it must be called before another event is written.
        // The empty check comes first because back() on an empty list is undefined.
        const auto events = Events();
        return !events.empty() && events.back()["event"] == "pb_comm_err" &&
               events.back()["attributes"]["ErrMsg"] == "Code:10000|Msg:" + msg;
    }
    // Holds just as long as the test has written no event at all, so it has to be asked before an
    // error is provoked on purpose.
    bool NothingReported() const { return Events().empty(); }
};

TEST_F(RuntimeDataTest, MembersFillFieldsOfTheSameNameByJsonType) {
    Record r;
    // Tips opens with a text, so the whole array is taken as text: 1 becomes "1" and the object
    // becomes its compact dump. Items may mix an object and a number. Names are matched with their
    // case, so "name" does not overwrite Name.
    Fill(&r, R"({"Name": "x", "Count": 5, "Ids": [5, 6, -7], "Tips": ["a", 1, {"k": 2}],
                 "Items": [{"id": 1}, 2], "Unknown": 3, "name": "case matters"})");
    EXPECT_EQ(r.Name, "x");
    EXPECT_EQ(r.Count, 5);
    EXPECT_EQ(r.Ids, (std::vector<int>{5, 6, -7}));
    EXPECT_EQ(r.Tips, (std::vector<std::string>{"a", "1", R"({"k":2})"}));
    EXPECT_EQ(r.Items, Json::parse(R"([{"id": 1}, 2])"));
    EXPECT_TRUE(NothingReported());
}

// Skipping is silent and differs from failing. An empty array does not clear the field, 1.0 counts
// as a fraction although it is whole, and an object is passed over even for Extra, a JSON object
// field that InsertDataToObj can set.
TEST_F(RuntimeDataTest, SkippedMembersLeaveTheirFieldsAsTheyWere) {
    const char* cases[] = {
        R"({"Ids": [], "Tips": []})",                       // empty arrays
        R"({"Count": 2.5, "Name": 1.0})",                   // fractions
        R"({"Count": true, "Name": false})",                // booleans
        R"({"Count": null, "Name": null, "Extra": null})",  // null
        R"({"Name": {"a": 1}, "Extra": {"a": 1}})",         // objects
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        Record r;
        Fill(&r, json);
        EXPECT_EQ(r.Count, -1);
        EXPECT_EQ(r.Name, "unset");
        EXPECT_EQ(r.Ids, std::vector<int>{-1});
        EXPECT_EQ(r.Tips, std::vector<std::string>{"unset"});
        EXPECT_TRUE(r.Extra.is_null());
        EXPECT_TRUE(NothingReported());
    }
}

// A member that does not suit its field ends the fill: members before it stay set.
TEST_F(RuntimeDataTest, BadValueStopsTheFillWithCatchAndKeepsEarlierFields) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each case has a good Name first, then the bad member, then one that must not be reached. The
    // number 4294967296 is 2 to the power of 32 and would become 0 if cut to 32 bits, so it has to
    // be refused by range. Element positions in the messages start at 0: in [1, "2"] the bad one
    // is element 1.
    const Case cases[] = {
        {R"({"Name": "x", "Count": "5", "Tips": ["late"]})",
         "Catch:text value does not suit the int field Count"},
        {R"({"Name": "x", "Count": 4294967296, "Tips": ["late"]})",
         "Catch:Count = 4294967296 is outside the int range"},
        {R"({"Name": "x", "Ids": [1, "2"], "Tips": ["late"]})",
         "Catch:element 1 of Ids (\"2\") is not an int"},
        {R"({"Name": "x", "Ids": [1, 2.5], "Tips": ["late"]})",
         "Catch:element 1 of Ids (2.5) is not an int"},
        {R"({"Name": "x", "Tips": [1, 2], "Count": 9})",
         "Catch:int array value does not suit the text array field Tips"},
        {R"({"Name": "x", "Items": ["a"], "Count": 9})",
         "Catch:text array value does not suit the JSON array field Items"},
        {R"({"Name": "x", "Count": 7, "Ids": "1,2", "Tips": ["late"]})",
         "Catch:text value does not suit the int array field Ids"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Events pile up over the cases, so the single new report is found by the growth of the
        // list.
        const size_t before = Events().size();
        Record r;
        Fill(&r, c.json);
        EXPECT_EQ(Events().size(), before + 1);  // one report, then the fill ends
        EXPECT_TRUE(Reported(c.reason));
        EXPECT_EQ(r.Name, "x");                                // set before the failure
        EXPECT_EQ(r.Tips, std::vector<std::string>{"unset"});  // after it: never reached
        // The 9 stands behind the bad member in two cases and must not arrive. The last case sets
        // Count to 7 before its failure, so a check for -1 would not fit all of them.
        EXPECT_NE(r.Count, 9);
    }
}

// A null value has a message of its own, without the "Catch:" prefix, while any other non-object
// is named by its JSON type. Neither touches the record.
TEST_F(RuntimeDataTest, MissingOrNonObjectDataIsReported) {
    Record r;
    RuntimeData::ParseDataInsertToObj<Record>(&r, Json());
    EXPECT_TRUE(Reported("Data Is Null!"));
    RuntimeData::ParseDataInsertToObj<Record>(&r, Json::parse("[1, 2]"));
    EXPECT_TRUE(Reported("Catch:data is not an object but array"));
    EXPECT_EQ(r.Count, -1);
}

// Static fields belong to no instance, so a null target is enough to fill and read them. With an
// instance field in the same data the fill stops there: s_Level comes first and keeps its 4, then
// Count is reported. Reading Count without a target gives nullopt.
TEST_F(RuntimeDataTest, StaticFieldsTakeNoTarget) {
    RuntimeData::ParseDataInsertToObj<Record>(nullptr,
                                              Json::parse(R"({"s_Level": 3, "s_Title": "t"})"));
    EXPECT_EQ(Record::s_Level, 3);
    EXPECT_EQ(Record::s_Title, "t");
    EXPECT_EQ(RuntimeData::GetDataToObj<Record>(nullptr, "s_Level"), FieldTable::Value(3));

    // An instance field without a target cannot be filled.
    RuntimeData::ParseDataInsertToObj<Record>(nullptr,
                                              Json::parse(R"({"s_Level": 4, "Count": 1})"));
    EXPECT_TRUE(Reported("Catch:no target object for the field Count"));
    EXPECT_EQ(Record::s_Level, 4);
    EXPECT_EQ(RuntimeData::GetDataToObj<Record>(nullptr, "Count"), std::nullopt);
}

TEST_F(RuntimeDataTest, GetAndInsertSingleFieldsByName) {
    Record r;
    RuntimeData::InsertDataToObj<Record>(&r, "Name", std::string("n"));
    RuntimeData::InsertDataToObj<Record>(&r, "Extra", Json::parse(R"({"a": 1})"));
    // An unknown name is ignored without a report, and reading it back gives nullopt, so a
    // misspelt name is noticed through the missing value alone.
    RuntimeData::InsertDataToObj<Record>(&r, "Nothing", 5);  // no such field: nothing
    EXPECT_EQ(RuntimeData::GetDataToObj<Record>(&r, "Name"), FieldTable::Value(std::string("n")));
    EXPECT_EQ(RuntimeData::GetDataToObj<Record>(&r, "Extra"),
              FieldTable::Value(Json::parse(R"({"a": 1})")));
    EXPECT_EQ(RuntimeData::GetDataToObj<Record>(&r, "Nothing"), std::nullopt);
    EXPECT_EQ(RuntimeData::GetDataToObj<Record>(&r, "name"), std::nullopt);
    EXPECT_TRUE(NothingReported());

    // A value of the wrong kind changes nothing and is reported.
    RuntimeData::InsertDataToObj<Record>(&r, "Count", std::string("5"));
    EXPECT_TRUE(Reported("Catch:text value does not suit the int field Count"));
    // Extra is registered as a JSON object, so an array is refused although both have the same C++
    // type, and the object stored before stays.
    RuntimeData::InsertDataToObj<Record>(&r, "Extra", Json::parse("[1]"));
    EXPECT_TRUE(Reported("Catch:JSON array value does not suit the JSON object field Extra"));
    EXPECT_EQ(r.Count, -1);
    EXPECT_EQ(r.Extra, Json::parse(R"({"a": 1})"));
}

// Takes a model through its life: the constructor fills the fields from the configuration,
// ClearOne sets single fields back to 0 or empty, and ResetConfig swaps the configuration.
TEST_F(RuntimeDataTest, ConfigModelFillsFromTheConfiguration) {
    const Json config = Json::parse(R"({
        "AppId": "app", "UserGroupId": 3, "IsOpenRedBag": 1, "TxFailTips": ["t1", "t2"],
        "DailyVideoClickLimit": [3, 5], "PushGamesNew": [{"AppId": "x"}], "sb": "s",
        "NotAKey": 1, "debug_switch": true})");
    vantrel::ConfigModel model(config);
    EXPECT_TRUE(Logged("解析[ConfigModel]成功!"));
    EXPECT_EQ(model.config(), config);
    EXPECT_EQ(model.AppId, "app");
    EXPECT_EQ(model.UserGroupId, 3);
    EXPECT_EQ(model.IsOpenRedBag, 1);
    EXPECT_EQ(model.debug_switch, 0);  // a boolean is skipped
    EXPECT_EQ(model.sb, "s");
    EXPECT_EQ(model.TxFailTips, (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(model.DailyVideoClickLimit, (std::vector<int>{3, 5}));
    EXPECT_EQ(model.PushGamesNew, Json::parse(R"([{"AppId": "x"}])"));

    model.ClearOne("UserGroupId");
    model.ClearOne("AppId");
    // A name without a field is ignored, and the neighbouring fields keep their values.
    model.ClearOne("NoSuchField");
    EXPECT_EQ(model.UserGroupId, 0);
    EXPECT_EQ(model.AppId, "");
    EXPECT_EQ(model.sb, "s");

    // Stores the new configuration but just clears the fields, so config() says "other" while
    // AppId is empty. Code that needs the new values must not expect them in the fields after this
    // call.
    model.ResetConfig(Json::parse(R"({"AppId": "other"})"));
    EXPECT_TRUE(Logged("清理缓存成功!"));
    EXPECT_EQ(model.config(), Json::parse(R"({"AppId": "other"})"));
    EXPECT_EQ(model.AppId, "");  // cleared, not filled again
    EXPECT_EQ(model.IsOpenRedBag, 0);
    EXPECT_TRUE(model.TxFailTips.empty());
    EXPECT_TRUE(model.DailyVideoClickLimit.empty());
    EXPECT_TRUE(model.PushGamesNew.is_null());
}

// Without a configuration no fill is tried, so there is no success line in the log and the fields
// keep their defaults.
TEST_F(RuntimeDataTest, ConfigModelWithoutConfigurationFillsNothing) {
    vantrel::ConfigModel model;
    EXPECT_FALSE(Logged("解析[ConfigModel]成功!"));
    EXPECT_EQ(model.UserGroupId, 0);
    EXPECT_TRUE(model.AppId.empty());

    // A bad value in the configuration is reported like any fill.
    vantrel::ConfigModel bad(Json::parse(R"({"AppId": "a", "UserGroupId": "3"})"));
    EXPECT_TRUE(Reported("Catch:text value does not suit the int field UserGroupId"));
    EXPECT_EQ(bad.AppId, "a");
}

// Uses no fixture because it compares constants and needs no SDK state.
TEST(YMEventIDTest, GuideEventIds) {
    EXPECT_EQ(vantrel::YMEventID::Guide_Enter, "gk_yd_enter");
    EXPECT_EQ(vantrel::YMEventID::Guide_ClickStart, "gk_yd_cl");
}

}  // namespace
