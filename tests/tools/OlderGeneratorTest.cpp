/*
 * Checks the older table generator: the asset and class texts it makes from sheets, the errors it
 * reports, and its path and file helpers. Most generator tests pass sheets as plain rows of text,
 * so no workbook is needed; the golden and locking tests go through a real workbook file. A sheet
 * starts with three rows, captions, field names and type words, and records follow from the
 * fourth. Several tests set the results against tools::Commonfun to fix where the two generators
 * agree and where they differ.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Files.h"
#include "framework/MyDebug.h"
#include "framework/tools/BuildCommonFunction.h"
#include "framework/tools/TableGenerator.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"
#include "tests/tools/ToolsFixtures.h"

namespace {

using Old = tools::BuildCommonFunction;
using Json = nlohmann::ordered_json;
using tools::Lines;
using tools::SheetText;
using tools::TableError;
using tools::WorkbookText;
using tools_test::ExpectGolden;
using tools_test::Text;

// Joins the opening line and the body into a whole asset. A failed body gives an empty list and
// leaves the reason in error, so a failure cannot be mistaken for an asset, which has at least its
// braces.
Lines OlderAsset(const WorkbookText& sheets, TableError* error = nullptr) {
    std::optional<Lines> body = Old::ResloveDataMul(sheets, error);
    if (!body) return {};
    Lines asset = Old::WriteDataAsset("t");
    asset.insert(asset.end(), body->begin(), body->end());
    return asset;
}

class OlderGeneratorTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The float test looks for a message in the log, so logging is switched on whatever the
        // build's default is.
        MyDebug::SetEnabled(true);
    }
    void TearDown() override {
        MyDebug::ResetToBuildDefault();
        EngineFixture::TearDown();
    }

    engine_test::TestFolder folder_;
};

TEST_F(OlderGeneratorTest, EverySheetIsAMemberOfItsOwn) {
    const SheetText first = {
        {"编号", "类型"}, {"id", "type"}, {"string", "string"}, {"a", "x"}, {"b", "y"}};
    const SheetText second = {{"编号", "类型"}, {"id", "type"}, {"string", "string"}, {"c", "z"}};
    // Members are numbered from 1 in sheet order. A comma follows each record and each sheet
    // except the last, as JSON allows no trailing comma.
    const Lines expected = {
        "{",
        "  \"m_sheet1\": [",
        "    {",
        "      \"id\": \"a\",",
        "      \"type\": \"x\"",
        "    },",
        "    {",
        "      \"id\": \"b\",",
        "      \"type\": \"y\"",
        "    }",
        "  ],",
        "  \"m_sheet2\": [",
        "    {",
        "      \"id\": \"c\",",
        "      \"type\": \"z\"",
        "    }",
        "  ]",
        "}",
    };
    EXPECT_EQ(OlderAsset({first, second}), expected);
    // The head is the same single brace for another name: the table name does not appear in it.
    EXPECT_EQ(Old::WriteDataAsset("Resource"), Lines{"{"});
}

TEST_F(OlderGeneratorTest, EachSheetIsReadWithItsOwnHeader) {
    const SheetText first = {{"c", "c"}, {"id", "type"}, {"string", "string"}, {"a", "x"}};
    // This header differs from the first sheet's in names, types and width, so reusing the first
    // header would give wrong fields. The "Note" column is left out of the record.
    const SheetText second = {{"c", "c", "c"},
                              {"key", "at", "note"},
                              {"int", "Vector3", "Note"},
                              {"7", "1,2,3", "kept out"}};
    // Three header rows and no record are valid and give an empty array.
    const SheetText empty = {{"c"}, {"id"}, {"string"}};
    const Json asset = Json::parse(Text(OlderAsset({first, second, empty})));
    // ordered_json keeps the order of its keys and compares it too, so the fields must come in
    // column order.
    EXPECT_EQ(asset["m_sheet2"][0], (Json{{"key", 7}, {"at", {{"x", 1}, {"y", 2}, {"z", 3}}}}));
    EXPECT_EQ(asset["m_sheet3"], Json::array());
    EXPECT_EQ(asset.size(), 3u);
}

TEST_F(OlderGeneratorTest, ShortSheetsAndRowsAreNamedByPlace) {
    const SheetText good = {{"c", "c"}, {"id", "n"}, {"string", "int"}, {"a", "1"}};
    const SheetText twoRows = {{"c"}, {"id"}};
    // Row 4 has one cell for two field names; the first one missing is column B, "n", and the
    // message points there.
    const SheetText narrow = {{"c", "c"}, {"id", "n"}, {"string", "int"}, {"a"}};
    // Sheet names are handed over only when the message is made, and the error's sheet picks one:
    // the second sheet is "Extra".
    const std::vector<std::string> names = {"Main", "Extra"};
    struct Case {
        WorkbookText sheets;
        const char* text;
    };
    const Case cases[] = {
        {{good, twoRows},
         "sheet 2 \"Extra\": the sheet has 2 rows; every sheet needs the captions, field names "
         "and type words rows"},
        {{good, narrow},
         "sheet 2 \"Extra\", row 4, column B \"n\": the row has 1 cells, fewer than the 2 field "
         "names"},
    };
    for (const Case& c : cases) {
        TableError error;
        EXPECT_FALSE(Old::ResloveDataMul(c.sheets, &error));
        EXPECT_EQ(error.ToString(&names), c.text);
    }
    // ResloveData takes a single sheet, so the message has no sheet number or name in front.
    TableError error;
    EXPECT_FALSE(Old::ResloveData(twoRows, &error));
    EXPECT_EQ(error.ToString(),
              "the sheet has 2 rows; every sheet needs the captions, field "
              "names and type words rows");
}

TEST_F(OlderGeneratorTest, RecordsUseTheOlderIndentAndFloatLog) {
    // Braces are indented by four spaces and fields by six, to fit inside the sheet's array. The
    // float stays as written, 1.5.
    EXPECT_EQ(Old::LineToList({"m_Id", "v"}, {"int", "float"}, {"1", "1.5"}),
              (Lines{"    {", "      \"m_Id\": 1,", "      \"v\": 1.5", "    }"}));
    ClearLog();
    // Text that is no number does not fail the record: the field becomes 0 and the log tells of
    // it. The second check keeps a differently worded message out of the log.
    EXPECT_EQ(Old::LineToList({"v"}, {"float"}, {"x"}),
              (Lines{"    {", "      \"v\": 0", "    }"}));
    EXPECT_TRUE(Logged("--(⊙︿⊙)--<string>强转<float>失败"));
    EXPECT_FALSE(Logged("尝试将"));
    EXPECT_EQ(Old::resloveVector3("", "at", "1,2,3"),
              (Lines{"\"at\": {", "  \"x\": 1,", "  \"y\": 2,", "  \"z\": 3", "}"}));
}

TEST_F(OlderGeneratorTest, FixtureWorkbookGivesTheGoldenTexts) {
    std::string error;
    std::optional<WorkbookText> sheets = Old::EngineExcelToListMui(
        tools_test::WriteFixture(folder_.path(), "older", tools_test::OlderWorkbook()), &error);
    ASSERT_TRUE(sheets) << error;
    // The header comes from the first sheet alone, while the sheet count decides how many m_sheet
    // members the class gets.
    std::optional<Lines> classText =
        Old::WriteClassScript(sheets->front(), "levelconfig", static_cast<int>(sheets->size()));
    ASSERT_TRUE(classText);
    ExpectGolden("levelconfigInfo.h.txt", *classText);
    ExpectGolden("levelconfig.json.txt", OlderAsset(*sheets));
    EXPECT_EQ(Old::WriteClassScriptMeta("levelconfig"),
              tools::Commonfun::WriteClassScriptMeta("levelconfig"));
    EXPECT_EQ(Old::StringMD5("level"), "c9e9a848920877e76685b2e4e76de38d");

    const std::string source = Text(*classText);
    EXPECT_NE(source.find("    std::vector<levelconfigInfo> m_sheet1;\n"
                          "    std::vector<levelconfigInfo> m_sheet2;\n};"),
              std::string::npos);
    // These belong to the newer layout; finding one here would mean that the two class texts have
    // been mixed.
    for (const char* absent : {"Clone", "GetInfoBySheetId", "ListlevelconfigInfo", " table;"})
        EXPECT_EQ(source.find(absent), std::string::npos) << absent;
}

TEST_F(OlderGeneratorTest, ReadersTakeTheWorkbookWithoutSharing) {
    const std::string path =
        tools_test::WriteFixture(folder_.path(), "older", tools_test::OlderWorkbook());
    std::string error;
    std::optional<SheetText> first = Old::EngineExcelToList(path, &error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ((*first)[3], (tools::SheetRow{"1", "one", "1,2,3"}));

    // flock locks belong to the open file, not to the process, so this second descriptor conflicts
    // with the readers although all run in one process. A shared lock stands in the way only of a
    // reader that wants the file to itself: both older readers refuse, while tools::Commonfun
    // still reads.
    const int holder = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_SH), 0);
    EXPECT_FALSE(Old::EngineExcelToList(path, &error));
    EXPECT_FALSE(Old::EngineExcelToListMui(path, &error));
    EXPECT_NE(error.find("another program holds it open"), std::string::npos) << error;
    EXPECT_TRUE(tools::Commonfun::EngineExcelToListMui(path, &error)) << error;
    ::close(holder);
}

TEST_F(OlderGeneratorTest, PathTextsFollowTheOlderRules) {
    struct Case {
        const char* path;
        const char* name;
        const char* name2;
        const char* folder;
    };
    // The name is what follows the last separator of either kind, and is empty without one. The
    // second form drops only the last ending, so "x.tar.gz" gives "x.tar". The folder is cut at
    // the last backslash if there is one, otherwise at the last "//": "a\b//c.txt" gives "a", and
    // "a/b/c.txt" gives nothing.
    const Case cases[] = {
        {"/data/x.txt", "x.txt", "x", ""},
        {"C:\\data\\x.txt", "x.txt", "x", "C:\\data"},
        {"/data/x.tar.gz", "x.tar.gz", "x.tar", ""},
        {"a//b//c.txt", "c.txt", "c", "a//b"},
        {"a/b/c.txt", "c.txt", "c", ""},
        {"a\\b//c.txt", "c.txt", "c", "a"},
        {"plain.txt", "", "", ""},
        {"/data/noext", "noext", "noext", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Old::Static_GetNameByPath(c.path), c.name);
        EXPECT_EQ(Old::Static_GetNameByPath2(c.path), c.name2);
        EXPECT_EQ(Old::Static_GetFolderByPaht(c.path), c.folder);
    }
}

TEST_F(OlderGeneratorTest, PrintTxtJoinsWithoutAFinalLineFeed) {
    const std::string base = folder_.path();
    // The "//" marks where the folder part ends, so "out" can be created. The system treats
    // repeated slashes as one, which is why the file is read back by the plain path.
    ASSERT_TRUE(Old::Static_PrintTxt(base + "//out//a.txt", Lines{"a", "b"}));
    EXPECT_EQ(engine::Files::ReadText(base + "/out/a.txt"), "a\nb");
    // An empty list still creates the file, with no content.
    ASSERT_TRUE(Old::Static_PrintTxt(base + "\\empty.txt", Lines{}));
    EXPECT_EQ(engine::Files::ReadText(base + "/empty.txt"), "");
    // The cast selects the overload that takes a pointer. A null list counts as success but writes
    // nothing, unlike the empty list above.
    EXPECT_TRUE(Old::Static_PrintTxt(base + "//never.txt", static_cast<const Lines*>(nullptr)));
    EXPECT_FALSE(engine::Files::Exists(base + "/never.txt"));

    // Single "/" separators leave no folder part to create.
    Old::FileResult result = Old::Static_PrintTxt(base + "/single/a.txt", Lines{"a"});
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("no backslash"), std::string::npos) << result.error;
    EXPECT_FALSE(engine::Files::Exists(base + "/single/a.txt"));
}

TEST_F(OlderGeneratorTest, MoveFileCopiesIntoAFolderItCanName) {
    const std::string base = folder_.path();
    const std::string source = folder_.Put("src.txt", "payload");
    ASSERT_TRUE(Old::Static_MoveFile(source, base + "//moved//dst.txt"));
    EXPECT_EQ(engine::Files::ReadText(base + "/moved/dst.txt"), "payload");
    EXPECT_TRUE(engine::Files::Exists(source)) << "the source stays";
    // With single slashes the target has no folder part, so the copy is refused, as in
    // Static_PrintTxt.
    EXPECT_FALSE(Old::Static_MoveFile(source, base + "/plain/dst.txt"));
    EXPECT_FALSE(engine::Files::Exists(base + "/plain/dst.txt"));
}

TEST_F(OlderGeneratorTest, LoadTxtFromListAppendsToTheCallersList) {
    const std::string file = folder_.Put("lines.txt", "one\ntwo\n");
    std::vector<std::string> list = {"kept"};
    Old::Static_LoadTxtFromList(file, list);
    // Entries already in the list stay in front, and the line feed at the end of the file adds no
    // empty last line.
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "one", "two"}));
    // A missing file leaves the list as it was, and the call returns nothing that would tell of
    // it.
    Old::Static_LoadTxtFromList(folder_ / "missing.txt", list);
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(OlderGeneratorTest, SharedFileOperationsBehaveAsTheUtilityClasses) {
    const std::string file = folder_.Put("data.bin", "abc");
    EXPECT_EQ(Old::FileMD5(file), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Old::FileSize(file), 3);
    // A missing file gives -1, which keeps it apart from an empty one.
    EXPECT_EQ(Old::FileSize(folder_ / "missing"), -1);
    EXPECT_EQ(Old::Static_WithOutExtension("a/b.c.d"), "a/b.c");
    EXPECT_EQ(Old::Static_Unicode2String("\\u5173"), "关");
    EXPECT_TRUE(Old::Static_CompareFile(file, folder_.Put("copy.bin", "abc")));
}

}  // namespace
