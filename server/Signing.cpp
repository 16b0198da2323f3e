/*
 * Computes the signatures a request should carry and compares them with those it brought.
 * ValueString turns a map into ordered text, and the request and configuration signatures hash
 * that text with the salt behind it. ExpectedSb then chains the second signature to the first.
 * CheckSignature ties these together on pairs that ParseQueryText can supply.
 */
#include "server/Signing.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <httplib.h>

#include "engine/crypto/Crypto.h"
#include "engine/text/Utf.h"

namespace kova_server {

namespace {

using Json = nlohmann::ordered_json;

std::string ScalarText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    return v.dump();
}

std::string Lookup(const TextMap& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? std::string() : it->second;
}

}  // namespace

std::string ValueString(const TextMap& map) {
    // The map itself orders keys by their UTF-8 bytes, which differs from UTF-16 order above
    // U+FFFF: U+1F600 starts with the unit D83D and sorts before U+FF01, though its bytes sort
    // after. Hence the second sort.
    std::vector<std::pair<std::u16string, const std::string*>> entries;
    for (const auto& [key, value] : map) entries.emplace_back(engine::ToUtf16(key), &value);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string s;
    for (const auto& entry : entries) s += "-" + *entry.second;
    return s;
}

std::string SignConfig(const Json& config, const std::string& salt) {
    TextMap values;
    if (config.is_object()) {
        for (const auto& [key, value] : config.items()) {
            // Nulls, arrays and nested objects are left out entirely, without even a "-" in their
            // place.
            if (value.is_number() || value.is_string() || value.is_boolean()) {
                values[key] = ScalarText(value);
            }
        }
    }
    std::string s = ValueString(values);
    // {"b":true,"a":5} gives "-5-True" and is hashed as "5-True" plus the salt. Without scalar
    // members there is no dash to remove.
    if (!s.empty()) s.erase(0, 1);
    return engine::Md5Hex(s + salt);
}

std::string ExpectedVerify(const TextMap& query, const TextMap* form, const std::string& salt) {
    std::string s = ValueString(query);
    // The form's text brings its own leading dash, so query a=1 with form b=2 gives "-1--2". An
    // empty form still adds one "-", unlike a null one.
    if (form) s.append("-").append(ValueString(*form));
    return engine::Md5Hex(s + salt);
}

std::string ExpectedSb(const std::string& verify, const std::optional<std::string>& configSb) {
    return engine::Md5Hex(verify + "-" + (configSb ? engine::Md5Hex(*configSb) : std::string()));
}

TextMap ParseQueryText(const std::string& text) {
    httplib::Params params;
    httplib::detail::parse_query_text(text, params);
    TextMap map;
    for (const auto& [key, value] : params) map.emplace(key, value);
    return map;
}

SignatureCheck CheckSignature(bool isPost, const TextMap& query, const TextMap& form,
                              const std::string& sbHeader, const std::string& salt,
                              const std::optional<std::string>& configSb) {
    SignatureCheck check;
    TextMap signedPairs = query;
    // Both signatures are read before they are erased, because neither is part of the text that
    // `verify` signs.
    const std::string verify = Lookup(signedPairs, "verify");
    std::string sb = sbHeader.empty() ? Lookup(signedPairs, "sb") : sbHeader;
    check.hadVerify = signedPairs.count("verify") > 0;
    signedPairs.erase("verify");
    signedPairs.erase("sb");
    if (isPost) {
        check.verifyOk = verify == ExpectedVerify(signedPairs, &form, salt) ||
                         (form.empty() && verify == ExpectedVerify(signedPairs, nullptr, salt));
    } else {
        check.verifyOk = verify == ExpectedVerify(signedPairs, nullptr, salt);
    }
    check.hadSb = !sb.empty();
    // This uses the `verify` that was sent, not the expected one, so sbOk says nothing about
    // verifyOk.
    check.sbOk = check.hadSb && sb == ExpectedSb(verify, configSb);
    return check;
}

}  // namespace kova_server
