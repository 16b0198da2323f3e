#pragma once
// Fixture workbooks of the table-generator tests, built in code, and the golden texts the
// generators must reproduce (tests/tools/golden; KOVA_UPDATE_GOLDEN=1 rewrites them).
#include <string>
#include <vector>

#include "framework/tools/Workbook.h"

namespace tools_test {

using tools::Lines;
using tools::WorkbookCell;
using tools::WorkbookSheet;

// "elimateGrid": every compilable type word, three sheets (the second with its own field
// names, the third without records), mixed cell kinds.
std::vector<WorkbookSheet> RichWorkbook();
// "levelconfig" in the older layout: two sheets, each with its header rows.
std::vector<WorkbookSheet> OlderWorkbook();
// A resource index (older layout) listing the fixture tables as data assets.
std::vector<WorkbookSheet> IndexWorkbook();

// Writes the workbook into `folder` and returns its path (fails the test on error).
std::string WriteFixture(const std::string& folder, const std::string& name,
                         const std::vector<WorkbookSheet>& sheets);

// The lines joined by line feeds, each line ending in one.
std::string Text(const Lines& lines);
// Compares with tests/tools/golden/<name>; with KOVA_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const std::string& name, const Lines& lines);
void ExpectGoldenText(const std::string& name, const std::string& text);

}  // namespace tools_test
