#pragma once
// The older generation of the game's static utility class: text conversion, the dictionary
// line and small text readers, number, colour and time texts, local files, folders and path
// texts, scene-object helpers and null-safe UI setters. `Commonfun` is the newer twin; it
// shares these operations and differs only where its header says so.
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
#include "framework/PropertyTable.h"
#include "framework/StringMap.h"

namespace engine {
class Image;
class Slider;
class Text;
class Texture;
}  // namespace engine

class jsonValue;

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
