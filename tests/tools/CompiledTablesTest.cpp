// The generated classes compiled as they are written, and their lookups run over generated
// and packaged assets through the game's resource loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/DataAssets.h"
#include "engine/assets/Paths.h"
#include "engine/assets/Resources.h"
#include "framework/MyDebug.h"
#include "framework/ResourceInfo.h"
#include "framework/ResourceLoadType.h"
#include "framework/ResourcesAutoRelease.h"
#include "framework/tools/BuildCommonFunction.h"
#include "framework/tools/TableGenerator.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"
#include "tests/tools/ToolsFixtures.h"
#include "tests/tools/golden/elimateGridInfo.h.txt"
#include "tests/tools/golden/levelInfo.h.txt"
#include "tests/tools/golden/levelconfigInfo.h.txt"

namespace {

using Json = nlohmann::ordered_json;
using tools::Lines;
using tools::WorkbookText;

// Makes the asset text for a table the way the tools do: writes the sheets as a workbook into the
// given folder, reads it back and joins head and body. Generator is tools::Commonfun or
// tools::BuildCommonFunction, whose static functions share their names, so one template serves
// both layouts.
template <class Generator>
std::string AssetText(const std::vector<tools::WorkbookSheet>& sheets,
                      const engine_test::TestFolder& folder, const std::string& name) {
    std::string error;
    std::optional<WorkbookText> text = Generator::EngineExcelToListMui(
        tools_test::WriteFixture(folder.path(), name, sheets), &error);
    // The function returns a value, which rules out the ASSERT macros; the check records a failure
    // and the code goes on.
    EXPECT_TRUE(text) << error;
    std::optional<Lines> body = Generator::ResloveDataMul(text.value_or(WorkbookText{}));
    EXPECT_TRUE(body);
    Lines asset = Generator::WriteDataAsset(name);
    asset.insert(asset.end(), body->begin(), body->end());
    return tools_test::Text(asset);
}

// Keeps the order of the rows, so comparisons also check the order in which a lookup returns them.
std::vector<int> Ids(const std::vector<std::shared_ptr<const elimateGridInfo>>& rows) {
    std::vector<int> ids;
    for (const auto& row : rows) ids.push_back(row->m_Id);
    return ids;
}

// Builds a small assets folder with freshly generated tables for each test, so the compiled
// classes read what the current generators write. folder_ is the assets folder the loader sees;
// work_ takes the source workbooks and stays outside it.
class CompiledTablesTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MyDebug::SetEnabled(true);
        Forget();
        // The index itself is a table of the older layout, made by the older generator.
        folder_.Put("resources/Resource.json", AssetText<tools::BuildCommonFunction>(
                                                   tools_test::IndexWorkbook(), work_, "Resource"));
        // The two lists run in parallel: "levelconfig" at position 1 belongs to the path at
        // position 1. Those paths leave out the "resources" folder and the ".json" ending that the
        // files below carry.
        folder_.Put(
            "resources/AbIndex/DataAssetTable.json",
            Json{{"name", "AbIndex/DataAssetTable"},
                 {"ids", {"elimateGrid", "levelconfig"}},
                 {"dataAsset", {"DataAsset/Table/elimateGrid", "DataAsset/Table/levelconfig"}}}
                .dump(2));
        folder_.Put("resources/DataAsset/Table/elimateGrid.json",
                    AssetText<tools::Commonfun>(tools_test::RichWorkbook(), work_, "elimateGrid"));
        folder_.Put("resources/DataAsset/Table/levelconfig.json",
                    AssetText<tools::BuildCommonFunction>(tools_test::OlderWorkbook(), work_,
                                                          "levelconfig"));
        engine::Paths::SetAssetsDir(folder_.path());
    }

    // Records are dropped and the folder setting is undone before the base fixture is taken down,
    // so later tests in this process start without these tables.
    void TearDown() override {
        Forget();
        engine::Paths::SetAssetsDir("");
        MyDebug::ResetToBuildDefault();
        EngineFixture::TearDown();
    }

    // The tables, the loader state and the asset cache are static and survive a test. Each ListDic
    // is cleared together with its isReslove flag, so that no class counts as resolved while its
    // map is empty. A new generated class used here needs its own pair of lines.
    static void Forget() {
        elimateGridInfo::ListDic.clear();
        elimateGridInfo::isReslove = false;
        levelconfigInfo::ListDic.clear();
        levelconfigInfo::isReslove = false;
        levelInfo::ListDic.clear();
        levelInfo::isReslove = false;
        ResourceInfo::ListDic.clear();
        ResourceInfo::isReslove = false;
        ResourceLoadType::m_type = LoadMode::Resources;
        ResourceLoadType::isReady = false;
        ResourceLoadType::Instance = nullptr;
        ResourcesAutoRelease::m_dicInfo.clear();
        engine::DataAssets::Clear();
    }

    engine_test::TestFolder folder_;
    engine_test::TestFolder work_;
};

TEST_F(CompiledTablesTest, RecordsReadBackWithEveryMemberKind) {
    // Nothing is loaded in SetUp; this first lookup makes the class resolve its table.
    elimateGridInfo::Ptr red = elimateGridInfo::GetInfoById(1);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->name, "red candy");
    EXPECT_FLOAT_EQ(red->speed, 1.5f);
    EXPECT_TRUE(red->on);
    EXPECT_FLOAT_EQ(red->pos.x, 1.5f);
    EXPECT_FLOAT_EQ(red->pos.y, 2.f);
    EXPECT_FLOAT_EQ(red->rot.z, 3.f);
    EXPECT_EQ(red->ids, (std::vector<int>{1, 300}));
    EXPECT_EQ(red->flags, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(red->weights, (std::vector<float>{1.5f, 2.f}));
    // The comma in "b,c" belongs to the text: the list has two elements, not three.
    EXPECT_EQ(red->tags, (std::vector<std::string>{"a", "b,c"}));
    ASSERT_EQ(red->path.size(), 2u);
    EXPECT_FLOAT_EQ(red->path[1].x, 3.f);
    EXPECT_FLOAT_EQ(red->path[1].y, 0.f);
    // A list without elements reads back as an empty vector, and the record is still found.
    EXPECT_TRUE(red->points.empty());

    elimateGridInfo::Ptr quoted = elimateGridInfo::GetInfoById(2);
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->name, "say \"hi\" \\ : # [x]");
    ASSERT_EQ(quoted->points.size(), 1u);
    EXPECT_FLOAT_EQ(quoted->points[0].y, 8.f);

    // Clone returns a separate record by value, whose members are compared one by one.
    const elimateGridInfo copy = elimateGridInfo::Clone(*red);
    EXPECT_EQ(copy.name, red->name);
    EXPECT_EQ(copy.ids, red->ids);
    EXPECT_FLOAT_EQ(copy.pos.y, red->pos.y);
    EXPECT_FALSE(Logged("elimateGridInfo: ")) << "every member is read, each of its kind";
}

TEST_F(CompiledTablesTest, LookupsWalkTheSheetsInOrder) {
    // Held by sheets 1 and 2: sheet 1's record; held by sheet 2 only: found there.
    ASSERT_TRUE(elimateGridInfo::GetInfoById(2));
    EXPECT_EQ(elimateGridInfo::GetInfoById(2)->name, "say \"hi\" \\ : # [x]");
    // Id 2 exists on two sheets. GetInfoById stops at sheet 1, so the record on sheet 2 can be
    // reached only by naming the sheet.
    ASSERT_TRUE(elimateGridInfo::GetInfoBySheetId(2, 2));
    EXPECT_EQ(elimateGridInfo::GetInfoBySheetId(2, 2)->name, "two again");
    ASSERT_TRUE(elimateGridInfo::GetInfoById(5));
    EXPECT_EQ(elimateGridInfo::GetInfoById(5)->name, "only here");

    ClearLog();
    // Id 5 is on sheet 2, so asking sheet 1 misses, and there is no sheet 7. Both return an empty
    // pointer; the log is checked before the id 99 lookup, which does write the message.
    EXPECT_FALSE(elimateGridInfo::GetInfoBySheetId(1, 5));
    EXPECT_FALSE(elimateGridInfo::GetInfoBySheetId(7, 1));
    EXPECT_FALSE(Logged("无法找到")) << "a sheet lookup misses silently";
    EXPECT_FALSE(elimateGridInfo::GetInfoById(99));
    EXPECT_TRUE(Logged(" elimateGrid    无法找到 id = 99"));

    // The placeholder and one map per sheet, the blank row's record (id 0) included.
    EXPECT_EQ(elimateGridInfo::ListDic.size(), 4u);
    EXPECT_TRUE(elimateGridInfo::GetDic(0)->empty());
    EXPECT_EQ(Ids(elimateGridInfo::GetAllInfo()), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(Ids(elimateGridInfo::GetAllInfo(2)), (std::vector<int>{2, 5}));
    // Sheet 3 exists but holds no records, while sheet 4 does not exist. GetAllInfo returns an
    // empty list for both; GetDic tells them apart by giving nullptr for sheet 4.
    EXPECT_TRUE(elimateGridInfo::GetAllInfo(3).empty());
    EXPECT_TRUE(elimateGridInfo::GetAllInfo(4).empty());
    EXPECT_EQ(elimateGridInfo::GetDic(), elimateGridInfo::GetDic(1));
    EXPECT_EQ(elimateGridInfo::GetDic(4), nullptr);

    // Every lookup hands out the same record objects.
    EXPECT_EQ(elimateGridInfo::GetInfoById(1).get(), elimateGridInfo::GetInfoBySheetId(1, 1).get());
    EXPECT_EQ(elimateGridInfo::GetInfoById(1).get(), elimateGridInfo::GetDic()->at(1).get());
}

TEST_F(CompiledTablesTest, AMissingAssetIsLoggedAndLeavesTheTableUnresolved) {
    // The file has to go before the first lookup, while the table is still unresolved after SetUp.
    std::filesystem::remove(folder_ / "resources/DataAsset/Table/elimateGrid.json");
    EXPECT_FALSE(elimateGridInfo::GetInfoById(1));
    EXPECT_FALSE(elimateGridInfo::isReslove);
    EXPECT_TRUE(elimateGridInfo::GetAllInfo().empty());
    // An unresolved table has no map for sheet 1, so callers get nullptr here and not an empty
    // map.
    EXPECT_EQ(elimateGridInfo::GetDic(), nullptr);
}

TEST_F(CompiledTablesTest, OlderClassesLookUpSheetOneOnly) {
    levelconfigInfo::Ptr two = levelconfigInfo::GetInfoById(2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->title, "two");
    ClearLog();
    // Unlike elimateGridInfo, this class neither goes on to sheet 2 nor logs the miss.
    EXPECT_FALSE(levelconfigInfo::GetInfoById(3)) << "held by sheet 2 only";
    EXPECT_FALSE(Logged("无法找到"));
    // Index 0 is the placeholder, so two sheets make three entries and sheet numbers can be used
    // as indexes.
    EXPECT_EQ(levelconfigInfo::ListDic.size(), 3u);
    std::vector<std::string> titles;
    for (const auto& row : levelconfigInfo::GetAllInfo(2)) titles.push_back(row->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"two-b", "three"}));
    // The first at is the map's lookup by id 3, the second is the record's own Vector3 field.
    EXPECT_FLOAT_EQ(levelconfigInfo::GetDic(2)->at(3)->at.y, 6.f);
    // The record's hand-written part is compiled into the generated class.
    EXPECT_EQ(levelconfigInfo::Twice(4), 8);
}

TEST_F(CompiledTablesTest, ThePackagedLevelListLoadsThroughTheGeneratedClass) {
    // Replaces the generated folder chosen in SetUp. This works because no table has been resolved
    // yet, and TearDown undoes it.
    engine::Paths::SetAssetsDir(KOVA_ASSETS_DIR);
    // The same asset is also read as plain JSON, so the expected values come from the file and the
    // test holds when levels are added or changed.
    std::optional<Json> packaged = engine::Resources::LoadJson("DataAsset/Table/level");
    ASSERT_TRUE(packaged);
    const Json& rows = (*packaged)["table"][0]["list"];
    ASSERT_FALSE(rows.empty());
    for (const Json& row : rows) {
        levelInfo::Ptr info = levelInfo::GetInfoById(row["m_Id"].get<int>());
        ASSERT_TRUE(info) << row.dump();
        EXPECT_EQ(info->cid, row["cid"].get<int>());
        EXPECT_EQ(info->itid, row["itid"].get<int>());
    }
    // Relies on the packaged list having no level with this id.
    EXPECT_FALSE(levelInfo::GetInfoById(100000));
    EXPECT_TRUE(Logged(" level    无法找到 id = 100000"));
}

}  // namespace
