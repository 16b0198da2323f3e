// The level list, the element table and the per-level data record.
#include <gtest/gtest.h>

#include "board/BoardScene.h"
#include "board/elimateGridInfo.h"
#include "board/gameConstData.h"
#include "board/levelBean.h"
#include "board/levelInfo.h"
#include "framework/BoardLink.h"
#include "tests/support/EngineFixture.h"

namespace {

using Json = nlohmann::ordered_json;

// Builds a one-sheet level list with ids 1 to rows, each row's cid equal to its id and its itid 0.
// A test can then tell from the cid which row a lookup really returned, and a row it adds with
// another cid or itid stands out.
level MakeLevelList(int rows) {
    level asset;
    ListlevelInfo& sheet = asset.table.emplace_back();
    for (int id = 1; id <= rows; ++id) sheet.list.push_back({id, id, 0});
    return asset;
}

class Tables : public testing_support::EngineFixture {
  protected:
    // The installed level list and element table are static state, so both are reset here, before
    // the base teardown. Without this, rows from one test would still answer lookups in the next.
    void TearDown() override {
        levelInfo::Reset();
        elimateGridInfo::Reset();
        EngineFixture::TearDown();
    }
};

// Ids up to the row count map to themselves. Above it, the expected values follow half + 1 + (id -
// rows) % half, with half = rows / 2 rounded down. For 200 rows, level 299 gives 100 + 1 + 99 =
// 200 and level 300 gives 100 + 1 + 0 = 101, so play cycles through rows 101 to 200.
TEST_F(Tables, WrapRuleCyclesThroughTheSecondHalf) {
    struct Case {
        int rows, id, expected;
    };
    // The odd count 201 pins the rounding: half is 100, level 300 gives 200 and level 301 already
    // restarts at 101, so wrapping does not reach row 201. With 2 rows half is 1, the remainder is
    // 0 and each higher level plays row 2.
    const Case cases[] = {
        {200, 1, 1},
        {200, 200, 200},
        {200, 201, 102},
        {200, 299, 200},
        {200, 300, 101},
        {200, 301, 102},
        {201, 202, 102},
        {201, 300, 200},
        {201, 301, 101},
        {40, 41, 22},
        {40, 60, 21},
        {2, 3, 2},
        {2, 4, 2},
        // Fewer than two rows: the whole difference, no division.
        {1, 5, 5},
        {0, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows, level " << c.id);
        EXPECT_EQ(levelInfo::WrapId(c.id, c.rows), c.expected);
    }
}

// Sheet numbers count from 1, so table[1] is sheet 2. The lookup without a sheet number wraps its
// id first, while the lookup by sheet takes the id as it stands and returns null for an unknown id
// or sheet.
TEST_F(Tables, LookupFindsWrappedRowsLaterDuplicatesAndLaterSheets) {
    level asset = MakeLevelList(40);
    asset.table[0].list.push_back({7, 77, 3});  // a later row of id 7 wins
    asset.table.emplace_back().list.push_back({500, 5, 0});
    asset.Install();

    // Sheet 1 now holds 41 rows and sheet 2 an id of 500, yet the maximum stays 40: neither the
    // repeated row nor the other sheet raises it.
    EXPECT_EQ(levelInfo::maxLevel, 40);
    ASSERT_TRUE(levelInfo::GetInfoById(40));
    EXPECT_EQ(levelInfo::GetInfoById(40)->cid, 40);
    // M + 1 plays M/2 + 2.
    ASSERT_TRUE(levelInfo::GetInfoById(41));
    EXPECT_EQ(levelInfo::GetInfoById(41)->m_Id, 22);
    EXPECT_EQ(levelInfo::GetInfoById(7)->cid, 77);
    EXPECT_EQ(levelInfo::GetInfoById(7)->itid, 3);
    // 500 is above M and wraps; only the sheet lookup reaches it.
    EXPECT_EQ(levelInfo::GetInfoBySheetId(2, 500)->cid, 5);
    EXPECT_EQ(levelInfo::GetInfoBySheetId(1, 500), nullptr);
    EXPECT_EQ(levelInfo::GetInfoBySheetId(9, 1), nullptr);
    // The repeated id 7 is counted once, which leaves 40 entries from 41 rows.
    EXPECT_EQ(levelInfo::GetAllInfo(1).size(), 40u);
    EXPECT_TRUE(levelInfo::GetAllInfo(0).empty());
}

// Asks for the same rows through BoardLink, which must apply the same rules as levelInfo: id 41
// wraps to 22, the later row of id 7 supplies the itid, and an unknown sheet gives an empty list.
TEST_F(Tables, TheProfileReadsLevelRowsThroughTheBoard) {
    level asset = MakeLevelList(40);
    // Replaces the earlier row of id 7 because the later one wins. The list therefore still counts
    // 40 levels below.
    asset.table[0].list.push_back({7, 7, 3});  // level 7 unlocks booster 3
    asset.Install();
    RegisterBoardTemplates();

    const std::optional<LevelRowInfo> row = BoardLink::GetInfoById(7);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->m_Id, 7);
    EXPECT_EQ(row->itid, 3);
    EXPECT_EQ(BoardLink::GetInfoById(41)->m_Id, 22) << "past the end, as the board plays it";
    EXPECT_EQ(BoardLink::GetAllInfo(1).size(), 40u) << "one row per level";
    EXPECT_TRUE(BoardLink::GetAllInfo(9).empty());
}

// A lookup without a sheet number goes through the sheets in order and stops at the first that has
// the id. Id 1 is in both sheets and comes from the first, unlike a repeat within one level sheet,
// where the later row wins.
TEST_F(Tables, RowOnlyInSheetTwoIsFoundAfterSheetOne) {
    elimateGrid grid;
    grid.table.emplace_back().list.push_back([] {
        elimateGridInfo row;
        row.m_Id = 1;
        row.objName = "first";
        return row;
    }());
    grid.table.emplace_back().list.push_back([] {
        elimateGridInfo row;
        row.m_Id = 1;
        row.objName = "second";
        return row;
    }());
    grid.table[1].list.push_back([] {
        elimateGridInfo row;
        row.m_Id = 9;
        row.objName = "onlyInTwo";
        return row;
    }());
    grid.Install();
    EXPECT_EQ(elimateGridInfo::GetInfoById(1)->objName, "first");
    EXPECT_EQ(elimateGridInfo::GetInfoById(9)->objName, "onlyInTwo");
    EXPECT_EQ(elimateGridInfo::GetInfoById(4), nullptr);
    // A miss returns null and also leaves a log line naming the table and the id.
    EXPECT_TRUE(Logged(" elimateGrid    无法找到 id = 4"));
}

// Numbers may arrive as quoted text, and flags as booleans, as 0 or 1, or as quoted text. Quoted
// "0" must read as false, not as true for being a non-empty string. Unknown keys do not make the
// row fail.
TEST_F(Tables, ElementRowReadsEveryFieldLeniently) {
    const Json row = Json::parse(R"({
        "m_Id": "14", "desc": "frosting", "layerIndex": 4, "objName": "frosting",
        "TianxiaoCore": "30", "middleDrop": "false", "isFollow": 0, "isCanDrop": false,
        "isAutoElimate": 2, "beEliminated": true, "isCanElimate": "0", "IsPangxiao": "true",
        "skillElimate": 1, "skillPangxiao": true, "CanClick": false, "isRemoveBottom": false,
        "gridSize": "", "collectName": "frosting_icon", "strMore": "1,f1;2,f2",
        "typeExt": "1", "isCheckCenter": true, "isCanUse": true, "isCanPass": false,
        "isItemCheck": true, "elementfusion": false, "isRefresh": false,
        "soundEffect": "a;b", "unknown": 5, "layerIndexTypo": "x"})");
    elimateGridInfo info;
    ASSERT_TRUE(FromJson(row, info));
    EXPECT_EQ(info.m_Id, 14);
    EXPECT_EQ(info.layerIndex, 4);
    EXPECT_EQ(info.TianxiaoCore, 30);
    EXPECT_EQ(info.isAutoElimate, 2);
    EXPECT_TRUE(info.beEliminated);
    EXPECT_FALSE(info.isCanElimate);
    EXPECT_TRUE(info.IsPangxiao);
    EXPECT_TRUE(info.skillElimate);
    EXPECT_EQ(info.collectName, "frosting_icon");
    EXPECT_EQ(info.strMore, "1,f1;2,f2");
    EXPECT_EQ(info.typeExt, 1);
    EXPECT_TRUE(info.isItemCheck);
    EXPECT_EQ(info.soundEffect, "a;b");

    // A value that cannot be read costs only its own field: the row still loads, m_Id is still
    // taken, and the log names the field. The 3 set beforehand shows that the old value is kept.
    elimateGridInfo bad;
    bad.layerIndex = 3;
    ASSERT_TRUE(FromJson(Json::parse(R"({"layerIndex": "three", "m_Id": 2})"), bad));
    EXPECT_EQ(bad.layerIndex, 3);
    EXPECT_EQ(bad.m_Id, 2);
    EXPECT_TRUE(Logged("layerIndex"));
}

// A goal contributes "id,count", and goals two and three put an underscore before theirs. An id of
// -1 drops the goal whatever its count, so 3/20, -1 and 67/8 give "3,20" then "_67,8". The
// underscore does not depend on an earlier goal having contributed, which is why a lone second
// goal reads "_5,12".
TEST_F(Tables, ConditionTargetJoinsTheContributingGoals) {
    struct Case {
        const char *id0, *c0, *id1, *c1, *id2, *c2, *expected;
    };
    const Case cases[] = {
        {"3", "20", "-1", "", "67", "8", "3,20_67,8"},
        {"-1", "", "5", "12", "", "", "_5,12"},
        {"", "", "5", "12", "-1", "", "_5,12"},
        {"1", "10", "2", "11", "3", "12", "1,10_2,11_3,12"},
        {"-1", "9", "", "9", "-1", "9", ""},
        {"74.rocket", "4", "", "", "", "", "74.rocket,4"},
    };
    for (const Case& c : cases) {
        LevelDB db;
        db.ConditionTargetFoodID0 = c.id0;
        db.ConditionComplete0 = c.c0;
        db.ConditionTargetFoodID1 = c.id1;
        db.ConditionComplete1 = c.c1;
        db.ConditionTargetFoodID2 = c.id2;
        db.ConditionComplete2 = c.c2;
        EXPECT_EQ(db.ConditionTarget(), c.expected);
    }
}

// Pins the number of mapped members and the place of several of them, so adding, removing or
// moving an entry in Fields() fails here. The second half checks that values are matched by name
// and kept as text, even when the file holds a number such as 25.
TEST_F(Tables, LevelRecordMapsItsMembersByName) {
    EXPECT_EQ(LevelDB::Fields().size(), 57u);
    EXPECT_EQ(LevelDB::Fields().front().first, "ID");
    EXPECT_EQ(LevelDB::Fields()[22].first, "MapValue");
    EXPECT_EQ(LevelDB::Fields()[50].first, "dropconfig1");
    EXPECT_EQ(LevelDB::Fields().back().first, "showMaxCountNum");

    Json text = {{"LevelDB",
                  {{"ID", "12"},
                   {"Movement", 25},
                   {"Star1Time", "1000"},
                   {"MapValue", "0,0,0"},
                   {"dropconfig3", "1:5;2:5"},
                   {"ConditionTarget", "9,9"},
                   {"showMaxCountNum", "4"},
                   {"SomethingElse", "x"}}}};
    levelBean bean;
    ASSERT_TRUE(FromJson(text, bean));
    EXPECT_EQ(bean.LevelDB.Movement, "25");
    EXPECT_EQ(bean.LevelDB.Star1Time, "1000");
    EXPECT_EQ(bean.LevelDB.MapValue, "0,0,0");
    // The numbered accessor reads the member whose name ends in that number. One that the text
    // does not give, such as 6, comes back empty.
    EXPECT_EQ(bean.LevelDB.dropconfig(3), "1:5;2:5");
    EXPECT_EQ(bean.LevelDB.dropconfig(6), "");
    EXPECT_EQ(bean.LevelDB.showMaxCountNum, "4");
    // The computed member ignores a stored text of that name.
    EXPECT_EQ(bean.LevelDB.ConditionTarget(), "");

    // The record must sit under a "LevelDB" key. Text that does not parse gives a null result
    // instead of an exception.
    EXPECT_FALSE(FromJson(Json::parse(R"({"Level": {}})"), bean));
    EXPECT_EQ(gameConstData::ParseLevelText("{ not json", "broken"), nullptr);
    EXPECT_EQ(gameConstData::ParseLevelText("", "empty"), nullptr);
}

// Without a "table" key the read fails. Inside a row, cid may be a quoted number, and an absent
// itid stays 0, as the second row shows.
TEST_F(Tables, LevelListAssetReaderRefusesTextsWithoutTable) {
    level asset;
    EXPECT_FALSE(FromJson(Json::parse(R"({"rows": []})"), asset));
    ASSERT_TRUE(FromJson(Json::parse(R"({"table": [{"list": [{"m_Id": 1, "cid": "3", "itid": 2},
                                                     {"m_Id": 2, "cid": 4}]}]})"),
                         asset));
    ASSERT_EQ(asset.table.size(), 1u);
    ASSERT_EQ(asset.table[0].list.size(), 2u);
    EXPECT_EQ(asset.table[0].list[0].cid, 3);
    EXPECT_EQ(asset.table[0].list[0].itid, 2);
    EXPECT_EQ(asset.table[0].list[1].itid, 0);
}

}  // namespace
