/*
 * Checks the workbook reader and writer by turning cells into files and comparing what comes back
 * as text grids. One route saves typed cells with WriteWorkbook and reads them again. The other
 * builds raw XML with Sheet, wraps it in the surrounding parts with Package, packs it with Zip and
 * hands the path to ReadWorkbook, which reaches forms and faults that come from outside the
 * writer. Failures are judged by the text left in the error string. The last two tests need no
 * file and check column naming and the choice of cell kind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/tools/Workbook.h"
#include "tests/support/TestFolder.h"

namespace {

using tools::ReadWorkbook;
using tools::SheetText;
using tools::WorkbookCell;
using tools::WorkbookSheet;

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Serves twice: as the namespace bound to the `rel` prefix in the workbook part, and as the stem
// of the relationship types, which add endings such as "/worksheet" or "/chartsheet".
constexpr const char* kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The parts of a one-sheet workbook around a hand-written sheet part, as other writers make
// them; `sheetTarget` is where the workbook says the sheet is.
std::vector<std::pair<std::string, std::string>> Package(
    const std::string& sheetXml, const std::string& sharedXml = "",
    const std::string& sheetTarget = "worksheets/sheet1.xml",
    const std::string& sheetPart = "xl/worksheets/sheet1.xml") {
    // The order matters to callers: BrokenFilesFailWithTheirCause removes index 1, the workbook
    // part, and overwrites index 2, its relationships. A part inserted before those would make its
    // cases break something else.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"_rels/.rels", std::string(kHead) +
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                            "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                            kRelNs +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         std::string(kHead) +
             "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:rel=\"" +
             kRelNs +
             "\"><x:sheets><x:sheet name=\"Data\" sheetId=\"1\" rel:id=\"rId7\"/>"
             "<x:sheet name=\"Chart\" sheetId=\"2\" rel:id=\"rId8\"/></x:sheets></x:workbook>"},
        {"xl/_rels/workbook.xml.rels",
         std::string(kHead) +
             "<Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId7\" Type=\"" +
             kRelNs + "/worksheet\" Target=\"" + sheetTarget +
             "\"/><Relationship Id=\"rId8\" Type=\"" + kRelNs +
             "/chartsheet\" Target=\"chartsheets/sheet1.xml\"/><Relationship Id=\"rId9\" Type=\"" +
             kRelNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {sheetPart, std::string(kHead) + sheetXml},
    };
    // Without shared text the part is left out, yet rId9 still points to sharedStrings.xml. Tests
    // with numeric or inline cells therefore also show that the reader accepts this dangling
    // relation.
    if (!sharedXml.empty())
        parts.emplace_back("xl/sharedStrings.xml", std::string(kHead) + sharedXml);
    return parts;
}

// The rows passed in must use the `x:` prefix, since the namespace is bound to that prefix alone.
// The XML declaration is left to Package, which puts it before the sheet text.
std::string Sheet(const std::string& rows) {
    return "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<x:sheetData>" +
           rows + "</x:sheetData></x:worksheet>";
}

class WorkbookTest : public ::testing::Test {
  protected:
    // The file name is fixed, so a second call in the same test writes to the same path; read one
    // book before zipping the next. A failed write is reported with EXPECT_TRUE because ASSERT
    // macros can't be used in a function that returns a value.
    std::string Zip(const std::vector<std::pair<std::string, std::string>>& parts) {
        const std::string path = folder_ / "book.xlsx";
        std::string error;
        EXPECT_TRUE(tools::WriteZip(path, parts, &error)) << error;
        return path;
    }

    engine_test::TestFolder folder_;
};

TEST_F(WorkbookTest, WrittenWorkbooksReadBackCellForCell) {
    WorkbookSheet first{"Levels", {}};
    // Rows differ in length on purpose, to show how the reader fills gaps. The literal "_x000A_"
    // is the file format's own escape for a line feed, so it survives the round trip only if the
    // writer escapes it and the reader undoes exactly that.
    first.rows = {
        {WorkbookCell::Text("关卡"), WorkbookCell::Inline("  padded  "),
         WorkbookCell::Number("1.5")},
        {},  // a blank row between values is kept
        {WorkbookCell::Bool(true), WorkbookCell::Bool(false),
         WorkbookCell::Text("tab\there\nline")},
        {WorkbookCell::Text("_x000A_ stays literal"), WorkbookCell::Text("a & <b> \"c\"")},
        {WorkbookCell::Text(" "), {}, WorkbookCell::Number("-0.25")},
    };
    WorkbookSheet second{"Second & more", {{WorkbookCell::Text("only")}}};
    std::string error;
    ASSERT_TRUE(tools::WriteWorkbook(folder_ / "round.xlsx", {first, second}, &error)) << error;

    std::optional<tools::Workbook> book = ReadWorkbook(folder_ / "round.xlsx", &error);
    ASSERT_TRUE(book) << error;
    EXPECT_EQ(book->names, (std::vector<std::string>{"Levels", "Second & more"}));
    // The grid is rectangular: the widest row has three cells, so the blank row becomes three
    // empty strings and the two-cell row gains one at its end.
    const SheetText expected = {
        {"关卡", "  padded  ", "1.5"},
        {"", "", ""},
        {"TRUE", "FALSE", "tab\there\nline"},
        {"_x000A_ stays literal", "a & <b> \"c\"", ""},
        {" ", "", "-0.25"},
    };
    ASSERT_EQ(book->sheets.size(), 2u);
    EXPECT_EQ(book->sheets[0], expected);
    // Width is worked out per sheet: this one stays one cell wide although its neighbour has three
    // columns.
    EXPECT_EQ(book->sheets[1], (SheetText{{"only"}}));
}

TEST_F(WorkbookTest, ReadsTheFormsOtherWritersUse) {
    // Prefixed element names, rows and cells without references, rich text with a phonetic
    // run, escaped line feeds, formulas, error cells, long number texts, formatting-only
    // cells, and a chart sheet that holds no table.
    const std::string shared =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>plain</t></si>"
        "<si><r><t>ri</t></r><r><rPr><b/></rPr><t>ch</t></r><rPh><t>ルビ</t></rPh></si>"
        "<si><t>two_x000A_lines</t></si>"
        "</sst>";
    // Cells without a reference take the next free position, so the first row fills A1 to C1. The
    // jump from there to r="3" leaves row 2 blank, and starting at B3 leaves A3 empty.
    const std::string rows =
        "<x:row><x:c t=\"s\"><x:v>0</x:v></x:c><x:c t=\"s\"><x:v>1</x:v></x:c>"
        "<x:c t=\"s\"><x:v>2</x:v></x:c></x:row>"
        "<x:row r=\"3\"><x:c r=\"B3\"><x:v>0.10000000000000001</x:v></x:c>"
        "<x:c r=\"C3\"><x:v>100000000000000000000</x:v></x:c></x:row>"
        "<x:row r=\"4\"><x:c r=\"A4\" t=\"str\"><x:f>A1&amp;\"!\"</x:f><x:v>plain!</x:v></x:c>"
        "<x:c r=\"B4\" t=\"e\"><x:v>#DIV/0!</x:v></x:c><x:c r=\"C4\" t=\"b\"><x:v>1</x:v></x:c>"
        "<x:c r=\"F4\" s=\"3\"/></x:row>"
        "<x:row r=\"9\"><x:c r=\"Z9\" s=\"1\"/></x:row>";
    std::string error;
    std::optional<tools::Workbook> book = ReadWorkbook(Zip(Package(Sheet(rows), shared)), &error);
    ASSERT_TRUE(book) << error;
    // The chart sheet is dropped by its relationship type; its target part isn't even in the
    // package, so trying to load it would fail.
    EXPECT_EQ(book->names, std::vector<std::string>{"Data"});
    // Numbers come back in a short form: 0.10000000000000001 is the same double as 0.1. The
    // formula cell gives its stored result, not the formula. F4 and Z9 carry a style but no value,
    // so they don't stretch the grid, which stays four rows by three columns.
    const SheetText expected = {
        {"plain", "rich", "two\nlines"},
        {"", "", ""},
        {"", "0.1", "1E+20"},
        {"plain!", "#DIV/0!", "TRUE"},
    };
    ASSERT_EQ(book->sheets.size(), 1u);
    EXPECT_EQ(book->sheets[0], expected);
}

TEST_F(WorkbookTest, SheetTargetsMayBeAbsoluteOrRelativeWithSteps) {
    // All three lead to xl/tables/data.xml. A leading slash starts at the package root, while the
    // others start from xl/, the folder of the workbook part: "../xl/tables" climbs out and back
    // in, "./tables" stays there.
    for (const char* target :
         {"/xl/tables/data.xml", "../xl/tables/data.xml", "./tables/data.xml"}) {
        SCOPED_TRACE(target);
        const std::string rows =
            "<x:row><x:c t=\"inlineStr\"><x:is><x:t>here</x:t></x:is></x:c></x:row>";
        std::string error;
        std::optional<tools::Workbook> book =
            ReadWorkbook(Zip(Package(Sheet(rows), "", target, "xl/tables/data.xml")), &error);
        ASSERT_TRUE(book) << error;
        EXPECT_EQ(book->sheets[0], (SheetText{{"here"}}));
    }
}

TEST_F(WorkbookTest, FirstSheetOnlyStopsAfterTheFirstWorksheet) {
    std::string error;
    ASSERT_TRUE(tools::WriteWorkbook(
        folder_ / "two.xlsx",
        {{"A", {{WorkbookCell::Text("a")}}}, {"B", {{WorkbookCell::Text("b")}}}}, &error));
    // The option limits the names as well as the sheets, so the two lists still match by index.
    std::optional<tools::Workbook> book =
        ReadWorkbook(folder_ / "two.xlsx", &error, {.firstSheetOnly = true});
    ASSERT_TRUE(book) << error;
    EXPECT_EQ(book->names, std::vector<std::string>{"A"});
    EXPECT_EQ(book->sheets, std::vector<SheetText>{{{"a"}}});
}

TEST_F(WorkbookTest, ExclusiveReadRefusesAWorkbookAnotherProgramHolds) {
    std::string error;
    const std::string path = folder_ / "held.xlsx";
    ASSERT_TRUE(tools::WriteWorkbook(path, {{"A", {{WorkbookCell::Text("a")}}}}, &error));
    // A flock lock belongs to the open file description, not to the process, so this separate open
    // can play the other program from within the same test.
    const int holder = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // A shared lock allows further shared locks but conflicts with an exclusive one. That is why
    // the exclusive read below fails while the plain read succeeds.
    ASSERT_EQ(::flock(holder, LOCK_SH), 0);

    EXPECT_FALSE(ReadWorkbook(path, &error, {.exclusive = true}));
    EXPECT_NE(error.find("another program holds it open"), std::string::npos) << error;
    EXPECT_TRUE(ReadWorkbook(path, &error)) << "the sharing reader still reads it: " << error;

    ::close(holder);
    // Closing the holder's descriptor released its lock, so the same exclusive request now goes
    // through.
    EXPECT_TRUE(ReadWorkbook(path, &error, {.exclusive = true})) << error;
}

TEST_F(WorkbookTest, BrokenFilesFailWithTheirCause) {
    const std::string good = Sheet("<x:row><x:c><x:v>1</x:v></x:c></x:row>");
    // `cause` is a fragment that must occur in the error message, not the whole message.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> parts;  // empty: write `raw`
        std::string raw;
        const char* cause;
    };
    std::vector<std::pair<std::string, std::string>> noWorkbook = Package(good);
    noWorkbook.erase(noWorkbook.begin() + 1);
    std::vector<std::pair<std::string, std::string>> noSheetRelation = Package(good);
    // The relationships part stays present but empty, so rId7 in the workbook leads nowhere. This
    // separates an unlisted sheet from a listed one whose part is absent, the "gone.xml" case.
    noSheetRelation[2].second = std::string(kHead) +
                                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                                "2006/relationships\"/>";
    // The last case uses the far corner of the format's limits: row 1048576 and column XFD, the
    // 16384th, are each valid. Filled out to a rectangle, that single cell would need 1048576 ×
    // 16384 = 17179869184 cells, so the total size is refused rather than the reference.
    const std::vector<Case> cases = {
        {"text file", {}, "just some text", "no zip archive"},
        {"no workbook part", noWorkbook, "", "'xl/workbook.xml' is missing"},
        {"sheet not related", noSheetRelation, "", "does not say where it is"},
        {"broken sheet XML", Package(std::string("<x:worksheet><x:sheetData>")), "",
         "is not readable XML"},
        {"missing sheet part", Package(good, "", "worksheets/gone.xml"), "",
         "'xl/worksheets/gone.xml' is missing"},
        {"shared text out of range",
         Package(Sheet("<x:row><x:c r=\"B2\" t=\"s\"><x:v>4</x:v></x:c></x:row>")), "",
         "cell B2: no shared text number '4'"},
        {"bad reference", Package(Sheet("<x:row><x:c r=\"2B\"><x:v>1</x:v></x:c></x:row>")), "",
         "bad cell reference '2B'"},
        {"bad row number", Package(Sheet("<x:row r=\"0\"><x:c><x:v>1</x:v></x:c></x:row>")), "",
         "bad row number '0'"},
        {"grid too large",
         Package(Sheet("<x:row r=\"1048576\"><x:c r=\"XFD1048576\"><x:v>1</x:v></x:c></x:row>")),
         "", "more than a table can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        if (c.parts.empty())
            path = folder_.Put("raw.xlsx", c.raw);
        else
            path = Zip(c.parts);
        // Declared inside the loop so that a message from an earlier case can't satisfy the checks
        // of this one.
        std::string error;
        EXPECT_FALSE(ReadWorkbook(path, &error));
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind(path, 0), 0u) << "the message starts with the file: " << error;
    }

    std::string error;
    EXPECT_FALSE(ReadWorkbook(folder_ / "missing.xlsx", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(WorkbookNames, ColumnNamesCountLikeASpreadsheet) {
    // Columns count from zero and the letters have no zero digit, so 25 is "Z" and 26 is "AA", not
    // "BA". Two letters end at 26 + 26 × 26 - 1 = 701, and 702 starts three.
    const std::pair<int, const char*> cases[] = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto& [column, name] : cases) EXPECT_EQ(tools::ColumnName(column), name) << column;
}

TEST(WorkbookCells, TextBecomesANumberOnlyWhenItReadsBackTheSame) {
    // Text that a number would not give back unchanged stays text: "007" would lose its zeros and
    // "1.50" its last digit. The empty string is neither and becomes an Empty cell.
    const std::pair<const char*, WorkbookCell::Kind> cases[] = {
        {"12", WorkbookCell::Kind::Number}, {"-0.25", WorkbookCell::Kind::Number},
        {"1.50", WorkbookCell::Kind::Text}, {"007", WorkbookCell::Kind::Text},
        {".5", WorkbookCell::Kind::Text},   {"1e3", WorkbookCell::Kind::Text},
        {"1,2", WorkbookCell::Kind::Text},  {"", WorkbookCell::Kind::Empty},
        {" 1", WorkbookCell::Kind::Text},   {"true", WorkbookCell::Kind::Text},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(WorkbookCell::FromText(text).kind, kind) << "\"" << text << "\"";
}

}  // namespace
