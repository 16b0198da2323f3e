#pragma once
// HMAC-SHA1 of the identity check, and a sample of the identity gateway's signed request
// (nothing in the game sends it; it documents the gateway's header form).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/Http.h"

namespace vantrel {

class HmacTest {
  public:
    HmacTest() = delete;

    // HMAC-SHA1 keyed with the key's UTF-8 bytes over the text's UTF-8 bytes, standard Base64.
    static std::string HMACSHA1Text(std::string_view EncryptText, std::string_view EncryptKey);

    // The gateway's "/release/id/check" request at the build setting IdGatewayHost: query
    // cardNo and realName, headers X-Date (`date`, RFC 1123), X-Source "market" and the
    // Authorization made with the gateway secrets of the build settings.
    static engine::HttpRequest MakeCheckRequest(std::string_view cardNo, std::string_view realName,
                                                std::string_view date);
    // Sends that request dated now and logs the answer's status and body; returns the request
    // id. The secrets and the signed headers are never logged.
    static std::uint64_t Main(std::string_view cardNo, std::string_view realName);

    // "Sun, 06 Nov 1994 08:49:37 GMT" for unix seconds, independent of the locale.
    static std::string Rfc1123Date(std::int64_t unixSeconds);
};

}  // namespace vantrel
