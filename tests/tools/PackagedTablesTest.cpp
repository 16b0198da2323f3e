/*
 * Checks that the packaged JSON tables still match the workbooks they come from. Each entry of the
 * table list goes through a generator, which reads the workbook into text, turns it into asset
 * lines and parses them; the result is compared with the packaged resource. A second test holds
 * the class text of the level workbook against a golden file.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Paths.h"
#include "engine/assets/Resources.h"
#include "framework/tools/BuildCommonFunction.h"
#include "framework/tools/TableGenerator.h"
#include "tests/tools/ToolsFixtures.h"

namespace {

using Json = nlohmann::ordered_json;
using tools::Lines;
using tools::WorkbookText;

// The game's tables, regenerated from the workbooks kept under assets/tables.
struct Packaged {
    const char* name;
    // Selects both the generator and how much is compared: true means BuildCommonFunction and the
    // whole asset, false means Commonfun and the sheets' lists alone.
    bool older;
    const char* resource;
};
constexpr Packaged kPackaged[] = {
    {"level", false, "DataAsset/Table/level"},
    {"elimateGrid", false, "DataAsset/Table/elimateGrid"},
    {"Resource", true, "Resource"},
};

std::string WorkbookPath(const char* name) {
    return std::string(KOVA_ASSETS_DIR) + "/tables/" + name + ".xlsx";
}

// Both generator classes offer the same static calls, so one template serves them. A failed read
// or conversion gives nullopt with the reason in `error`; malformed JSON makes the parse throw
// instead.
template <class Generator>
std::optional<Json> Regenerate(const char* name, std::string& error) {
    std::optional<WorkbookText> sheets =
        Generator::EngineExcelToListMui(WorkbookPath(name), &error);
    if (!sheets) return std::nullopt;
    tools::TableError failure;
    std::optional<Lines> body = Generator::ResloveDataMul(*sheets, &failure);
    if (!body) {
        error = failure.ToString();
        return std::nullopt;
    }
    Lines asset = Generator::WriteDataAsset(name);
    asset.insert(asset.end(), body->begin(), body->end());
    return Json::parse(tools_test::Text(asset));
}

// What the loader reads of a table: the records of every sheet.
Json Records(const Json& asset, bool older) {
    if (older) return asset;
    Json sheets = Json::array();
    for (const Json& sheet : asset.at("table")) sheets.push_back(sheet.at("list"));
    return sheets;
}

class PackagedTablesTest : public ::testing::Test {
  protected:
    // The folder is set through a static call, so it would outlast the fixture object if TearDown
    // did not set it again.
    void SetUp() override { engine::Paths::SetAssetsDir(KOVA_ASSETS_DIR); }
    void TearDown() override { engine::Paths::SetAssetsDir(""); }
};

TEST_F(PackagedTablesTest, PackagedTablesAreWhatTheirWorkbooksGenerate) {
    for (const Packaged& table : kPackaged) {
        SCOPED_TRACE(table.name);
        std::string error;
        std::optional<Json> regenerated =
            table.older ? Regenerate<tools::BuildCommonFunction>(table.name, error)
                        : Regenerate<tools::Commonfun>(table.name, error);
        ASSERT_TRUE(regenerated) << error;
        std::optional<Json> packaged = engine::Resources::LoadJson(table.resource);
        ASSERT_TRUE(packaged);
        // ordered_json compares object members in order, so a moved field counts as a difference.
        // A mismatch here lets the remaining tables run, while the assertions above end the test.
        EXPECT_EQ(Records(*regenerated, table.older), Records(*packaged, table.older))
            << "assets/resources/" << table.resource << ".json differs from assets/tables/"
            << table.name << ".xlsx; regenerate it (see assets/tables/README.md)";
    }
}

TEST_F(PackagedTablesTest, TheLevelWorkbookGivesTheGoldenClass) {
    std::string error;
    std::optional<WorkbookText> sheets =
        tools::Commonfun::EngineExcelToListMui(WorkbookPath("level"), &error);
    ASSERT_TRUE(sheets) << error;
    std::optional<Lines> classText = tools::Commonfun::WriteClassScript(
        sheets->front(), "level", static_cast<int>(sheets->size()));
    ASSERT_TRUE(classText);
    tools_test::ExpectGolden("levelInfo.h.txt", *classText);
}

}  // namespace
