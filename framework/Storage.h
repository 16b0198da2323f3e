#pragma once
// The services SDK's key-value store: a process-wide memory table over the engine's persistent
// settings, with typed getters whose -1 / -1.0 / "" sentinels fall through to the settings, and
// JSON objects kept as their text. Shares one key space with RingStorage and LocalData.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace StorageMgr {

// A JSON object shared by reference: the memory table keeps the very object a writer handed
// in, so later changes to it are seen by every reader in this run.
using JsonObject = std::shared_ptr<nlohmann::ordered_json>;

// A boxed value of the memory table; std::monostate (or a null JsonObject) is the absent value.
using StorageValue = std::variant<std::monostate, std::int32_t, float, std::string, JsonObject>;

class Storage {
  public:
    Storage() = default;

    // Called with (10012, parser text) when a stored JSON text does not parse. The SDK routes
    // it to its error-report sink at start-up; until then the failure goes to the engine log.
    using ErrorReporter = std::function<void(int code, std::string_view message)>;
    static void SetErrorReporter(ErrorReporter reporter);
    static constexpr int kJsonParseErrorCode = 10012;

    static std::int32_t setInt(std::string_view key, std::int32_t data, bool syncRemote = false);
    static float setFloat(std::string_view key, float data, bool syncRemote = false);
    static std::string setString(std::string_view key, std::string_view data,
                                 bool syncRemote = false);
    static void setBool(std::string_view key, bool data, bool syncRemote = false);
    // Returns the new value.
    static std::int32_t addInt(std::string_view key, std::int32_t value, bool syncRemote = false);
    // A null `data` does nothing; `syncRemote` is ignored.
    static void setObject(std::string_view key, const JsonObject& data, bool syncRemote = false);

    static std::int32_t getInt(std::string_view key, std::int32_t defData);
    static float getFloat(std::string_view key, float defData);
    static std::string getString(std::string_view key, std::string_view defData);
    static bool getBool(std::string_view key, bool defData);
    // The object in memory, else the stored text parsed (not kept in memory); null when absent,
    // not an object, or unparsable (reported with code 10012).
    static JsonObject getObject(std::string_view key);

    static void removeStorage(std::string_view key, bool syncRemote = false);
    // Empties the memory table and deletes every persistent setting; the queue is kept.
    static void removeAll();
    // Empties the sync-wait queue (nothing sends it anywhere).
    static void flush();
    static void init(const nlohmann::ordered_json& res);

    static void _setStorage(std::string_view key, const StorageValue& data, bool syncRemote);
    static StorageValue _getLocalStorageData(std::string_view key, const StorageValue& defData);
    static void _setLocalStorageData(std::string_view key, const StorageValue& data);
    static void _removeStorageData(std::string_view key);

    // What was written in this run; reads never add to it.
    static inline std::map<std::string, StorageValue, std::less<>> _localStorages;
    // The sync-wait queue: key to the text form of a value waiting for a server.
    static inline std::map<std::string, std::string, std::less<>> _awaitServerStorages;
};

}  // namespace StorageMgr
