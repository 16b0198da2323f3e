#pragma once
// Pieces both generator generations share: type words, the JSON form of a typed cell, the
// record lines and the C++ texts of a record class. Internal to the table generators.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "framework/tools/TableError.h"
#include "framework/tools/Workbook.h"

namespace tools::detail {

enum class Word {
    Int,
    Float,
    String,
    Bool,
    Vector2,
    Vector3,
    Vector4,
    ListInt,
    ListBool,
    ListFloat,
    ListString,
    ListVector2,
    ListVector3,
    ListVector4,
    Other,  // any other word: a class member, no asset member
};

// Compared exactly, case included.
Word ParseWord(std::string_view word);

// The float conversion of "float" cells (the generations differ only in its log text).
using FloatConvert = float (*)(std::optional<std::string_view>);

// The member `key` holding one cell as its type word says: `prefix` + "\"key\": " + value,
// multi-line values continued under `prefix`. Empty for an unknown word. nullopt with
// `message` set when the cell cannot be written.
std::optional<Lines> MemberLines(std::string_view prefix, std::string_view key, Word word,
                                 std::string_view cell, FloatConvert convert, std::string& message);

// One record object at `indent` (members two blanks deeper). Fills the column and field of
// `error`.
std::optional<Lines> RecordLines(std::string_view indent, const SheetRow& keys,
                                 const SheetRow& types, const SheetRow& value, FloatConvert convert,
                                 TableError& error);

// The records of `data` from row 3 on, separated by commas. Fills row, column and field.
std::optional<Lines> RecordsOfSheet(std::string_view indent, const SheetText& data,
                                    const SheetRow& keys, const SheetRow& types,
                                    FloatConvert convert, TableError& error);

// Field names of the columns that write members must be present and distinct, or the asset
// would lose values. Fills row 1, column and field.
bool CheckFieldNames(const SheetRow& keys, const SheetRow& types, TableError& error);

// Appends "," to the last line.
void AppendComma(Lines& lines);
void Append(Lines& to, const Lines& from);

// Hands a failure to the caller's `out`, or to the error log without one.
void Report(const TableError& error, TableError* out);

// "{0}", "{1}", ... replaced by the arguments.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

// ---- C++ texts of the record class

// The C++ type a type word declares; an unknown word as written.
std::string CppType(std::string_view word);

// The header rows must reach every column of the field-name row. Fills the row and column.
bool CheckHeader(const SheetText& data, TableError& error);

// The includes and the empty line that start a data-class text.
Lines ClassPreamble();
// Per column: the header annotation and the member with its caption comment.
Lines RecordMembers(const SheetText& data);
// "Ptr", "Dic", `ListDic` and `isReslove`.
Lines LookupState(std::string_view record);
// `GetAllInfo` and `GetDic`.
Lines SheetLookups(std::string_view record);
// The hand-written part of the record, included when present.
Lines PartialInclude(std::string_view record);
// The reader of the record from its JSON object.
Lines RecordReader(std::string_view record, const SheetText& data);
// A caption as it can stand in a one-line comment.
std::string Caption(std::string_view text);

Lines MetaLines(std::string_view name);
std::string Md5Text(std::string_view text);

}  // namespace tools::detail
