#pragma once
// The SDK's remote configuration: one object answering every switch, limit, text and table
// from four layers, first hit wins: manual overrides, this run's accepted server answer, the
// answer cached by an earlier run, and the default packaged with the app. Lists and records
// parsed from text values are kept per key until the layers change.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/core/CommFun.h"

namespace vantrel {

class ConfigData {
  public:
    using Json = nlohmann::ordered_json;

    static constexpr int kValueError = 10003;
    static constexpr int kParseError = 10002;

    ConfigData() = default;
    // A configuration whose packaged layer is `data` (no report); a value that is not a JSON
    // object is logged and replaced by an empty object.
    explicit ConfigData(Json data);

    // ------------------------------------------------------------ layers

    // The packaged default; kept only while that layer is still empty. Reports
    // pb_fill_local_cfg.
    void SetLocal(const Json& data);
    // The answer cached by an earlier run. Drops the manual layer and every parsed value
    // first; reports pb_fill_cache_cfg.
    void SetLastCache(const Json& data);
    // This run's accepted answer. Drops the manual layer and every parsed value first, marks
    // the network configuration as loaded; reports pb_fill_net_cfg.
    void SetRemote(const Json& data);
    // Writes one manual override (the layer is created on the first one) and forgets the
    // key's parsed value.
    void ManuallySetConf(std::string_view key, Json value);

    // Null while the layer is empty.
    const Json* local() const { return local_ ? &*local_ : nullptr; }
    const Json* lastTimeCache() const { return lastTimeCache_ ? &*lastTimeCache_ : nullptr; }
    const Json* remote() const { return remote_ ? &*remote_ : nullptr; }
    const Json* manually() const { return manually_ ? &*manually_ : nullptr; }
    // An answer of this run has been accepted.
    bool IsLoadedNetConf() const { return isLoadedNetConf_; }
    // All layers merged into one object: each member from the first layer holding a non-null
    // value (a JSON null only when no layer has more). Rebuilt whenever a layer changes.
    const Json& data() const { return merged_; }

    // True when the object has a member named `key`, also one holding JSON null; false for a
    // missing or non-object layer.
    static bool containsKey(const Json* layer, std::string_view key);
    // True when any layer has the member.
    bool containsKey(std::string_view key) const;

    // ------------------------------------------------------------ lookups

    // The key's value from the first layer that has it, converted to T: int, float, bool
    // (value types: the first layer holding the member decides, a JSON null included), or
    // std::string, Json (object types: a JSON null falls through to the next layer).
    // To int: integers, fractions (rounded, halves to even), booleans, decimal-integer texts.
    // To bool: booleans, numbers (not 0 is true), the texts true/false in any case.
    // To text: texts, numbers in decimal, booleans as True/False.
    // A missing key gives nullopt. A value that does not convert, or a value-type lookup with
    // no packaged layer at all, reports error 10003 "<key>|<reason>" and gives nullopt.
    template <class T>
    std::optional<T> getValueByKey(std::string_view key) const;
    // The value, or `defaultValue` when it is missing, fails or is an empty text.
    template <class T>
    T getValueByKey(std::string_view key, T defaultValue) const;
    // A JSON array at the key; any other kind of value reports 10003 and gives nullopt.
    std::optional<Json> getArrayByKey(std::string_view key) const;

    // The key's text split at every occurrence of the first character of `splitUnit`, empty
    // pieces kept. Parsed once and kept; an empty or missing text gives nullopt and is read
    // again on the next call.
    std::optional<std::vector<std::string>> getStrAryByCache(std::string_view key,
                                                             std::string_view splitUnit) const;
    // The same pieces read as ints (CommFun::Str2Int: bad pieces are 0, so an empty text is
    // one 0). A missing text reports 10003 and gives nullopt.
    std::optional<std::vector<int>> getIntAryByCache(std::string_view key,
                                                     std::string_view splitUnit) const;
    // The key's record list (CommFun::ParseConfig), parsed once and kept; an empty or missing
    // text gives nullopt and is read again on the next call.
    std::optional<ConfigRecords> getComplexConfByCache(std::string_view key,
                                                       bool isUseFirstToKey) const;

    // The parsed-value cache, for getters that parse tables of their own. A value of another
    // type than asked for reads as nullopt.
    template <class T>
    std::optional<T> GetMemoryCache(std::string_view key) const {
        auto it = _memoryCacheMap.find(key);
        if (it == _memoryCacheMap.end()) return std::nullopt;
        if (const T* value = std::any_cast<T>(&it->second)) return *value;
        return std::nullopt;
    }
    void SetMemoryCache(std::string_view key, std::any value) const {
        _memoryCacheMap.insert_or_assign(std::string(key), std::move(value));
    }
    bool HasMemoryCache(std::string_view key) const { return _memoryCacheMap.contains(key); }

    // ------------------------------------------------------------ key getters

    // Cash mode: int key "IsOpenRedBag" equal to 1.
    bool IsOpenRedBag() const;
    // Review mode: cash mode off and int key "isScoreModel" equal to 1.
    bool isScoreModel() const;
    // Identity check switch: int key "IsOpenVerify" equal to 1.
    bool IsOpenVerify() const;
    // Remote debug switch: int key "debug_switch" equal to 1.
    bool DebugSwitch() const;
    // Text key "DownLoadJumpUrl", "" when absent.
    std::string DownLoadJumpUrl() const;
    // Text key "sb" (the second signature's secret); nullopt when absent. Never logged.
    std::optional<std::string> SB() const;
    // Text key "ServerAddr": the API server's base address; nullopt when absent.
    std::optional<std::string> ServerAddr() const;
    // Text key "CfgVersion"; "1.0.0" when empty or absent.
    std::string Version() const;
    // Int key "UserGroupId"; 0 when absent.
    int UserGroupId() const;
    // JSON array at key "TxFailTips".
    std::optional<Json> TXFailTips() const;
    // Texts at the same keys.
    std::optional<std::string> LowVersionRefused() const;
    std::optional<std::string> LowVersionWarning() const;
    // Text at key "ecpmLvMap" split at ",".
    std::optional<std::vector<std::string>> EcpmLvMap() const;
    // Int keys "ecpmPro" and "DailyVideoLimit"; 0 when absent.
    int EcpmPro() const;
    int DailyVideoLimit() const;
    // JSON array at key "DailyVideoClickLimit".
    std::optional<Json> DailyVideoClickLimit() const;

    // The cross-promoted games of the JSON array "PushGamesNew": elements whose int member
    // IsShow is 1, without those whose IsCKInstall is 1 and whose AndroidPackage is installed,
    // without the app's own AppId, ordered by Sort ascending. Kept under "PushGamesNew". A
    // missing array gives nullopt; a broken one reports 10002 "PushGames|<reason>".
    std::optional<std::vector<Json>> PushGames() const;
    // The native installed-app check (package name); unset means nothing is installed.
    static inline std::function<bool(std::string_view package)> _isAppInstalled;

  private:
    template <class T>
    std::optional<T> Lookup(std::string_view key) const;
    void DropManualAndCache();
    void Merge();
    void ReportFill(std::string_view eventKey) const;

    std::optional<Json> local_;
    std::optional<Json> lastTimeCache_;
    std::optional<Json> remote_;
    std::optional<Json> manually_;
    bool isLoadedNetConf_ = false;
    Json merged_ = Json::object();
    mutable std::map<std::string, std::any, std::less<>> _memoryCacheMap;
};

template <class T>
T ConfigData::getValueByKey(std::string_view key, T defaultValue) const {
    std::optional<T> value = getValueByKey<T>(key);
    if (!value) return defaultValue;
    if constexpr (std::is_same_v<T, std::string>) {
        if (value->empty()) return defaultValue;
    }
    return *value;
}

extern template std::optional<int> ConfigData::getValueByKey<int>(std::string_view) const;
extern template std::optional<float> ConfigData::getValueByKey<float>(std::string_view) const;
extern template std::optional<bool> ConfigData::getValueByKey<bool>(std::string_view) const;
extern template std::optional<std::string> ConfigData::getValueByKey<std::string>(
    std::string_view) const;
extern template std::optional<ConfigData::Json> ConfigData::getValueByKey<ConfigData::Json>(
    std::string_view) const;

}  // namespace vantrel
