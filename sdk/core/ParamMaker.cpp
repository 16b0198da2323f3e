/*
 * Builds the signed queries of the API server. ProcessingGeneralParam completes a map in place,
 * makeVerifyString hashes its values in UTF-16 key order with the salt, makeUrlParamString encodes
 * the same map, and getSbString derives a second signature from the first. The map must not change
 * between signing and encoding, or the query no longer matches its signature. Signatures cover raw
 * values without their keys, while the query carries the keys and the encoded values.
 */
#include "sdk/core/ParamMaker.h"

#include <algorithm>
#include <vector>

#include "engine/device/Screen.h"
#include "engine/text/Numbers.h"
#include "engine/text/Url.h"
#include "engine/text/Utf.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/Constants.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/IOSBridge.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/Md5Helper.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

std::string Int(std::int64_t value) {
    return engine::FormatInt(value);
}

// Takes a callable rather than a value, so nothing is computed for a key that exists. A key
// holding the empty text counts as present and keeps it.
void AddIfAbsent(ParamMap& param, const char* key, const std::function<std::string()>& value) {
    if (param.find(key) == param.end()) param.emplace(key, value());
}

// Calling an empty std::function throws std::bad_function_call; the test turns an unset hook into
// the empty text.
std::string Provided(const std::function<std::string()>& provider) {
    return provider ? provider() : std::string();
}

const std::string& Salt() {
    return VaAppConfig::Ins().SignSalt;
}

}  // namespace

// Works in place and returns the same map. A second call keeps msg_id but refreshes t and the
// counters, so sign only after the last call.
ParamMap& ParamMaker::ProcessingGeneralParam(ParamMap& param) {
    const VaAppConfig& settings = VaAppConfig::Ins();
    // Computed only when needed: msg_id draws a fresh message id.
    AddIfAbsent(param, "msg_id", [] { return Int(CommFun::nextSid()); });
    AddIfAbsent(param, "appid", [] { return Constants::AppID(); });
    // Both spellings are sent and signed with the same value. Report::SubmitAD sets only "chanel",
    // and "channel" is still filled in here.
    AddIfAbsent(param, "channel", [&] { return settings.Channel; });
    AddIfAbsent(param, "chanel", [&] { return settings.Channel; });
    AddIfAbsent(param, "version", [] { return VantrelSDK::GameVersion; });
    AddIfAbsent(param, "platform", [] { return Int(CommFun::GetPlatform()); });
    AddIfAbsent(param, "ver", [] { return CommFun::GetVersionByModInfo(""); });
    AddIfAbsent(param, "VivoId", [] { return UserInfo::ins().vivoID; });
    AddIfAbsent(param, "unionID", [] { return UserInfo::ins().unionID; });
    AddIfAbsent(param, "ht_uid", [] { return UserInfo::ins().Ht_UID(); });
    AddIfAbsent(param, "id", [] { return UserInfo::ins().userID(); });
    AddIfAbsent(param, "model", [] { return std::string("Android"); });
    AddIfAbsent(param, "os", [] { return std::string("and"); });
    AddIfAbsent(param, "sys_model", [] { return std::string("Android"); });
    AddIfAbsent(param, "sys_version", [] { return CommFun::GetVersionByModInfo(""); });
    AddIfAbsent(param, "width", [] { return Int(engine::Screen::width()); });
    AddIfAbsent(param, "height", [] { return Int(engine::Screen::height()); });
    AddIfAbsent(param, "EcpmLevel", [] { return Storage::getString("ECPM_LV", "-1"); });
    // A caller that leaves this key out gets the stored value, or -1 when none is stored;
    // Report::SubmitAD relies on that for an ecpm of 0.
    AddIfAbsent(param, "ecpm", [] { return Int(Storage::getInt("ECPM", -1)); });

    // May be null before a configuration exists; ugid then goes out as "-1" and cfgVer as "1.0.0".
    const ConfigData* config = VantrelSDK::Config();
    RingStorage& day = RingStorage::day();
    param["language"] = CommFun::GetLanguage().value_or("");
    // Keeps the last five decimal digits without leading zeros: 1700000123 gives "123".
    param["t"] = Int(DataTimeHelper::getTimestamp() % 100000);
    // Four counters go out in pairs: r, l, v and c come from Storage, and dr, dl, dv and dc from
    // the day's RingStorage.
    param["r"] = Int(Storage::getInt("REQ_AD_CT", 0));
    param["dr"] = Int(day.getValue<int>("VT_DAILY_REQ_AD_CT", 0));
    param["l"] = Int(Storage::getInt("LOADED_AD_CT", 0));
    param["dl"] = Int(day.getValue<int>("VT_DAILY_LOADED_AD_CT", 0));
    param["v"] = Int(Storage::getInt("SHOW_AD_CT", 0));
    param["dv"] = Int(day.getValue<int>("VT_DAILY_SHOW_AD_CT", 0));
    param["c"] = Int(Storage::getInt("CLICK_AD_CT", 0));
    param["dc"] = Int(day.getValue<int>("VT_DAILY_CLICK_AD_CT", 0));
    param["ol"] = Int(Storage::getInt("MAX_LEVEL", 0));
    param["adOrigin"] = Storage::getString("AD_ORIGIN", "-1");
    param["rwad_lp"] = Storage::getString("RWAD_LP", "");
    param["first_open"] = std::string(VantrelSDK::IsNewUser ? "1" : "0");
    param["ugid"] = config ? Int(config->UserGroupId()) : "-1";
    param["ctid"] = IOSBridge::Ins().GetCountryCode();
    param["atp"] = Provided(AdNetworkName);
    param["oaid"] = Provided(AnonymousAdId);
    param["idfa"] = Storage::getString("IDFA", "");
    param["android_id"] = JniBridge::getAndroidId();
    param["cfgVer"] = config ? config->Version() : "1.0.0";
    return param;
}

// With a map given, the caller finds the common set in it afterwards; with nullptr the additions
// live in a local map and are gone on return.
ParamMakerRet ParamMaker::make(ParamMap* param, const ParamMap* body) {
    ParamMap created;
    ParamMap& p = param ? *param : created;
    ProcessingGeneralParam(p);
    // Signed after the common set is in and before the verify pair is appended, so the signature
    // does not cover itself.
    const std::string verify = makeVerifyString(p, body);
    ParamMakerRet ret;
    // The body takes part in the signature only; its pairs are not in the query.
    ret.urlParam = makeUrlParamString(p) + "&verify=" + verify;
    ret.sb = getSbString(verify);
    return ret;
}

std::string ParamMaker::makeUrlParamString(const ParamMap& param) {
    std::string query;
    for (const auto& [key, value] : param) {
        // Each pair adds at least "=", so an empty query means that this is the first pair.
        if (!query.empty()) query += '&';
        query += key;
        query += '=';
        query += engine::UrlEncode(value);
    }
    return query;
}

// Example: U+FF01 is one unit, FF01, and U+1F600 starts with D83D, so the second sorts first here,
// although its UTF-8 bytes sort last.
bool ParamMaker::OrdinalLess(std::string_view a, std::string_view b) {
    // UTF-8 byte order equals code point order, which differs from UTF-16 order only above
    // U+FFFF; compare in UTF-16 to sign exactly as the server does.
    return engine::ToUtf16(a) < engine::ToUtf16(b);
}

// Sorts pointers to the entries, which avoids copying them and leaves the map alone. For B=3, _x=1
// and b=2 the result is "-3-1-2"; an empty value still adds its "-".
std::string ParamMaker::getVerifyStrByMap(const ParamMap& p) {
    std::vector<const ParamMap::value_type*> entries;
    entries.reserve(p.size());
    for (const auto& entry : p) entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto* a, const auto* b) { return OrdinalLess(a->first, b->first); });
    std::string s;
    for (const auto* entry : entries) {
        s += '-';
        s += entry->second;
    }
    return s;
}

// An empty body differs from none: with values "-1-2", nullptr signs "-1-2" and the salt, an empty
// map "-1-2-" and the salt, and a body holding 7 "-1-2--7" and the salt.
std::string ParamMaker::makeVerifyString(const ParamMap& param, const ParamMap* body) {
    std::string s = getVerifyStrByMap(param);
    if (body) s.append("-").append(getVerifyStrByMap(*body));
    s += Salt();
    return Md5Helper::calc(s);
}

// Not the same as the two-argument form with nullptr: this one signs "1-2" where that one signs
// "-1-2", so the digests differ. An empty map signs the salt alone.
std::string ParamMaker::makeVerifyString(const ParamMap& param) {
    std::string s = getVerifyStrByMap(param);
    if (!s.empty()) s.erase(0, 1);
    s += Salt();
    return Md5Helper::calc(s);
}

// Depends on the configuration of the moment, so the same verify can give another result once a
// configuration arrives.
std::string ParamMaker::getSbString(std::string_view strVerify) {
    const ConfigData* config = VantrelSDK::Config();
    if (!config) return "";
    std::string s = std::string(strVerify) + "-";
    if (std::optional<std::string> sb = config->SB()) s += Md5Helper::calc(*sb);
    return Md5Helper::calc(s);
}

// Unlike make, it puts sb into the query. Callers that need the common set run
// ProcessingGeneralParam first, as Report does.
std::string ParamMaker::makeUrlParamStrWithSB(const ParamMap* param) {
    if (!param) return "";
    // The explicit nullptr picks the request signature; dropping it would silently select the
    // configuration signature.
    const std::string verify = makeVerifyString(*param, nullptr);
    return makeUrlParamString(*param) + "&verify=" + verify + "&sb=" + getSbString(verify);
}

}  // namespace vantrel
