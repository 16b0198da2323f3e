/*
 * Turns the text cells of a table sheet into the lines of a JSON asset and into the C++ text of a
 * record class with its reader. A sheet holds captions in row 0, field names in row 1, type words
 * in row 2 and records from row 3 on; ParseWord reduces a type word to a Word, and the asset
 * writer and the generated reader skip the same columns by it. Records pass from RecordsOfSheet
 * through RecordLines and MemberLines to CellJson, and a failure comes back as nullopt while the
 * levels fill in one TableError. CheckHeader has to pass before RecordMembers or RecordReader run,
 * because these index the header rows without testing their length.
 */
#include "framework/tools/TableText.h"

#include <cstdint>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "engine/text/Utf.h"
#include "framework/Commonfun.h"

namespace tools {

// Puts the known parts of the place in front of the message. The sheet counts from 1 and 0 means
// unknown; row and column count from 0 and a negative value means unknown. With no place at all
// the bare message is returned.
std::string TableError::ToString(const std::vector<std::string>* sheetNames) const {
    std::string where;
    if (sheet > 0) {
        where = "sheet " + std::to_string(sheet);
        // The names are optional and the list may be shorter than the sheet number, so the bound
        // is tested before sheet - 1 is used as an index.
        if (sheetNames && static_cast<std::size_t>(sheet) <= sheetNames->size())
            where += " \"" + (*sheetNames)[static_cast<std::size_t>(sheet - 1)] + "\"";
    }
    // Rows are stored from 0 but shown from 1, as a spreadsheet numbers them: the first record,
    // row 3, is reported as row 4.
    if (row >= 0)
        where += (where.empty() ? "" : ", ") + std::string("row ") + std::to_string(row + 1);
    if (column >= 0) {
        where += (where.empty() ? "" : ", ") + std::string("column ") + ColumnName(column);
        if (!field.empty()) where += " \"" + field + "\"";
    }
    return where.empty() ? message : where + ": " + message;
}

namespace detail {

namespace {

using Json = nlohmann::ordered_json;

// The float as the shortest text that reads back the same, as a JSON number: whole values
// as integers ("2", not "2.0").
Json FloatJson(float value) {
    // The float is not widened to double directly: 0.1f would become 0.10000000149011612 and be
    // written with all those digits. Parsing the short text gives the double 0.1 instead.
    const std::string text = engine::FormatFloat(value);
    std::int64_t whole = 0;
    // Text with a point or an exponent is left to the double below; only plain digits become an
    // integer value, which the dump writes without a fraction.
    if (text.find_first_of(".E") == std::string::npos && engine::TryParseInt64(text, whole))
        return whole;
    double number = 0;
    engine::TryParseDouble(text, number);
    return number;
}

// A vector or list piece: blank is 0, anything else must be a number. The typed asset has
// no place for other text, so it stops the generator rather than turning silently into 0.
bool PieceNumber(std::string_view piece, float& value, std::string& message) {
    if (engine::Trim(piece).empty()) {
        value = 0;
        return true;
    }
    if (engine::TryParseFloat(piece, value)) return true;
    message = "\"" + std::string(piece) + "\" is not a number";
    return false;
}

// Fixes the comma as the separator for vectors and for lists of numbers or flags. String lists do
// not come here; they use ResolveCSV.
std::vector<std::string> Pieces(std::string_view cell) {
    return ::Commonfun::SplitFromStringList(cell, ",");
}

// An object of x, y (z, w) from `count` pieces starting at `first`; missing pieces are 0.
std::optional<Json> VectorJson(const std::vector<std::string>& pieces, std::size_t first, int size,
                               std::string& message) {
    // The axis names double as the JSON member names, and size counts how many are taken, so it
    // must not exceed 4. VectorFrom has the same table for the generated reader; the two must stay
    // equal.
    static constexpr const char* kAxes[] = {"x", "y", "z", "w"};
    Json vector = Json::object();
    for (int i = 0; i < size; ++i) {
        float value = 0;
        const std::size_t at = first + static_cast<std::size_t>(i);
        // A position past the last piece leaves value at 0 without an error, so the two pieces 5
        // and 6 with size 3 give x 5, y 6, z 0. Pieces after the last axis are not looked at here:
        // a single vector cell ignores them, a list takes them as its next vector.
        if (at < pieces.size() && !PieceNumber(pieces[at], value, message)) return std::nullopt;
        vector[kAxes[i]] = FloatJson(value);
    }
    return vector;
}

// Cuts one flat run of numbers into groups of size. With size 2 the pieces 1, 2, 3 give the
// vectors (1, 2) and (3, 0), the tail being filled by VectorJson. One bad piece fails the whole
// cell.
std::optional<Json> ListOfVectors(std::string_view cell, int size, std::string& message) {
    const std::vector<std::string> pieces = Pieces(cell);
    Json list = Json::array();
    for (std::size_t first = 0; first < pieces.size(); first += static_cast<std::size_t>(size)) {
        std::optional<Json> vector = VectorJson(pieces, first, size, message);
        if (!vector) return std::nullopt;
        list.push_back(std::move(*vector));
    }
    return list;
}

// The JSON library throws when it dumps a string that is not valid UTF-8. Testing first turns that
// into an ordinary failure with a message and a place.
bool TextFits(std::string_view text, std::string& message) {
    if (engine::IsValidUtf8(text)) return true;
    message = "the text is not valid UTF-8";
    return false;
}

// Chooses the JSON form by type word. Other ends in nullopt without a message, so callers must
// sort it out beforehand, as MemberLines does.
std::optional<Json> CellJson(Word word, std::string_view cell, FloatConvert convert,
                             std::string& message) {
    switch (word) {
        case Word::Int:
            // The int and float converters hand back a number and no failure, so a bad cell of
            // these types does not stop the record. Pieces of vectors and float lists do stop it,
            // through PieceNumber.
            return Json(::Commonfun::ConvertInt(cell));
        case Word::Float:
            return FloatJson(convert(cell));
        case Word::String:
            if (!TextFits(cell, message)) return std::nullopt;
            return Json(std::string(cell));
        case Word::Bool: {
            // Trimming and lower-casing come before the comparison, so " TRUE " counts as true. A
            // blank cell is false, and any text outside the accepted forms fails.
            const std::string flag = engine::ToLowerAscii(engine::Trim(cell));
            if (flag == "true" || flag == "1") return Json(true);
            if (flag == "false" || flag == "0" || flag.empty()) return Json(false);
            message = "\"" + std::string(cell) + "\" is not a flag (true, false, 1 or 0)";
            return std::nullopt;
        }
        case Word::Vector2:
            return VectorJson(Pieces(cell), 0, 2, message);
        case Word::Vector3:
            return VectorJson(Pieces(cell), 0, 3, message);
        case Word::Vector4:
            return VectorJson(Pieces(cell), 0, 4, message);
        case Word::ListInt: {
            Json list = Json::array();
            for (const std::string& piece : Pieces(cell))
                list.push_back(::Commonfun::ConvertInt(piece));
            return list;
        }
        case Word::ListBool: {
            Json list = Json::array();
            // Only a piece that converts to 1 is true. A 2 therefore gives false in a list, while
            // a Bool cell with 2 is an error.
            for (const std::string& piece : Pieces(cell))
                list.push_back(::Commonfun::ConvertInt(piece) == 1);
            return list;
        }
        case Word::ListFloat: {
            Json list = Json::array();
            for (const std::string& piece : Pieces(cell)) {
                float value = 0;
                if (!PieceNumber(piece, value, message)) return std::nullopt;
                list.push_back(FloatJson(value));
            }
            return list;
        }
        case Word::ListString: {
            if (!TextFits(cell, message)) return std::nullopt;
            const std::vector<std::string> fields = ::Commonfun::ResolveCSV(cell);
            Json list = Json::array();
            // A single empty field is what a blank cell amounts to, and it is written as an empty
            // list. A list holding just one empty string can therefore not be expressed.
            if (fields.size() == 1 && fields.front().empty()) return list;
            for (const std::string& field : fields) list.push_back(field);
            return list;
        }
        case Word::ListVector2:
            return ListOfVectors(cell, 2, message);
        case Word::ListVector3:
            return ListOfVectors(cell, 3, message);
        case Word::ListVector4:
            return ListOfVectors(cell, 4, message);
        case Word::Other:
            break;
    }
    return std::nullopt;
}

}  // namespace

// Nothing is trimmed, so "int " with a trailing blank is Other. Such a column is still declared in
// the class with that text as its type, but it is neither written to the asset nor read from it.
Word ParseWord(std::string_view word) {
    static const std::pair<std::string_view, Word> kWords[] = {
        {"int", Word::Int},
        {"float", Word::Float},
        {"string", Word::String},
        {"bool", Word::Bool},
        {"Vector2", Word::Vector2},
        {"Vector3", Word::Vector3},
        {"Vector4", Word::Vector4},
        {"List<int>", Word::ListInt},
        {"List<bool>", Word::ListBool},
        {"List<float>", Word::ListFloat},
        {"List<string>", Word::ListString},
        {"List<Vector2>", Word::ListVector2},
        {"List<Vector3>", Word::ListVector3},
        {"List<Vector4>", Word::ListVector4},
    };
    for (const auto& [text, value] : kWords)
        if (text == word) return value;
    return Word::Other;
}

std::optional<Lines> MemberLines(std::string_view prefix, std::string_view key, Word word,
                                 std::string_view cell, FloatConvert convert,
                                 std::string& message) {
    // Empty lines and nullopt mean different things to RecordLines: empty is a success that adds
    // no member, nullopt stops the record.
    if (word == Word::Other) return Lines{};
    // The key is dumped as a JSON string as well, so it needs the same UTF-8 test as the cell
    // text.
    if (!engine::IsValidUtf8(key)) {
        message = "the field name is not valid UTF-8";
        return std::nullopt;
    }
    std::optional<Json> value = CellJson(word, cell, convert, message);
    if (!value) return std::nullopt;
    // A scalar dumps to one line, a filled list or object to several: the list 1, 2 gives "[", "
    // 1,", "  2" and "]". The first line joins the key and the others get the prefix. Line breaks
    // inside strings are dumped as escapes, so splitting cuts only between layout lines.
    Lines lines = engine::Split(value->dump(2), "\n");
    lines.front() = std::string(prefix) + Json(std::string(key)).dump() + ": " + lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) lines[i] = std::string(prefix) + lines[i];
    return lines;
}

// Gathers the members of one row first and joins them afterwards, because only then is it known
// which one is last and takes no comma. The field-name row sets the number of columns. After a
// failure the error still names the column that was reached.
std::optional<Lines> RecordLines(std::string_view indent, const SheetRow& keys,
                                 const SheetRow& types, const SheetRow& value, FloatConvert convert,
                                 TableError& error) {
    const std::string inner = std::string(indent) + "  ";
    std::vector<Lines> members;
    for (std::size_t c = 0; c < keys.size(); ++c) {
        // Set before any test of this column, so that each early return below leaves the error
        // pointing at it.
        error.column = static_cast<int>(c);
        error.field = keys[c];
        if (c >= types.size()) {
            // The gap is in the type-word row, so the record's row number stored by RecordsOfSheet
            // is replaced.
            error.row = 2;
            error.message = "the type-word row has no cell for this column";
            return std::nullopt;
        }
        // A short row fails at its first missing column, even when that column has an unknown type
        // word: with 5 field names and 4 cells this is index 4. Cells beyond the field names are
        // ignored.
        if (c >= value.size()) {
            error.message = "the row has " + std::to_string(value.size()) +
                            " cells, fewer than the " + std::to_string(keys.size()) +
                            " field names";
            return std::nullopt;
        }
        std::optional<Lines> member =
            MemberLines(inner, keys[c], ParseWord(types[c]), value[c], convert, error.message);
        if (!member) return std::nullopt;
        if (!member->empty()) members.push_back(std::move(*member));
    }
    // Cleared on success, so that an error the caller reports later does not carry the last column
    // of this record.
    error.column = -1;
    error.field.clear();
    // A row without any known column still yields an object, which keeps one record per sheet row.
    if (members.empty()) return Lines{std::string(indent) + "{}"};
    Lines lines{std::string(indent) + "{"};
    for (std::size_t m = 0; m < members.size(); ++m) {
        // The comma lands on the last line of the member, which for a multi-line value is its
        // closing bracket. The last member gets none, since JSON allows no trailing comma.
        if (m + 1 < members.size()) AppendComma(members[m]);
        Append(lines, members[m]);
    }
    lines.push_back(std::string(indent) + "}");
    return lines;
}

// Header rows come in as keys and types, separate from data, and the first three rows of data are
// skipped unread. A sheet with three rows or fewer gives no lines and no error.
std::optional<Lines> RecordsOfSheet(std::string_view indent, const SheetText& data,
                                    const SheetRow& keys, const SheetRow& types,
                                    FloatConvert convert, TableError& error) {
    Lines lines;
    for (std::size_t r = 3; r < data.size(); ++r) {
        error.row = static_cast<int>(r);
        std::optional<Lines> record = RecordLines(indent, keys, types, data[r], convert, error);
        if (!record) return std::nullopt;
        // With 5 rows the records are rows 3 and 4, and only row 3 takes a comma. Whoever joins
        // several sheets into one array has to add the comma between them.
        if (r + 1 < data.size()) AppendComma(*record);
        Append(lines, *record);
    }
    error.row = -1;
    return lines;
}

// Two columns with the same name pass when their type words are unknown, since they write nothing.
// Two int columns named id fail, and the error points at the second.
bool CheckFieldNames(const SheetRow& keys, const SheetRow& types, TableError& error) {
    // The views refer to the strings in keys, which outlive this set, so no name is copied.
    std::set<std::string_view> seen;
    // Stops at the shorter row. A missing type word is left to CheckHeader and RecordLines to
    // report.
    for (std::size_t c = 0; c < keys.size() && c < types.size(); ++c) {
        if (ParseWord(types[c]) == Word::Other) continue;
        const bool fresh = seen.insert(keys[c]).second;
        if (!keys[c].empty() && fresh) continue;
        error.row = 1;
        error.column = static_cast<int>(c);
        error.field = keys[c];
        error.message = keys[c].empty()
                            ? "a column with the type word \"" + types[c] + "\" needs a field name"
                            : "the field name is used by an earlier column too";
        return false;
    }
    return true;
}

// With no lines there is nothing to carry the comma, and the list stays empty.
void AppendComma(Lines& lines) {
    if (!lines.empty()) lines.back() += ",";
}

// The two lists must be different objects, because a vector may not insert a range of its own
// elements.
void Append(Lines& to, const Lines& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// With an out pointer nothing is logged, so the caller has to show the error. The log line has no
// sheet names at hand and gives the sheet by number only.
void Report(const TableError& error, TableError* out) {
    if (out)
        *out = error;
    else
        engine::Log::Error("table generator: " + error.ToString());
}

// Works in one pass over the pattern, so a "{1}" inside an inserted argument stays plain text.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only a brace, one digit and a closing brace form a placeholder, which lets patterns of
        // C++ code keep their other braces. The length test keeps both look-ahead reads inside the
        // pattern.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '0');
            // An index without an argument is not an error: "{3}" with two arguments is copied as
            // written.
            if (index < args.size()) {
                out += *(args.begin() + index);
                // Two steps here and one from the loop pass the three characters of the
                // placeholder.
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

// ---------------------------------------------------------------------------- C++ texts

std::string CppType(std::string_view word) {
    switch (ParseWord(word)) {
        case Word::Int:
            return "int";
        case Word::Float:
            return "float";
        case Word::String:
            return "std::string";
        case Word::Bool:
            return "bool";
        case Word::Vector2:
            return "engine::Vector2";
        case Word::Vector3:
            return "engine::Vector3";
        case Word::Vector4:
            return "engine::Vector4";
        case Word::ListInt:
            return "std::vector<int>";
        case Word::ListBool:
            return "std::vector<bool>";
        case Word::ListFloat:
            return "std::vector<float>";
        case Word::ListString:
            return "std::vector<std::string>";
        case Word::ListVector2:
            return "std::vector<engine::Vector2>";
        case Word::ListVector3:
            return "std::vector<engine::Vector3>";
        case Word::ListVector4:
            return "std::vector<engine::Vector4>";
        case Word::Other:
            break;
    }
    // The text goes into the class unchanged, so the generated code compiles only when it names a
    // type visible there.
    return std::string(word);
}

namespace {

// int, float and bool members would be indeterminate if the reader left them unset, so they start
// at a fixed value. Every other type word, unknown ones included, gets no initializer.
std::string Initializer(std::string_view word) {
    switch (ParseWord(word)) {
        case Word::Int:
        case Word::Float:
            return " = 0";
        case Word::Bool:
            return " = false";
        default:
            return "";
    }
}

// The default stands for Vector4 and its list. Any word that is no vector would give 4 too, so
// callers must pass vector words only.
int VectorSize(Word word) {
    switch (word) {
        case Word::Vector2:
        case Word::ListVector2:
            return 2;
        case Word::Vector3:
        case Word::ListVector3:
            return 3;
        default:
            return 4;
    }
}

// `access` is "v->" for a pointer, "e." for a value.
std::string VectorFrom(std::string_view access, int size) {
    // With access "v->" and size 2 the result reads v->at("x").get<float>(),
    // v->at("y").get<float>(). The generated at() throws on a missing axis; VectorJson writes each
    // axis of the size, even for a short cell.
    static constexpr const char* kAxes[] = {"x", "y", "z", "w"};
    std::string args;
    for (int i = 0; i < size; ++i)
        args += std::string(i ? ", " : "") + std::string(access) + "at(\"" + kAxes[i] +
                "\").get<float>()";
    return args;
}

}  // namespace

bool CheckHeader(const SheetText& data, TableError& error) {
    // Rows 1 and 2 are indexed below, so this test has to come first.
    if (data.size() < 3) {
        error.row = -1;
        error.column = -1;
        error.message = "the sheet has " + std::to_string(data.size()) +
                        " rows; a table needs the captions, field names and type words rows";
        return false;
    }
    // The field-name row sets the width; captions and type words may be longer but not shorter.
    // With 4 field names and 3 type words the error gets row 2 and column 3, the first missing
    // cell, and that index is still valid in the field-name row.
    for (int row : {0, 2}) {
        if (data[static_cast<std::size_t>(row)].size() >= data[1].size()) continue;
        error.row = row;
        error.column = static_cast<int>(data[static_cast<std::size_t>(row)].size());
        error.field = data[1][static_cast<std::size_t>(error.column)];
        error.message = "the row has no cell for this column";
        return false;
    }
    return true;
}

// These includes have to cover what the other text makers emit, such as std::map and
// std::shared_ptr in LookupState and AssetFields in RecordReader. A new name in an emitted text
// needs its header added here.
Lines ClassPreamble() {
    return {
        "#pragma once",
        "// Made by the table generator from the table's workbook: change the workbook, not this.",
        "#include <cstddef>",
        "#include <initializer_list>",
        "#include <map>",
        "#include <memory>",
        "#include <string>",
        "#include <vector>",
        "",
        "#include <nlohmann/json.hpp>",
        "",
        "#include \"engine/core/Math.h\"",
        "#include \"framework/AssetFields.h\"",
        "#include \"framework/LoadManager.h\"",
        "#include \"framework/MyDebug.h\"",
        "#include \"framework/ResourceId.h\"",
        "",
    };
}

// Each break character becomes one blank, so a carriage return with a line feed leaves two blanks.
std::string Caption(std::string_view text) {
    std::string out(text);
    // A line break would end the comment and leave the rest of the caption as code.
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

// Columns with unknown type words are declared here as well, although the reader never fills them.
// The words int and hp with the caption Health give "int hp = 0;  // Health".
Lines RecordMembers(const SheetText& data) {
    Lines lines;
    for (std::size_t c = 0; c < data[1].size(); ++c) {
        const std::string caption = Caption(data[0][c]);
        lines.push_back("    // Header: " + caption);
        lines.push_back("    " + CppType(data[2][c]) + " " + data[1][c] + Initializer(data[2][c]) +
                        ";  // " + caption);
    }
    return lines;
}

// The emitted state is static inline, so the header can define it and all files that include it
// share one copy.
Lines LookupState(std::string_view record) {
    const std::string r(record);
    return {
        "    using Ptr = std::shared_ptr<const " + r + ">;",
        "    using Dic = std::map<int, Ptr>;",
        "",
        "    // Position 0 is an empty placeholder, position n the map of sheet n.",
        "    static inline std::vector<Dic> ListDic;",
        "    static inline bool isReslove = false;  // 释放解析过",
    };
}

// The emitted GetDic calls Reslove, which is not part of these lines, so the class text needs it
// from elsewhere. GetDic gives null for an index out of range and GetAllInfo turns that into an
// empty list. Sheets count from 1, hence the default index.
Lines SheetLookups(std::string_view record) {
    (void)record;
    return {
        "",
        "    // 根据一个表全部信息",
        "    static std::vector<Ptr> GetAllInfo(int index = 1) {",
        "        std::vector<Ptr> list;",
        "        if (const Dic* dic = GetDic(index))",
        "            for (const auto& [id, info] : *dic) list.push_back(info);",
        "        return list;",
        "    }",
        "",
        "    // 获取一个表的字典",
        "    static const Dic* GetDic(int index = 1) {",
        "        Reslove();",
        "        if (index < 0 || index >= static_cast<int>(ListDic.size())) return nullptr;",
        "        return &ListDic[static_cast<std::size_t>(index)];",
        "    }",
    };
}

// The include stands among the members, so the part must hold member code and not a complete
// header. For a record Item the name is Item.part.h, and without that file the class compiles
// unchanged.
Lines PartialInclude(std::string_view record) {
    const std::string part = std::string(record) + ".part.h";
    return {
        "",
        "    // Hand-written members of the record, when it has any.",
        "#if __has_include(\"" + part + "\")",
        "#include \"" + part + "\"",
        "#endif",
    };
}

// Emits one read per column with a known type word. Field names are pasted in unescaped, both as
// JSON keys and as member names, so each must be a valid C++ identifier.
Lines RecordReader(std::string_view record, const SheetText& data) {
    const std::string r(record);
    Lines lines{
        "inline bool FromJson(const nlohmann::ordered_json& json, " + r + "& info) {",
        "    AssetFields fields(json, \"" + r + "\");",
        "    if (!fields.IsObject()) return false;",
    };
    for (std::size_t c = 0; c < data[1].size(); ++c) {
        const std::string& key = data[1][c];
        const Word word = ParseWord(data[2][c]);
        const std::string member = "fields.Member(\"" + key + "\")";
        // Scalars are read through fields.Read. Vectors and lists ask fields.Member for a pointer
        // and leave the member as it was when that is null.
        switch (word) {
            case Word::Int:
            case Word::Float:
            case Word::String:
            case Word::Bool:
                lines.push_back("    fields.Read(\"" + key + "\", info." + key + ");");
                break;
            case Word::Vector2:
            case Word::Vector3:
            case Word::Vector4:
                lines.push_back("    if (const nlohmann::ordered_json* v = " + member + ")");
                lines.push_back("        info." + key + " = " + CppType(data[2][c]) + "(" +
                                VectorFrom("v->", VectorSize(word)) + ");");
                break;
            case Word::ListInt:
            case Word::ListBool:
            case Word::ListFloat:
            case Word::ListString:
                lines.push_back("    if (const nlohmann::ordered_json* v = " + member + ")");
                lines.push_back("        v->get_to(info." + key + ");");
                break;
            case Word::ListVector2:
            case Word::ListVector3:
            case Word::ListVector4:
                lines.push_back("    if (const nlohmann::ordered_json* v = " + member + ")");
                // The emitted loop appends to the list, so the record has to arrive with an empty
                // one. The plain lists above are replaced by get_to instead.
                lines.push_back("        for (const nlohmann::ordered_json& e : *v)");
                lines.push_back("            info." + key + ".emplace_back(" +
                                VectorFrom("e.", VectorSize(word)) + ");");
                break;
            case Word::Other:
                break;
        }
    }
    // Finish is emitted after the last read, and its result becomes the result of the whole
    // reader.
    lines.push_back("    return fields.Finish();");
    lines.push_back("}");
    return lines;
}

// The guid is derived from the name alone: generating again under the same name keeps it, and
// renaming changes it, which breaks references made by the old guid.
Lines MetaLines(std::string_view name) {
    return {
        "fileFormatVersion: 2",  "guid: " + Md5Text(name),  "ScriptImporter:",
        "  externalObjects: {}", "  serializedVersion: 2",  "  defaultReferences: []",
        "  executionOrder: 0",   "  icon: {instanceID: 0}", "  userData: ",
        "  assetBundleName: ",   "  assetBundleVariant: ",
    };
}

std::string Md5Text(std::string_view text) {
    return engine::Md5Hex(text);
}

}  // namespace detail
}  // namespace tools
