#pragma once
// The table generator of the newer generation (development time only): turns a configuration
// workbook into the source text of a C++ data class with its lookups, a meta text giving the
// class a fixed id and the JSON data asset the game loads; also writes stored-key accessors,
// the index loader and component scaffolds. Every operation returns lines of text and writes
// no file; the tools choose file names. Failing operations return nullopt and describe the
// fault in `error` (or the error log when no `error` is given).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Commonfun.h"
#include "framework/tools/TableError.h"
#include "framework/tools/Workbook.h"

namespace tools {

// The generator is part of the newer utility class's family: its conversions, splitting and
// CSV reading are the game's own.
class Commonfun : public ::Commonfun {
  public:
    // ---- workbook text

    // Every worksheet of the workbook at `file`, read while other programs may have it open.
    // nullopt with the reader's cause in `error` for a missing file or one that is no workbook.
    static std::optional<WorkbookText> EngineExcelToListMui(
        std::string_view file, std::string* error = nullptr,
        std::vector<std::string>* sheetNames = nullptr);

    // ---- data class and meta

    // The data-class source text from the first sheet `data` (captions, field names and type
    // words in rows 0 to 2); `tableCount` is not used. Fails when `data` has fewer than three
    // rows or a header row lacks a column of the field-name row.
    static std::optional<Lines> WriteClassScript(const SheetText& data, std::string_view name,
                                                 int tableCount, TableError* error = nullptr);
    // The static lookup members of the record class (part of WriteClassScript); only `name`
    // is used.
    static Lines WriteFun(const SheetText& data, std::string_view name, int tableCount);
    // Eleven lines; the id is StringMD5(name).
    static Lines WriteClassScriptMeta(std::string_view name);
    // 32 lower-case hex digits of the MD5 of the UTF-8 bytes of `str`.
    static std::string StringMD5(std::string_view str);

    // ---- data asset (JSON)
    // WriteDataAsset(name) followed by ResloveDataMul(all sheets) is the whole asset: the
    // object {"table": [{"list": [records]}, ...]} laid out as nlohmann::json::dump(2) does.

    // The lines that open the asset, up to the one that opens `table`.
    static Lines WriteDataAsset(std::string_view name);
    // One sheet object per sheet, every sheet's records written with the first sheet's field
    // names and type words, then the closing lines.
    static std::optional<Lines> ResloveDataMul(const WorkbookText& data,
                                               TableError* error = nullptr);
    // The records of the rows from 3 on of one sheet, separated by commas.
    static std::optional<Lines> ResloveData(const SheetText& data, const SheetRow& keys,
                                            const SheetRow& type, TableError* error = nullptr);
    // One record object: a member per column with a known type word, in column order.
    static std::optional<Lines> LineToList(const SheetRow& key, const SheetRow& type,
                                           const SheetRow& value, TableError* error = nullptr);

    // One member for one typed cell; `a` is the line prefix.
    static std::optional<Lines> resloveVector2(std::string_view a, std::string_view key,
                                               std::string_view value, TableError* error = nullptr);
    static std::optional<Lines> resloveVector3(std::string_view a, std::string_view key,
                                               std::string_view value, TableError* error = nullptr);
    static std::optional<Lines> resloveVector4(std::string_view a, std::string_view key,
                                               std::string_view value, TableError* error = nullptr);
    static std::optional<Lines> resloveListInt(std::string_view a, std::string_view key,
                                               std::string_view value, TableError* error = nullptr);
    static std::optional<Lines> resloveListBool(std::string_view a, std::string_view key,
                                                std::string_view value,
                                                TableError* error = nullptr);
    static std::optional<Lines> resloveListFloat(std::string_view a, std::string_view key,
                                                 std::string_view value,
                                                 TableError* error = nullptr);
    static std::optional<Lines> resloveListString(std::string_view a, std::string_view key,
                                                  std::string_view value,
                                                  TableError* error = nullptr);
    static std::optional<Lines> resloveListVector2(std::string_view a, std::string_view key,
                                                   std::string_view value,
                                                   TableError* error = nullptr);
    static std::optional<Lines> resloveListVector3(std::string_view a, std::string_view key,
                                                   std::string_view value,
                                                   TableError* error = nullptr);
    static std::optional<Lines> resloveListVector4(std::string_view a, std::string_view key,
                                                   std::string_view value,
                                                   TableError* error = nullptr);

    // ---- stored-key accessors

    // From a sheet of key rows (name, type word, default, comment): a class extending
    // LocalData with a getter and a setter per recognised row. Fails on a row with fewer than
    // two cells, or fewer than four for a recognised type word.
    static std::optional<Lines> WriteLocalData(const SheetText& data, TableError* error = nullptr);

    // ---- index loader

    // The head of the index-loader class (no closing brace).
    static Lines WirthLoadAddressables1();
    // The members that load one index asset of class `resourceclass` found at `name` inside
    // `dataFolder` (default: the packaged assets folder); appends the call of the new
    // operation to `fun`. Fails when the path has fewer than two parts below the folder
    // (three when the second is "SpriteAtlas").
    static std::optional<Lines> WirthLoadAddressables2(std::string_view resourceclass,
                                                       std::string_view name, Lines& fun,
                                                       std::string* error = nullptr,
                                                       std::string_view dataFolder = {});
    // The key under which the loader's addressable index holds the asset at `name`.
    static std::optional<std::string> AddressableKey(std::string_view name,
                                                     std::string_view dataFolder,
                                                     std::string* error = nullptr);

    // ---- component scaffolds

    static Lines ScriptPathOne(std::string_view name);
    static Lines WriteDemoScriptMain(std::string_view name);
    static Lines WriteDeleteInstance(std::string_view name);
    static Lines CreateScript1(std::string_view name);
    static Lines WriteDemoScriptEvent(std::string_view name);
    static Lines WriteDemoScriptBtn(std::string_view name);
};

}  // namespace tools
