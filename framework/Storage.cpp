/*
 * Setters put a value in the memory table and write it to the persistent settings in the same
 * call, so the two stay in step. Typed getters ask the table first and go on to the settings when
 * the key has no entry or its entry equals the sentinel; an entry of another kind ends the lookup
 * with the caller's default. Objects take their own path, shared by pointer in memory and kept as
 * JSON text in the settings. With syncRemote, the typed setters and removals also leave a text in
 * a queue that flush empties.
 */
#include "framework/Storage.h"

#include <utility>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "engine/text/Numbers.h"
#include "framework/SettingKind.h"

namespace StorageMgr {
namespace {

// In the table these values mean "ask the settings". A real -1 still reads back after setInt,
// because the same call wrote -1 to the settings.
constexpr std::int32_t kIntSentinel = -1;
constexpr float kFloatSentinel = -1.f;

// A function-local static is built on first use, so a reporter can be set during static
// initialisation of other files.
Storage::ErrorReporter& Reporter() {
    static Storage::ErrorReporter reporter;
    return reporter;
}

engine::Settings& Settings() {
    return engine::Settings::Shared();
}

// The value as the queue keeps it.
std::string TextForm(const StorageValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(std::int32_t v) const { return engine::FormatInt(v); }
        std::string operator()(float v) const { return engine::FormatFloat(v); }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const JsonObject& v) const {
            // The replace handler swaps invalid UTF-8 for U+FFFD; with the default handler dump
            // would throw on such text.
            return v ? v->dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace)
                     : std::string();
        }
    };
    return std::visit(Visitor{}, value);
}

// A null JsonObject counts as absent like monostate, so the typed getters return the default for
// it without a warning.
bool IsAbsent(const StorageValue& value) {
    if (std::holds_alternative<std::monostate>(value)) return true;
    const JsonObject* object = std::get_if<JsonObject>(&value);
    return object && !*object;
}

// The pointer refers into the table and is valid only until that entry is erased.
const StorageValue* MemoryEntry(std::string_view key) {
    auto it = Storage::_localStorages.find(key);
    return it == Storage::_localStorages.end() ? nullptr : &it->second;
}

void WarnMemoryKind(std::string_view key, const char* wanted) {
    engine::Log::Warning("Storage: '" + std::string(key) + "' was written as another kind than " +
                         wanted + " in this run; using the caller's default");
}

}  // namespace

void Storage::SetErrorReporter(ErrorReporter reporter) {
    Reporter() = std::move(reporter);
}

std::int32_t Storage::setInt(std::string_view key, std::int32_t data, bool syncRemote) {
    _setStorage(key, data, syncRemote);
    return data;
}

float Storage::setFloat(std::string_view key, float data, bool syncRemote) {
    _setStorage(key, data, syncRemote);
    return data;
}

std::string Storage::setString(std::string_view key, std::string_view data, bool syncRemote) {
    std::string text(data);
    _setStorage(key, text, syncRemote);
    return text;
}

void Storage::setBool(std::string_view key, bool data, bool syncRemote) {
    setInt(key, data ? 1 : 0, syncRemote);
}

// A missing key counts from 0, and so does one of another kind, which is then overwritten: adding
// 5 to a stored text leaves the integer 5. At the limit, 2147483647 plus 1 gives -2147483648.
std::int32_t Storage::addInt(std::string_view key, std::int32_t value, bool syncRemote) {
    // Wraps like the 32-bit arithmetic of the stored counters instead of overflowing.
    auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(getInt(key, 0)) +
                                         static_cast<std::uint32_t>(value));
    return setInt(key, sum, syncRemote);
}

void Storage::setObject(std::string_view key, const JsonObject& data, bool /*syncRemote*/) {
    if (!data) return;
    // The table shares the caller's object while the settings get a snapshot of its text. Later
    // edits to the object show in this run but are persisted only by another setObject.
    _localStorages.insert_or_assign(std::string(key), data);
    Settings().SetString(key,
                         data->dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace));
}

std::int32_t Storage::getInt(std::string_view key, std::int32_t defData) {
    if (const StorageValue* entry = MemoryEntry(key)) {
        if (const auto* v = std::get_if<std::int32_t>(entry)) {
            if (*v != kIntSentinel) return *v;
        } else {
            // Another kind in memory decides the result here, without a look at the settings;
            // getFloat and getString do the same.
            if (!IsAbsent(*entry)) WarnMemoryKind(key, "an integer");
            return defData;
        }
    }
    if (WarnOnSettingKindMismatch("Storage", key, SettingKind::Int, "the caller's default"))
        return defData;
    return Settings().GetInt(key, defData);
}

float Storage::getFloat(std::string_view key, float defData) {
    if (const StorageValue* entry = MemoryEntry(key)) {
        if (const auto* v = std::get_if<float>(entry)) {
            if (*v != kFloatSentinel) return *v;
        } else {
            if (!IsAbsent(*entry)) WarnMemoryKind(key, "a float");
            return defData;
        }
    }
    if (WarnOnSettingKindMismatch("Storage", key, SettingKind::Float, "the caller's default"))
        return defData;
    return Settings().GetFloat(key, defData);
}

std::string Storage::getString(std::string_view key, std::string_view defData) {
    if (const StorageValue* entry = MemoryEntry(key)) {
        if (const auto* v = std::get_if<std::string>(entry)) {
            if (!v->empty()) return *v;
        } else {
            if (!IsAbsent(*entry)) WarnMemoryKind(key, "a text");
            return std::string(defData);
        }
    }
    if (WarnOnSettingKindMismatch("Storage", key, SettingKind::String, "the caller's default"))
        return std::string(defData);
    return Settings().GetString(key, defData);
}

bool Storage::getBool(std::string_view key, bool defData) {
    // Here -1 marks a missing or mismatched value, so a stored -1 gives defData too; 0 is false
    // and any other number, such as 5, is true.
    std::int32_t v = getInt(key, -1);
    if (v == -1) return defData;
    return v != 0;
}

// Unlike the typed getters, this one goes on to the settings when memory holds another kind, so
// JSON text written with setString can be read as an object. An object parsed here is new on each
// call, and edits to it are lost unless passed to setObject.
JsonObject Storage::getObject(std::string_view key) {
    if (const StorageValue* entry = MemoryEntry(key)) {
        if (const auto* object = std::get_if<JsonObject>(entry); object && *object) return *object;
    }
    if (WarnOnSettingKindMismatch("Storage", key, SettingKind::String, "no object")) return nullptr;
    std::string text = Settings().GetString(key, "");
    if (text.empty()) return nullptr;
    // The last argument turns exceptions off, so bad text yields a discarded value; the message
    // for the report is then obtained separately from JsonParseError.
    nlohmann::ordered_json parsed =
        nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        std::string failure = engine::Resources::JsonParseError(text);
        if (Reporter()) {
            Reporter()(kJsonParseErrorCode, failure);
        } else {
            engine::Log::Error("Storage: the JSON stored under '" + std::string(key) +
                               "' does not parse (" + engine::FormatInt(kJsonParseErrorCode) +
                               "): " + failure);
        }
        return nullptr;
    }
    // Valid JSON that is not an object, such as 5 or [1,2], gives null without a report.
    if (!parsed.is_object()) return nullptr;
    return std::make_shared<nlohmann::ordered_json>(std::move(parsed));
}

void Storage::removeStorage(std::string_view key, bool syncRemote) {
    // A removal is queued as an empty text, the same form an empty setString leaves. Without
    // syncRemote, a value queued earlier for this key stays in the queue.
    if (syncRemote) _awaitServerStorages.insert_or_assign(std::string(key), std::string());
    _removeStorageData(key);
}

void Storage::removeAll() {
    _localStorages.clear();
    Settings().DeleteAll();
}

void Storage::flush() {
    if (!_awaitServerStorages.empty()) _awaitServerStorages.clear();
}

void Storage::init(const nlohmann::ordered_json& /*res*/) {}

// Only integers, floats and texts reach the settings here; a JsonObject or monostate goes to
// memory and, if asked, the queue.
void Storage::_setStorage(std::string_view key, const StorageValue& data, bool syncRemote) {
    _setLocalStorageData(key, data);
    if (const auto* v = std::get_if<std::int32_t>(&data)) {
        Settings().SetInt(key, *v);
    } else if (const auto* f = std::get_if<float>(&data)) {
        Settings().SetFloat(key, *f);
    } else if (const auto* s = std::get_if<std::string>(&data)) {
        Settings().SetString(key, *s);
    }
    if (syncRemote) _awaitServerStorages.insert_or_assign(std::string(key), TextForm(data));
}

StorageValue Storage::_getLocalStorageData(std::string_view key, const StorageValue& defData) {
    const StorageValue* entry = MemoryEntry(key);
    return entry ? *entry : defData;
}

void Storage::_setLocalStorageData(std::string_view key, const StorageValue& data) {
    _localStorages.insert_or_assign(std::string(key), data);
}

void Storage::_removeStorageData(std::string_view key) {
    // Erasing through the iterator lets the string_view serve as the key; map::erase takes no such
    // key before C++23.
    if (auto it = _localStorages.find(key); it != _localStorages.end()) _localStorages.erase(it);
    // Both copies must go: a value left in the settings would be found by the next getter once
    // memory has no entry.
    Settings().DeleteKey(key);
}

}  // namespace StorageMgr
