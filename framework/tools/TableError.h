#pragma once
// Why a table generator stopped: the sheet, row and column at fault and the cause.
#include <string>
#include <vector>

namespace tools {

struct TableError {
    int sheet = 0;      // counted from 1 as the lookups count sheets; 0 when not known
    int row = -1;       // index in the sheet (0 is the captions row); -1 when not about a row
    int column = -1;    // index from 0; -1 when not about a column
    std::string field;  // the column's field name when known
    std::string message;

    // "sheet 2 \"Extra\", row 5, column C \"hp\": ..." with spreadsheet row numbers (from 1)
    // and column letters; the sheet names come from the workbook when given.
    std::string ToString(const std::vector<std::string>* sheetNames = nullptr) const;
};

}  // namespace tools
