/*
 * Holds the app's packaged settings and resolves those that test mode or the served configuration
 * can override. FromJson() starts from the class defaults and overwrites a field only when the
 * JSON has it with the right type, so a bad entry costs that entry alone. Ins() loads the packaged
 * JSON once, and Load() replaces the contents of that same object. The getters decide at call
 * time, and those that need served values allow for VantrelSDK::Config() still being null.
 */
#include "sdk/core/VaAppConfig.h"

#include <limits>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using Json = nlohmann::ordered_json;

// Names the field, never its value: some fields are keys.
void WrongType(std::string_view name, std::string_view expected) {
    engine::Log::Error("VaAppConfig: field " + std::string(name) + " is not " +
                       std::string(expected) + "; keeping its default");
}

// The field's C++ type picks the overload, so changing a member's type also changes which JSON
// type is accepted. An absent member keeps its default without a log line, while an explicit null
// counts as a wrong type and is logged.
void Read(const Json& json, std::string_view name, bool& field) {
    auto it = json.find(name);
    if (it == json.end()) return;
    // Nothing is converted: 1 or "true" is refused like any other wrong type.
    if (it->is_boolean()) {
        field = it->get<bool>();
    } else {
        WrongType(name, "a boolean");
    }
}

void Read(const Json& json, std::string_view name, int& field) {
    auto it = json.find(name);
    if (it == json.end()) return;
    // The range is checked in 64 bits before narrowing, so 3000000000 is refused and the default
    // stays, instead of wrapping to a negative number. A number written as 5.0 is a float in JSON
    // terms and is refused too.
    if (it->is_number_integer() && it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
        it->get<std::int64_t>() <= std::numeric_limits<int>::max()) {
        field = it->get<int>();
    } else {
        WrongType(name, "a whole number");
    }
}

void Read(const Json& json, std::string_view name, std::string& field) {
    auto it = json.find(name);
    if (it == json.end()) return;
    if (it->is_string()) {
        field = it->get<std::string>();
    } else {
        WrongType(name, "a text");
    }
}

void Read(const Json& json, std::string_view name, std::vector<std::string>& field) {
    auto it = json.find(name);
    if (it == json.end()) return;
    // Items are collected aside and moved in at the end, so a wrong item halfway leaves the field
    // untouched: ["a", 5] keeps the default and not a list with just "a". An empty array is valid
    // and does replace the default.
    std::vector<std::string> list;
    if (it->is_array()) {
        for (const Json& item : *it) {
            if (!item.is_string()) {
                WrongType(name, "a list of texts");
                return;
            }
            list.push_back(item.get<std::string>());
        }
        field = std::move(list);
    } else {
        WrongType(name, "a list of texts");
    }
}

}  // namespace

VaAppConfig VaAppConfig::FromJson(const Json& json) {
    VaAppConfig c;
    if (!json.is_object()) {
        engine::Log::Error("VaAppConfig: the settings are not a JSON object; using the defaults");
        return c;
    }
    // A key misspelled in this list would not show up in the log, because an absent member keeps
    // its default silently. The key and the field must therefore be changed together.
    Read(json, "CurrentVersion", c.CurrentVersion);
    Read(json, "CurrentSafeTime", c.CurrentSafeTime);
    Read(json, "IsDevelop", c.IsDevelop);
    Read(json, "IsDebug", c.IsDebug);
    Read(json, "IsWaitLoaded", c.IsWaitLoaded);
    Read(json, "IsSkipVideoAd", c.IsSkipVideoAd);
    Read(json, "IsRemoteTestOpt", c.IsRemoteTestOpt);
    Read(json, "TestWxAdAndroidId", c.TestWxAdAndroidId);
    Read(json, "TestAndRewardAdPosId", c.TestAndRewardAdPosId);
    Read(json, "TestAndNativePosId", c.TestAndNativePosId);
    Read(json, "TestAndSplashPosId", c.TestAndSplashPosId);
    Read(json, "TestAndBannerPosId", c.TestAndBannerPosId);
    // Read() has no overload for the enum, so the number passes through an int that starts at the
    // default. The cast happens only after the check against CN and EN: 2 is taken, while 3 is
    // logged and leaves Language as it was.
    int language = static_cast<int>(c.Language);
    Read(json, "Language", language);
    if (language == static_cast<int>(ELanguage::CN) ||
        language == static_cast<int>(ELanguage::EN)) {
        c.Language = static_cast<ELanguage>(language);
    } else {
        WrongType("Language", "1 (CN) or 2 (EN)");
    }
    Read(json, "AppId", c.AppId);
    Read(json, "IOSID", c.IOSID);
    Read(json, "ResPathId", c.ResPathId);
    Read(json, "Channel", c.Channel);
    Read(json, "DesignWidth", c.DesignWidth);
    Read(json, "AndStatKey", c.AndStatKey);
    Read(json, "IOSStatKey", c.IOSStatKey);
    Read(json, "WxAppId", c.WxAppId);
    Read(json, "WxAppSecret", c.WxAppSecret);
    Read(json, "WxAndGYAppId", c.WxAndGYAppId);
    Read(json, "WxAndGYSecret", c.WxAndGYSecret);
    Read(json, "WxIosGYAppId", c.WxIosGYAppId);
    Read(json, "WxIosGYSecret", c.WxIosGYSecret);
    Read(json, "WxAdAndroidId", c.WxAdAndroidId);
    Read(json, "WxAdIOSId", c.WxAdIOSId);
    Read(json, "CrashAndroidId", c.CrashAndroidId);
    Read(json, "CrashAndroidSecret", c.CrashAndroidSecret);
    Read(json, "CrashIOSId", c.CrashIOSId);
    Read(json, "CrashIOSSecret", c.CrashIOSSecret);
    Read(json, "ShareKitId", c.ShareKitId);
    Read(json, "ShareKitSecret", c.ShareKitSecret);
    Read(json, "tagForLog", c.tagForLog);
    Read(json, "IosSplashPosId", c.IosSplashPosId);
    Read(json, "AndSplashPosId", c.AndSplashPosId);
    Read(json, "IosNativePosId", c.IosNativePosId);
    Read(json, "AndNativePosId", c.AndNativePosId);
    Read(json, "IosShortNativePosId", c.IosShortNativePosId);
    Read(json, "AndShortNativePosId", c.AndShortNativePosId);
    Read(json, "IosBannerPosId", c.IosBannerPosId);
    Read(json, "AndBannerPosId", c.AndBannerPosId);
    Read(json, "AndRewardAdPosId", c.AndRewardAdPosId);
    Read(json, "IosRewardAdPosId", c.IosRewardAdPosId);
    Read(json, "InvitationUrl", c.InvitationUrl);
    Read(json, "SInvitationUrl", c.SInvitationUrl);
    Read(json, "AgreementPageUrl", c.AgreementPageUrl);
    Read(json, "WxShareTitle", c.WxShareTitle);
    Read(json, "WxShareImageUrl", c.WxShareImageUrl);
    Read(json, "IsUseAllScorePanel", c.IsUseAllScorePanel);
    Read(json, "ScorePanelNames", c.ScorePanelNames);
    Read(json, "LanguageKey", c.LanguageKey);
    Read(json, "EncyptKey", c.EncyptKey);
    Read(json, "MainHost", c.MainHost);
    Read(json, "MainHostTest", c.MainHostTest);
    Read(json, "HttpTimeout", c.HttpTimeout);
    Read(json, "SignSalt", c.SignSalt);
    Read(json, "IdCheckBaseUrl", c.IdCheckBaseUrl);
    Read(json, "IdCheckSecretId", c.IdCheckSecretId);
    Read(json, "IdCheckSecretKey", c.IdCheckSecretKey);
    Read(json, "RegulatorNoticeUrl", c.RegulatorNoticeUrl);
    Read(json, "GMPassword", c.GMPassword);
    Read(json, "TxTestToken", c.TxTestToken);
    return c;
}

VaAppConfig& VaAppConfig::Ins() {
    // The initialiser runs once, on the first call, and other threads calling at that moment wait
    // for it. A missing settings file is therefore logged a single time and not retried.
    static VaAppConfig ins = [] {
        std::optional<Json> json = engine::Resources::LoadJson(kResourcePath);
        if (!json) engine::Log::Error("VaAppConfig: no packaged settings; using the defaults");
        // An empty object stands in for missing settings, so FromJson() returns pure defaults
        // without also logging that the settings are not an object.
        return FromJson(json.value_or(Json::object()));
    }();
    return ins;
}

// Replaces the whole set and does not merge: a setting absent from `json` returns to its class
// default, even if the packaged file had given it a value. Strings and lists inside the object
// change as well, so a caller should not keep iterators or text pointers into them across this
// call.
void VaAppConfig::Load(const Json& json) {
    // In place: callers may hold the reference Ins() gave them.
    Ins() = FromJson(json);
}

std::string VaAppConfig::MyInvitationUrl() const {
    const ConfigData* config = VantrelSDK::Config();
    // In score mode the served address is used as it comes; the packaged one applies in the other
    // mode and while there is no configuration yet.
    if (config && config->isScoreModel()) return config->DownLoadJumpUrl();
    return InvitationUrl;
}

std::string VaAppConfig::MyAgreementPageUrl() const {
    const ConfigData* config = VantrelSDK::Config();
    const std::string served =
        config ? config->getValueByKey<std::string>("AgreementPageUrl").value_or("") : "";
    // Absent, empty and not yet loaded are treated alike, so the packaged page is used until a
    // non-empty address is served.
    return served.empty() ? AgreementPageUrl : served;
}

namespace {

// Runs on each read of an overridden id, so the warning repeats in the log for as long as
// IsRemoteTestOpt is on. An empty id adds no trailing space.
void RemoteTestWarning(std::string_view id) {
    CommFun::Log(std::string(VaAppConfig::kRemoteTestWarning) + (id.empty() ? "" : " ") +
                 std::string(id));
}

// Element `index` of a configuration list; nullopt without configuration, list or element.
std::optional<std::string> ListElement(std::optional<std::vector<std::string>> (ConfigData::*list)()
                                           const,
                                       std::size_t index) {
    // Taking the list getter as a member pointer lets the id getters below share the null and
    // bounds checks. Position gives an element its meaning: 0 is the ad id, 1 the GY app id and,
    // in TxADInfo, 2 the GY secret. A list of two elements therefore yields an app id but nullopt
    // for the secret.
    const ConfigData* config = VantrelSDK::Config();
    if (!config) return std::nullopt;
    std::optional<std::vector<std::string>> items = (config->*list)();
    if (!items || index >= items->size()) return std::nullopt;
    return (*items)[index];
}

}  // namespace

std::optional<std::string> VaAppConfig::TxAdId() const {
    // Test mode is checked first, so the test id is returned even before any configuration has
    // been loaded. GmAdId() returns the same test id, so the two networks cannot be told apart by
    // id in that mode.
    if (IsRemoteTestOpt) {
        RemoteTestWarning(TestWxAdAndroidId);
        return TestWxAdAndroidId;
    }
    return ListElement(&ConfigData::TxADInfo, 0);
}

std::optional<std::string> VaAppConfig::GmAdId() const {
    if (IsRemoteTestOpt) {
        RemoteTestWarning(TestWxAdAndroidId);
        return TestWxAdAndroidId;
    }
    return ListElement(&ConfigData::GmADInfo, 0);
}

std::optional<std::string> VaAppConfig::WxGyAppId() const {
    if (IsRemoteTestOpt) {
        RemoteTestWarning("");
        // An empty text is still a value, so has_value() is true in test mode; nullopt is kept for
        // a configuration, list or element that is missing.
        return std::string();
    }
    return ListElement(&ConfigData::TxADInfo, 1);
}

std::optional<std::string> VaAppConfig::WxGyAppSecret() const {
    if (IsRemoteTestOpt) {
        RemoteTestWarning("");
        return std::string();
    }
    return ListElement(&ConfigData::TxADInfo, 2);
}

std::optional<std::string> VaAppConfig::GmGyAppId() const {
    if (IsRemoteTestOpt) {
        RemoteTestWarning("");
        return std::string();
    }
    return ListElement(&ConfigData::GmADInfo, 1);
}

// Unlike TxAdId(), this uses the packaged id outside test mode, so it needs no configuration and
// has no nullopt case.
std::string VaAppConfig::WxAdAndId() const {
    if (IsRemoteTestOpt) {
        RemoteTestWarning(TestWxAdAndroidId);
        return TestWxAdAndroidId;
    }
    return WxAdAndroidId;
}

std::optional<std::string> VaAppConfig::SplashPosId() const {
    const ConfigData* config = VantrelSDK::Config();
    // The hook decides when it is set, otherwise the configuration's ADType. With neither, the
    // network is 0, which leads to the test id in test mode and to nullopt outside it.
    const int network = AdNetworkType ? AdNetworkType() : (config ? config->ADType() : 0);
    // Network 2 is settled before the test switch is looked at, so IsRemoteTestOpt does not change
    // its splash ids.
    if (network == 2) return config ? config->GmSplashIds() : std::nullopt;
    if (IsRemoteTestOpt) {
        RemoteTestWarning(TestAndSplashPosId);
        return TestAndSplashPosId;
    }
    return config ? config->TxSplash() : std::nullopt;
}

// Both possible ids are fields of this object, so the result does not depend on the served
// configuration.
std::string VaAppConfig::BannerPosId() const {
    if (IsRemoteTestOpt) {
        RemoteTestWarning(TestAndBannerPosId);
        return TestAndBannerPosId;
    }
    return AndBannerPosId;
}

std::vector<std::string> VaAppConfig::AndRewardAdIds() const {
    if (IsRemoteTestOpt) RemoteTestWarning("");
    return AndRewardAdPosId;
}

}  // namespace vantrel
