#pragma once
// The newer generation of the game's utility class. Every operation is static; the shared
// ones are CommonFunction's own and behave the same, except Convertfloat (its own log text,
// which Convertfloat2, the float splitters and ReSolveValue use too), InstancePrefab (no
// "retain" form), the instance cache (one per class), GetTime2 (with the year) and
// Static_GetFolderByPaht (the doubled-slash form, which its Static_PrintTxt and Static_MoveFile
// use). It adds list, number, time, path, search and setter operations of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/CommonFunction.h"

class Commonfun : private CommonFunction {
  public:
    // Does nothing; nothing needs an instance.
    Commonfun() = default;

    // ===================================================================== fields and types

    using CommonFunction::InstanceCacheMap;
    using CommonFunction::ListDelegate;
    // Separate from CommonFunction::InstanceCache: a panel cached through one class is
    // created anew through the other.
    static inline InstanceCacheMap InstanceCache;

    // ===================================================================== text conversion

    using CommonFunction::ConvertBool;
    using CommonFunction::ConvertDouble;
    using CommonFunction::ConvertInt;
    using CommonFunction::ConvertInt2;
    using CommonFunction::ConvertLong;
    using CommonFunction::ConvertUint;
    // Failures log "尝试将 \"" + text + "\" <string>强转<float>失败   " to the engine error log.
    static float Convertfloat(std::optional<std::string_view> str);
    static float Convertfloat2(const std::any& obj);

    // ===================================================================== lists

    using CommonFunction::BoolListToString;
    using CommonFunction::ListOrderbyDescending;
    using CommonFunction::SplitFromList;
    using CommonFunction::SplitFromStringList;
    using CommonFunction::StringToBoolList;
    static std::vector<float> SplitFromFloatList(std::string_view str, std::string_view split);
    // Splits at each separator in turn, every piece of the previous round at the next one.
    static std::vector<std::string> SplitArrayFromStringList(std::string_view str,
                                                             const std::vector<std::string>& split);
    static std::vector<std::string> StringToList(std::string_view str);     // split at "/"
    static std::string ListToString(const std::vector<std::string>& list);  // joined with "/"
    static std::vector<int> ListStringToListInt(const std::vector<std::string>& list);
    static std::vector<float> ListStringToListFloat(const std::vector<std::string>& list);
    static std::string ListIntToString(const std::vector<int>& list);      // joined with "_"
    static std::string ListFloatToString(const std::vector<float>& list);  // 7 digits, "_"

    // ===================================================================== dictionary line

    using CommonFunction::DictionaryToString;
    using CommonFunction::LoadTxtFromDictionaryList;
    using CommonFunction::StringToDictionary;

    // ===================================================================== property fill

    template <class T>
    static void ReSolveValue(T* obj, const StringMap& dic) {
        ReSolveValueWith(obj, dic, &Commonfun::Convertfloat);
    }
    using CommonFunction::IsObjectLength;
    using CommonFunction::IsTargetNotNull;

    // ===================================================================== text readers

    using CommonFunction::ArrayToDictionary;
    using CommonFunction::ArrayToDictionaryFormstring;
    using CommonFunction::FindBigLeft;
    using CommonFunction::FindBigRight;
    using CommonFunction::FindMidLeft;
    using CommonFunction::FindMidRight;
    using CommonFunction::JsonStringToDictionary;
    using CommonFunction::JsonStringToDictionaryAll;
    using CommonFunction::ResolveCSV;
    using CommonFunction::ResolveJson;
    using CommonFunction::ResolveKeyValue;
    using CommonFunction::ResolveStringToList;
    using CommonFunction::ResolveStringToListRef;
    using CommonFunction::Static_Unicode2String;
    using CommonFunction::StringApBrackets;
    using CommonFunction::StringApBrackets2;

    // ===================================================================== number, colour and time
    // text

    using CommonFunction::ConvertColorToString;
    using CommonFunction::ConvertStringToColor;
    using CommonFunction::FormatSizeMB;
    using CommonFunction::FormatString;
    using CommonFunction::GetSystemTime;
    using CommonFunction::GetTime;
    using CommonFunction::IntChooseTime;
    using CommonFunction::IntChooseTime2;
    using CommonFunction::IntToString;
    using CommonFunction::RemoveTerminate;
    using CommonFunction::Static_字段不长度;
    using CommonFunction::Static_格式化长度为8的数字;
    using CommonFunction::TimeToDay;
    // Decimal with "," between groups of three digits: "1,234,567". A negative number keeps
    // its "-" in front of the grouped digits.
    static std::string Num2String(std::int64_t num);
    // Grouped integer part, "." and the hundredths truncated (not rounded): 2.999 gives
    // "2.99". Negative numbers as "-" and the text of their magnitude; magnitudes beyond the
    // 64-bit range print as the largest 64-bit integer; not-a-number gives "0.00".
    static std::string Float2String(float num);
    // "HH:MM:SS", with the day count and "D " in front above one day ("1D 01:01:01").
    static std::string IntChooseTime3(int x);
    // Unlike CommonFunction::GetTime2 it carries the year: "yyyy-MM-dd HH:mm" in UTC+8.
    static std::string GetTime2(std::int32_t Timestamp);
    static std::string GetTime3(std::int32_t Timestamp);  // "yyyy-MM-dd HH:mm:ss", UTC+8
    static std::int64_t GetTimeStamp();                   // the same as GetSystemTime
    // The day number of a Unix time in UTC+8: (Time + 28800) / 86400, toward zero.
    static std::int64_t TimestampToDay(std::int64_t Time);

    // ===================================================================== local files, folders,
    // paths and hashing Same error rules as CommonFunction: FileResult for file-system failures,
    // Md5FileError from the MD5 digests only.

    using CommonFunction::DataItemPath;
    using CommonFunction::FileResult;
    using CommonFunction::IEnumeratorLoadTxtFormEngine;
    using CommonFunction::Md5FileError;
    using CommonFunction::Static_LoadTxtFromDic;
    using CommonFunction::Static_LoadTxtFromList;
    using CommonFunction::Static_ReadTxtFormEngine;
    using CommonFunction::Static_SaveTxtFormEngine;
    // The list forms create the folder by this class's Static_GetFolderByPaht; the map forms
    // are CommonFunction's.
    using CommonFunction::Static_PrintTxt;
    static FileResult Static_PrintTxt(std::string_view path, const std::vector<std::string>& list);
    static FileResult Static_PrintTxt(std::string_view path, const std::vector<std::string>* list);

    using CommonFunction::Static_LoadAllFile;
    using CommonFunction::Static_LoadFile;
    using CommonFunction::Static_LoadPic;

    using CommonFunction::FileMD5;
    using CommonFunction::FileSize;
    using CommonFunction::Static_CompareFile;
    using CommonFunction::Static_CreateFolder;
    using CommonFunction::Static_DeleteFolder;
    // Creates the target's folder by this class's Static_GetFolderByPaht.
    static FileResult Static_MoveFile(std::string_view sourceFileName,
                                      std::string_view newFileName);
    // Deletes a folder tree, writing each deleted file's path to standard output; files named
    // "web.config" stay (and so does their folder). Errors end it with their message on
    // standard output; nothing reaches the caller.
    static void DeleteDir(std::string_view file);
    static bool IsFile(std::string_view path);  // an ordinary file, not a folder
    // Opens the file and digests all of it; Md5FileError when it cannot be opened or read.
    static std::string FileMD5(std::string_view path);
    // -1 when the file cannot be measured.
    static std::int64_t FileSize(std::string_view path, FileResult* outcome = nullptr);

    using CommonFunction::Static_ChangePath;
    using CommonFunction::Static_GetNameByPath;
    // Backslashes to "/", "//" to "/", double quotes to "/", then every "/" to "//".
    static std::string PathFormat(std::string_view path);
    // PathFormat's clean-up, cut at the last "/", in the doubled-slash form:
    // "/data/files/a.txt" gives "//data//files".
    static std::string Static_GetFolderByPaht(std::string_view path);
    static std::string WithOutExtension(std::string_view path);  // before the last "."
    // The path's parts by the platform's rules ("/" separators), top down, file name last;
    // empty parts and the root are left out.
    static std::vector<std::string> GetDirectoryList(std::string_view path);
    // The outermost parent: the top folder of a relative path, "/" of an absolute one, ""
    // for a bare name.
    static std::string GetFirstDirectory(std::string_view path);
    // The platform's join from the empty path; an element starting with "/" starts afresh and
    // empty elements are skipped.
    static std::string CombineList(const std::vector<std::string>& list);
    // Parent folder -> its paths, folders in order of first appearance, paths in input order.
    static OrderedMap<std::vector<std::string>> SortByFolder(
        const std::vector<std::string>& inputList);
    // Without the elements whose extension (from the file name's last ".", case kept) is
    // ".meta".
    static std::vector<std::string> PassMete(const std::vector<std::string>& list);
    static std::vector<std::string> PassDir(const std::vector<std::string>& list);
    // A new map without the entries whose key has the extension `ext` (dot included); no map
    // gives an empty map.
    static StringMap RemoveExtensionDic(const StringMap* dic, std::string_view ext);
    static StringMap RemoveExtensionDic(const StringMap& dic, std::string_view ext);
    // A new map without the entries whose key is an existing folder.
    static StringMap RemoveFolder(const StringMap* dic);
    static StringMap RemoveFolder(const StringMap& dic);

    // ===================================================================== scene objects

    // A copy placed under a parent is always reset (there is no "retain" form).
    static engine::GameObject* InstancePrefab(std::string_view name,
                                              const engine::Ref<engine::Transform>& praent,
                                              bool isSale = false);
    template <class T>
    static T* InstancePrefab(std::string_view name, const engine::Ref<engine::Transform>& praent) {
        return CommonFunction::InstancePrefab<T>(name, praent);
    }
    template <class T>
    static T* InstancePrefabCache(std::string_view name,
                                  const engine::Ref<engine::Transform>& praent,
                                  bool& isCachePrefab) {
        return InstancePrefabCacheIn<T>(InstanceCache, name, praent, isCachePrefab);
    }
    using CommonFunction::CloneGameObject;
    using CommonFunction::CreateGameObject;
    using CommonFunction::Static_InitParent;

    // ---- pooling

    using CommonFunction::Destory;
    using CommonFunction::Recycle;
    // Deactivates every entry's object (missing entries skipped).
    template <class T>
    static void HideT(const std::vector<engine::Ref<T>>& input) {
        for (const engine::Ref<T>& item : input)
            if (T* live = item.get()) ObjectOf(live)->SetActive(false);
    }

    // ---- finding

    using CommonFunction::Find;
    using CommonFunction::GetChildFormList;
    using CommonFunction::GetComponentInChildren;
    using CommonFunction::GetComponentsByName;
    using CommonFunction::GetComponentsInChildren;
    // The direct children in order.
    static std::vector<engine::Ref<engine::GameObject>> GetChildFormList1(
        const engine::Ref<engine::Transform>& target);
    // The T of each direct child that has one; no deeper.
    template <class T>
    static std::vector<engine::Ref<T>> GetComponentsInChildrenDeep1(
        const engine::Ref<engine::Transform>& target) {
        std::vector<engine::Ref<T>> out;
        if (!target) return out;
        for (engine::Transform* child : target->children())
            if (T* own = child->gameObject()->template GetComponent<T>()) out.emplace_back(own);
        return out;
    }

    // ---- destroying, hiding, activity and placement

    using CommonFunction::Destroy;
    using CommonFunction::DestroyChild;
    using CommonFunction::DestroyList;
    using CommonFunction::HideScenesGameObject;
    using CommonFunction::SetActive;
    using CommonFunction::SetActive2;
    using CommonFunction::SetActive3;
    using CommonFunction::SetPosition;
    using CommonFunction::ShowItem;

    // ===================================================================== UI setters
    // Each does nothing when its widget is missing. The engine's label draws colour and style
    // markup itself, so plain and styled labels are the same widget type.

    using CommonFunction::SetFillAmount;
    using CommonFunction::SetLabel;
    using CommonFunction::SetSlider;
    using CommonFunction::SetSprite;
    // `content` when `isShow`, else the empty text.
    static void SetLabel(const engine::Ref<engine::Text>& label, std::string_view content,
                         bool isShow);
    static void SetRichText(const engine::Ref<engine::Text>& label, std::string_view content);
    template <class V>
    requires std::is_arithmetic_v<V>
    static void SetRichText(const engine::Ref<engine::Text>& label, const V& obj) {
        if (label) SetRichText(label, std::string_view(DefaultText(obj)));
    }
    // Width = `value`, height unchanged.
    static void SetBar(const engine::Ref<engine::RectTransform>& rect, float value);
    // The sprite of `id1` when `b`, else of `id2`.
    static void SetSprite(const engine::Ref<engine::Image>& image, bool b, std::string_view id1,
                          std::string_view id2);
    static void SetColor(const engine::Ref<engine::Image>& image, bool iscolor,
                         engine::Color color1, engine::Color color2);
    // The loader's material `mat1` when `isGray`; otherwise `mat2`, or the default material
    // when `mat2` is missing.
    static void SetImageMat(const engine::Ref<engine::Image>& image, bool isGray,
                            std::string_view mat1,
                            std::optional<std::string_view> mat2 = std::nullopt);
};
