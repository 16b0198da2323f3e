#pragma once
// The API server's side of the request signing: the value string, the request signature
// `verify`, the second signature `sb` and the configuration's signature, and the check of a
// request against them. The local API server and the tests' fake server both use it.
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace kova_server {

using TextMap = std::map<std::string, std::string>;

// "-" and the value for each key in ordinal (UTF-16 code unit) order.
std::string ValueString(const TextMap& map);
// MD5 of the ordinal-ordered "-"-joined texts of the scalar top-level members (booleans as
// True/False) without the first "-", then the salt.
std::string SignConfig(const nlohmann::ordered_json& config, const std::string& salt);
// MD5 of the query's value string, then "-" and the form's (for a body), then the salt.
std::string ExpectedVerify(const TextMap& query, const TextMap* form, const std::string& salt);
// MD5 of the signature, "-" and the MD5 of the configuration's `sb` (nothing without one).
std::string ExpectedSb(const std::string& verify, const std::optional<std::string>& configSb);

// Decoded query or form pairs; the first value of a key wins.
TextMap ParseQueryText(const std::string& text);

struct SignatureCheck {
    bool hadVerify = false;
    bool verifyOk = false;
    bool hadSb = false;  // a non-empty `sb` header or query pair
    bool sbOk = false;
};

// Checks `verify` (and `sb` when one came). `query` holds every query pair as sent, `verify`
// and `sb` included; `form` the decoded body fields of a POST. A POST signed without a body
// map passes when its body is empty.
SignatureCheck CheckSignature(bool isPost, const TextMap& query, const TextMap& form,
                              const std::string& sbHeader, const std::string& salt,
                              const std::optional<std::string>& configSb);

}  // namespace kova_server
