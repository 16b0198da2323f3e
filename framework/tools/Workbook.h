#pragma once
// Office Open XML workbooks (.xlsx) as plain text tables, for the development-time table
// generators: reading every worksheet as rows of cell texts, and writing small workbooks
// (fixtures, and the tables kept under assets/tables/). Nothing here throws.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tools {

using Lines = std::vector<std::string>;
// One row of cell texts, one sheet of rows, a workbook's sheets in workbook order.
using SheetRow = std::vector<std::string>;
using SheetText = std::vector<SheetRow>;
using WorkbookText = std::vector<SheetText>;

struct Workbook {
    std::vector<std::string> names;  // sheet names, same order as `sheets`
    WorkbookText sheets;
};

struct WorkbookReadOptions {
    bool firstSheetOnly = false;
    // Refuse a file that another program holds locked (an advisory lock taken without
    // waiting); otherwise the file is read whatever else has it open.
    bool exclusive = false;
};

// Every row of a sheet has one text per column up to the last column holding a value; rows
// run to the last row holding a value, blank rows between kept. Empty cells are "", numbers
// their shortest text ("1", "1.5", "1E+20"), booleans "TRUE" / "FALSE", error cells their
// code ("#DIV/0!"), formulas their cached result. nullopt with the cause in `error` when the
// file cannot be read or is not a workbook.
std::optional<Workbook> ReadWorkbook(const std::string& path, std::string* error = nullptr,
                                     WorkbookReadOptions options = {});

// "A", "B", ..., "Z", "AA", ... for column 0, 1, ...
std::string ColumnName(int column);

// ---------------------------------------------------------------------------- writing

struct WorkbookCell {
    enum class Kind { Empty, Text, InlineText, Number, Bool };
    Kind kind = Kind::Empty;
    // Text cells: the text; Number: the number as the file holds it ("1.5"); Bool: "1" / "0".
    std::string value;

    static WorkbookCell Text(std::string text) { return {Kind::Text, std::move(text)}; }
    static WorkbookCell Inline(std::string text) { return {Kind::InlineText, std::move(text)}; }
    static WorkbookCell Number(std::string number) { return {Kind::Number, std::move(number)}; }
    static WorkbookCell Bool(bool on) { return {Kind::Bool, on ? "1" : "0"}; }
    // A number cell when the text reads back unchanged as one ("12", "1.5"), an empty cell
    // for "", otherwise a shared text cell: what a designer typing the text would get.
    static WorkbookCell FromText(std::string_view text);
};

struct WorkbookSheet {
    std::string name;
    std::vector<std::vector<WorkbookCell>> rows;
};

// Writes a workbook that spreadsheet programs open; false with the cause in `error`.
bool WriteWorkbook(const std::string& path, const std::vector<WorkbookSheet>& sheets,
                   std::string* error = nullptr);
// Rows of texts through WorkbookCell::FromText.
WorkbookSheet SheetFromTexts(std::string name, const SheetText& rows);

// A zip archive of the given entries (name, bytes), stored deflated.
bool WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries,
              std::string* error = nullptr);

}  // namespace tools
