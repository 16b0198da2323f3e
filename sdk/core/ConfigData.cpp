/*
 * Keeps the configuration as four JSON layers and answers typed lookups by key, asking hand-set
 * values first, then remote, last cached and local ones. The setters replace a layer and rebuild
 * the merged view; a new remote or cached layer also drops the hand-set values and the parsed
 * lists. Converters signal trouble by throwing LookupFailure, which the public getters catch,
 * report and turn into nullopt. The list getters parse a value once and keep the result in
 * _memoryCacheMap, so changes to a layer must clear what was parsed from it.
 */
#include "sdk/core/ConfigData.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/Report.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

// A conversion or read that failed; the lookup reports it once and yields no value.
struct LookupFailure {
    // Reported after the key, as in "ecpmPro|text is not a whole number".
    std::string reason;
};

// A double holds every 32-bit int exactly, so the range checks against these bounds are exact at
// both ends.
constexpr double kIntMin = std::numeric_limits<int>::min();
constexpr double kIntMax = std::numeric_limits<int>::max();

int ToInt(const ConfigData::Json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // Must come before the signed test: the JSON library counts unsigned numbers as integers too,
    // and reading one above the signed 64-bit range as signed would change its value.
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(kIntMax)) return static_cast<int>(n);
        throw LookupFailure{"value out of the int range"};
    }
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (n >= kIntMin && n <= kIntMax) return static_cast<int>(n);
        throw LookupFailure{"value out of the int range"};
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) throw LookupFailure{"value is not a finite number"};
        // Halves go to the even neighbour, as the server's own reader rounds.
        double r = std::round(d);
        // std::round takes halves away from zero, so an odd result is moved back by one: 2.5 gives
        // 3, then 2; -2.5 gives -3, then -2; 3.5 gives 4 and stays.
        if (std::fabs(d - std::trunc(d)) == 0.5 && std::fmod(r, 2.0) != 0)
            r -= std::copysign(1.0, d);
        // Tested after rounding, so 2147483647.4 is accepted and 2147483647.5 is not. Casting an
        // out-of-range double to int would be undefined behaviour.
        if (r < kIntMin || r > kIntMax) throw LookupFailure{"value out of the int range"};
        return static_cast<int>(r);
    }
    if (v.is_string()) {
        int n = 0;
        if (engine::TryParseInt(v.get_ref<const std::string&>(), n)) return n;
        throw LookupFailure{"text is not a whole number"};
    }
    throw LookupFailure{"value is not a number"};
}

float ToFloat(const ConfigData::Json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1.f : 0.f;
    // Large whole numbers lose precision here: 16777217 becomes 16777216.
    if (v.is_number()) return v.get<float>();
    if (v.is_string()) {
        float f = 0;
        if (engine::TryParseFloat(v.get_ref<const std::string&>(), f)) return f;
        throw LookupFailure{"text is not a number"};
    }
    throw LookupFailure{"value is not a number"};
}

// Numbers and texts follow different rules: any number but 0 is true, including 0.5, while text
// must spell true or false, in any case and with spaces around it. The number 1 is therefore true,
// but the text "1" is a failure.
bool ToBool(const ConfigData::Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) {
        const std::string text =
            engine::ToLowerAscii(engine::Trim(v.get_ref<const std::string&>()));
        if (text == "true") return true;
        if (text == "false") return false;
        throw LookupFailure{"text is not a switch"};
    }
    throw LookupFailure{"value is not a switch"};
}

std::string ToText(const ConfigData::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    // Capitalised, yet ToBool still reads these texts back because it lowers the case first.
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    // Unsigned first, for the same reason as in ToInt: values above the signed 64-bit range keep
    // their digits.
    if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
    if (v.is_number_integer()) return engine::FormatInt(v.get<std::int64_t>());
    if (v.is_number_float()) return engine::FormatDouble(v.get<double>());
    throw LookupFailure{"value is not a text"};
}

// Separates the types for which a JSON null is a failure from text and JSON, for which Lookup
// treats null as a missing key.
template <class T>
constexpr bool kIsValueType =
    std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool>;

template <class T>
T Convert(const ConfigData::Json& v) {
    if constexpr (std::is_same_v<T, int>) {
        if (v.is_null()) throw LookupFailure{"value is null"};
        return ToInt(v);
    } else if constexpr (std::is_same_v<T, float>) {
        if (v.is_null()) throw LookupFailure{"value is null"};
        return ToFloat(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (v.is_null()) throw LookupFailure{"value is null"};
        return ToBool(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ToText(v);
    } else {
        // Rejects any other type at compile time; a new one needs its own branch here and an
        // instantiation next to getValueByKey.
        static_assert(std::is_same_v<T, ConfigData::Json>, "int, float, bool, text or JSON");
        return v;
    }
}

// The pointer leads into the layer itself and must not be kept across a change to it. A key whose
// value is JSON null gives a valid pointer, not nullptr, so callers have to test for null
// themselves.
const ConfigData::Json* Member(const std::optional<ConfigData::Json>& layer, std::string_view key) {
    if (!layer || !layer->is_object()) return nullptr;
    auto it = layer->find(key);
    return it == layer->end() ? nullptr : &*it;
}

// The first character of a separator text (one UTF-8 sequence).
std::string FirstCharacter(std::string_view text) {
    if (text.empty()) throw LookupFailure{"empty separator"};
    std::size_t n = 1;
    // The lead byte tells the length of the sequence: a full-width comma, EF BC 8C, starts with
    // 0xEF and so takes three bytes.
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead >= 0xF0) {
        n = 4;
    } else if (lead >= 0xE0) {
        n = 3;
    } else if (lead >= 0xC0) {
        n = 2;
    }
    // The cap keeps a sequence cut short at the end of the text within its bounds.
    return std::string(text.substr(0, std::min(n, text.size())));
}

void ReportValueError(std::string_view key, std::string_view reason) {
    CommFun::OnError(ConfigData::kValueError, std::string(key) + "|" + std::string(reason));
}

}  // namespace

ConfigData::ConfigData(Json data) {
    if (data.is_object()) {
        // Both branches fill local_, so a later SetLocal on this object has no effect.
        local_ = std::move(data);
        Merge();
    } else {
        CommFun::LogErr("ConfigData: the configuration is not a JSON object; using an empty one");
        local_ = Json::object();
    }
}

// ---------------------------------------------------------------- layers

void ConfigData::ReportFill(std::string_view eventKey) const {
    vantrel::Report* report = VantrelSDK::Report();
    // Without a report object the fill goes unreported; the layer has already been stored and
    // merged by then.
    if (!report) return;
    report->SubmitEvent(eventKey, "Interval",
                        DataTimeHelper::getTimestamp() - VantrelSDK::StartTimeStamp);
}

// Goes from the highest layer to the lowest, so the first value other than null wins: remote a =
// null over cached a = 3 merges to 3. Starting from an empty object keeps keys of a replaced layer
// from lingering.
void ConfigData::Merge() {
    merged_ = Json::object();
    for (const std::optional<Json>* layer : {&manually_, &remote_, &lastTimeCache_, &local_}) {
        if (!*layer || !(*layer)->is_object()) continue;
        for (const auto& [key, value] : (*layer)->items()) {
            auto it = merged_.find(key);
            if (it == merged_.end()) {
                merged_[key] = value;
            } else if (it->is_null()) {
                *it = value;
            }
        }
    }
}

// Needed before a new cached or remote layer goes in: hand-set values rank above both and would
// hide it, and lists parsed from the old texts would still be served.
void ConfigData::DropManualAndCache() {
    manually_.reset();
    _memoryCacheMap.clear();
}

void ConfigData::SetLocal(const Json& data) {
    // The local layer is set once; later calls return without an error or a report.
    if (local_) return;
    if (!data.is_object()) {
        CommFun::LogErr("SetLocal: the configuration is not a JSON object");
        return;
    }
    local_ = data;
    Merge();
    ReportFill("pb_fill_local_cfg");
}

void ConfigData::SetLastCache(const Json& data) {
    // Refused before anything is dropped, so bad data leaves the layers, hand-set values and
    // parsed lists as they were.
    if (!data.is_object()) {
        CommFun::LogErr("SetLastCache: the configuration is not a JSON object");
        return;
    }
    DropManualAndCache();
    lastTimeCache_ = data;
    Merge();
    ReportFill("pb_fill_cache_cfg");
}

void ConfigData::SetRemote(const Json& data) {
    if (!data.is_object()) {
        CommFun::LogErr("SetRemote: the configuration is not a JSON object");
        return;
    }
    DropManualAndCache();
    // The cached and local layers stay in place and keep answering for keys the remote one lacks.
    remote_ = data;
    isLoadedNetConf_ = true;
    Merge();
    ReportFill("pb_fill_net_cfg");
}

void ConfigData::ManuallySetConf(std::string_view key, Json value) {
    // Dropping this one entry is enough, since the texts behind the other parsed lists have not
    // changed.
    _memoryCacheMap.erase(std::string(key));
    if (!manually_) manually_ = Json::object();
    (*manually_)[std::string(key)] = std::move(value);
    Merge();
}

// A key holding JSON null counts as present, so containsKey can be true where getValueByKey gives
// nullopt.
bool ConfigData::containsKey(const Json* layer, std::string_view key) {
    return layer && layer->is_object() && layer->contains(key);
}

bool ConfigData::containsKey(std::string_view key) const {
    return containsKey(manually(), key) || containsKey(remote(), key) ||
           containsKey(lastTimeCache(), key) || containsKey(local(), key);
}

// ---------------------------------------------------------------- lookups

template <class T>
std::optional<T> ConfigData::Lookup(std::string_view key) const {
    // Reads the layers rather than merged_ because null depends on the type: for text or JSON the
    // search moves on to the next layer, for int, float or bool it ends in a failure.
    for (const std::optional<Json>* layer : {&manually_, &remote_, &lastTimeCache_}) {
        const Json* v = Member(*layer, key);
        if (!v) continue;
        if constexpr (!kIsValueType<T>) {
            if (v->is_null()) continue;
        }
        // The first value found decides, even if it does not convert: remote "abc" over local 5
        // gives an int lookup a failure, not 5.
        return Convert<T>(*v);
    }
    // Without a local layer, an int, float or bool found nowhere above is a reported failure,
    // while text and JSON are quietly absent.
    if (!local_) {
        if constexpr (kIsValueType<T>) throw LookupFailure{"no packaged configuration"};
        return std::nullopt;
    }
    const Json* v = Member(local_, key);
    // With a local layer present, a missing key is normal and yields nullopt without a report.
    if (!v) return std::nullopt;
    if constexpr (!kIsValueType<T>) {
        if (v->is_null()) return std::nullopt;
    }
    return Convert<T>(*v);
}

// Stops both LookupFailure and the JSON library's exceptions here, so a caller gets nullopt for a
// bad value as well as a missing one; the report tells them apart.
template <class T>
std::optional<T> ConfigData::getValueByKey(std::string_view key) const {
    try {
        return Lookup<T>(key);
    } catch (const LookupFailure& failure) {
        ReportValueError(key, failure.reason);
    } catch (const std::exception& e) {
        ReportValueError(key, e.what());
    }
    return std::nullopt;
}

// The template body is in this source file, so code elsewhere can link against these five types
// and no others.
template std::optional<int> ConfigData::getValueByKey<int>(std::string_view) const;
template std::optional<float> ConfigData::getValueByKey<float>(std::string_view) const;
template std::optional<bool> ConfigData::getValueByKey<bool>(std::string_view) const;
template std::optional<std::string> ConfigData::getValueByKey<std::string>(std::string_view) const;
template std::optional<ConfigData::Json> ConfigData::getValueByKey<ConfigData::Json>(
    std::string_view) const;

std::optional<ConfigData::Json> ConfigData::getArrayByKey(std::string_view key) const {
    std::optional<Json> value = getValueByKey<Json>(key);
    if (!value) return std::nullopt;
    // An absent key has already returned above; this reports a value that exists in another shape.
    if (!value->is_array()) {
        ReportValueError(key, "value is not an array");
        return std::nullopt;
    }
    return value;
}

// The list is kept under the key alone, so the separator of the first successful call holds until
// the entry is cleared. The caller gets a copy and cannot alter the kept list.
std::optional<std::vector<std::string>> ConfigData::getStrAryByCache(
    std::string_view key, std::string_view splitUnit) const {
    try {
        auto cached = _memoryCacheMap.find(key);
        if (cached != _memoryCacheMap.end()) {
            if (const auto* list = std::any_cast<std::vector<std::string>>(&cached->second))
                return *list;
            // The list getters share one map, so a key kept by one of them fails in another; read
            // each key through a single getter.
            throw LookupFailure{"kept value is not a text list"};
        }
        std::optional<std::string> text = getValueByKey<std::string>(key);
        // Nothing is kept for a missing or empty text, so the next call looks it up again.
        if (!text || text->empty()) return std::nullopt;
        // Just the first character of splitUnit separates: with ",;" the text "a;b,c" gives "a;b"
        // and "c".
        std::vector<std::string> pieces = engine::Split(*text, FirstCharacter(splitUnit));
        _memoryCacheMap.insert_or_assign(std::string(key), pieces);
        return pieces;
    } catch (const LookupFailure& failure) {
        ReportValueError(key, failure.reason);
    }
    return std::nullopt;
}

std::optional<std::vector<int>> ConfigData::getIntAryByCache(std::string_view key,
                                                             std::string_view splitUnit) const {
    try {
        auto cached = _memoryCacheMap.find(key);
        if (cached != _memoryCacheMap.end()) {
            if (const auto* list = std::any_cast<std::vector<int>>(&cached->second)) return *list;
            throw LookupFailure{"kept value is not an int list"};
        }
        std::optional<std::string> text = getValueByKey<std::string>(key);
        // A missing key is reported as a failure here, whereas getStrAryByCache quietly gives
        // nullopt.
        if (!text) throw LookupFailure{"no text"};
        std::vector<int> numbers;
        for (const std::string& piece : engine::Split(*text, FirstCharacter(splitUnit)))
            numbers.push_back(CommFun::Str2Int(piece));
        _memoryCacheMap.insert_or_assign(std::string(key), numbers);
        return numbers;
    } catch (const LookupFailure& failure) {
        ReportValueError(key, failure.reason);
    }
    return std::nullopt;
}

// As with the separator above, isUseFirstToKey is not part of the cache key: the first call that
// parses the records fixes how they are keyed until the entry is cleared.
std::optional<ConfigRecords> ConfigData::getComplexConfByCache(std::string_view key,
                                                               bool isUseFirstToKey) const {
    try {
        auto cached = _memoryCacheMap.find(key);
        if (cached != _memoryCacheMap.end()) {
            if (const auto* records = std::any_cast<ConfigRecords>(&cached->second))
                return *records;
            throw LookupFailure{"kept value is not a record list"};
        }
        std::optional<ConfigRecords> records =
            CommFun::ParseConfig(getValueByKey<std::string>(key).value_or(""), isUseFirstToKey);
        // A missing text was turned into "", for which ParseConfig gives nullopt, so absent and
        // empty values both end here without being kept.
        if (!records) return std::nullopt;
        _memoryCacheMap.insert_or_assign(std::string(key), *records);
        return records;
    } catch (const LookupFailure& failure) {
        ReportValueError(key, failure.reason);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- key getters

bool ConfigData::IsOpenRedBag() const {
    // Exactly 1 switches it on; 0, 2, a missing key and an unreadable value all leave it off.
    return getValueByKey<int>("IsOpenRedBag").value_or(0) == 1;
}

bool ConfigData::isScoreModel() const {
    // The red bag switch takes precedence: with both values at 1 this is false.
    return !IsOpenRedBag() && getValueByKey<int>("isScoreModel").value_or(0) == 1;
}

bool ConfigData::IsOpenVerify() const {
    return getValueByKey<int>("IsOpenVerify").value_or(0) == 1;
}

bool ConfigData::DebugSwitch() const {
    return getValueByKey<int>("debug_switch").value_or(0) == 1;
}

std::string ConfigData::DownLoadJumpUrl() const {
    return getValueByKey<std::string>("DownLoadJumpUrl").value_or("");
}

std::optional<std::string> ConfigData::SB() const {
    return getValueByKey<std::string>("sb");
}

std::optional<std::string> ConfigData::ServerAddr() const {
    return getValueByKey<std::string>("ServerAddr");
}

std::string ConfigData::Version() const {
    std::string version = getValueByKey<std::string>("CfgVersion").value_or("");
    // A version that is present but empty gets the same default as a missing one.
    return version.empty() ? "1.0.0" : version;
}

int ConfigData::UserGroupId() const {
    return getValueByKey<int>("UserGroupId").value_or(0);
}

std::optional<ConfigData::Json> ConfigData::TXFailTips() const {
    // The key's spelling differs from the method's name, and JSON keys are matched
    // case-sensitively.
    return getArrayByKey("TxFailTips");
}

std::optional<std::string> ConfigData::LowVersionRefused() const {
    return getValueByKey<std::string>("LowVersionRefused");
}

std::optional<std::string> ConfigData::LowVersionWarning() const {
    return getValueByKey<std::string>("LowVersionWarning");
}

std::optional<std::vector<std::string>> ConfigData::EcpmLvMap() const {
    return getStrAryByCache("ecpmLvMap", ",");
}

int ConfigData::EcpmPro() const {
    return getValueByKey<int>("ecpmPro").value_or(0);
}

int ConfigData::DailyVideoLimit() const {
    return getValueByKey<int>("DailyVideoLimit").value_or(0);
}

std::optional<ConfigData::Json> ConfigData::DailyVideoClickLimit() const {
    return getArrayByKey("DailyVideoClickLimit");
}

// Filters the array, orders it by Sort and keeps the result, so a game installed later stays
// listed until the kept list is cleared, for instance by SetRemote. An array with nothing to show
// gives an empty list; nullopt means there was no usable array.
std::optional<std::vector<ConfigData::Json>> ConfigData::PushGames() const {
    constexpr std::string_view kKey = "PushGamesNew";
    if (auto cached = GetMemoryCache<std::vector<Json>>(kKey)) return cached;
    try {
        std::optional<Json> array = getArrayByKey(kKey);
        if (!array) return std::nullopt;
        // A missing whole number reads as 0, so a game without IsShow is not shown.
        auto whole = [](const Json& game, std::string_view name) {
            auto it = game.find(name);
            return it == game.end() || it->is_null() ? 0 : ToInt(*it);
        };
        auto text = [](const Json& game, std::string_view name) {
            auto it = game.find(name);
            return it == game.end() || it->is_null() ? std::string() : ToText(*it);
        };
        const std::string ownAppId = VaAppConfig::Ins().AppId;
        std::vector<std::pair<int, Json>> games;
        for (const Json& game : *array) {
            // One entry of the wrong shape rejects the whole list, and nothing is kept, so the
            // next call tries again.
            if (!game.is_object()) throw LookupFailure{"an entry is not an object"};
            if (whole(game, "IsShow") != 1) continue;
            // Hides a game already on the device, if the entry asks for that check. When no
            // _isAppInstalled function is set, the game stays listed.
            if (whole(game, "IsCKInstall") == 1 && _isAppInstalled &&
                _isAppInstalled(text(game, "AndroidPackage"))) {
                continue;
            }
            if (text(game, "AppId") == ownAppId) continue;
            // A missing Sort reads as 0 and so comes ahead of positive values.
            games.emplace_back(whole(game, "Sort"), game);
        }
        // Stable, so games with equal Sort keep their configured order: Sort values 2, 1, 2 give
        // the second game, then the first, then the third.
        std::stable_sort(games.begin(), games.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Json> list;
        list.reserve(games.size());
        for (auto& [sort, game] : games) list.push_back(std::move(game));
        SetMemoryCache(kKey, list);
        return list;
    } catch (const LookupFailure& failure) {
        // Bad fields within entries are reported under kParseError; a value that is not an array
        // was already reported by getArrayByKey under kValueError.
        CommFun::OnError(kParseError, "PushGames|" + failure.reason);
    } catch (const std::exception& e) {
        CommFun::OnError(kParseError, std::string("PushGames|") + e.what());
    }
    return std::nullopt;
}

}  // namespace vantrel
