#include "sdk/core/VaAppConfig.h"

#include <limits>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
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

void Read(const Json& json, std::string_view name, bool& field) {
    auto it = json.find(name);
    if (it == json.end()) return;
    if (it->is_boolean()) {
        field = it->get<bool>();
    } else {
        WrongType(name, "a boolean");
    }
}

void Read(const Json& json, std::string_view name, int& field) {
    auto it = json.find(name);
    if (it == json.end()) return;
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
    Read(json, "CurrentSafeTime", c.CurrentSafeTime);
    Read(json, "IsDevelop", c.IsDevelop);
    Read(json, "IsDebug", c.IsDebug);
    Read(json, "IsRemoteTestOpt", c.IsRemoteTestOpt);
    int language = static_cast<int>(c.Language);
    Read(json, "Language", language);
    if (language == static_cast<int>(ELanguage::CN) ||
        language == static_cast<int>(ELanguage::EN)) {
        c.Language = static_cast<ELanguage>(language);
    } else {
        WrongType("Language", "1 (CN) or 2 (EN)");
    }
    Read(json, "AppId", c.AppId);
    Read(json, "ResPathId", c.ResPathId);
    Read(json, "Channel", c.Channel);
    Read(json, "tagForLog", c.tagForLog);
    Read(json, "InvitationUrl", c.InvitationUrl);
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
    Read(json, "IdGatewayHost", c.IdGatewayHost);
    Read(json, "IdGatewaySecretId", c.IdGatewaySecretId);
    Read(json, "IdGatewaySecretKey", c.IdGatewaySecretKey);
    return c;
}

VaAppConfig& VaAppConfig::Ins() {
    static VaAppConfig ins = [] {
        std::optional<Json> json = engine::Resources::LoadJson(kResourcePath);
        if (!json) engine::Log::Error("VaAppConfig: no packaged settings; using the defaults");
        return FromJson(json.value_or(Json::object()));
    }();
    return ins;
}

void VaAppConfig::Load(const Json& json) {
    // In place: callers may hold the reference Ins() gave them.
    Ins() = FromJson(json);
}

std::string VaAppConfig::MyInvitationUrl() const {
    const ConfigData* config = VantrelSDK::Config();
    if (config && config->isScoreModel()) return config->DownLoadJumpUrl();
    return InvitationUrl;
}

}  // namespace vantrel
