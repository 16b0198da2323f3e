/*
 * Turns workbook sheets into the older layout's class text, meta lines and JSON data, with file
 * and path helpers beside them. The readers deliver sheets as rows of cells; WriteClassScript
 * builds the class from one sheet's header and embeds the lookups made by WriteFun, while
 * WriteDataAsset and ResloveDataMul together produce the JSON that this class reads. Generating
 * functions that can fail return an empty optional and report through the error argument.
 * Single-cell forms and part of the file operations are handed on to other classes.
 */
#include "framework/tools/BuildCommonFunction.h"

#include "engine/assets/Files.h"
#include "engine/core/Log.h"
#include "engine/text/Strings.h"
#include "framework/Commonfun.h"
#include "framework/tools/TableGenerator.h"
#include "framework/tools/TableText.h"

namespace tools {

using namespace detail;

namespace {

// Two steps of the two-space layout: a member line is indented by 2 and its records by 4.
constexpr std::string_view kRecordIndent = "    ";  // records inside m_sheet<n>

// Handed by address to RecordsOfSheet and RecordLines, so the float conversion of this layout is
// CommonFunction's.
float OlderFloat(std::optional<std::string_view> text) {
    return ::CommonFunction::Convertfloat(text);
}

// Numbers count from 1. The class members, the generated reader and the JSON keys all take their
// names from here; if they differed, the reader would find no such key and leave the vector empty
// without failing.
std::string SheetMember(int number) {
    return "m_sheet" + std::to_string(number);
}

}  // namespace

// ---------------------------------------------------------------------------- workbook text

std::optional<SheetText> BuildCommonFunction::EngineExcelToList(std::string_view file,
                                                                std::string* error) {
    std::optional<Workbook> workbook =
        ReadWorkbook(std::string(file), error, {.firstSheetOnly = true, .exclusive = true});
    if (!workbook) return std::nullopt;
    // Relies on a successful read holding at least one sheet. The sheet is moved out because the
    // workbook ends with this function.
    return std::move(workbook->sheets.front());
}

std::optional<WorkbookText> BuildCommonFunction::EngineExcelToListMui(
    std::string_view file, std::string* error, std::vector<std::string>* sheetNames) {
    std::optional<Workbook> workbook = ReadWorkbook(std::string(file), error, {.exclusive = true});
    if (!workbook) return std::nullopt;
    // The names are copied out only after a successful read, so on failure the caller's vector
    // keeps what it had.
    if (sheetNames) *sheetNames = workbook->names;
    return std::move(workbook->sheets);
}

// ---------------------------------------------------------------------------- data class

std::optional<Lines> BuildCommonFunction::WriteClassScript(const SheetText& data,
                                                           std::string_view name, int tableCount,
                                                           TableError* error) {
    TableError failure;
    // The record class is built from the first sheet, so a header error is reported against sheet
    // 1.
    failure.sheet = 1;
    if (!CheckHeader(data, failure)) {
        Report(failure, error);
        return std::nullopt;
    }
    const std::string a(name);
    const std::string record = a + "Info";
    Lines lines = ClassPreamble();
    // The two classes refer to each other: the asset holds vectors of records, and the record's
    // lookups load the asset. Declaring both classes and both readers up front lets either be
    // named before it is defined.
    Append(lines, {
                      "class " + a + ";",
                      "class " + record + ";",
                      "bool FromJson(const nlohmann::ordered_json& json, " + a + "& asset);",
                      "bool FromJson(const nlohmann::ordered_json& json, " + record + "& info);",
                      "",
                      "// The data asset \"" + a + "\": one member per workbook sheet.",
                      "class " + a + " {",
                      "  public:",
                  });
    // All sheets share the one record type. For the name "Shop" and a count of 2 this gives
    // std::vector<ShopInfo> m_sheet1 and m_sheet2, whatever the header rows of the second sheet
    // say.
    for (int n = 1; n <= tableCount; ++n)
        lines.push_back("    std::vector<" + record + "> " + SheetMember(n) + ";");
    Append(lines, {
                      "};",
                      "",
                      "// One record of \"" + a + "\", found by m_Id through the lookups.",
                      "class " + record + " {",
                      "  public:",
                  });
    Append(lines, RecordMembers(data));
    lines.emplace_back();
    // The lookups are placed inside the record class, so game code calls them on it, as in
    // ShopInfo::GetInfoById(3).
    Append(lines, WriteFun(data, name, tableCount));
    Append(lines, PartialInclude(record));
    lines.push_back("};");
    lines.emplace_back();
    Append(lines, RecordReader(record, data));
    Append(lines,
           {
               "",
               "inline bool FromJson(const nlohmann::ordered_json& json, " + a + "& asset) {",
               "    if (!json.is_object()) return false;",
           });
    // In the generated reader a missing sheet member is accepted and leaves its vector empty, but
    // one record that cannot be read fails the whole asset. emplace_back returns the new record,
    // which is then filled in place.
    for (int n = 1; n <= tableCount; ++n) {
        const std::string member = SheetMember(n);
        Append(lines,
               {
                   "    if (json.contains(\"" + member + "\"))",
                   "        for (const nlohmann::ordered_json& item : json.at(\"" + member + "\"))",
                   "            if (!FromJson(item, asset." + member +
                       ".emplace_back())) return false;",
               });
    }
    lines.push_back("    return true;");
    lines.push_back("}");
    return lines;
}

Lines BuildCommonFunction::WriteFun(const SheetText& data, std::string_view name, int tableCount) {
    (void)data;
    const std::string a(name);
    const std::string record = a + "Info";
    std::string sheets;
    // The separator goes before every entry but the first: a count of 2 gives "&asset->m_sheet1,
    // &asset->m_sheet2".
    for (int n = 1; n <= tableCount; ++n)
        sheets += std::string(n > 1 ? ", " : "") + "&asset->" + SheetMember(n);
    Lines lines = LookupState(record);
    // The generated Reslove fills one map per sheet at the first successful load. The empty map
    // put in first takes index 0, so sheet n sits at index n. A repeated m_Id keeps the last
    // record of its sheet. Ptr(asset, &info) points at one record but shares ownership of the
    // whole asset, so a record held by a caller stays valid. isReslove is set last, so a failed
    // load is not taken for a finished one.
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
               "        for (const std::vector<" + record +
                   ">* sheet : std::initializer_list<const std::vector<" + record + ">*>{" +
                   sheets + "}) {",
               "            Dic& dic = ListDic.emplace_back();",
               "            for (const " + record + "& info : *sheet)",
               "                dic.insert_or_assign(info.m_Id, Ptr(asset, &info));",
               "        }",
               "        isReslove = true;",
               "    }",
               "",
               "  public:",
               "    // 根据ID获取信息",
               "    static Ptr GetInfoById(int id) {",
               "        const Dic* dic = GetDic(1);",
               "        if (!dic) return nullptr;",
               "        auto it = dic->find(id);",
               "        return it == dic->end() ? nullptr : it->second;",
               "    }",
           });
    Append(lines, SheetLookups(record));
    return lines;
}

Lines BuildCommonFunction::WriteClassScriptMeta(std::string_view name) {
    return MetaLines(name);
}

std::string BuildCommonFunction::StringMD5(std::string_view str) {
    return Md5Text(str);
}

// ---------------------------------------------------------------------------- data asset

Lines BuildCommonFunction::WriteDataAsset(std::string_view name) {
    (void)name;
    // The brace stays open: ResloveDataMul writes the line that closes it, so the two results form
    // valid JSON only when joined in this order.
    return {"{"};
}

std::optional<Lines> BuildCommonFunction::ResloveDataMul(const WorkbookText& data,
                                                         TableError* error) {
    Lines lines;
    for (std::size_t s = 0; s < data.size(); ++s) {
        TableError failure;
        // Sheet numbers count from 1 in messages and member names, while s counts from 0.
        // ResloveData reads this number from the error it is given.
        failure.sheet = static_cast<int>(s + 1);
        std::optional<Lines> records = ResloveData(data[s], &failure);
        if (!records) {
            // Set again after the call, so that the number holds whatever ResloveData reported
            // into the same object.
            failure.sheet = static_cast<int>(s + 1);
            Report(failure, error);
            // One bad sheet drops the lines of the sheets before it as well; the caller gets all
            // sheets or none.
            return std::nullopt;
        }
        const std::string member = "  \"" + SheetMember(static_cast<int>(s + 1)) + "\": ";
        // An empty array stays on one line, as dump(2) writes it. A first sheet with records and a
        // second without give the member line ending in "[", the records, "  ],", then the second
        // member with "[]" and the closing brace.
        if (records->empty()) {
            lines.push_back(member + "[]");
        } else {
            lines.push_back(member + "[");
            Append(lines, *records);
            lines.push_back("  ]");
        }
        // The comma goes on the line that ends this sheet's array. The last sheet gets none, since
        // JSON allows no trailing comma.
        if (s + 1 < data.size()) AppendComma(lines);
    }
    // Written even for a workbook without sheets, which together with the opening line gives an
    // empty object.
    lines.push_back("}");
    return lines;
}

std::optional<Lines> BuildCommonFunction::ResloveData(const SheetText& data, TableError* error) {
    TableError failure;
    // The error argument is also an input here: the caller's sheet number is carried into any
    // failure reported below.
    if (error) failure.sheet = error->sheet;
    // Must come before data[1] and data[2] are touched. Exactly 3 rows are enough: such a sheet
    // has its headers and no records.
    if (data.size() < 3) {
        failure.message = "the sheet has " + std::to_string(data.size()) +
                          " rows; every sheet needs the captions, field names and type words rows";
        Report(failure, error);
        return std::nullopt;
    }
    if (!CheckFieldNames(data[1], data[2], failure)) {
        Report(failure, error);
        return std::nullopt;
    }
    // Names and type words come from this sheet's own rows, not from the first sheet of the
    // workbook.
    std::optional<Lines> lines =
        RecordsOfSheet(kRecordIndent, data, data[1], data[2], &OlderFloat, failure);
    if (!lines) Report(failure, error);
    return lines;
}

std::optional<Lines> BuildCommonFunction::LineToList(const SheetRow& key, const SheetRow& type,
                                                     const SheetRow& value, TableError* error) {
    TableError failure;
    // Handles one record from rows the caller has picked. CheckFieldNames is not run here as it is
    // in ResloveData, and no sheet number is filled in.
    std::optional<Lines> lines = RecordLines(kRecordIndent, key, type, value, &OlderFloat, failure);
    if (!lines) Report(failure, error);
    return lines;
}

// The forms of single cells are the newer generator's.
std::optional<Lines> BuildCommonFunction::resloveVector2(std::string_view a, std::string_view key,
                                                         std::string_view value,
                                                         TableError* error) {
    // No local TableError is used in these ten functions: the caller's pointer, which may be null,
    // goes straight on.
    return Commonfun::resloveVector2(a, key, value, error);
}
std::optional<Lines> BuildCommonFunction::resloveVector3(std::string_view a, std::string_view key,
                                                         std::string_view value,
                                                         TableError* error) {
    return Commonfun::resloveVector3(a, key, value, error);
}
std::optional<Lines> BuildCommonFunction::resloveVector4(std::string_view a, std::string_view key,
                                                         std::string_view value,
                                                         TableError* error) {
    return Commonfun::resloveVector4(a, key, value, error);
}
std::optional<Lines> BuildCommonFunction::resloveListInt(std::string_view a, std::string_view key,
                                                         std::string_view value,
                                                         TableError* error) {
    return Commonfun::resloveListInt(a, key, value, error);
}
std::optional<Lines> BuildCommonFunction::resloveListBool(std::string_view a, std::string_view key,
                                                          std::string_view value,
                                                          TableError* error) {
    return Commonfun::resloveListBool(a, key, value, error);
}
std::optional<Lines> BuildCommonFunction::resloveListFloat(std::string_view a, std::string_view key,
                                                           std::string_view value,
                                                           TableError* error) {
    return Commonfun::resloveListFloat(a, key, value, error);
}
std::optional<Lines> BuildCommonFunction::resloveListString(std::string_view a,
                                                            std::string_view key,
                                                            std::string_view value,
                                                            TableError* error) {
    return Commonfun::resloveListString(a, key, value, error);
}
std::optional<Lines> BuildCommonFunction::resloveListVector2(std::string_view a,
                                                             std::string_view key,
                                                             std::string_view value,
                                                             TableError* error) {
    return Commonfun::resloveListVector2(a, key, value, error);
}
std::optional<Lines> BuildCommonFunction::resloveListVector3(std::string_view a,
                                                             std::string_view key,
                                                             std::string_view value,
                                                             TableError* error) {
    return Commonfun::resloveListVector3(a, key, value, error);
}
std::optional<Lines> BuildCommonFunction::resloveListVector4(std::string_view a,
                                                             std::string_view key,
                                                             std::string_view value,
                                                             TableError* error) {
    return Commonfun::resloveListVector4(a, key, value, error);
}

// ---------------------------------------------------------------------------- files

std::string BuildCommonFunction::FileMD5(std::string_view path) {
    // The leading :: matters: inside namespace tools a plain Commonfun is the newer table
    // generator used above, while this is the global utility class.
    return ::Commonfun::FileMD5(path);
}

std::int64_t BuildCommonFunction::FileSize(std::string_view path, FileResult* outcome) {
    return ::Commonfun::FileSize(path, outcome);
}

void BuildCommonFunction::DeleteDir(std::string_view file) {
    ::Commonfun::DeleteDir(file);
}

StringMap BuildCommonFunction::RemoveExtensionDic(const StringMap* dic, std::string_view ext) {
    return ::Commonfun::RemoveExtensionDic(dic, ext);
}

StringMap BuildCommonFunction::RemoveExtensionDic(const StringMap& dic, std::string_view ext) {
    return ::Commonfun::RemoveExtensionDic(dic, ext);
}

StringMap BuildCommonFunction::RemoveFolder(const StringMap* dic) {
    return ::Commonfun::RemoveFolder(dic);
}

StringMap BuildCommonFunction::RemoveFolder(const StringMap& dic) {
    return ::Commonfun::RemoveFolder(dic);
}

namespace {

// The folder of `path` by the older rule, created; an empty folder part cannot be created.
CommonFunction::FileResult MakeFolderOf(std::string_view path, std::string& folder) {
    // The folder is looked up in the path as given, before separators are unified, because the
    // rule only knows backslashes and "//". The path "out\tables\a.txt" gives "out\tables",
    // created as "out/tables"; "out/a.txt" gives an empty folder and is refused.
    folder = BuildCommonFunction::Static_GetFolderByPaht(path);
    if (folder.empty()) {
        const std::string cause = "BuildCommonFunction: cannot create the folder of '" +
                                  std::string(path) + "': it has no backslash or \"//\" separator";
        // Logged as well as returned, so the cause shows even when a caller ignores the result.
        engine::Log::Error(cause);
        return {false, cause};
    }
    folder = engine::Replace(folder, "\\", "/");
    if (!engine::Files::CreateFolder(folder))
        return {false, "BuildCommonFunction: cannot create folder '" + folder + "'"};
    return {};
}

}  // namespace

BuildCommonFunction::FileResult BuildCommonFunction::Static_PrintTxt(
    std::string_view path, const std::vector<std::string>& list) {
    std::string folder;
    // The folder has to exist before the write; if it cannot be made, the function ends here and
    // no file is touched.
    if (FileResult made = MakeFolderOf(path, folder); !made) return made;
    const std::string target = FsPath(path);
    if (!engine::Files::WriteText(target, engine::Join(list, "\n")))
        return Failed("BuildCommonFunction: cannot write '" + target + "'");
    return {};
}

BuildCommonFunction::FileResult BuildCommonFunction::Static_PrintTxt(
    std::string_view path, const std::vector<std::string>* list) {
    // A null list counts as success and creates neither folder nor file, unlike an empty list,
    // which writes an empty file.
    if (!list) return {};
    return Static_PrintTxt(path, *list);
}

BuildCommonFunction::FileResult BuildCommonFunction::Static_MoveFile(
    std::string_view sourceFileName, std::string_view newFileName) {
    std::string folder;
    // The target's folder is created before the copy is tried, so it remains even when the copy
    // then fails.
    if (FileResult made = MakeFolderOf(newFileName, folder); !made) return made;
    const std::string source = FsPath(sourceFileName);
    const std::string target = FsPath(newFileName);
    if (!engine::Files::CopyFile(source, target))
        return Failed("BuildCommonFunction: cannot copy '" + source + "' to '" + target + "'");
    return {};
}

void BuildCommonFunction::Static_LoadTxtFromList(std::string_view path,
                                                 std::vector<std::string>& list) {
    const std::vector<std::string> lines = ::CommonFunction::Static_LoadTxtFromList(path);
    // The lines go behind what the list already holds, so several files can be gathered by
    // repeated calls.
    list.insert(list.end(), lines.begin(), lines.end());
}

std::string BuildCommonFunction::Static_GetFolderByPaht(std::string_view path) {
    // A backslash wins even when "//" stands further right: "a\b//c.txt" gives "a", and
    // "out//c.txt" gives "out". The separator itself is left off.
    std::size_t at = path.rfind('\\');
    if (at == std::string_view::npos) at = path.rfind("//");
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

std::string BuildCommonFunction::Static_GetNameByPath(std::string_view path) {
    // Backslashes are turned first, since a doubled one becomes "//" and is then reduced by the
    // second step. "out\tables//a.txt" ends as "out/tables/a.txt" and gives "a.txt"; a bare
    // "a.txt" gives an empty text, as does a path ending in a separator.
    const std::string normal = engine::Replace(engine::Replace(path, "\\", "/"), "//", "/");
    const std::size_t at = normal.rfind('/');
    return at == std::string::npos ? std::string() : normal.substr(at + 1);
}

std::string BuildCommonFunction::Static_GetNameByPath2(std::string_view path) {
    const std::string name = Static_GetNameByPath(path);
    // Only the last extension goes: "shop.data.json" gives "shop.data". The search runs on the
    // name alone, so a dot in a folder name does no harm, and a name such as ".txt" becomes empty.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace tools
