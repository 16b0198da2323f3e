#pragma once
// The command lines of the table tools, callable from tests. Each returns the process exit
// code (0 done, 1 failed, 2 bad usage) and writes its messages to `err`.
#include <ostream>
#include <string>
#include <vector>

#include "framework/tools/Workbook.h"

namespace tools {

// table_generator: the newer generator.
//   table <workbook.xlsx> <name> [--asset FILE] [--class FILE] [--meta FILE]
//   localdata <workbook.xlsx> <out>        (key rows of the first sheet)
//   loader <out> [--data-folder DIR] <class>=<path> ...
//   scaffold <main|instance|create|event|button> <name> <out>
int RunTableGenerator(const std::vector<std::string>& args, std::ostream& err);

// table_generator_old: the older layout.
//   <workbook.xlsx> <name> [--asset FILE] [--class FILE] [--meta FILE]
int RunOlderTableGenerator(const std::vector<std::string>& args, std::ostream& err);

// table_workbook: workbooks from and to tab-separated text.
//   write <out.xlsx> <sheet name>=<file.tsv> ...
//   dump <workbook.xlsx>                   (every sheet to `out`, headed "# sheet <name>")
int RunTableWorkbook(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Each element and a line feed; the folder is created. False with the cause in `error`.
bool WriteLines(const std::string& path, const Lines& lines, std::string* error = nullptr);

// Tab-separated rows, one per line; "\t", "\n", "\r" and "\\" stand for a tab, a line feed,
// a carriage return and a backslash inside a cell.
SheetText ParseTsv(std::string_view text);
std::string ToTsv(const SheetText& sheet);

}  // namespace tools
