#include "sdk/core/Language.h"

#include <map>

#include "engine/assets/Resources.h"
#include "engine/crypto/Crypto.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/VaAppConfig.h"

namespace vantrel {

namespace {
std::map<std::string, std::string, std::less<>>& Entries() {
    static std::map<std::string, std::string, std::less<>> entries;
    return entries;
}
}  // namespace

void Language::Init() {
    const std::string name = VaAppConfig::Ins().Language == ELanguage::EN ? "EN" : "CN";
    const std::string path = "Vantrel/Config/Language" + name + "/LanguageConfig";
    std::optional<nlohmann::ordered_json> file = engine::Resources::LoadJson(path);
    if (!file) {
        CommFun::LogErr("获取配置" + path + "错误!");
        return;
    }
    auto data = file->is_object() ? file->find("data") : file->end();
    if (data == file->end() || !data->is_string() || data->get_ref<const std::string&>().empty()) {
        CommFun::LogErr("获取配置" + path + "错误!");
        return;
    }
    std::optional<std::string> text = engine::Base64Decode(data->get_ref<const std::string&>());
    if (!text) {
        CommFun::LogErr("Language: " + path + " data is not Base64");
        return;
    }
    std::optional<nlohmann::ordered_json> entries = engine::Resources::ParseJson(*text, path);
    if (!entries || !entries->is_object()) {
        CommFun::LogErr("Language: " + path + " data is not a JSON object");
        return;
    }
    Apply(*entries);
    CommFun::Log("同步数据[Language]成功!");
}

void Language::Apply(const nlohmann::ordered_json& entries) {
    if (!entries.is_object()) return;
    for (const auto& [key, value] : entries.items()) {
        if (value.is_string()) Entries()[key] = value.get<std::string>();
    }
}

void Language::Clear() {
    Entries().clear();
}

std::optional<std::string> Language::GetStrByKey(std::string_view key) {
    auto it = Entries().find(key);
    if (it == Entries().end()) return std::nullopt;
    return it->second;
}

std::string Language::Get(std::string_view key) {
    auto it = Entries().find(key);
    if (it == Entries().end()) return "";
    return CommFun::DecodeStr(it->second, VaAppConfig::Ins().LanguageKey);
}

std::string Language::G_HB() {
    return Get("HB");
}
std::string Language::G_TX() {
    return Get("TX");
}
std::string Language::G_DW() {
    return Get("DW");
}
std::string Language::G_ZQ() {
    return Get("ZQ");
}
std::string Language::G_QT() {
    return Get("QT");
}
std::string Language::G_JF() {
    return Get("JF");
}
std::string Language::G_LQ() {
    return Get("LQ");
}

}  // namespace vantrel
