#pragma once
// The identity check's request at the gateway (build setting IdCheckBaseUrl): the address with
// its query of the card number and the name, and the headers signed with HMAC-SHA1 over the
// date and the source. Neither the query nor the headers may reach a log.
#include <map>
#include <string>
#include <string_view>

#include "sdk/core/ParamMaker.h"

namespace vantrel {

class VerifiedMakeUrl {
  public:
    VerifiedMakeUrl() = delete;

    static constexpr std::string_view kPath = "/release/id/check";

    struct Ret {
        std::string url;
        std::string sb;  // never filled: the gateway takes no second signature
    };

    // IdCheckBaseUrl + "/release/id/check?" + "cardNo=...&realName=..." (values URL-encoded as
    // UTF-8, a blank as "+"); nothing else rides on the query.
    static Ret exe(std::string_view cardNo, std::string_view realName);
    static ParamMap makeParam(std::string_view cardNo, std::string_view realName);

    // Standard Base64 of HMAC-SHA1 keyed with the key's UTF-8 bytes over the text's.
    static std::string HMACSHA1Text(std::string_view text, std::string_view key);

    // The server clock now as an RFC 1123 date: "Fri, 18 Dec 2026 00:17:41 GMT".
    static std::string XDate();
    // X-Date (XDate()), X-Source "market" and the Authorization signed over both.
    static std::map<std::string, std::string> makeHeaders();

    // The address without its query, for log lines.
    static std::string withoutQuery(std::string_view url);
};

}  // namespace vantrel
