/*
 * Builds the server options from three JSON files read in turn, stopping at the first that fails
 * and passing its reason out through `why`. The first gives the signing salt, the second wraps the
 * base configuration as Base64 text, and the third is laid over that base.
 */
#include "server/ServedConfig.h"

#include <fstream>
#include <sstream>

#include "engine/crypto/Crypto.h"

namespace kova_server {

namespace {

using Json = LocalApiServer::Json;

std::optional<Json> ReadJson(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Exceptions are off, so broken text gives a discarded value. That is not an object either,
    // and the check below catches it along with arrays and scalars.
    Json parsed = Json::parse(text.str(), nullptr, false);
    if (!parsed.is_object()) {
        why = path + " is not a JSON object";
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::optional<LocalApiServer::Options> PackagedOptions(const std::string& assetsDir,
                                                       const std::string& overrides,
                                                       std::string& why) {
    const std::optional<Json> settings =
        ReadJson(assetsDir + "/resources/Vantrel/VaAppConfig.json", why);
    if (!settings) return std::nullopt;
    const std::optional<Json> packaged =
        ReadJson(assetsDir + "/resources/Vantrel/Config/AndroidConfig.json", why);
    if (!packaged) return std::nullopt;
    const std::optional<Json> served =
        ReadJson(overrides.empty() ? assetsDir + "/server/ServedConfig.json" : overrides, why);
    if (!served) return std::nullopt;

    LocalApiServer::Options options;
    options.salt = settings->value("SignSalt", "");
    const std::optional<std::string> decoded =
        engine::Base64Decode(packaged->value("data", std::string()));
    // A failed decode becomes a JSON null, so it ends in the same refusal as text that does not
    // parse.
    Json config = decoded ? Json::parse(*decoded, nullptr, false) : Json();
    if (!config.is_object()) {
        why = "the packaged configuration is not Base64 of a JSON object";
        return std::nullopt;
    }
    // The overlay is shallow: {"a":1,"b":{"x":1}} under {"b":{"y":2}} becomes {"a":1,"b":{"y":2}}.
    for (const auto& [key, value] : served->items()) config[key] = value;
    options.config = std::move(config);
    return options;
}

}  // namespace kova_server
