#pragma once
// The older table generator (development time only): the same three products per table as
// tools::Commonfun in the older layout, where the data asset holds one member per sheet
// ("m_sheet1", "m_sheet2", ...) and every sheet carries its own header rows, and the class
// offers fewer lookups. The game's resource index is a table of this layout. It keeps its own
// copies of the file and path operations, some with older rules.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "framework/CommonFunction.h"
#include "framework/tools/TableError.h"
#include "framework/tools/Workbook.h"

namespace tools {

class BuildCommonFunction : public engine::Component, private ::CommonFunction {
  public:
    BuildCommonFunction() = default;

    // ---- workbook text
    // Both readers refuse a workbook that another program holds locked.

    // The first worksheet alone.
    static std::optional<SheetText> EngineExcelToList(std::string_view file,
                                                      std::string* error = nullptr);
    static std::optional<WorkbookText> EngineExcelToListMui(
        std::string_view file, std::string* error = nullptr,
        std::vector<std::string>* sheetNames = nullptr);

    // ---- data class and meta

    // The data asset class has the members m_sheet1 .. m_sheet<tableCount>; the record class
    // is built from the first sheet `data` and has no Clone.
    static std::optional<Lines> WriteClassScript(const SheetText& data, std::string_view name,
                                                 int tableCount, TableError* error = nullptr);
    // `tableCount` decides the number of sheet maps; GetInfoById reads sheet 1 only.
    static Lines WriteFun(const SheetText& data, std::string_view name, int tableCount);
    static Lines WriteClassScriptMeta(std::string_view name);
    static std::string StringMD5(std::string_view str);

    // ---- data asset (JSON): {"m_sheet1": [records], "m_sheet2": [...]} as dump(2) lays it out

    // The opening line.
    static Lines WriteDataAsset(std::string_view name);
    // Per sheet n from 1 the member "m_sheet<n>" with the records of that sheet, each sheet
    // with its own field names and type words; then the closing line.
    static std::optional<Lines> ResloveDataMul(const WorkbookText& data,
                                               TableError* error = nullptr);
    // The records of rows 3 on, with the sheet's row 1 as field names and row 2 as type words.
    static std::optional<Lines> ResloveData(const SheetText& data, TableError* error = nullptr);
    static std::optional<Lines> LineToList(const SheetRow& key, const SheetRow& type,
                                           const SheetRow& value, TableError* error = nullptr);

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

    // ---- file and text operations: the same as the utility classes' unless noted

    using ::CommonFunction::FileMD5;
    using ::CommonFunction::FileResult;
    using ::CommonFunction::FileSize;
    using ::CommonFunction::Static_CompareFile;
    using ::CommonFunction::Static_CreateFolder;
    using ::CommonFunction::Static_DeleteFolder;
    using ::CommonFunction::Static_LoadAllFile;
    using ::CommonFunction::Static_LoadFile;
    using ::CommonFunction::Static_LoadPic;
    using ::CommonFunction::Static_LoadTxtFromDic;
    using ::CommonFunction::Static_PrintTxt;  // the map forms
    using ::CommonFunction::Static_Unicode2String;
    using ::CommonFunction::Static_WithOutExtension;
    using ::CommonFunction::Static_字段不长度;
    using ::CommonFunction::Static_格式化长度为8的数字;
    static std::string FileMD5(std::string_view path);
    static std::int64_t FileSize(std::string_view path, FileResult* outcome = nullptr);
    static void DeleteDir(std::string_view file);
    static StringMap RemoveExtensionDic(const StringMap* dic, std::string_view ext);
    static StringMap RemoveExtensionDic(const StringMap& dic, std::string_view ext);
    static StringMap RemoveFolder(const StringMap* dic);
    static StringMap RemoveFolder(const StringMap& dic);

    // The elements joined by line feeds, none after the last (an empty list gives an empty
    // file). The folder found by this class's Static_GetFolderByPaht is created first; a path
    // without backslash or "//" has none and fails.
    static FileResult Static_PrintTxt(std::string_view path, const std::vector<std::string>& list);
    static FileResult Static_PrintTxt(std::string_view path, const std::vector<std::string>* list);
    // Copies the source over `newFileName`, creating its folder as Static_PrintTxt does.
    static FileResult Static_MoveFile(std::string_view sourceFileName,
                                      std::string_view newFileName);
    // Appends the file's lines (UTF-8) to `list`; a missing file appends nothing.
    static void Static_LoadTxtFromList(std::string_view path, std::vector<std::string>& list);
    // Before the last backslash, else before the last "//"; "" when there is neither.
    static std::string Static_GetFolderByPaht(std::string_view path);
    // Backslashes and then "//" become "/", then the text after the last "/" ("" without).
    static std::string Static_GetNameByPath(std::string_view path);
    // Static_GetNameByPath cut before its last ".".
    static std::string Static_GetNameByPath2(std::string_view path);
};

}  // namespace tools
