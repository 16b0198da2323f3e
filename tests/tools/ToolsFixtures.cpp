/*
 * Builds the fixture workbooks cell by cell, writes them as .xlsx files and compares generated
 * text with the golden files. The workbook functions only return sheets in memory; WriteFixture
 * puts them on disk for the generators to read. The golden check turns lines into one text and
 * either compares it with the stored file or, when the environment asks for it, overwrites that
 * file.
 */
#include "tests/tools/ToolsFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tools_test {

namespace {

WorkbookCell T(const char* text) {
    return WorkbookCell::Text(text);
}
WorkbookCell N(const char* number) {
    // The number is given as text, so the fixture fixes its spelling, as in -0.25.
    return WorkbookCell::Number(number);
}
WorkbookCell I(const char* text) {
    return WorkbookCell::Inline(text);
}
// An empty cell, used to keep the cells after it in their columns.
const WorkbookCell E{};

std::filesystem::path GoldenDir() {
    std::filesystem::path source(__FILE__);
    // Ninja may name the source relative to the build folder; ctest runs in the test folder.
    if (source.is_relative())
        source = std::filesystem::path(KOVA_TEST_BIN_DIR).parent_path() / source;
    // The folder is found from this source file, so an update run rewrites the goldens in the
    // source tree and not in a build copy.
    return source.parent_path() / "golden";
}

}  // namespace

std::vector<WorkbookSheet> RichWorkbook() {
    WorkbookSheet first{"Elements", {}};
    // Twelve columns, with the flag column given in turn as a number, a boolean cell and text. The
    // last record holds the edge cases: a lone comma as a float list, and four numbers for a
    // Vector3 list, which do not fill its second vector.
    first.rows = {
        {T("编号"), T("名字"), T("速度"), T("开启"), T("位置"), T("旋转"), T("ids"), T("flags"),
         T("weights"), T("tags"), T("path"), T("points")},
        {T("m_Id"), T("name"), T("speed"), T("on"), T("pos"), T("rot"), T("ids"), T("flags"),
         T("weights"), T("tags"), T("path"), T("points")},
        {T("int"), T("string"), T("float"), T("bool"), T("Vector2"), T("Vector3"), T("List<int>"),
         T("List<bool>"), T("List<float>"), T("List<string>"), T("List<Vector2>"),
         T("List<Vector3>")},
        {N("1"), T("red candy"), N("1.5"), N("1"), T("1.5,2"), T("1,2,3"), T("1,300"),
         T("1,0,true"), T("1.5,2"), T("a,\"b,c\""), T("1,2,3"), E},
        // Text that would break an unescaped format, a boolean cell, shared and inline text.
        {N("2"), I("say \"hi\" \\ : # [x]"), N("2"), WorkbookCell::Bool(true), E, T("1.5"), E, E, E,
         E, E, T("7,8,9")},
        // A blank row is a record too: every member at its empty value.
        {},
        {N("4"), T("last"), N("-0.25"), T("0"), T("-1,0.5"), E, T("-1"), T("0"), T(","), T(""), E,
         T("1,2,3,4")},
    };
    WorkbookSheet second{"Extra", {}};
    // The captions are copied from the first sheet, so that one must be filled before this. The id
    // 2 occurs in both sheets.
    second.rows = {
        first.rows[0],
        // Ignored: the first sheet's field names and type words serve every sheet.
        {T("otherId"), T("otherName"), T("a"), T("b"), T("c"), T("d"), T("e"), T("f"), T("g"),
         T("h"), T("i"), T("j")},
        std::vector<WorkbookCell>(12, T("string")),
        {N("2"), T("two again"), E, E, E, E, E, E, E, E, E, E},
        {N("5"), T("only here"), N("3"), T("true"), E, E, E, E, E, E, E, E},
    };
    WorkbookSheet third{"Empty", {}};
    third.rows = {{T("rows 0 to 2 are not read")}, {T("x")}, {T("int")}};
    return {first, second, third};
}

// The id 2 is in both sheets with different titles, and the second sheet's positions "4" and "5,6"
// give fewer than three numbers.
std::vector<WorkbookSheet> OlderWorkbook() {
    WorkbookSheet first{"Sheet1", {}};
    first.rows = {
        {T("编号"), T("标题"), T("位置")},
        {T("m_Id"), T("title"), T("at")},
        {T("int"), T("string"), T("Vector3")},
        {N("1"), T("one"), T("1,2,3")},
        {N("2"), T("two"), E},
    };
    WorkbookSheet second{"Sheet2", {}};
    second.rows = {
        {T("编号"), T("标题"), T("位置")},     {T("m_Id"), T("title"), T("at")},
        {T("int"), T("string"), T("Vector3")}, {N("2"), T("two-b"), T("4")},
        {N("3"), T("three"), T("5,6")},
    };
    return {first, second};
}

std::vector<WorkbookSheet> IndexWorkbook() {
    // The index rows differ only in their id; both share one index asset and one key.
    auto row = [](const char* id) {
        return std::vector<WorkbookCell>{
            T(id), T("DataAsset"), T("Table"), E, T("AbIndex/DataAssetTable"), T("DataAssetTable")};
    };
    WorkbookSheet sheet{"Resource", {}};
    sheet.rows = {
        {T("resource id"), T("kind"), T("folder"), T("atlas"), T("index asset"), T("key")},
        {T("id"), T("type"), T("AssetBundleName"), T("atlas"), T("DataAssetPath"),
         T("AddressablePath")},
        {T("string"), T("string"), T("string"), T("string"), T("string"), T("string")},
        row("elimateGrid"),
        row("levelconfig"),
    };
    return {sheet};
}

std::string WriteFixture(const std::string& folder, const std::string& name,
                         const std::vector<WorkbookSheet>& sheets) {
    const std::string path = folder + "/" + name + ".xlsx";
    std::string error;
    // A function that returns a value cannot use ASSERT, so after a failed write the path is still
    // returned and the test goes on, already marked as failed.
    EXPECT_TRUE(tools::WriteWorkbook(path, sheets, &error)) << error;
    return path;
}

std::string Text(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

void ExpectGolden(const std::string& name, const Lines& lines) {
    ExpectGoldenText(name, Text(lines));
}

void ExpectGoldenText(const std::string& name, const std::string& actual) {
    const std::filesystem::path file = GoldenDir() / name;
    const char* update = std::getenv("KOVA_UPDATE_GOLDEN");
    // The null test comes first because building a string from a null pointer is undefined. An
    // update run writes the file and compares nothing, so it cannot reveal a difference.
    if (update && std::string(update) == "1") {
        // Binary mode, here and when reading, keeps line feeds unchanged on every platform. The
        // stream is a temporary, so the file is closed at the end of this statement.
        std::ofstream(file, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    // A failed assertion leaves only this function; the calling test continues with its next
    // check.
    ASSERT_TRUE(in.is_open()) << "missing golden " << file
                              << " (run with KOVA_UPDATE_GOLDEN=1 to write it)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "golden " << name << " differs";
}

}  // namespace tools_test
