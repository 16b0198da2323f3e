#pragma once
// The older generation of the game's static utility class: text conversion, the dictionary
// line and small text readers, number, colour and time texts, local files, folders and path
// texts, scene-object helpers and null-safe UI setters, progress rows and bands, paths and
// geometry, motion timing, device state, callback lists, collections and random choice. `Commonfun`
// is the newer twin; it shares these operations and differs only where its header says so.
//
// Texts are UTF-8; positions and lengths that operations take or return count UTF-16 code
// units. Numbers are read and written locale-independently ('.' decimal mark, no grouping).
#include <any>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/text/Numbers.h"
#include "framework/Dictionary.h"
#include "framework/PropertyTable.h"
#include "framework/StringMap.h"

namespace engine {
class AnimationClip;
class AnimationCurve;
class Image;
class Slider;
class Text;
class Texture;
}  // namespace engine

class jsonValue;
class Rigidbody;

// Network state as the game names it.
enum class EnumNetWorkState { None = -1, No = 0, Wif = 1, Mobile = 2 };
// Comparisons of HehaviorTreeCompare.
enum class CompareType {
    Greater = 0,
    Less = 1,
    Equal = 2,
    GreaterEqual = 3,
    LessEqual = 4,
    NotEqual = 5
};
// Permissions GetUserAuthorization asks about.
enum class UserAuthorization { WebCam = 1, Microphone = 2 };

class CommonFunction {
  public:
    // ===================================================================== fields and types

    // Kept for the table texts that carry it; nothing reads them.
    static inline const std::string Demo = "{0}:{1}";
    static inline std::vector<std::string> PostName = {"", "forward", "center", "header"};

    // One live instance per resource name for InstancePrefabCache; never owns its objects,
    // entries whose object is gone count as absent.
    using InstanceCacheMap = std::unordered_map<std::string, engine::Ref<engine::Component>>;
    static inline InstanceCacheMap InstanceCache;

    using ListDelegate = engine::Delegate<void(const std::vector<std::string>&)>;
    using VoidDelegate = engine::Delegate<void()>;
    using StringDelegate = engine::Delegate<void(const std::string&)>;
    using Texture2DDelegate = engine::Delegate<void(const std::shared_ptr<engine::Texture>&)>;

    // ===================================================================== text conversion
    // std::nullopt stands for "no text". Bad text gives 0 (false) and, where stated, a log
    // line; nothing throws.

    // Decimal with optional surrounding white space and sign. "" gives 0 silently; other bad
    // text logs "--(⊙︿⊙)--<string>强转<int>失败  string = " + text through MyDebug.
    static int ConvertInt(std::optional<std::string_view> str);
    // Any failure, "" included, logs "--(⊙︿⊙)--<string>强转<uint>失败" through MyDebug.
    static std::uint32_t ConvertUint(std::optional<std::string_view> str);
    static std::int64_t ConvertLong(std::optional<std::string_view> str);  // silent
    static std::uint8_t ConvertByte(std::optional<std::string_view> str);  // silent
    // Decimal point and exponent allowed; failures ("" included) go to the engine error log.
    static float Convertfloat(std::optional<std::string_view> str);
    static double ConvertDouble(std::optional<std::string_view> str);
    // True only for exactly "1".
    static bool ConvertBool(std::optional<std::string_view> str);

    // Boxed values: an int as is; a text (std::string, string_view, const char*) through
    // ConvertInt; anything else through ConvertInt of its text form.
    static int ConvertInt2(const std::any& obj);
    // A float as is; an int as its decimal text and a text through Convertfloat; any other
    // kind gives 0 and "--(⊙︿⊙)--<obj>强转<float>失败  输入格式不对".
    static float Convertfloat2(const std::any& obj);

    // ===================================================================== lists

    // Every piece between separators, empty ones kept; "" gives an empty list.
    static std::vector<std::string> SplitFromStringList(std::string_view str,
                                                        std::string_view split);
    // The pieces through ConvertInt, empty pieces skipped.
    static std::vector<int> SplitFromList(std::string_view str, std::string_view split);
    static std::string BoolListToString(const std::vector<bool>& list);
    // One flag per UTF-16 unit: true for '1'.
    static std::vector<bool> StringToBoolList(std::string_view str);
    static std::vector<int> ListOrderbyDescending(const std::vector<int>& _list);

    // ===================================================================== dictionary line
    // «{{id = 5},{md5 = ab12}}»; no escaping, so keys holding " = " and values holding "},{"
    // (or a last value holding "}") do not read back the same.

    static std::string DictionaryToString(const StringMap& dic);
    static std::string DictionaryToString(const StringMap* dic);  // nullptr gives ""
    static StringMap StringToDictionary(std::string_view str);
    // One map per line feed separated line of a packaged text resource, empty lines included.
    // A missing resource gives an empty list (the resource layer logs it).
    static std::vector<StringMap> LoadTxtFromDictionaryList(std::string_view path);

    // ===================================================================== property fill

    // Sets the properties `obj`'s type registered in its PropertyTable, by entry name, in the
    // map's order: int through ConvertInt, text unchanged, bool through ConvertBool, float
    // through Convertfloat. Unknown names are skipped. The table of `obj`'s dynamic type is
    // used when it has one, else the table of T. Works as ReSolveValue<T>(obj, dic) too.
    template <class T>
    static void ReSolveValue(T* obj, const StringMap& dic) {
        ReSolveValueWith(obj, dic, &CommonFunction::Convertfloat);
    }

    // True when none of the arguments is missing (null pointer, dead Ref, empty any or
    // optional); true for no arguments.
    template <class... T>
    static bool IsTargetNotNull(const T&... target) {
        return (IsPresent(target) && ...);
    }
    // True when `obj` holds a std::vector<std::any> of at least `length` elements.
    static bool IsObjectLength(const std::any& obj, int length);

    // ===================================================================== text readers

    // Positions of the first "[" / "{", or -1.
    static int FindMidLeft(std::string_view str);
    static int FindBigLeft(std::string_view str);
    // The closing bracket of the depth opened first, or -1: -1 also when the first closing
    // bracket is the first character; a closing bracket met before any opening one is taken.
    static int FindMidRight(std::string_view str);
    static int FindBigRight(std::string_view str);

    // Contents of the successive top-level brace groups; reading stops at "{}".
    static std::vector<std::string> StringApBrackets(std::string_view str);
    // StringApBrackets of the inside of the first brace group (empty when there is none).
    static std::vector<std::string> StringApBrackets2(std::string_view str);
    // Texts between successive left and right tags (tags count as one character wide).
    static std::vector<std::string> ResolveStringToList(std::string_view source,
                                                        std::string_view tagLeft,
                                                        std::string_view tagRight);
    // The same; `content` receives what is left after the last group read.
    static std::vector<std::string> ResolveStringToListRef(std::string_view source,
                                                           std::string& content,
                                                           std::string_view tagLeft,
                                                           std::string_view tagRight);

    // Scalar key:value pairs of a flat JSON-like text, values raw; list values skipped.
    static StringMap JsonStringToDictionary(std::string_view str);
    // All pairs, a list kept as its bracketed text plus the character behind it; quotes become
    // blanks. `isNextList` gets true for list-valued keys, false for the others.
    static StringMap JsonStringToDictionaryAll(std::string_view str, OrderedMap<bool>& isNextList);

    // key=value items, blanks removed; items without a key are skipped.
    static OrderedMap<int> ArrayToDictionary(std::span<const std::string> arr);
    static StringMap ArrayToDictionaryFormstring(std::span<const std::string> arr);
    static void ResolveKeyValue(std::string_view source, std::string& key, std::string& value);

    // Fields of one comma-separated line; a field in double quotes may hold commas (a doubled
    // quote is not an escape).
    static std::vector<std::string> ResolveCSV(std::string_view str);
    static std::shared_ptr<jsonValue> ResolveJson(std::string_view str);
    // Every \uXXXX (either case) replaced by its UTF-16 unit.
    static std::string Static_Unicode2String(std::string_view source);

    // ===================================================================== scene objects
    // Copies of named resources come from the resource loader. No operation here logs; a
    // missing argument or a name that loads nothing gives nothing.

    // A new copy. With `praent`: re-parented (world placement kept), then unless `isRetain`
    // local position 0, scale 0 when `isSale` else 1, rotation 0. The active flag is the
    // template's.
    static engine::GameObject* InstancePrefab(std::string_view name,
                                              const engine::Ref<engine::Transform>& praent,
                                              bool isSale = false, bool isRetain = false);
    // A new copy, activated first; with `praent` re-parented and reset. Returns the first T on
    // the copy or, depth first, its active descendants (the copy stays even when none).
    template <class T>
    static T* InstancePrefab(std::string_view name, const engine::Ref<engine::Transform>& praent) {
        engine::GameObject* go = NewActivePlacedCopy(name, praent);
        return go ? FindInActiveSubtree<T>(go) : nullptr;
    }
    // The live cached instance of `name` (re-enabled and drawn last among its siblings,
    // `isCachePrefab` true) or a new one from InstancePrefab<T> (`isCachePrefab` false).
    template <class T>
    static T* InstancePrefabCache(std::string_view name,
                                  const engine::Ref<engine::Transform>& praent,
                                  bool& isCachePrefab) {
        return InstancePrefabCacheIn<T>(InstanceCache, name, praent, isCachePrefab);
    }
    // A new copy; with `praent` re-parented, nothing reset.
    static engine::GameObject* InstancePrefabOriginal(std::string_view name,
                                                      const engine::Ref<engine::Transform>& praent);

    // Copies are rebuilt from the resource the original was instanced from, then given its
    // name, active flag and placement. An object not made by these operations is copied as
    // a bare hierarchy (names, flags, placement, layout) without its components.
    // With `praent`: re-parented, local position 0 and scale 1; the rotation stays.
    static engine::GameObject* CloneGameObject(const engine::Ref<engine::GameObject>& g,
                                               const engine::Ref<engine::Transform>& praent);
    // Copy of t's object; returns the copy's matching T (same place among its own T's). With
    // `praent`: re-parented, local position 0, scale 1, rotation 0.
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    static T* CloneGameObject(T* t, const engine::Ref<engine::Transform>& praent) {
        if (!t || !t->gameObject()) return nullptr;
        engine::GameObject* source = t->gameObject();
        engine::GameObject* copy = CloneObject(source);
        if (!copy) return nullptr;
        if (praent) PlaceUnder(copy->transform(), praent.get(), true);
        const auto mine = source->GetComponents<T>();
        const auto theirs = copy->GetComponents<T>();
        for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
            if (mine[i] == t) return theirs[i];
        return nullptr;
    }
    // New empty object; with `praent` re-parented and reset. Returns its transform.
    static engine::Transform* CreateGameObject(std::string_view name,
                                               const engine::Ref<engine::Transform>& praent);
    // Re-parents `target` when `parent` is present, then sets local position, scale and
    // rotation (Euler degrees), in that order.
    static void Static_InitParent(const engine::Ref<engine::Transform>& target,
                                  const engine::Ref<engine::Transform>& parent,
                                  engine::Vector3 postion, engine::Vector3 euler,
                                  engine::Vector3 scale);

    // ---- pooling

    // The present entries, in order, each with its object deactivated.
    template <class T>
    static std::vector<engine::Ref<T>> Recycle(const std::vector<engine::Ref<T>>& list) {
        std::vector<engine::Ref<T>> kept;
        for (const engine::Ref<T>& item : list) {
            T* live = item.get();
            if (!live) continue;
            if (engine::GameObject* go = ObjectOf(live)) go->SetActive(false);
            kept.push_back(item);
        }
        return kept;
    }
    // Destroys every entry's object; the list keeps its (now dead) entries.
    template <class T>
    static void Destory(const std::vector<engine::Ref<T>>& input) {
        for (const engine::Ref<T>& item : input)
            if (T* live = item.get()) engine::Object::Destroy(ObjectOf(live));
    }

    // ---- finding (exact names; inactive objects included)

    // Every descendant in depth-first pre-order, `target` excluded.
    static std::vector<engine::Ref<engine::GameObject>> GetChildFormList(
        const engine::Ref<engine::Transform>& target);
    static engine::GameObject* Find(const engine::Ref<engine::Transform>& target,
                                    std::string_view name);
    // Searches the descendants of `go`, then of its parent, and so on outwards; the first
    // object named `id` answers with its T, which may be nothing.
    template <class T>
    static T* GetComponentsByName(const engine::Ref<engine::GameObject>& go, std::string_view id) {
        for (engine::GameObject* current = go.get(); current;) {
            for (const auto& entry : GetChildFormList(current->transform()))
                if (entry && entry->name() == id) return entry->template GetComponent<T>();
            engine::Transform* parent = current->transform()->parent();
            current = parent ? parent->gameObject() : nullptr;
        }
        return nullptr;
    }
    // Each child's own T, then that child's descendants' list; `target`'s own T excluded.
    template <class T>
    static std::vector<engine::Ref<T>> GetComponentsInChildren(
        const engine::Ref<engine::Transform>& target) {
        std::vector<engine::Ref<T>> out;
        if (target) CollectChildComponents<T>(target.get(), out);
        return out;
    }
    template <class T>
    static std::vector<engine::Ref<T>> GetComponentsInChildren2(
        const engine::Ref<engine::Transform>& target) {
        return GetComponentsInChildren<T>(target);
    }
    // First of GetComponentsInChildren: never `target`'s own, inactive descendants seen.
    template <class T>
    static T* GetComponentInChildren(const engine::Ref<engine::Transform>& target) {
        for (const engine::Ref<T>& found : GetComponentsInChildren<T>(target))
            if (found) return found.get();
        return nullptr;
    }

    // ---- destroying and hiding

    static void Destroy(const engine::Ref<engine::GameObject>& gameObject);
    // Destroys every entry, then empties the list.
    static void DestroyList(std::vector<engine::Ref<engine::GameObject>>& list);
    static void DestroyChild(const engine::Ref<engine::GameObject>& gameObject);
    // Deactivates the active scene object of that name, if any.
    static void HideScenesGameObject(std::string_view itemName);

    // ---- activity and placement (missing entries skipped)

    static void SetActive(bool isActive, const std::vector<engine::Ref<engine::GameObject>>& go);
    static void SetActive2(bool isActive, const std::vector<engine::Ref<engine::Transform>>& go);
    static void SetActive3(bool isActive, const std::vector<engine::Ref<engine::GameObject>>& list);
    // Only entry `index` is active; an index outside the list hides them all.
    static void ShowItem(const std::vector<engine::Ref<engine::GameObject>>& list, int index);
    // World position of t1 = (x of t2, 0, z of t2).
    static void SetPosition(const engine::Ref<engine::Transform>& t1,
                            const engine::Ref<engine::Transform>& t2);

    // ===================================================================== UI setters
    // Each does nothing when its widget is missing (null or destroyed).

    static void SetLabel(const engine::Ref<engine::Text>& label, std::string_view content);
    // A number's default text form: integers in plain decimal, floats in their shortest
    // round-trip form ("1.5"), flags as "True"/"False".
    template <class V>
    requires std::is_arithmetic_v<V>
    static void SetLabel(const engine::Ref<engine::Text>& label, const V& obj) {
        if (label) SetLabel(label, std::string_view(DefaultText(obj)));
    }
    static void SetFillAmount(const engine::Ref<engine::Image>& image, float value);
    // The slider keeps the value within its own range.
    static void SetSlider(const engine::Ref<engine::Slider>& slider, float value);
    // The loader's sprite of `id`; an id that loads nothing clears the sprite.
    static void SetSprite(const engine::Ref<engine::Image>& image, std::string_view id);
    // Kept for its callers; it changes nothing.
    static void SetImageGray(const engine::Ref<engine::Image>& image, bool isGray);

    // ===================================================================== number, colour and time
    // text Lengths count UTF-16 code units. Dates of a timestamp are shown in the fixed zone UTC+8
    // whatever the device's zone; nothing here reports errors.

    // Lower-case hexadecimal of the 32-bit value (-1 gives "ffffffff"), at least two digits.
    static std::string IntToString(int i);
    // Decimal, "0" in front up to `length` characters. A negative value keeps its "-" first
    // and pads the digits behind it: -5 at 3 gives "-05".
    static std::string IntToString(int value, int length);
    static std::string ChangeNumber(int num);
    // Cut to `length` characters or padded with blanks up to it; a negative length gives "".
    static std::string FormatString(std::string_view content, int length);
    template <class V>
    requires std::is_arithmetic_v<V>
    static std::string FormatString(const V& content, int length) {
        return FormatString(std::string_view(DefaultText(content)), length);
    }
    // Bytes as megabytes with two decimals, rounded half away from zero: "1.50MB".
    static std::string FormatSizeMB(std::int64_t size);
    // "0" in front up to 8 characters.
    static std::string Static_字段不长度(std::string_view str);
    // An 8-character text with its four character pairs in reverse order (the byte swap of an
    // 8-digit hexadecimal number); any other length comes back unchanged.
    static std::string Static_格式化长度为8的数字(std::string_view str);
    // Drops one trailing NUL character.
    static std::string RemoveTerminate(std::string_view str);

    // "[rrggbb]": channels times 255, truncated, through IntToString(i); alpha ignored. A
    // channel outside 0..1 keeps that arithmetic (2 gives "1fe"); not-a-number counts as 0.
    static std::string ConvertColorToString(engine::Color c);
    // An 8-character code "[rrggbb]" (digits in either case, brackets not examined) to an
    // opaque colour. Any other length gives opaque white; so does a colour pair that is not
    // two hexadecimal digits, with an error log line.
    static engine::Color ConvertStringToColor(std::string_view code);

    // Countdowns "HH:MM:SS". Negative gives "00:00:00"; 86400 stays "24:00:00", 86401 and
    // more are taken modulo one day.
    static std::string IntChooseTime(int x);
    // "MM:SS" below one hour, otherwise as IntChooseTime; negative gives "00:00".
    static std::string IntChooseTime2(int x);
    // "[b]MM-dd HH:mm" of a Unix time in UTC+8.
    static std::string GetTime(std::int32_t Timestamp);
    // "MM-dd HH:mm" in UTC+8.
    static std::string GetTime2(std::int32_t Timestamp);
    // The device's local wall clock as seconds since 1970-01-01 00:00 of that same clock
    // (Unix time plus the zone's offset), rounded to the nearest second, ties to even.
    static std::int64_t GetSystemTime();
    static std::int64_t TimeToDay(std::int64_t time);  // time / 86400, toward zero

    // ===================================================================== local files, folders,
    // paths and hashing Text files are UTF-8. Line readers accept CR LF, LF and CR and skip a
    // byte-order mark. Paths reaching the file system read a backslash as a separator, as the
    // game's path texts use both forms.
    //
    // Errors: the plain file operations never throw. A file-system failure reaches the caller
    // as a FileResult (returned, or through the optional `outcome`) and as an error log line;
    // the operation's own result is then its empty form (empty list or map, false, -1). The
    // one exception is Md5FileError, raised by the MD5 digests of files as the callers of
    // digests expect.

    struct FileResult {
        bool ok = true;
        std::string error;  // the first cause when not ok
        explicit operator bool() const { return ok; }
    };
    // what() is "md5file(FileStream fs) fail, error:" followed by the cause.
    class Md5FileError : public std::runtime_error {
      public:
        explicit Md5FileError(const std::string& cause);
    };

    // The persistent-data folder joined with an item name of the form "/name". Names from
    // outside text must not leave the folder: anything but one leading "/" and one plain file
    // name (no further separator, not "." or "..", no NUL) is refused with a log line.
    static std::optional<std::string> DataItemPath(std::string_view itemName);

    // ---- text files

    // The lines of the data-folder item; a missing file (or a refused name) gives {}.
    static std::vector<std::string> Static_ReadTxtFormEngine(std::string_view itemName,
                                                             FileResult* outcome = nullptr);
    // The elements joined by CR LF, no final line end, UTF-8 with byte-order mark; replaces
    // the file atomically.
    static FileResult Static_SaveTxtFormEngine(std::string_view itemName,
                                               const std::vector<std::string>& content);
    // A routine: reads the data-folder item through the engine's web request and calls `fun`
    // with its text split at every CR LF (empty pieces kept; a leading byte-order mark
    // dropped). No text delivered (missing file, refused name) gives {}. An empty `fun` is not
    // called.
    static engine::Routine IEnumeratorLoadTxtFormEngine(std::string itemName, ListDelegate fun);
    // The lines of the file at `path`; a missing file gives {}.
    static std::vector<std::string> Static_LoadTxtFromList(std::string_view path,
                                                           FileResult* outcome = nullptr);
    // Empties `dic`, then reads key and value lines in pairs, the first value of a key kept.
    // A key on the last line without a value line gets "". A missing file leaves `dic` empty.
    static FileResult Static_LoadTxtFromDic(std::string_view path, StringMap& dic);
    // Each element followed by LF, UTF-8 without mark; the folder that Static_GetFolderByPaht
    // finds is created first (a path whose folder it cannot find uses its parent folder).
    // No list (nullptr) does nothing.
    static FileResult Static_PrintTxt(std::string_view path, const std::vector<std::string>& list);
    static FileResult Static_PrintTxt(std::string_view path, const std::vector<std::string>* list);
    // Writes `path` + ".txt" (its folder must exist): "数据长度__[n]__", then per entry its key
    // and/or value line; every line ends with LF. No map (nullptr) does nothing.
    static FileResult Static_PrintTxt(std::string_view path, const StringMap& m_dic, bool PrintKey,
                                      bool PrintValue);
    static FileResult Static_PrintTxt(std::string_view path, const StringMap* m_dic, bool PrintKey,
                                      bool PrintValue);

    // ---- folder listings
    // Subfolders are walked first (depth first, by name), then the folder's own entries are
    // added as full path -> name. The maps are add-only: a key already present is kept with
    // its first value and reported as an error; the walk goes on.

    static FileResult Static_LoadAllFile(std::string_view path, StringMap& m_dic);
    static StringMap Static_LoadAllFile(std::string_view path, FileResult* outcome = nullptr);
    // Only entries whose full path ends with one of `suffix`.
    static FileResult Static_LoadFile(std::string_view path, const std::vector<std::string>& suffix,
                                      StringMap& m_dic);
    static StringMap Static_LoadFile(std::string_view path, const std::vector<std::string>& suffix,
                                     FileResult* outcome = nullptr);
    // Files whose full path holds ".png" or ".jpg" and not ".meta": name -> full path when
    // `key`, else full path -> name. A missing folder is an error.
    static FileResult Static_LoadPic(std::string_view path, StringMap& dic, bool key);

    // ---- folders and files

    static FileResult Static_CreateFolder(std::string_view path);  // with missing parents
    // Deletes everything inside an existing folder and keeps the folder.
    static FileResult Static_DeleteFolder(std::string_view Path);
    // Copies the source over `newFileName` (replaced when present), creating its folder as
    // Static_PrintTxt does; the source stays.
    static FileResult Static_MoveFile(std::string_view sourceFileName,
                                      std::string_view newFileName);
    // True when both files' SHA-1 digests are equal; an unreadable file gives false.
    static bool Static_CompareFile(std::string_view file1, std::string_view file2,
                                   FileResult* outcome = nullptr);
    // 32 lower-case hex digits of the stream from its position to its end. A stream already at
    // its end (eof set) gives the digest of no bytes. Throws Md5FileError when the stream is
    // not readable or a read fails.
    static std::string FileMD5(std::istream& fs);
    // The whole length of the stream in bytes, its position kept; -1 when it cannot be told.
    static std::int64_t FileSize(std::istream& fs, FileResult* outcome = nullptr);

    // ---- path texts

    // Separators in the doubled-slash form: backslashes to "/", "////" and then "//" to "/",
    // then every "/" to "//".
    static std::string Static_ChangePath(std::string_view path);
    // The text before the last backslash, else before the last "//"; the whole path when it
    // has neither (single "/" separators are not recognised).
    static std::string Static_GetFolderByPaht(std::string_view path);
    // The text after the last backslash; "" without one.
    static std::string Static_GetNameByPath(std::string_view path);
    // The text before the last "."; the path unchanged without one.
    static std::string Static_WithOutExtension(std::string_view path);

    // ======================================== progress rows, bands and flag lists
    // Progress values are floats, normally 0..1; bands are numbered from 0.

    using ObjectRow = std::vector<engine::Ref<engine::GameObject>>;
    // p = `progress` clamped to 0..1; entry i of n is active exactly when p >= (i + 1) / n (a
    // filling bar). Missing entries are skipped; no row (nullptr) does nothing.
    static void SetObjcetProgress(const ObjectRow& objectLists, float progress);
    static void SetObjcetProgress(const ObjectRow* objectLists, float progress);
    // The complement row: entry i is active exactly when p <= i / n.
    static void SetObjcetProgress2(const ObjectRow& objectLists, float progress);
    static void SetObjcetProgress2(const ObjectRow* objectLists, float progress);
    // Entry i is active exactly when i < `index`.
    static void SetObjcetProgressIndex(const ObjectRow& objectLists, int index);
    static void SetObjcetProgressIndex(const ObjectRow* objectLists, int index);

    // `count` values from 0 to 1 in equal steps (3 gives 0, 0.5, 1); 1 or less gives [0].
    static std::vector<float> CountDistribute(int count);
    // The band of `progress` among CountDistribute(count): the first i with progress < L[i],
    // minus one, or count - 1 when no value is larger. Below 0 it is -1.
    static int IsProgressDistribute(float progress, int count);
    static bool IsProgressDifferent(float progress1, float progress2, int count);
    // Different bands with progress1 < progress2: a band boundary was crossed upward.
    static bool IsProgressDifferentInc(float progress1, float progress2, int count);

    // Flag lists are texts used as a set; std::nullopt is the missing list, which the writing
    // operations create.
    using FlagList = std::optional<std::vector<std::string>>;
    static void SetListFlag(std::string_view flag, FlagList& list);
    static void SetListFlag(std::string_view flag, std::vector<std::string>& list);
    static bool IsListFlag(std::string_view flag, const FlagList& list);
    static bool IsListFlag(std::string_view flag, const std::vector<std::string>& list);
    // Test-and-set: true when `flag` was there already; otherwise adds it and gives false.
    static bool IsSetListFlag(std::string_view flag, FlagList& list);
    static bool IsSetListFlag(std::string_view flag, std::vector<std::string>& list);

    // The running sums of the weights over their total, as floats (1, 1, 2 give 0.25, 0.5, 1).
    // Weights summing to 0 give not-a-number entries. Sums are 64-bit, so large weights do not
    // wrap around.
    static std::vector<float> ListIntToProgress(const std::vector<int>& _list);
    // Piecewise-linear progress of `value` against ascending thresholds, each gap worth
    // 1 / (n - 1): 1 at or above the last one, 0 for a single one, negative below the first
    // (10, 20, 30 and 5 give -0.25). An empty list logs an error and gives 0.
    static float GetProgressByList(const std::vector<int>& list, int value);
    // `count` lists; entry i goes to list i mod `count`, order kept. A count of 0 or less gives
    // no lists (with an error line when there were entries to deal out).
    static std::vector<std::vector<int>> SplitListInt(const std::vector<int>& input, int count);
    // The sum of dic[k] over the keys start < k <= end that the map holds.
    static int AcrossStep(int start, int end, const Dictionary<int, int>& dic);
    // Stretches ascending thresholds to `length` slots with a cursor that moves at most one
    // place per slot (2, 5, 9 to 8 slots give 2, 2, 2, 5, 5, 5, 9, 9). An empty list or a
    // length below 1 gives {}.
    static std::vector<int> ChangeList(const std::vector<int>& list, int length);
    // key - value per entry in the map's order, padded up to `length` with the last entry's
    // key - value (0 for an empty map); a longer list is not cut.
    static std::vector<int> ChangeList2(const Dictionary<int, int>& dic, int length);
    // (key - value) + AcrossStep(value, key, dic2) per entry, padded with the last entry's
    // key - value alone.
    static std::vector<int> ChangeList3(const Dictionary<int, int>& dic,
                                        const Dictionary<int, int>& dic2, int length);
    // The entries x of list0, in order, with no y of list1 inside y - range < x < y + range.
    static std::vector<float> ReMoveListTips(const std::vector<float>& list0,
                                             const std::vector<float>& list1, float range);

    // ======================================== polyline paths, curves and vectors
    // A path is a list of 3D points; lengths are Euclidean. Its percentage table has one entry
    // per point: 0, then the length up to that point over the whole length.

    static float NavDistance(const std::vector<engine::Vector3>& list);  // 0 below two points
    // An empty path gives [0]; a path of length 0 gives not-a-number after the first entry.
    static std::vector<float> GetPointPercent(const std::vector<engine::Vector3>& list);
    // The point at fraction `percent` of the length; below 0 the first point. The zero vector
    // for fewer than two points, a fraction beyond the end or a path of length 0.
    static engine::Vector3 GetVector3ByPercent(const std::vector<engine::Vector3>& list,
                                               float percent);
    // The point `dis` along the path (the first one for a negative distance, the last one at
    // or beyond the whole length). A one-point path gives that point, an empty one zero.
    static engine::Vector3 GetVector3ByDis(const std::vector<engine::Vector3>& list, float dis);
    // The path point nearest to `point`, ties to the earlier; points 9999999 or more away are
    // never taken. The zero vector when none qualifies.
    static engine::Vector3 GetNearestPoint(const std::vector<engine::Vector3>& list,
                                           engine::Vector3 point);
    static float GetProgress(const std::vector<engine::Vector3>& list, engine::Vector3 point);
    // The fraction at which `curr` lies, judged from the neighbours of the path point equal
    // (within 0.00001) to `nearestPoint`, weighed by distance. No such point gives 0 (not a
    // number when `curr` is the zero vector).
    static float GetProgressByPoint(const std::vector<engine::Vector3>& list,
                                    engine::Vector3 nearestPoint, engine::Vector3 curr);
    // The points whose fraction lies between p0 and p1 (clamped, either order); point 0 comes
    // only with point 1. A path of length 0 gives {}.
    static std::vector<engine::Vector3> GetRangeVector3(const std::vector<engine::Vector3>& list,
                                                        float p0, float p1);
    // The first index whose fraction is at least `p`; 0 when there is none.
    static int GetPointByProgress(const std::vector<engine::Vector3>& list, float p);

    // Unclamped interpolation.
    static engine::Vector3 Vector3Lerp(engine::Vector3 form, engine::Vector3 to, float value);
    static float getOnePoint(float form, float to, float value);
    // Each text through this class's Convertfloat (its log and 0 on bad text).
    static engine::Vector3 String2Vector3(std::optional<std::string_view> x,
                                          std::optional<std::string_view> y,
                                          std::optional<std::string_view> z);
    // `item`'s world position in `parent`'s local space. A missing parent gives the world
    // position itself, a missing item the zero vector.
    static engine::Vector3 InverseTransformPoint(const engine::Ref<engine::Transform>& parent,
                                                 const engine::Ref<engine::Transform>& item);

    // ======================================== angles, intersections and screen positions
    // Degrees. Headings fold into (0, 360]: +y is 360.

    static float XYToAngle(engine::Vector2 vector2);  // atan2(x, y)
    static engine::Vector2 AngleForceToXY(float angle, float force);
    // Heading from t2 to t1 in the x/z plane (PostionToAngle) or the x/y plane
    // (PostionToAngle2); 0 when either is missing.
    static float PostionToAngle(const engine::Ref<engine::Transform>& t1,
                                const engine::Ref<engine::Transform>& t2);
    static float PostionToAngle2(const engine::Ref<engine::Transform>& t1,
                                 const engine::Ref<engine::Transform>& t2);
    // -atan2(dz, dx) from t to target; 0 when either is missing.
    static float LookAtTarget(const engine::Ref<engine::Transform>& t,
                              const engine::Ref<engine::Transform>& target);
    // The shorter way between two angles in 0..360, as 0..180.
    static float AngleDifference(float currentAngle, float TargetAngle);
    // curr - target wrapped once into -180..180.
    static float DiffValue(float curr, float target);
    // Turns an arrow drawn pointing up toward `target` (world z rotation); needs both.
    static void UILookAtTarget(const engine::Ref<engine::Transform>& item,
                               const engine::Ref<engine::Transform>& target);

    // Squared world distance; 0 when either is missing.
    static float Distance(const engine::Ref<engine::Transform>& t,
                          const engine::Ref<engine::Transform>& target);
    // The entry nearest to `transform` by Distance, ties to the earlier, squared distances of
    // 999999 or more never taken; `transform` itself when nothing qualifies.
    static engine::Transform* NearestTransform(
        const std::vector<engine::Ref<engine::Transform>>& list,
        const engine::Ref<engine::Transform>& transform);
    static engine::Transform* NearestTransform(
        const std::vector<engine::Ref<engine::Transform>>* list,
        const engine::Ref<engine::Transform>& transform);
    // Distance from `position` to the segment point1-point2 (the nearer end when the foot of
    // the perpendicular falls outside it).
    static double pointToLine(engine::Vector2 point1, engine::Vector2 point2,
                              engine::Vector2 position);
    // Whether the 2D segments a-b and c-d cross; touching counts. Parallel lines are tested
    // at the origin, as the line formula gives it.
    static bool IsCrossingLine(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c,
                               engine::Vector2 d);
    // IsCrossingLine on the (x, z) ground plane.
    static bool IsCrossingLineV3(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c,
                                 engine::Vector3 d);
    // Whether the 3D segments cross strictly inside both (a shared end point does not count).
    static bool TryGetIntersectPoint(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c,
                                     engine::Vector3 d);
    // Where the main camera's ray through the pointer meets the plane y = `plane`; the zero
    // vector when the ray runs parallel to it (always so with the engine's camera, which
    // looks along +z) or when there is no camera.
    static engine::Vector3 GetPlaneInteractivePoint(float plane);
    // An impulse along `player`'s forward axis times `forward`, then its up axis times `up`.
    // Needs both.
    static void RigidbodyAddFroce(const engine::Ref<Rigidbody>& rigidbody,
                                  const engine::Ref<engine::Transform>& player, float forward,
                                  float up);
    // The target's screen point on a reference screen 1080 wide and 1080 x height / width
    // (integer) tall; x becomes -1000000 (x > 360) or 1000000 when the target is behind the
    // camera. The zero vector without target or main camera.
    static engine::Vector3 Pos3DToScreenPosition(const engine::Ref<engine::Transform>& m_target);
    // (height / width) / 1.7777778: 1 on a 16:9 portrait screen.
    static float ScreenHegiht();

    // ======================================== motion timing, device state and callback lists
    // Seconds as floats; game time is the scaled clock.

    // 1 / dur; 1 for a negative duration, +infinity for 0.
    static float DurationToSpeed(float dur);
    // The curve at `value` clamped to 0..1; the clamped value itself without a curve.
    static float CurveValue(const engine::AnimationCurve* curve, float value);
    // The fractional part of (game time - time) x amp: a saw wave.
    static float GetTimeProagressValue(float time, float amp);
    static float GetCurveTimeProagressValue(const engine::AnimationCurve* curve, float o,
                                            float amp);
    // |1 - 2 frac(clock x cycle)|: a triangle wave 1, 0, 1 every 1 / cycle seconds.
    static float GetProgressByTime(float cycle);
    static float GetProgressByUnscaledTime(float cycle);
    // Time to cover `dis` from `speed` under constant `acc` (dis / speed without acceleration);
    // not-a-number when it is never reached.
    static float GetTimeByDisSpeed(float dis, float speed, float acc);
    // Distance covered in `time` from `speed` under `acc`, the speed capped at `max`.
    static float DistanceBySpeedAccTime(float time, float speed, float acc, float max);
    // Seconds left to an unscaled-clock deadline (negative once passed).
    static float DeltaGameTime(float target);
    // IntChooseTime of the whole seconds left (truncated; not-a-number counts as 0).
    static std::string DeltaGameTimeDes(float target);
    // "", ".", "..", "..." in turn, one step every half second of unscaled time.
    static std::string Pointing();
    // Replaces `dic` by clip name -> length in seconds, later clips of a name winning; empty
    // entries are skipped.
    static void ReSolveAnimationClipsLengthToDic(
        std::span<const std::shared_ptr<const engine::AnimationClip>> clips,
        OrderedMap<float>& dic);
    // current > target, <, ==, >=, <= or != by `type`; false for any other value.
    static bool HehaviorTreeCompare(CompareType type, float current, float target);

    // The platform's network reachability, in the phone engines' terms.
    enum class NetworkReachability {
        NotReachable = 0,
        ReachableViaCarrierDataNetwork = 1,
        ReachableViaLocalAreaNetwork = 2,
    };
    // The desktop answers from the machine: the network is reachable through the local network
    // while an interface other than loopback is up (mobile-broadband "wwan" interfaces count
    // as the carrier's); where that cannot be read it is taken as reachable. The battery is
    // the first system battery's charge, -1 without one. The overrides (for tests and for
    // trying phone situations) win while set; std::nullopt restores the machine's answer.
    static NetworkReachability internetReachability();
    static float batteryLevel();
    static void SetNetworkReachabilityOverride(std::optional<NetworkReachability> reachability);
    static void SetBatteryLevelOverride(std::optional<float> level);

    static EnumNetWorkState GetNetWorkState();
    static bool GetNetWorkIsOpen();  // Wif or Mobile
    // The battery level through its default 7-digit text and back, times 100: 85 for 0.85,
    // -100 when the level cannot be read.
    static float GetBatteryLevel();
    // The desktop asks no permission: camera and microphone count as granted, anything else
    // does not.
    static bool GetUserAuthorization(UserAuthorization userAuthorization);

    // A callback list in call order; the empty list stands for the missing one.
    using ActionList = std::vector<VoidDelegate>;
    // Appends `fun` unless the list holds a callback whose method has that name (compared
    // without the "Class::" part, whatever the target). Callbacks whose target is gone are
    // dropped first and no longer count; a callback without a recorded name matches none.
    static void AddAction(const VoidDelegate& fun, std::string_view name, ActionList& action);
    // Removes the last callback equal to `fun` (same target and method), and callbacks whose
    // target is gone.
    static void RemoveAction(const VoidDelegate& fun, ActionList& action);
    // Calls `func` when present and its target alive.
    static void InvokeVoidDelegate(const VoidDelegate& func);

    // ======================================== collections and random choice
    // Items compare with their own ==. Scene-object lists hold Refs, so a
    // destroyed object equals a missing one and is never added. Operations that must read an
    // element of an empty input log an error and give the element type's default value. Draws
    // come from the shared engine::Random source: floats in closed ranges, indices in [0, n).

    // Item, key and value types of the maps the collection operations take (Dictionary or
    // OrderedMap).
    template <class M>
    using MappedOf = typename std::remove_cvref_t<
        decltype(std::declval<const M&>().entries())>::value_type::second_type;
    template <class M>
    using ItemOf = typename MappedOf<M>::value_type;

    // Appends `item` when the list exists, `item` is alive and not already in it.
    template <class T>
    static void AddList(std::vector<engine::Ref<T>>* list,
                        const std::type_identity_t<engine::Ref<T>>& item) {
        if (!list || !item || Contains(*list, item)) return;
        list->push_back(item);
    }
    template <class T>
    static void AddList(std::vector<engine::Ref<T>>& list,
                        const std::type_identity_t<engine::Ref<T>>& item) {
        AddList(&list, item);
    }
    // Multimaps (Dictionary<K, std::vector<T>> or OrderedMap<std::vector<T>>): `t` is added
    // to the list under `k` unless already there; a new key appears exactly when `t` is added.
    template <class M, class K>
    static void AddDicList(const K& k, const ItemOf<M>& t, M& dic) {
        if (auto* list = dic.Find(k)) {
            if (!Contains(*list, t)) list->push_back(t);
            return;
        }
        MappedOf<M> fresh;
        fresh.push_back(t);
        dic.Set(k, std::move(fresh));
    }
    // Removes the first `t` under `k`; an emptied list stays in the map.
    template <class M, class K>
    static void RemoveDicList(const K& k, const ItemOf<M>& t, M& dic) {
        auto* list = dic.Find(k);
        if (!list) return;
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (*it == t) {
                list->erase(it);
                return;
            }
        }
    }
    // `list2` becomes a new list: its old items, then those of `list1` AddList takes.
    template <class T>
    static void MergeList(const std::vector<engine::Ref<T>>& list1,
                          std::vector<engine::Ref<T>>& list2) {
        std::vector<engine::Ref<T>> merged = list2;
        for (const engine::Ref<T>& item : list1) AddList(merged, item);
        list2 = std::move(merged);
    }
    // The items of list1 not in list2, in order, duplicates kept.
    template <class T>
    static std::vector<T> RemoveList(const std::vector<T>& list1, const std::vector<T>& list2) {
        std::vector<T> out;
        for (const T& item : list1)
            if (!Contains(list2, item)) out.push_back(item);
        return out;
    }
    // The entries other than `item`; a missing `item` drops every missing or destroyed entry.
    template <class T>
    static std::vector<engine::Ref<T>> RemoveListTiem(
        const std::vector<engine::Ref<T>>& list, const std::type_identity_t<engine::Ref<T>>& item) {
        std::vector<engine::Ref<T>> out;
        for (const engine::Ref<T>& entry : list)
            if (!(entry == item)) out.push_back(entry);
        return out;
    }
    // True as soon as an item of list1 is in list2.
    template <class T>
    static bool IsContainsListList(const std::vector<T>& list1, const std::vector<T>& list2) {
        for (const T& item : list1)
            if (Contains(list2, item)) return true;
        return false;
    }
    // True when every item of list2 is in list1 (so for an empty list2).
    template <class T>
    static bool IsContainsListList2(const std::vector<T>& list1, const std::vector<T>& list2) {
        for (const T& item : list2)
            if (!Contains(list1, item)) return false;
        return true;
    }
    // Over ascending thresholds: the first position whose element exceeds `value`, minus one;
    // the last position when none does. Below the first element, and for {}, -1.
    static int GetIndexByList(const std::vector<int>& list, int value);

    // ---- pooled items (T a component type; `id` a resource name)

    // The item at `index` unchanged while `index` is inside the list (nullptr once destroyed);
    // otherwise a new InstancePrefab<T> copy appended at the end (nullptr appended when the
    // copy fails). A negative index logs an error and gives nullptr.
    template <class T>
    static T* GetItem(std::string_view id, const engine::Ref<engine::Transform>& parent, int index,
                      std::vector<engine::Ref<T>>& list) {
        if (index < 0) {
            LogBadInput("GetItem", "a negative index");
            return nullptr;
        }
        if (static_cast<std::size_t>(index) < list.size()) return list[index].get();
        T* made = InstancePrefab<T>(id, parent);
        list.emplace_back(made);
        return made;
    }
    // The first pooled item, activated, moved under `parent` (world rotation kept, local
    // position 0, scale 1) and taken out of the list; destroyed entries met first are dropped.
    // An empty pool makes a new copy placed the same way, not added to the list.
    template <class T>
    static T* PushItem(std::string_view id, const engine::Ref<engine::Transform>& parent,
                       std::vector<engine::Ref<T>>& list) {
        if (T* pooled = TakePooled(parent, list)) return pooled;
        T* made = InstancePrefab<T>(id, parent);
        if (made) PlaceUnder(ObjectOf(made)->transform(), parent.get(), false);
        return made;
    }

    // ---- random choice

    template <class T>
    static T RandomItemByList(const std::vector<T>& list) {
        if (list.empty()) {
            LogBadInput("RandomItemByList", "an empty list");
            return T{};
        }
        return list[RandomIndex(list.size())];
    }
    // The value under a random key, keys taken in the map's order.
    template <class M>
    static MappedOf<M> RandomDicValue(const M& dic) {
        if (dic.empty()) {
            LogBadInput("RandomDicValue", "an empty map");
            return MappedOf<M>{};
        }
        return dic.entries()[RandomIndex(dic.size())].second;
    }
    // A shuffled copy: one draw per item, each picking among the items left.
    template <class T>
    static std::vector<T> RandomDisturbList(const std::vector<T>& list) {
        std::vector<T> left = list;
        std::vector<T> out;
        out.reserve(list.size());
        while (!left.empty()) {
            const int i = RandomIndex(left.size());
            out.push_back(std::move(left[i]));
            left.erase(left.begin() + i);
        }
        return out;
    }
    // `count` items without replacement in the order drawn; a plain copy with no draw when
    // `count` reaches the size; {} for a count of 0 or less.
    template <class T>
    static std::vector<T> RandomListByList(const std::vector<T>& list, int count) {
        if (count <= 0) return {};
        if (static_cast<std::size_t>(count) >= list.size()) return list;
        std::vector<T> left = list;
        std::vector<T> out;
        out.reserve(count);
        for (int n = 0; n < count; ++n) {
            const int i = RandomIndex(left.size());
            out.push_back(std::move(left[i]));
            left.erase(left.begin() + i);
        }
        return out;
    }
    // A draw in [0, 100] not above `f`.
    static bool RandomSucceed(float f);
    // `target` plus a draw in [-swing, swing]; `target` with no draw when `swing` is 0.
    static float RandomSwing(float target, float swing);
    // Over cumulative fractions: the first index whose fraction exceeds a draw in [0, 1];
    // 0 when none does.
    static int RandomIndexByProgress(const std::vector<float>& list);
    // Over cumulative thresholds: the first index whose threshold exceeds a draw in
    // [0, last]; 0 when none does. {} logs an error and gives 0.
    static int RandomIndexByWeight(const std::vector<int>& _list);
    // Over plain weights, through ListIntToProgress.
    static int RandomIndexByWeight2(const std::vector<int>& _list);
    // Over key -> weight in the map's order: the key of the first cumulative fraction that
    // exceeds a draw in [0, last fraction]; the first key when none does (all weights 0
    // included). An empty map logs an error and gives 0.
    static int RandomKeyByWeight(const Dictionary<int, int>& dic);

  protected:
    CommonFunction() = default;

    // ---- shared machinery of the number, time and file operations

    // At least two digits.
    static std::string TwoDigits(int value);
    // "HH:MM:SS" with at least two digits each.
    static std::string ClockText(int hours, int minutes, int seconds);
    // A Unix time in UTC+8 by a pattern of "yyyy", "MM", "dd", "HH", "mm", "ss" and literal
    // characters.
    static std::string FormatUtc8(std::int32_t timestamp, std::string_view pattern);

    // The class's folder-of-a-path rule, for the operations that create a file's folder.
    using FolderFinder = std::string (*)(std::string_view);
    static FileResult PrintTxtWith(std::string_view path, const std::vector<std::string>* list,
                                   FolderFinder folderOf);
    static FileResult MoveFileWith(std::string_view sourceFileName, std::string_view newFileName,
                                   FolderFinder folderOf);
    // The path as the file system takes it: backslashes read as "/".
    static std::string FsPath(std::string_view path);
    static FileResult Failed(std::string cause);  // also logs the cause

    // ---- shared machinery for the twin class

    using FloatConverter = float (*)(std::optional<std::string_view>);
    static float Convertfloat2With(const std::any& obj, FloatConverter convert);
    template <class T>
    static void ReSolveValueWith(T* obj, const StringMap& dic, FloatConverter convert) {
        if (!obj) return;
        void* target = const_cast<std::remove_const_t<T>*>(obj);
        const PropertyTable* table = nullptr;
        if constexpr (std::is_polymorphic_v<T>) {
            table = PropertyTable::Find(typeid(*obj));
            if (table) target = const_cast<void*>(dynamic_cast<const void*>(obj));
        }
        if (!table) table = PropertyTable::Find(typeid(std::remove_const_t<T>));
        FillProperties(target, table, dic, convert);
    }
    static void FillProperties(void* target, const PropertyTable* table, const StringMap& dic,
                               FloatConverter convert);

    // ---- shared machinery of the maths, device and collection operations

    static engine::Vector3 String2Vector3With(std::optional<std::string_view> x,
                                              std::optional<std::string_view> y,
                                              std::optional<std::string_view> z,
                                              FloatConverter convert);
    // Where the ray meets the plane y = `plane`; zero when it runs parallel.
    static engine::Vector3 PlanePoint(engine::Vector3 origin, engine::Vector3 direction,
                                      float plane);
    // A screen point in pixels of a `width` x `height` screen to the reference screen.
    static engine::Vector3 ReferenceScreenPoint(engine::Vector3 screen, int width, int height,
                                                bool behind);
    static EnumNetWorkState NetWorkStateOf(NetworkReachability reachability);
    static float BatteryPercentOf(float level);
    // The weighted key over parallel lists; the lists must not be empty.
    static int KeyByWeight(const std::vector<int>& keys, const std::vector<int>& weights);

    // An error line naming the operation and what it was given.
    static void LogBadInput(std::string_view operation, std::string_view what);
    // A draw in [0, count).
    static int RandomIndex(std::size_t count);
    template <class T, class U>
    static bool Contains(const std::vector<T>& list, const U& item) {
        for (const T& entry : list)
            if (entry == item) return true;
        return false;
    }
    // The first live pooled item, activated and placed under `parent`, then taken out of the
    // list; dead entries before it are dropped. nullptr when none is left.
    template <class T>
    static T* TakePooled(const engine::Ref<engine::Transform>& parent,
                         std::vector<engine::Ref<T>>& list) {
        while (!list.empty()) {
            const engine::Ref<T> first = list.front();
            if (!first) {
                list.erase(list.begin());
                continue;
            }
            ObjectOf(first.get())->SetActive(true);
            // Enable hooks may have changed the list or destroyed the item.
            if (first) PlaceUnder(ObjectOf(first.get())->transform(), parent.get(), false);
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->Token() == first.Token()) {
                    list.erase(it);
                    break;
                }
            }
            if (T* taken = first.get()) return taken;
        }
        return nullptr;
    }

    template <class T>
    static T* InstancePrefabCacheIn(InstanceCacheMap& cache, std::string_view name,
                                    const engine::Ref<engine::Transform>& praent,
                                    bool& isCachePrefab) {
        const std::string key(name);
        if (auto it = cache.find(key); it != cache.end() && it->second) {
            isCachePrefab = true;
            engine::Component* cached = it->second.get();
            ReshowCached(cached->gameObject());
            return dynamic_cast<T*>(cached);
        }
        isCachePrefab = false;
        T* made = InstancePrefab<T>(name, praent);
        cache[key] = engine::Ref<engine::Component>(made);
        return made;
    }
    static void ReshowCached(engine::GameObject* go);

    // A new copy of the named resource from the loader, nullptr when it yields nothing.
    static engine::GameObject* LoadInstance(std::string_view name);
    static engine::GameObject* NewActivePlacedCopy(std::string_view name,
                                                   const engine::Ref<engine::Transform>& praent);
    // SetParent keeping the world placement, then local position 0, scale 1 (0 when
    // `zeroScale`) and, when `resetRotation`, rotation 0.
    static void PlaceUnder(engine::Transform* t, engine::Transform* parent, bool resetRotation,
                           bool zeroScale = false);
    static engine::GameObject* CloneObject(engine::GameObject* source);

    template <class T>
    static engine::GameObject* ObjectOf(T* item) {
        if constexpr (std::is_base_of_v<engine::GameObject, T>)
            return item;
        else
            return item->gameObject();
    }
    template <class T>
    static T* FindInActiveSubtree(engine::GameObject* go) {
        if (T* own = go->GetComponent<T>()) return own;
        for (engine::Transform* child : go->transform()->children()) {
            engine::GameObject* c = child->gameObject();
            if (!c->activeSelf()) continue;
            if (T* found = FindInActiveSubtree<T>(c)) return found;
        }
        return nullptr;
    }
    template <class T>
    static void CollectChildComponents(engine::Transform* level, std::vector<engine::Ref<T>>& out) {
        for (engine::Transform* child : level->children()) {
            if (T* own = child->gameObject()->GetComponent<T>()) out.emplace_back(own);
            CollectChildComponents<T>(child, out);
        }
    }

    template <class V>
    static std::string DefaultText(const V& obj) {
        if constexpr (std::is_same_v<V, bool>)
            return obj ? "True" : "False";
        else if constexpr (std::is_floating_point_v<V>)
            return sizeof(V) == sizeof(float) ? engine::FormatFloat(static_cast<float>(obj))
                                              : engine::FormatDouble(static_cast<double>(obj));
        else if constexpr (std::is_unsigned_v<V> && sizeof(V) == 8)
            return std::to_string(obj);
        else
            return engine::FormatInt(static_cast<std::int64_t>(obj));
    }

    template <class P>
    static bool IsPresent(const P& value) {
        if constexpr (std::is_pointer_v<P>)
            return value != nullptr;
        else if constexpr (std::is_same_v<P, std::any>)
            return value.has_value();
        else if constexpr (std::is_constructible_v<bool, const P&>)
            return static_cast<bool>(value);
        else
            return true;  // a plain value is never missing
    }
};
