/*
 * Turns workbook cells into generated C++ and JSON text, built as lists of lines with the table
 * name and cell text spliced into fixed wording. EngineExcelToListMui supplies the sheets;
 * WriteClassScript makes the class text from the first one, and WriteDataAsset plus ResloveDataMul
 * make the matching JSON. Both halves take their field names from row 1 of the first sheet, which
 * is what keeps class and data in step. Table faults are collected in a local TableError and
 * passed to Report, after which nullopt is returned. The index loader must be written head first,
 * then one block per asset, with the closing brace left to the caller.
 */
#include "framework/tools/TableGenerator.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/Paths.h"
#include "engine/core/Log.h"
#include "engine/text/Strings.h"
#include "framework/tools/TableText.h"

namespace tools {

using namespace detail;

namespace {

// Two spaces per level: "table" sits at 2, the sheet object at 4, "list" at 6 and so the records
// at 8. It has to agree with the literal indents in ResloveDataMul.
constexpr std::string_view kRecordIndent = "        ";  // records inside table[n].list

// Handed on as a function pointer, so that numbers in cells are read by the game's own conversion.
// The leading :: selects the global utility class; a plain Commonfun in this namespace is the
// generator.
float NewerFloat(std::optional<std::string_view> text) {
    return ::Commonfun::Convertfloat(text);
}

// Shared body of the ten reslove methods for vectors and lists, which differ only in the Word they
// pass. A fault carries the field name, while sheet, row and column keep their "not known" values
// because a single cell arrives without its position.
std::optional<Lines> Member(Word word, std::string_view a, std::string_view key,
                            std::string_view value, TableError* error) {
    TableError failure;
    failure.field = std::string(key);
    // The order changes here to prefix, key, word, value. Prefix, key and value are the same type,
    // so swapping two of them still compiles and only shows up in the output.
    std::optional<Lines> lines = MemberLines(a, key, word, value, &NewerFloat, failure.message);
    if (!lines) Report(failure, error);
    return lines;
}

}  // namespace

// ---------------------------------------------------------------------------- workbook text

std::optional<WorkbookText> Commonfun::EngineExcelToListMui(std::string_view file,
                                                            std::string* error,
                                                            std::vector<std::string>* sheetNames) {
    // The reader gets the caller's error pointer directly, so no message is added here, and on
    // failure sheetNames is left untouched.
    std::optional<Workbook> workbook = ReadWorkbook(std::string(file), error);
    if (!workbook) return std::nullopt;
    if (sheetNames) *sheetNames = workbook->names;
    // The explicit move is needed because a member of a local object is not moved automatically on
    // return; without it every cell of every sheet would be copied.
    return std::move(workbook->sheets);
}

// ---------------------------------------------------------------------------- data class

std::optional<Lines> Commonfun::WriteClassScript(const SheetText& data, std::string_view name,
                                                 int tableCount, TableError* error) {
    TableError failure;
    failure.sheet = 1;
    // Must come before any text is built: the lines below index data[0] and data[1] by column
    // without checks of their own.
    if (!CheckHeader(data, failure)) {
        Report(failure, error);
        return std::nullopt;
    }
    // For the name Item the text declares three classes: Item holds a vector of ListItemInfo
    // called table, and each ListItemInfo holds a vector of ItemInfo called list. The member names
    // table and list are also the JSON keys, so they can't change on one side alone.
    const std::string a(name);
    const std::string sheet = "List" + a + "Info";
    const std::string record = a + "Info";
    Lines lines = ClassPreamble();
    // The forward declarations let the asset class come before the sheet and record classes it
    // refers to. Since C++17 a std::vector member may name an incomplete type, as long as the type
    // is complete before the vector's own members are used.
    Append(lines, {
                      "class " + a + ";",
                      "class " + sheet + ";",
                      "class " + record + ";",
                      "bool FromJson(const nlohmann::ordered_json& json, " + a + "& asset);",
                      "bool FromJson(const nlohmann::ordered_json& json, " + sheet + "& sheet);",
                      "bool FromJson(const nlohmann::ordered_json& json, " + record + "& info);",
                      "",
                      "// The data asset \"" + a + "\": one sheet object per workbook sheet.",
                      "class " + a + " {",
                      "  public:",
                      "    std::vector<" + sheet + "> table;",
                      "};",
                      "",
                      "// One sheet of \"" + a + "\": its records in row order.",
                      "class " + sheet + " {",
                      "  public:",
                      "    std::vector<" + record + "> list;",
                      "};",
                      "",
                      "// One record of \"" + a + "\", found by m_Id through the lookups.",
                      "class " + record + " {",
                      "  public:",
                  });
    Append(lines, RecordMembers(data));
    lines.emplace_back();
    // WriteFun returns bare static members without a class head or closing brace, so its lines
    // have to land inside the record class body.
    Append(lines, WriteFun(data, name, tableCount));
    lines.emplace_back();
    lines.push_back("    static " + record + " Clone(const " + record + "& info) {");
    lines.push_back("        " + record + " copy;");
    // The field-name row decides which members are copied. A field m_Hp gives "copy.m_Hp =
    // info.m_Hp;" followed by its caption as a trailing comment, so the captions row must be at
    // least as wide as the names row.
    for (std::size_t c = 0; c < data[1].size(); ++c)
        lines.push_back("        copy." + data[1][c] + " = info." + data[1][c] + ";  // " +
                        Caption(data[0][c]));
    lines.push_back("        return copy;");
    lines.push_back("    }");
    // Added before the closing brace, so these lines become part of the record class body.
    Append(lines, PartialInclude(record));
    lines.push_back("};");
    lines.emplace_back();
    // The readers follow the classes because they touch members and need complete types. They go
    // from the inside out: record, then sheet, then asset, the last two calling the reader one
    // level down for each array entry.
    Append(lines, RecordReader(record, data));
    // In the generated readers a missing "list" or "table" key, or one entry that fails, makes the
    // whole read return false, and entries appended before the fault stay in the vector. An empty
    // array is a success with no entries.
    Append(lines,
           {
               "",
               "inline bool FromJson(const nlohmann::ordered_json& json, " + sheet + "& sheet) {",
               "    if (!json.is_object() || !json.contains(\"list\")) return false;",
               "    for (const nlohmann::ordered_json& item : json.at(\"list\"))",
               "        if (!FromJson(item, sheet.list.emplace_back())) return false;",
               "    return true;",
               "}",
               "",
               "inline bool FromJson(const nlohmann::ordered_json& json, " + a + "& asset) {",
               "    if (!json.is_object() || !json.contains(\"table\")) return false;",
               "    for (const nlohmann::ordered_json& item : json.at(\"table\"))",
               "        if (!FromJson(item, asset.table.emplace_back())) return false;",
               "    return true;",
               "}",
           });
    return lines;
}

Lines Commonfun::WriteFun(const SheetText& data, std::string_view name, int tableCount) {
    (void)data;
    (void)tableCount;
    // These three names are derived exactly as in WriteClassScript. If one place changes, the
    // generated lookups refer to classes that the generated text doesn't declare.
    const std::string a(name);
    const std::string sheet = "List" + a + "Info";
    const std::string record = a + "Info";
    Lines lines = LookupState(record);
    // In the generated Reslove the empty first table takes index 0, so workbook sheet 1 is found
    // at ListDic[1]. A repeated id within a sheet keeps the last row, whereas GetInfoById walks
    // the sheets in order and returns the first hit: with id 7 in sheets 1 and 2, sheet 1 wins.
    // Ptr(asset, &info) has the form of the shared_ptr aliasing constructor, under which holding
    // one record keeps the whole asset alive.
    Append(lines,
           {
               "",
               "  private:",
               "    static void Reslove() {",
               "        if (isReslove) return;",
               "        std::shared_ptr<const " + a + "> asset = LoadManager::LoadDataAsset<" + a +
                   ">(ResourceId::" + a + ");",
               "        if (!asset) return;  // the loader logged why; the next lookup tries again",
               "        ListDic.emplace_back();  // 占位空表",
               "        for (const " + sheet + "& sheet : asset->table) {",
               "            Dic& dic = ListDic.emplace_back();",
               "            for (const " + record + "& info : sheet.list)",
               "                dic.insert_or_assign(info.m_Id, Ptr(asset, &info));",
               "        }",
               "        isReslove = true;",
               "    }",
               "",
               "  public:",
               "    // 根据ID获取信息",
               "    static Ptr GetInfoById(int id) {",
               "        Reslove();",
               "        for (const Dic& dic : ListDic)",
               "            if (auto it = dic.find(id); it != dic.end()) return it->second;",
               "        MyDebug::LogCyan(\" " + a + "    无法找到 id = \" + std::to_string(id));",
               "        return nullptr;",
               "    }",
               "",
               "    // 根据表格ID获取信息",
               "    static Ptr GetInfoBySheetId(int sheet, int id) {",
               "        const Dic* dic = GetDic(sheet);",
               "        if (!dic) return nullptr;",
               "        auto it = dic->find(id);",
               "        return it == dic->end() ? nullptr : it->second;",
               "    }",
           });
    // GetInfoBySheetId above already calls GetDic. The order of the pieces doesn't matter for
    // that, since bodies of in-class member functions see the complete class.
    Append(lines, SheetLookups(record));
    return lines;
}

Lines Commonfun::WriteClassScriptMeta(std::string_view name) {
    // Nothing but the name goes in, so regenerating after a change to the sheets keeps the same
    // id, while renaming the table gives a new one.
    return MetaLines(name);
}

std::string Commonfun::StringMD5(std::string_view str) {
    return Md5Text(str);
}

// ---------------------------------------------------------------------------- data asset

Lines Commonfun::WriteDataAsset(std::string_view name) {
    (void)name;
    // Leaves one brace and one bracket open. The last two lines of ResloveDataMul close them, so
    // neither result is valid JSON by itself.
    return {"{", "  \"table\": ["};
}

std::optional<Lines> Commonfun::ResloveDataMul(const WorkbookText& data, TableError* error) {
    TableError failure;
    failure.sheet = 1;
    // Guards the reads of rows 1 and 2 below. The test for an empty workbook comes first because
    // front() on an empty vector is undefined; that case is reported as 0 rows.
    if (data.empty() || data.front().size() < 3) {
        failure.message = "the first sheet has " +
                          std::to_string(data.empty() ? 0 : data.front().size()) +
                          " rows; a table needs the captions, field names and type words rows";
        Report(failure, error);
        return std::nullopt;
    }
    // The class text has a single record type taken from the first sheet, so this one header
    // applies to the later sheets too, whatever their own first rows say.
    const SheetRow& keys = data.front()[1];
    const SheetRow& types = data.front()[2];
    if (!CheckFieldNames(keys, types, failure)) {
        Report(failure, error);
        return std::nullopt;
    }
    Lines lines;
    for (std::size_t s = 0; s < data.size(); ++s) {
        // Set before the conversion so that a fault names the right sheet: index 1 is reported as
        // sheet 2.
        failure.sheet = static_cast<int>(s + 1);
        std::optional<Lines> records =
            RecordsOfSheet(kRecordIndent, data[s], keys, types, &NewerFloat, failure);
        // The text gathered so far is local, so a fault in a later sheet discards the earlier ones
        // as well. The caller gets the complete text or none.
        if (!records) {
            Report(failure, error);
            return std::nullopt;
        }
        lines.push_back("    {");
        // An empty array stays on one line because dump(2) writes it as [] too; the open and close
        // lines below would break the promised layout.
        if (records->empty()) {
            lines.push_back("      \"list\": []");
        } else {
            lines.push_back("      \"list\": [");
            Append(lines, *records);
            lines.push_back("      ]");
        }
        // JSON allows no comma after the last element, so with three sheets the first two objects
        // end in a comma and the third doesn't.
        lines.push_back(s + 1 < data.size() ? "    }," : "    }");
    }
    lines.push_back("  ]");
    lines.push_back("}");
    return lines;
}

std::optional<Lines> Commonfun::ResloveData(const SheetText& data, const SheetRow& keys,
                                            const SheetRow& type, TableError* error) {
    // The sheet number stays 0 because the caller passes a sheet without saying which one it is.
    // The names and types aren't checked here either, unlike in ResloveDataMul.
    TableError failure;
    std::optional<Lines> lines =
        RecordsOfSheet(kRecordIndent, data, keys, type, &NewerFloat, failure);
    if (!lines) Report(failure, error);
    return lines;
}

std::optional<Lines> Commonfun::LineToList(const SheetRow& key, const SheetRow& type,
                                           const SheetRow& value, TableError* error) {
    TableError failure;
    // Uses the same indent as a whole sheet, so a single record lines up with the output of
    // ResloveData. No row number is passed in, so a caller who wants one in the error must add it.
    std::optional<Lines> lines = RecordLines(kRecordIndent, key, type, value, &NewerFloat, failure);
    if (!lines) Report(failure, error);
    return lines;
}

// In this group of methods the caller's prefix is used instead of the fixed record indent, so a
// member can be written at another depth.
std::optional<Lines> Commonfun::resloveVector2(std::string_view a, std::string_view key,
                                               std::string_view value, TableError* error) {
    return Member(Word::Vector2, a, key, value, error);
}
std::optional<Lines> Commonfun::resloveVector3(std::string_view a, std::string_view key,
                                               std::string_view value, TableError* error) {
    return Member(Word::Vector3, a, key, value, error);
}
std::optional<Lines> Commonfun::resloveVector4(std::string_view a, std::string_view key,
                                               std::string_view value, TableError* error) {
    return Member(Word::Vector4, a, key, value, error);
}
std::optional<Lines> Commonfun::resloveListInt(std::string_view a, std::string_view key,
                                               std::string_view value, TableError* error) {
    return Member(Word::ListInt, a, key, value, error);
}
std::optional<Lines> Commonfun::resloveListBool(std::string_view a, std::string_view key,
                                                std::string_view value, TableError* error) {
    return Member(Word::ListBool, a, key, value, error);
}
std::optional<Lines> Commonfun::resloveListFloat(std::string_view a, std::string_view key,
                                                 std::string_view value, TableError* error) {
    return Member(Word::ListFloat, a, key, value, error);
}
std::optional<Lines> Commonfun::resloveListString(std::string_view a, std::string_view key,
                                                  std::string_view value, TableError* error) {
    return Member(Word::ListString, a, key, value, error);
}
std::optional<Lines> Commonfun::resloveListVector2(std::string_view a, std::string_view key,
                                                   std::string_view value, TableError* error) {
    return Member(Word::ListVector2, a, key, value, error);
}
std::optional<Lines> Commonfun::resloveListVector3(std::string_view a, std::string_view key,
                                                   std::string_view value, TableError* error) {
    return Member(Word::ListVector3, a, key, value, error);
}
std::optional<Lines> Commonfun::resloveListVector4(std::string_view a, std::string_view key,
                                                   std::string_view value, TableError* error) {
    return Member(Word::ListVector4, a, key, value, error);
}

// ---------------------------------------------------------------------------- stored keys

namespace {

struct KeyKind {
    std::string_view word;  // blanks removed, lower case
    std::string_view type;  // the C++ type of the accessors
    std::string_view kind;  // Get<kind> / Set<kind>
};

// A key row is matched against the whole word, so the order of entries is free. A new kind needs
// an entry here and, unless its default is a constructor call in namespace engine, its own branch
// in DefaultOf, which compares the third column by exact spelling.
constexpr KeyKind kKeyKinds[] = {
    {"float", "float", "Float"},
    {"int", "int", "Int"},
    {"string", "std::string", "String"},
    {"bool", "bool", "Bool"},
    {"vector2", "engine::Vector2", "Vector2"},
    {"vector3", "engine::Vector3", "Vector3"},
    {"vector4", "engine::Vector4", "Vector4"},
};

// Blanks inside the word go as well, so " Vector 3 " becomes "vector3". An empty cell gives an
// empty word, which matches no kind and makes the row be skipped.
std::string WordOfKeyRow(std::string_view cell) {
    std::string word;
    for (char c : cell)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') word += c;
    return engine::ToLowerAscii(word);
}

// The default as a C++ expression of the accessor's type.
std::string DefaultOf(std::string_view kind, std::string_view cell) {
    // 5 becomes 5.0f, 0.5 becomes 0.5f and 1e3 becomes 1e3f. An empty cell gives .0f, which is
    // still a valid literal for zero.
    if (kind == "Float") {
        // A float literal needs a point or an exponent before its suffix.
        const bool fractional = cell.find_first_of(".eE") != std::string_view::npos;
        return std::string(cell) + (fractional ? "f" : ".0f");
    }
    if (kind == "Int") return std::string(cell);
    if (kind == "String") return "\"" + std::string(cell) + "\"";
    // Only a cell that is exactly 1 gives true; other text, the word true included, gives false.
    if (kind == "Bool") return cell == "1" ? "true" : "false";
    // The vector kinds remain. The cell is used as the argument list, so 1,2,3 with kind Vector3
    // becomes engine::Vector3(1,2,3).
    return "engine::" + std::string(kind) + "(" + std::string(cell) + ")";
}

// The accessor lines use "[" and "]" for braces; every bracket becomes a brace afterwards.
std::string Braces(std::string text) {
    // Format marks its arguments with braces, so the literal braces of the accessor bodies are
    // written as brackets until formatting is done.
    for (char& c : text) {
        if (c == '[') c = '{';
        if (c == ']') c = '}';
    }
    return text;
}

}  // namespace

std::optional<Lines> Commonfun::WriteLocalData(const SheetText& data, TableError* error) {
    Lines lines{
        "#pragma once",
        "#include \"engine/core/Math.h\"",
        "#include \"framework/LocalData.h\"",
        "",
        "// Typed accessors of stored keys: they extend LocalData, which C++ cannot reopen.",
        "class LocalDataKeys : public LocalData {",
        "  public:",
    };
    // Starts at row 0, as a key sheet has no fixed header rows. A captions row drops out by itself
    // if its second cell is not a known type word.
    for (std::size_t r = 0; r < data.size(); ++r) {
        const SheetRow& row = data[r];
        TableError failure;
        failure.sheet = 1;
        failure.row = static_cast<int>(r);
        // Must precede the read of row[1]. The reported column is the first missing cell: a row
        // with one cell gives index 1, shown as column B.
        if (row.size() < 2) {
            failure.column = static_cast<int>(row.size());
            failure.message = "a key row needs at least the name and the type word";
            Report(failure, error);
            return std::nullopt;
        }
        const std::string word = WordOfKeyRow(row[1]);
        const auto kind = std::find_if(std::begin(kKeyKinds), std::end(kKeyKinds),
                                       [&](const KeyKind& k) { return k.word == word; });
        // An unknown type word skips the row without an error. This comes before the four-cell
        // check, so rows of notes may be shorter than real key rows.
        if (kind == std::end(kKeyKinds)) continue;
        if (row.size() < 4) {
            failure.column = static_cast<int>(row.size());
            failure.message = "a key row needs the name, type word, default and comment";
            Report(failure, error);
            return std::nullopt;
        }
        // The prefix is part of the name under which values are stored. Changing it would make the
        // accessors look for new keys and no longer find values saved under the old ones.
        const std::string key = "LocalKey" + row[0];
        const std::string type(kind->type);
        // A row Gold, int, 5, coins ends up, after Braces, as "static int Gold() { return
        // GetInt("LocalKeyGold", 5); }  // coins".
        const std::string getter =
            Format("    static {0} {1}() [ return Get{2}(\"{3}\", {4}); ]  // {5}",
                   {type, row[0], kind->kind, key, DefaultOf(kind->kind, row[2]), row[3]});
        const std::string setter =
            Format("    static void set_{0}({1} value) [ Set{2}(\"{3}\", value); ]",
                   {row[0], type, kind->kind, key});
        // Runs on the finished line, so brackets that came from the cells change too: a comment
        // "speed [m]" is written as "speed {m}".
        lines.push_back(Braces(getter));
        lines.push_back(Braces(setter));
    }
    // An empty sheet, or one with no recognised rows, still succeeds and gives a class without
    // accessors.
    lines.push_back("};");
    return lines;
}

// ---------------------------------------------------------------------------- index loader

Lines Commonfun::WirthLoadAddressables1() {
    // The class is left open in its public section so that blocks from WirthLoadAddressables2 can
    // follow. Those blocks use the fun, count and Finishcount members declared here.
    return {
        "#pragma once",
        "#include <functional>",
        "#include <memory>",
        "#include <string>",
        "",
        "#include \"engine/assets/DataAssets.h\"",
        "#include \"engine/core/Component.h\"",
        "#include \"framework/AddressableBase.h\"",
        "#include \"framework/LoadManager.h\"",
        "",
        "// Loads the per-kind index assets into the loader's addressable index.",
        "class LoadAddressables : public engine::Component {",
        "  public:",
        "    static inline std::function<void()> fun;  // called when every started load is done",
        "    static inline int count = 0;",
        "    static inline int Finishcount = 0;",
    };
}

std::optional<std::string> Commonfun::AddressableKey(std::string_view name,
                                                     std::string_view dataFolder,
                                                     std::string* error) {
    const std::string folder =
        dataFolder.empty() ? engine::Paths::AssetsDir() : std::string(dataFolder);
    std::string_view inside = name;
    // A plain text comparison: case and separators must match the folder exactly. Otherwise
    // nothing is removed and the parts are counted over the whole path.
    if (!folder.empty() && inside.starts_with(folder)) inside.remove_prefix(folder.size());
    const std::vector<std::string> parts = GetDirectoryList(inside);
    // An atlas takes its key from parts[2], hence the third part required below; other assets need
    // only two.
    const bool atlas = parts.size() >= 2 && parts[1] == "SpriteAtlas";
    if (parts.size() < 2 || (atlas && parts.size() < 3)) {
        if (error)
            *error = "the index asset path \"" + std::string(name) + "\" needs " +
                     (atlas ? "three" : "two") + " parts below \"" + folder + "\"";
        return std::nullopt;
    }
    // The parts after the third are ignored: Hero.spriteatlas as third part gives the key
    // SpriteAtlasHero.
    if (atlas) return "SpriteAtlas" + engine::Replace(parts[2], ".spriteatlas", "");
    std::string key;
    // The first part is left out and the rest are joined with no separator, extension included:
    // the parts AbIndex, SpriteResource and Sprite.asset give SpriteResourceSprite.asset.
    for (std::size_t i = 1; i < parts.size(); ++i) key += parts[i];
    return key;
}

std::optional<Lines> Commonfun::WirthLoadAddressables2(std::string_view resourceclass,
                                                       std::string_view name, Lines& fun,
                                                       std::string* error,
                                                       std::string_view dataFolder) {
    std::string cause;
    std::optional<std::string> found = AddressableKey(name, dataFolder, &cause);
    if (!found) {
        // AddressableKey only fills in the text and never logs, so without this fallback a caller
        // who passes no error would get nullopt with no reason given.
        if (error)
            *error = cause;
        else
            engine::Log::Error("table generator: " + cause);
        return std::nullopt;
    }
    const std::string& key = *found;
    // A key may hold a file extension ("SpriteResourceSprite.asset"); the operations named
    // after it need an identifier.
    std::string op = key;
    // SpriteResourceSprite.asset becomes SpriteResourceSprite_asset, while key keeps its dot for
    // the file path and the index entry. The cast is required because isalnum is undefined for
    // negative char values, which bytes of non-ASCII names can be.
    for (char& c : op)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
    const std::string type(resourceclass);
    // Reached only once the key is known, so a path that fails adds no call to an operation that
    // was never generated.
    fun.push_back(op + "();");
    // In the generated text count must go up before the load, since OnLoadDone compares it with
    // Finishcount and calls fun when the two are equal. The block returns to public at its end so
    // that the next operation added after it can be called from outside.
    return Lines{
        "",
        "    static std::shared_ptr<const " + type + "> " + op + "() {",
        "        ++count;",
        "        std::shared_ptr<const " + type + "> asset =",
        "            engine::DataAssets::Load<" + type + ">(\"AbIndex/" + key + ".asset\");",
        "        OnLoadDone" + op + "(asset);",
        "        return asset;",
        "    }",
        "",
        "  private:",
        "    static void OnLoadDone" + op + "(const std::shared_ptr<const " + type + ">& asset) {",
        "        LoadManager::Instance()->m_abIndex[\"" + key + "\"] = asset;",
        "        ++Finishcount;",
        "        if (count == Finishcount && fun) fun();",
        "    }",
        "",
        "  public:",
    };
}

// ---------------------------------------------------------------------------- scaffolds

Lines Commonfun::ScriptPathOne(std::string_view name) {
    // Leaves the class open in its public section; the four scaffolds that start from it add their
    // members and the closing brace. The includes cover their combined needs, such as <any> for
    // the event handler and ResourceId.h for Create.
    return {
        "#pragma once",
        "#include <any>",
        "#include <string>",
        "#include <vector>",
        "",
        "#include \"engine/core/GameObject.h\"",
        "#include \"engine/ui/Button.h\"",
        "#include \"engine/ui/Image.h\"",
        "#include \"engine/ui/Text.h\"",
        "#include \"framework/Commonfun.h\"",
        "#include \"framework/DispathMethod.h\"",
        "#include \"framework/MyComponent.h\"",
        "#include \"framework/ResourceId.h\"",
        "",
        "class " + std::string(name) + " : public MyComponent {",
        "  public:",
    };
}

// The generated Create uses ResourceId::name, so an entry spelled exactly like the class must
// exist for the text to compile. Create and SetInit are the two members that the text of
// CreateScript1 calls.
Lines Commonfun::WriteDemoScriptMain(std::string_view name) {
    const std::string n(name);
    Lines lines = ScriptPathOne(name);
    Append(
        lines,
        {
            "    static " + n + "* Create(const engine::Ref<engine::Transform>& parent) {",
            "        return Commonfun::InstancePrefab<" + n + ">(ResourceId::" + n + ", parent);",
            "    }",
            "",
            "    void SetInit() {}",
            "};",
        });
    return lines;
}

// The generated DestroyInstance tests the reference before going through it, so a call while no
// instance is set does nothing.
Lines Commonfun::WriteDeleteInstance(std::string_view name) {
    const std::string n(name);
    Lines lines = ScriptPathOne(name);
    Append(lines, {
                      "",
                      "    static inline engine::Ref<" + n + "> i;",
                      "    // 销毁实例",
                      "    static void DestroyInstance() {",
                      "        if (i) engine::Object::Destroy(i->gameObject());",
                      "    }",
                      "};",
                  });
    return lines;
}

// Doesn't build on ScriptPathOne because the generated class has another base, engine::Component,
// and the suffix Create on its name. SetInit is called only when Create returned an object.
Lines Commonfun::CreateScript1(std::string_view name) {
    const std::string n(name);
    return {
        "#pragma once",
        "#include <string>",
        "#include <vector>",
        "#include \"engine/core/Component.h\"",
        "#include \"engine/core/GameObject.h\"",
        "class " + n + "Create : public engine::Component {",
        "  public:",
        "    // 实例化",
        "    void Start() override {",
        "        if (" + n + "* created = " + n + "::Create(transform())) created->SetInit();",
        "    }",
        "};",
    };
}

// The group and message texts contain the class name, as in ShopEventGroup for Shop, which keeps
// components with different names apart. RemoveEvent passes the group alone, so the message isn't
// named there.
Lines Commonfun::WriteDemoScriptEvent(std::string_view name) {
    const std::string n(name);
    Lines lines = ScriptPathOne(name);
    Append(
        lines,
        {
            "    static inline const std::string EventGroup = \"" + n + "EventGroup\";  // 消息组",
            "    static inline const std::string EventXxx = \"" + n + "EventXxx\";  // 消息",
            "",
            "    // 注册消息",
            "    void RegistEvent() override {",
            "        DispathMethod::registerEvent2(EventGroup, EventXxx,",
            "                                      ENGINE_METHOD(this, " + n + "::OnEventXxx));",
            "    }",
            "",
            "    // 移除消息",
            "    void RemoveEvent() override {",
            "        DispathMethod::removeEvent2(EventGroup);  // 移除消息组",
            "    }",
            "",
            "  private:",
            "    void OnEventXxx(const std::any& obj) { (void)obj; }",
            "",
            "};",
        });
    return lines;
}

// The generated handler calls PanelClose without a qualifier and the text doesn't define it, so it
// has to be inherited from MyComponent, the base class written by ScriptPathOne.
Lines Commonfun::WriteDemoScriptBtn(std::string_view name) {
    Lines lines = ScriptPathOne(name);
    Append(lines, {
                      "    // 关闭",
                      "    void Btn_Close() {",
                      "        Commonfun::PlayAudio(1);",
                      "        PanelClose();",
                      "    }",
                      "};",
                  });
    return lines;
}

}  // namespace tools
