#pragma once
// HMAC-SHA1 of the identity check, the identity gateway's signed headers, and a sample of its
// signed request (nothing in the game sends the sample; it documents the gateway's form).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/net/Http.h"

namespace vantrel {

class HmacTest {
  public:
    HmacTest() = delete;

    // HMAC-SHA1 keyed with the key's UTF-8 bytes over the text's UTF-8 bytes, standard Base64.
    static std::string HMACSHA1Text(std::string_view EncryptText, std::string_view EncryptKey);

    // X-Date (`date`, RFC 1123), X-Source "market" and the Authorization signed over those
    // two with the build settings IdCheckSecretId and IdCheckSecretKey. Never logged.
    static std::map<std::string, std::string> SignedHeaders(std::string_view date);

    // The gateway's "/release/id/check" request at the build setting IdCheckBaseUrl: query
    // cardNo and realName, and the signed headers.
    static engine::HttpRequest MakeCheckRequest(std::string_view cardNo, std::string_view realName,
                                                std::string_view date);
    // Sends that request dated now and logs the answer's status and body; returns the request
    // id. The secrets and the signed headers are never logged.
    static std::uint64_t Main(std::string_view cardNo, std::string_view realName);

    // "Sun, 06 Nov 1994 08:49:37 GMT" for unix seconds, independent of the locale.
    static std::string Rfc1123Date(std::int64_t unixSeconds);
};

}  // namespace vantrel
