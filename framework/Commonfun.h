#pragma once
// The newer generation of the game's utility class. Every operation is static; the shared
// ones are CommonFunction's own and behave the same, except Convertfloat (its own log text,
// which Convertfloat2, the float splitters and ReSolveValue use too), InstancePrefab (no
// "retain" form), the instance cache (one per class), GetTime2 (with the year) and
// Static_GetFolderByPaht (the doubled-slash form, which its Static_PrintTxt and Static_MoveFile
// use), GetVector3ByDis (nothing below two points), String2Vector3 (its own Convertfloat) and
// RandomKeyByWeight (non-positive weights dropped). It adds list, number, time, path, search,
// setter, curve, screen-position, timing and collection operations of its own.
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

    // ======================================== progress rows, bands and flag lists

    using CommonFunction::FlagList;
    using CommonFunction::ObjectRow;
    using CommonFunction::SetObjcetProgress;
    using CommonFunction::SetObjcetProgress2;
    using CommonFunction::SetObjcetProgressIndex;
    // Image i gets sprite `sprite1` when i < `index`, else `sprite2` (through SetSprite);
    // missing images are skipped.
    static void SetSpriteProgressIndex(const std::vector<engine::Ref<engine::Image>>& list,
                                       std::string_view sprite1, std::string_view sprite2,
                                       int index);
    using CommonFunction::AcrossStep;
    using CommonFunction::ChangeList;
    using CommonFunction::ChangeList2;
    using CommonFunction::ChangeList3;
    using CommonFunction::CountDistribute;
    using CommonFunction::GetProgressByList;
    using CommonFunction::IsListFlag;
    using CommonFunction::IsProgressDifferent;
    using CommonFunction::IsProgressDifferentInc;
    using CommonFunction::IsProgressDistribute;
    using CommonFunction::IsSetListFlag;
    using CommonFunction::ListIntToProgress;
    using CommonFunction::ReMoveListTips;
    using CommonFunction::SetListFlag;
    using CommonFunction::SplitListInt;
    // The first index whose value lies less than 1 from `currValue`; 0 when none does.
    static int JumpIndex(const std::vector<float>& list, float currValue);
    // Centred slot offsets: 0, 1, 2, 3, 4, 5 give 0, 1, -1, 2, -2, 3.
    static int ChangeIndex(int index);
    // ChangeIndex, minus (ChangeIndex2) or plus (ChangeIndex3) 0.5 when `isEven`.
    static float ChangeIndex2(int index, bool isEven);
    static float ChangeIndex3(int index, bool isEven);
    // "100%" from `max` on, else curr x 100 / max truncated, "{0}%"; a zero `max` gives "0%".
    static std::string PercentDes(int curr, int max);

    // ======================================== polyline paths, curves and vectors

    using CommonFunction::GetNearestPoint;
    using CommonFunction::GetPointByProgress;
    using CommonFunction::GetPointPercent;
    using CommonFunction::GetProgress;
    using CommonFunction::GetProgressByPoint;
    using CommonFunction::GetRangeVector3;
    using CommonFunction::GetVector3ByPercent;
    using CommonFunction::InverseTransformPoint;
    using CommonFunction::NavDistance;
    using CommonFunction::Vector3Lerp;
    // Unlike CommonFunction's, fewer than two points give the zero vector.
    static engine::Vector3 GetVector3ByDis(const std::vector<engine::Vector3>& list, float dis);
    // Bezier points by repeated interpolation; `t` is not clamped.
    static engine::Vector3 Bezier_2(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                    float t);
    static engine::Vector3 Bezier_3(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                    engine::Vector3 p3, float t);
    static engine::Vector2 Vector2Lerp(engine::Vector2 form, engine::Vector2 to, float value);
    // Random points uniform over a disc of `radius` around `origin` in the x/y plane: per point
    // a radius draw u in [0, 1], then an angle draw. None for a count below 1.
    static std::vector<engine::Vector3> RandonCircular(engine::Vector3 origin, float radius,
                                                       int count);
    // One point with u drawn in [Range0, 1]: Range0 above 0 leaves a hole of radius
    // radius x sqrt(Range0).
    static engine::Vector3 RandonCircularXY(engine::Vector3 origin, float radius, float Range0);
    // The same in the horizontal x/z plane.
    static engine::Vector3 RandonCircularXZ(engine::Vector3 origin, float radius, float Range0);
    static engine::Vector3 Vector3MulVector3(engine::Vector3 a, engine::Vector3 b);
    static engine::Vector3 CombineVector2(engine::Vector2 v);  // (x, y, 0)
    // Each text through this class's Convertfloat.
    static engine::Vector3 String2Vector3(std::optional<std::string_view> x,
                                          std::optional<std::string_view> y,
                                          std::optional<std::string_view> z);
    // The product of the local scales up to the root, rotations ignored; (1, 1, 1) for a
    // missing transform.
    static engine::Vector3 GlobalScale(const engine::Ref<engine::Transform>& tranf);

    // ======================================== angles, intersections and screen positions
    // Normalised positions are screen points over the
    // screen's width and height.

    using CommonFunction::AngleDifference;
    using CommonFunction::AngleForceToXY;
    using CommonFunction::DiffValue;
    using CommonFunction::Distance;
    using CommonFunction::GetPlaneInteractivePoint;
    using CommonFunction::IsCrossingLine;
    using CommonFunction::IsCrossingLineV3;
    using CommonFunction::LookAtTarget;
    using CommonFunction::NearestTransform;
    using CommonFunction::pointToLine;
    using CommonFunction::Pos3DToScreenPosition;
    using CommonFunction::PostionToAngle;
    using CommonFunction::PostionToAngle2;
    using CommonFunction::RigidbodyAddFroce;
    using CommonFunction::ScreenHegiht;
    using CommonFunction::TryGetIntersectPoint;
    using CommonFunction::UILookAtTarget;
    using CommonFunction::XYToAngle;
    // UIScreenPosOverlay under the first ancestor canvas drawn as a screen overlay, else
    // UIScreenPos (canvases of other modes do not stop the walk).
    static engine::Vector2 ScreenPos(const engine::Ref<engine::Transform>& transform);
    // World (x, y) over the screen size: an overlay canvas's world units are screen points.
    static engine::Vector2 UIScreenPosOverlay(const engine::Ref<engine::Transform>& transform);
    // The world position through the main camera, normalised; zero without a camera.
    static engine::Vector2 UIScreenPos(const engine::Ref<engine::Transform>& transform);
    static engine::Vector2 MousePosition();

    // ======================================== motion timing, device state and callback lists

    using CommonFunction::ActionList;
    using CommonFunction::AddAction;
    using CommonFunction::batteryLevel;
    using CommonFunction::CurveValue;
    using CommonFunction::DeltaGameTime;
    using CommonFunction::DeltaGameTimeDes;
    using CommonFunction::DistanceBySpeedAccTime;
    using CommonFunction::DurationToSpeed;
    using CommonFunction::GetBatteryLevel;
    using CommonFunction::GetCurveTimeProagressValue;
    using CommonFunction::GetNetWorkIsOpen;
    using CommonFunction::GetNetWorkState;
    using CommonFunction::GetProgressByTime;
    using CommonFunction::GetProgressByUnscaledTime;
    using CommonFunction::GetTimeByDisSpeed;
    using CommonFunction::GetTimeProagressValue;
    using CommonFunction::GetUserAuthorization;
    using CommonFunction::HehaviorTreeCompare;
    using CommonFunction::internetReachability;
    using CommonFunction::InvokeVoidDelegate;
    using CommonFunction::NetworkReachability;
    using CommonFunction::Pointing;
    using CommonFunction::RemoveAction;
    using CommonFunction::ReSolveAnimationClipsLengthToDic;
    using CommonFunction::SetBatteryLevelOverride;
    using CommonFunction::SetNetworkReachabilityOverride;
    using CommonFunction::VoidDelegate;
    // GetTimeByDisSpeed with the speed capped at `max`: the inverse of DistanceBySpeedAccTime.
    static float GetTimeByDisSpeed2(float dis, float speed, float acc, float max);
    // Calls the callbacks of `fun1` when `isbool`, else those of `fun2`, in order; callbacks
    // whose target is gone are skipped, so an empty or dead list does nothing.
    static void InvokeAction(bool isbool, const ActionList& fun1, const ActionList& fun2);

    // ======================================== collections and random choice

    using CommonFunction::AddDicList;
    using CommonFunction::AddList;
    using CommonFunction::GetIndexByList;
    using CommonFunction::IsContainsListList;
    using CommonFunction::IsContainsListList2;
    using CommonFunction::ItemOf;
    using CommonFunction::MappedOf;
    using CommonFunction::MergeList;
    using CommonFunction::RemoveDicList;
    using CommonFunction::RemoveList;
    using CommonFunction::RemoveListTiem;
    // The texts at positions divisible by `index` (0, |index|, 2|index|, ...); 0 keeps only
    // position 0.
    static std::vector<std::string> GetElementByList(const std::vector<std::string>& list,
                                                     int index);
    // `count` integer parts of `tatal`, the remainder spread one each over the first parts
    // (10 into 3 gives 4, 3, 3); {} for a count of 0 or less. A negative total gives equal
    // parts whose sum may differ from it.
    static std::vector<int> Average(int tatal, int count);
    // `count` copies of tatal / count; {} for a count of 0 or less.
    static std::vector<float> AverageFloat(float tatal, int count);
    // The element nearest to `value`, ties to the earlier; {} logs an error and gives `value`.
    static float FindNearestValue(const std::vector<float>& list, float value);
    // Snaps to the nearest stop, but once `value` has moved `diff` or more away from the stop
    // `original` it moves on to the nearest other stop, except past an end stop (`isleft`
    // true: the first stop is the high end). {} logs an error and gives `value`.
    static float FindNearestValue2(const std::vector<float>& list, float value, float original,
                                   float diff, bool isleft);

    using CommonFunction::GetItem;
    using CommonFunction::PushItem;
    // The same over a pool map keyed by instance name (`id` + "(Clone)"): the first item of
    // that list when it has one; otherwise a new InstancePrefab(id, parent, false) copy placed
    // under `parent` whose own T is returned (the map is never extended).
    template <class T>
    static T* PushItem(std::string_view id, const engine::Ref<engine::Transform>& parent,
                       OrderedMap<std::vector<engine::Ref<T>>>& dic) {
        if (auto* list = dic.Find(std::string(id) + "(Clone)"))
            if (T* pooled = TakePooled(parent, *list)) return pooled;
        engine::GameObject* go = InstancePrefab(id, parent, false);
        if (!go) return nullptr;
        PlaceUnder(go->transform(), parent.get(), false);
        return go->GetComponent<T>();
    }

    using CommonFunction::RandomDicValue;
    using CommonFunction::RandomDisturbList;
    using CommonFunction::RandomIndexByProgress;
    using CommonFunction::RandomIndexByWeight;
    using CommonFunction::RandomIndexByWeight2;
    using CommonFunction::RandomItemByList;
    using CommonFunction::RandomListByList;
    using CommonFunction::RandomSucceed;
    using CommonFunction::RandomSwing;
    // Unlike CommonFunction's, entries weighing 0 or less are dropped first, so they never
    // come out; a map with no positive weight logs an error and gives 0.
    static int RandomKeyByWeight(const Dictionary<int, int>& dic);
};
