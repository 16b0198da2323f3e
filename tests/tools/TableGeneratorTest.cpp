/*
 * Exercises the table generator from cell text to finished output: JSON assets, class texts,
 * stored-key accessors, index loaders and script scaffolds. Most asset tests build a sheet in
 * code, or write a fixture workbook and read it back, then check the generated lines as exact text
 * or as parsed JSON. Sheets start with a captions row, a field names row and a type words row, and
 * records follow from the fourth row. Bad input is checked through the error's place and cause, or
 * through the log that the fixture switches on. Longer outputs are held against golden files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/text/Strings.h"
#include "framework/MyDebug.h"
#include "framework/tools/TableGenerator.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"
#include "tests/tools/ToolsFixtures.h"

namespace {

using Gen = tools::Commonfun;
using Json = nlohmann::ordered_json;
using tools::Lines;
using tools::SheetText;
using tools::TableError;
using tools::WorkbookText;
using tools_test::ExpectGolden;
using tools_test::Text;

Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The whole data asset of a workbook text.
Lines Asset(const std::string& name, const WorkbookText& sheets) {
    // No error place is passed here. A failure marks the test but does not stop it, and the caller
    // then gets the head lines alone, which may not parse as JSON.
    std::optional<Lines> body = Gen::ResloveDataMul(sheets);
    EXPECT_TRUE(body);
    return Join(Gen::WriteDataAsset(name), body.value_or(Lines{}));
}

// Logging is switched on after the base fixture is ready and reset before it is torn down, so the
// switch changes only while the base fixture is up. Tests that look for a message with Logged
// depend on it.
class TableGeneratorTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MyDebug::SetEnabled(true);
    }
    void TearDown() override {
        MyDebug::ResetToBuildDefault();
        EngineFixture::TearDown();
    }

    // The JSON value a one-column record writes for `cell` typed `word`; nullopt when the
    // column writes no member.
    std::optional<Json> CellValue(const std::string& word, const std::string& cell) {
        TableError error;
        // One field name, one type word and one cell make the smallest possible record. A
        // conversion error also ends in nullopt, but it has failed the test by then, so callers
        // can read nullopt as a column that wrote no member.
        std::optional<Lines> lines = Gen::LineToList({"v"}, {word}, {cell}, &error);
        EXPECT_TRUE(lines) << error.ToString();
        if (!lines) return std::nullopt;
        const Json record = Json::parse(Text(*lines));
        if (!record.contains("v")) return std::nullopt;
        return record["v"];
    }

    engine_test::TestFolder folder_;
};

TEST_F(TableGeneratorTest, OneRecordTableFollowsTheTableLine) {
    // Three header rows and one record. The record's cells 1, 1, 0 are written as bare numbers
    // because their type word is int, and the last member carries no comma.
    const SheetText sheet = {
        {"关卡", "配置", "道具"}, {"m_Id", "cid", "itid"}, {"int", "int", "int"}, {"1", "1", "0"}};
    const Lines expected = {
        "{",
        "  \"table\": [",
        "    {",
        "      \"list\": [",
        "        {",
        "          \"m_Id\": 1,",
        "          \"cid\": 1,",
        "          \"itid\": 0",
        "        }",
        "      ]",
        "    }",
        "  ]",
        "}",
    };
    EXPECT_EQ(Asset("level", {sheet}), expected);
}

// Parsing the asset and dumping it with an indent of 2 must give back the same text. That pins
// indentation, commas, escapes and number forms at once, and it works only because ordered_json
// keeps the members in written order.
TEST_F(TableGeneratorTest, TheAssetIsLaidOutAsTheJsonLibraryDumpsIt) {
    engine_test::TestFolder folder;
    std::string error;
    std::optional<WorkbookText> sheets = Gen::EngineExcelToListMui(
        tools_test::WriteFixture(folder.path(), "rich", tools_test::RichWorkbook()), &error);
    ASSERT_TRUE(sheets) << error;
    const std::string text = Text(Asset("elimateGrid", *sheets));
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // reports as an ordinary test failure.
    Json parsed = Json::parse(text, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    // dump() ends without a line feed while Text ends every line with one, hence the added feed.
    EXPECT_EQ(parsed.dump(2) + "\n", text);
}

TEST_F(TableGeneratorTest, CellsTakeTheFormOfTheirTypeWord) {
    struct Case {
        const char* word;
        const char* cell;
        const char* json;  // nullptr: no member written
    };
    // Missing or empty parts become 0 and surplus parts of a single vector are dropped: Vector4
    // "1,,3" gives 1, 0, 3, 0 and Vector2 "1,2,3" gives 1, 2. A vector list cuts its numbers into
    // groups and fills up the last one, so List<Vector2> "1,2,3" gives (1,2) and (3,0). In
    // List<bool> the part "1" is true while "0" and "true" are false, unlike a plain bool cell,
    // which takes the words in these cases. Type words are matched with their case, so "Int" and
    // "list<int>" write nothing.
    const Case cases[] = {
        {"int", "7", "7"},
        {"int", " 12 ", "12"},
        {"int", "", "0"},
        {"float", "1.5", "1.5"},
        {"float", "2.0", "2"},
        {"float", "-0.25", "-0.25"},
        {"float", "0.1", "0.1"},
        {"string", "say \"hi\" \\ : # [x]", "\"say \\\"hi\\\" \\\\ : # [x]\""},
        {"string", "", "\"\""},
        {"string", "关卡", "\"关卡\""},
        {"bool", "true", "true"},
        {"bool", "TRUE", "true"},
        {"bool", "1", "true"},
        {"bool", "False", "false"},
        {"bool", "0", "false"},
        {"bool", "", "false"},
        {"Vector2", "", "{\"x\":0,\"y\":0}"},
        {"Vector2", "1,2,3", "{\"x\":1,\"y\":2}"},
        {"Vector3", "1.5", "{\"x\":1.5,\"y\":0,\"z\":0}"},
        {"Vector3", "1,2,3", "{\"x\":1,\"y\":2,\"z\":3}"},
        {"Vector4", "1,,3", "{\"x\":1,\"y\":0,\"z\":3,\"w\":0}"},
        {"List<int>", "", "[]"},
        {"List<int>", "1,300", "[1,300]"},
        {"List<int>", "-1", "[-1]"},
        {"List<int>", "1,,2", "[1,0,2]"},
        {"List<bool>", "1,0,true", "[true,false,false]"},
        {"List<bool>", "", "[]"},
        {"List<float>", "", "[]"},
        {"List<float>", "1.5,2", "[1.5,2]"},
        {"List<float>", "1,,2", "[1,0,2]"},
        {"List<string>", "a,\"b,c\"", "[\"a\",\"b,c\"]"},
        {"List<string>", "", "[]"},
        {"List<string>", "x", "[\"x\"]"},
        {"List<Vector2>", "1,2,3", "[{\"x\":1,\"y\":2},{\"x\":3,\"y\":0}]"},
        {"List<Vector2>", "", "[]"},
        {"List<Vector3>", "7,8,9", "[{\"x\":7,\"y\":8,\"z\":9}]"},
        {"List<Vector4>", "1,2,3,4,5",
         "[{\"x\":1,\"y\":2,\"z\":3,\"w\":4},{\"x\":5,\"y\":0,\"z\":0,\"w\":0}]"},
        {"Int", "5", nullptr},
        {"list<int>", "5", nullptr},
        {"", "5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " «" + c.cell + "»");
        std::optional<Json> value = CellValue(c.word, c.cell);
        // An unknown type word is not an error: CellValue has already checked that the conversion
        // succeeded, so the value must be missing simply because no member was written.
        if (!c.json) {
            EXPECT_FALSE(value);
            continue;
        }
        ASSERT_TRUE(value);
        // Comparing the compact dump rather than JSON values also checks the member order and the
        // number form, so a float cell "2.0" has to come out as 2.
        EXPECT_EQ(value->dump(), c.json);
    }
}

// An unreadable number in these three column types does not stop the generator. It becomes 0 and
// leaves a message in the log, and the int list logs the same text as the plain int column.
TEST_F(TableGeneratorTest, BadNumbersInNumberColumnsAreZeroAfterTheConversionLog) {
    const std::pair<const char*, const char*> cases[] = {
        {"int", "--(⊙︿⊙)--<string>强转<int>失败  string = abc"},
        {"List<int>", "--(⊙︿⊙)--<string>强转<int>失败  string = abc"},
        {"float", "尝试将 \"abc\" <string>强转<float>失败"},
    };
    for (const auto& [word, logged] : cases) {
        SCOPED_TRACE(word);
        // The log is emptied for each case because int and List<int> expect the same message;
        // otherwise the second case could pass on the message of the first.
        ClearLog();
        std::optional<Json> value = CellValue(word, "abc");
        ASSERT_TRUE(value);
        // The bad part of a list keeps its position as a 0, so "abc" gives a list of one element
        // and not an empty list.
        EXPECT_EQ(value->dump(), std::string(word) == "List<int>" ? "[0]" : "0");
        EXPECT_TRUE(Logged(logged));
    }
}

// These cells give no asset at all. A bad number inside a vector or a float list is an error,
// whereas a plain float cell holding "abc" is logged and written as 0.
TEST_F(TableGeneratorTest, CellsTheAssetCannotHoldStopTheGenerator) {
    struct Case {
        const char* word;
        const char* cell;
        const char* cause;
    };
    // The two broken texts differ in kind: the byte ff can never occur in UTF-8, and c3 opens a
    // two-byte character whose second byte is absent.
    const Case cases[] = {
        {"bool", "yes", "\"yes\" is not a flag (true, false, 1 or 0)"},
        {"Vector2", "1,abc", "\"abc\" is not a number"},
        {"List<float>", "1,x", "\"x\" is not a number"},
        {"List<Vector3>", "a", "\"a\" is not a number"},
        {"string", "bad \xff byte", "the text is not valid UTF-8"},
        {"List<string>", "\xc3", "the text is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // The first two records have an empty cell in the tested column, which must be accepted
        // for each of these types. The bad cell is in the third record, and since places count
        // from 1 and include the three header rows, it is reported as row 6, column B.
        const SheetText sheet = {{"id", "caption"}, {"m_Id", "v"}, {"int", c.word},
                                 {"1", ""},         {"2", ""},     {"3", c.cell}};
        TableError error;
        EXPECT_FALSE(Gen::ResloveDataMul({sheet}, &error));
        EXPECT_EQ(error.ToString(), std::string("sheet 1, row 6, column B \"v\": ") + c.cause);
    }
}

TEST_F(TableGeneratorTest, ShortSheetsRowsAndBadFieldNamesAreNamedByPlace) {
    // Each variant below starts from this valid three-column header and breaks one thing, so the
    // expected place follows from the index that was changed: [1][2] is row 2, column C.
    const SheetText header = {
        {"编号", "名字", "速度"}, {"m_Id", "name", "speed"}, {"int", "string", "float"}};
    SheetText narrow = header;
    // The first record row is row 4. It has two cells for three field names, so the first column
    // without a cell, C, is the one reported.
    narrow.push_back({"7", "x"});
    SheetText duplicate = header;
    duplicate[1][2] = "m_Id";
    SheetText unnamed = header;
    unnamed[1][1] = "";
    SheetText unnamedUnknown = header;
    unnamedUnknown[1][1] = "";
    // The word "note" writes no member, so the empty field name beside it does no harm. The same
    // empty name over the type word "string" is refused.
    unnamedUnknown[2][1] = "note";
    // Used twice with opposite results: as the first sheet it is too short, because the field
    // names and type words are taken from there, but as a further sheet it merely has no records.
    SheetText twoRows = {header[0], header[1]};

    struct Case {
        const char* name;
        WorkbookText sheets;
        const char* text;  // nullptr: no error
    };
    const std::vector<Case> cases = {
        {"short first sheet",
         {twoRows},
         "sheet 1 \"Main\": the first sheet has 2 rows; a table needs the captions, field names "
         "and type words rows"},
        {"short row of a further sheet",
         {header, narrow},
         "sheet 2 \"Extra\", row 4, column C \"speed\": the row has 2 cells, fewer than the 3 "
         "field names"},
        {"duplicate field name",
         {duplicate},
         "sheet 1 \"Main\", row 2, column C \"m_Id\": the field name is used by an earlier column "
         "too"},
        {"unnamed typed column",
         {unnamed},
         "sheet 1 \"Main\", row 2, column B: a column with the type word \"string\" needs a field "
         "name"},
        {"unnamed column without a known type", {unnamedUnknown}, nullptr},
        {"further sheet without records", {header, twoRows}, nullptr},
    };
    // ToString takes the sheet names by position, so the first is quoted for sheet 1 and the
    // second for sheet 2. Called without names, it gives the number alone.
    const std::vector<std::string> names = {"Main", "Extra"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableError error;
        std::optional<Lines> body = Gen::ResloveDataMul(c.sheets, &error);
        if (!c.text) {
            EXPECT_TRUE(body) << error.ToString(&names);
            continue;
        }
        EXPECT_FALSE(body);
        EXPECT_EQ(error.ToString(&names), c.text);
    }

    // Without a place for the error it goes to the log.
    EXPECT_FALSE(Gen::ResloveDataMul({twoRows}));
    EXPECT_TRUE(Logged("table generator: sheet 1: the first sheet has 2 rows"));
}

// The class writer needs the three header rows but no records. In the second case the type words
// row has one cell for two field names, so the error names row 3, column B, and takes "hp" from
// the field names row.
TEST_F(TableGeneratorTest, TheClassNeedsEveryHeaderRowAcrossItsColumns) {
    TableError error;
    EXPECT_FALSE(Gen::WriteClassScript({{"a"}, {"m_Id"}}, "t", 1, &error));
    EXPECT_EQ(error.ToString(),
              "sheet 1: the sheet has 2 rows; a table needs the captions, field names and type "
              "words rows");
    EXPECT_FALSE(Gen::WriteClassScript({{"a", "b"}, {"m_Id", "hp"}, {"int"}}, "t", 1, &error));
    EXPECT_EQ(error.ToString(),
              "sheet 1, row 3, column B \"hp\": the row has no cell for this column");
}

// The second fixture sheet has other field names, and its type words are all "string". Its records
// must still come out under the first sheet's names and types, so speed is the number 3 and not a
// text.
TEST_F(TableGeneratorTest, FurtherSheetsUseTheFirstSheetsFieldNames) {
    std::string error;
    std::optional<WorkbookText> sheets = Gen::EngineExcelToListMui(
        tools_test::WriteFixture(folder_.path(), "rich", tools_test::RichWorkbook()), &error);
    ASSERT_TRUE(sheets) << error;
    const Json asset = Json::parse(Text(Asset("elimateGrid", *sheets)));
    ASSERT_EQ(asset["table"].size(), 3u);
    // This is the fifth row of the second sheet: after the three header rows, index 1 is its
    // second record, the one with m_Id 5.
    const Json& extra = asset["table"][1]["list"][1];
    EXPECT_EQ(extra["m_Id"], 5);
    EXPECT_EQ(extra["name"], "only here");
    EXPECT_EQ(extra["speed"], 3);
    EXPECT_EQ(extra["on"], true);
    EXPECT_FALSE(extra.contains("otherId"));
    // A sheet without records keeps its place in the table with an empty list, so positions in the
    // table still match the sheets of the workbook.
    EXPECT_EQ(asset["table"][2]["list"], Json::array());
    // The blank row of the first sheet is a record of empty values.
    const Json& blank = asset["table"][0]["list"][2];
    EXPECT_EQ(blank["m_Id"], 0);
    EXPECT_EQ(blank["name"], "");
    // Object equality of ordered_json depends on member order, so this expects x to be written
    // before y.
    EXPECT_EQ(blank["pos"], (Json{{"x", 0}, {"y", 0}}));
}

// "Int" is not a known type word, and the two outputs treat it differently. The class declares the
// member with the word as its type and copies it, but has no reader for it, and the JSON record
// leaves it out.
TEST_F(TableGeneratorTest, UnknownTypeWordsDeclareAMemberButWriteNoValue) {
    const SheetText sheet = {{"编号", "血量"}, {"m_Id", "hp"}, {"int", "Int"}, {"3", "40"}};
    std::optional<Lines> text = Gen::WriteClassScript(sheet, "monster", 1);
    ASSERT_TRUE(text);
    const std::string source = Text(*text);
    EXPECT_NE(source.find("\n    Int hp;  // 血量\n"), std::string::npos);
    EXPECT_NE(source.find("\n        copy.hp = info.hp;  // 血量\n"), std::string::npos);
    EXPECT_EQ(source.find("\"hp\""), std::string::npos) << "no reader for a member without form";
    // The whole record is compared, so a stray hp member would fail the test, not just a wrong
    // m_Id.
    EXPECT_EQ(Json::parse(Text(Asset("monster", {sheet})))["table"][0]["list"][0],
              (Json{{"m_Id", 3}}));
}

// A line break in a caption would end the // comment early and leave the rest of the caption as
// code in the generated class. It has to become a space, so "two\nlines" is written as "two
// lines".
TEST_F(TableGeneratorTest, CaptionsWithLineBreaksStayInsideTheirComments) {
    const SheetText sheet = {{"编号", "two\nlines"}, {"m_Id", "hp"}, {"int", "int"}};
    std::optional<Lines> text = Gen::WriteClassScript(sheet, "monster", 1);
    ASSERT_TRUE(text);
    for (const std::string& line : *text) EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(Text(*text).find("    int hp = 0;  // two lines\n"), std::string::npos);
}

TEST_F(TableGeneratorTest, FixtureWorkbookGivesTheGoldenTexts) {
    std::string error;
    // Filled by the reader with the sheet names in workbook order, the order in which the errors
    // look them up.
    std::vector<std::string> names;
    std::optional<WorkbookText> sheets = Gen::EngineExcelToListMui(
        tools_test::WriteFixture(folder_.path(), "rich", tools_test::RichWorkbook()), &error,
        &names);
    ASSERT_TRUE(sheets) << error;
    EXPECT_EQ(names, (std::vector<std::string>{"Elements", "Extra", "Empty"}));
    // The class is built from the first sheet alone, whose header rows describe every sheet; of
    // the others only their number is passed on.
    std::optional<Lines> classText =
        Gen::WriteClassScript(sheets->front(), "elimateGrid", static_cast<int>(sheets->size()));
    ASSERT_TRUE(classText);
    ExpectGolden("elimateGridInfo.h.txt", *classText);
    ExpectGolden("elimateGridInfo.meta.txt", Gen::WriteClassScriptMeta("elimateGrid"));
    ExpectGolden("elimateGrid.json.txt", Asset("elimateGrid", *sheets));
}

// The guid in the meta text is the digest of the class name in lower-case hex, so generating the
// same class again keeps its id. The lines are compared exactly, including the trailing space
// after the keys that have no value.
TEST_F(TableGeneratorTest, TheClassIdIsTheDigestOfItsName) {
    EXPECT_EQ(Gen::StringMD5("level"), "c9e9a848920877e76685b2e4e76de38d");
    EXPECT_EQ(Gen::StringMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    const Lines meta = Gen::WriteClassScriptMeta("level");
    const Lines expected = {
        "fileFormatVersion: 2",   "guid: c9e9a848920877e76685b2e4e76de38d",
        "ScriptImporter:",        "  externalObjects: {}",
        "  serializedVersion: 2", "  defaultReferences: []",
        "  executionOrder: 0",    "  icon: {instanceID: 0}",
        "  userData: ",           "  assetBundleName: ",
        "  assetBundleVariant: ",
    };
    EXPECT_EQ(meta, expected);
}

// These writers are called on their own, without a record around them. The prefix stands before
// the member's first and last lines, and the lines inside get two more spaces: with three spaces
// of prefix the list items start after five. An empty list stays on one line.
TEST_F(TableGeneratorTest, CellFormsTakeTheirLinePrefix) {
    EXPECT_EQ(Gen::resloveListFloat("   ", "w", "1.5,2"),
              (Lines{"   \"w\": [", "     1.5,", "     2", "   ]"}));
    EXPECT_EQ(Gen::resloveListFloat("   ", "w", ""), (Lines{"   \"w\": []"}));
    EXPECT_EQ(Gen::resloveVector2("  ", "p", "3"),
              (Lines{"  \"p\": {", "    \"x\": 3,", "    \"y\": 0", "  }"}));
    EXPECT_EQ(Gen::resloveListInt("", "n", ""), (Lines{"\"n\": []"}));
    TableError error;
    EXPECT_FALSE(Gen::resloveListVector2("", "p", "1,q", &error));
    // No sheet or cell position is known at this level, so the error text is the bare cause
    // without a place.
    EXPECT_EQ(error.ToString(), "\"q\" is not a number");
}

TEST_F(TableGeneratorTest, StoredKeyAccessorsFollowTheirTypeWords) {
    // Here type words are matched without regard to case or spaces, so "Int " and " B O O L " both
    // count. The "double" row writes nothing and is accepted with only two cells, since the
    // default and comment are needed just for known types.
    const SheetText rows = {
        {"key", "type", "default", "comment"},  // a header row writes nothing
        {"Gold", "Int ", "100", "coins"},
        {"Music", "bool", "0", "x"},
        {"Shake", " B O O L ", "1", "on"},
        {"Speed", "float", "1.5", "s"},
        {"Rate", "FLOAT", "2", ""},
        {"Nick", "string", "abc", "n"},
        {"Pos", "vector2", "1,2", "p"},
        {"Odd[1]", "int", "0", "[x]"},
        {"Later", "double"},
    };
    std::optional<Lines> text = Gen::WriteLocalData(rows);
    ASSERT_TRUE(text);
    // Each key gives a getter with its default and a setter, and both must use the same stored
    // name, "LocalKey" plus the key. Defaults are turned into C++ literals: bool "0" becomes false
    // and float "2" becomes 2.0f. Square brackets turn into braces in the name, the stored key and
    // the comment alike.
    const Lines expected = {
        "#pragma once",
        "#include \"engine/core/Math.h\"",
        "#include \"framework/LocalData.h\"",
        "",
        "// Typed accessors of stored keys: they extend LocalData, which C++ cannot reopen.",
        "class LocalDataKeys : public LocalData {",
        "  public:",
        "    static int Gold() { return GetInt(\"LocalKeyGold\", 100); }  // coins",
        "    static void set_Gold(int value) { SetInt(\"LocalKeyGold\", value); }",
        "    static bool Music() { return GetBool(\"LocalKeyMusic\", false); }  // x",
        "    static void set_Music(bool value) { SetBool(\"LocalKeyMusic\", value); }",
        "    static bool Shake() { return GetBool(\"LocalKeyShake\", true); }  // on",
        "    static void set_Shake(bool value) { SetBool(\"LocalKeyShake\", value); }",
        "    static float Speed() { return GetFloat(\"LocalKeySpeed\", 1.5f); }  // s",
        "    static void set_Speed(float value) { SetFloat(\"LocalKeySpeed\", value); }",
        "    static float Rate() { return GetFloat(\"LocalKeyRate\", 2.0f); }  // ",
        "    static void set_Rate(float value) { SetFloat(\"LocalKeyRate\", value); }",
        "    static std::string Nick() { return GetString(\"LocalKeyNick\", \"abc\"); }  // n",
        "    static void set_Nick(std::string value) { SetString(\"LocalKeyNick\", value); }",
        "    static engine::Vector2 Pos() { return GetVector2(\"LocalKeyPos\", "
        "engine::Vector2(1,2)); }  // p",
        "    static void set_Pos(engine::Vector2 value) { SetVector2(\"LocalKeyPos\", value); }",
        "    static int Odd{1}() { return GetInt(\"LocalKeyOdd{1}\", 0); }  // {x}",
        "    static void set_Odd{1}(int value) { SetInt(\"LocalKeyOdd{1}\", value); }",
        "};",
    };
    EXPECT_EQ(*text, expected);

    struct Bad {
        SheetText rows;
        const char* text;
    };
    // The two checks differ by what is absent. One cell lacks even a type word and is reported at
    // column B; three cells with a known type lack the comment and are reported at column D.
    const Bad bad[] = {
        {{{"Gold", "int", "1", "c"}, {"Solo"}},
         "sheet 1, row 2, column B: a key row needs at least the name and the type word"},
        {{{"Gold", "int", "1"}},
         "sheet 1, row 1, column D: a key row needs the name, type word, default and comment"},
    };
    for (const Bad& b : bad) {
        TableError error;
        EXPECT_FALSE(Gen::WriteLocalData(b.rows, &error));
        EXPECT_EQ(error.ToString(), b.text);
    }
}

// A key joins the path parts below the data folder, leaving out the first folder:
// AbIndex/Sprite/ResourceSprite.asset gives "SpriteResourceSprite.asset". The .spriteatlas ending
// is dropped while .asset stays, and doubled slashes count as one. Paths with fewer than three
// parts below the data folder are refused.
TEST_F(TableGeneratorTest, IndexAssetKeysComeFromTheirFolders) {
    const std::string data = "/project/assets";
    struct Case {
        const char* path;
        const char* key;  // nullptr: refused
        const char* op;   // the operation named after the key
    };
    const Case cases[] = {
        {"/project/assets/AbIndex/Sprite/ResourceSprite.asset", "SpriteResourceSprite.asset",
         "SpriteResourceSprite_asset"},
        {"/project/assets/Atlas/SpriteAtlas/Ui.spriteatlas", "SpriteAtlasUi", "SpriteAtlasUi"},
        {"/project/assets/AbIndex/Prefabs/Ui/Main.asset", "PrefabsUiMain.asset",
         "PrefabsUiMain_asset"},
        {"/project/assets//AbIndex//Font/F.asset", "FontF.asset", "FontF_asset"},
        {"/project/assets/Only.asset", nullptr, nullptr},
        {"/project/assets/Atlas/SpriteAtlas", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The caller's list of calls is extended, not replaced. The entry already in it must
        // remain first on success and be the only one after a refusal.
        Lines fun = {"Earlier();"};
        std::string error;
        std::optional<Lines> lines =
            Gen::WirthLoadAddressables2("ResourceSprite", c.path, fun, &error, data);
        if (!c.key) {
            EXPECT_FALSE(lines);
            EXPECT_NE(error.find("needs"), std::string::npos) << error;
            EXPECT_EQ(fun, Lines{"Earlier();"});
            continue;
        }
        ASSERT_TRUE(lines) << error;
        EXPECT_EQ(fun, (Lines{"Earlier();", std::string(c.op) + "();"}));
        const std::string text = Text(*lines);
        // Function names use the operation name, in which the dot of the key has become an
        // underscore, because a C++ name cannot contain a dot. The address and the m_abIndex entry
        // keep the key itself.
        EXPECT_NE(text.find("> " + std::string(c.op) + "() {"), std::string::npos) << text;
        EXPECT_NE(text.find("(\"AbIndex/" + std::string(c.key) + ".asset\")"), std::string::npos);
        EXPECT_NE(text.find("m_abIndex[\"" + std::string(c.key) + "\"] = asset;"),
                  std::string::npos);
        EXPECT_NE(text.find("static void OnLoadDone" + std::string(c.op) + "("), std::string::npos);
    }
}

TEST_F(TableGeneratorTest, ScaffoldsGiveTheGoldenTexts) {
    Lines all;
    // The five scaffold writers share one signature, so a table of function pointers can run them
    // all. Their outputs go into a single golden file in this order, each under a title line, so
    // reordering the entries changes the golden text.
    const std::pair<const char*, Lines (*)(std::string_view)> kinds[] = {
        {"WriteDemoScriptMain", &Gen::WriteDemoScriptMain},
        {"WriteDeleteInstance", &Gen::WriteDeleteInstance},
        {"CreateScript1", &Gen::CreateScript1},
        {"WriteDemoScriptEvent", &Gen::WriteDemoScriptEvent},
        {"WriteDemoScriptBtn", &Gen::WriteDemoScriptBtn},
    };
    for (const auto& [name, make] : kinds) {
        all.push_back("==== " + std::string(name) + "(PanelShop)");
        const Lines lines = make("PanelShop");
        all.insert(all.end(), lines.begin(), lines.end());
    }
    ExpectGolden("scaffolds.txt", all);

    // Every scaffold but the creator starts with the common head.
    const Lines head = Gen::ScriptPathOne("PanelShop");
    EXPECT_EQ(head.back(), "  public:");
    EXPECT_EQ(head[head.size() - 2], "class PanelShop : public MyComponent {");
    for (const auto& [name, make] : kinds) {
        const Lines lines = make("PanelShop");
        // The size is tested first because this form of std::equal reads as many lines as the head
        // has, which would run past the end of a shorter scaffold.
        const bool withHead =
            lines.size() > head.size() && std::equal(head.begin(), head.end(), lines.begin());
        // Checked in both directions: the other four must start with the head, and CreateScript1
        // must not.
        EXPECT_EQ(withHead, std::string(name) != "CreateScript1") << name;
        EXPECT_EQ(lines.back(), "};") << name;
    }
}

}  // namespace
