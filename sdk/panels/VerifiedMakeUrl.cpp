/*
 * Puts together the address and signed headers that VerifiedClient sends for an identity check,
 * and the shortened address it logs. The functions keep no state of their own.
 */
#include "sdk/panels/VerifiedMakeUrl.h"

#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/HmacTest.h"
#include "sdk/core/VaAppConfig.h"

namespace vantrel {

VerifiedMakeUrl::Ret VerifiedMakeUrl::exe(std::string_view cardNo, std::string_view realName) {
    Ret ret;
    ret.url = VaAppConfig::Ins().IdCheckBaseUrl + std::string(kPath) + "?" +
              ParamMaker::makeUrlParamString(makeParam(cardNo, realName));
    return ret;
}

ParamMap VerifiedMakeUrl::makeParam(std::string_view cardNo, std::string_view realName) {
    return ParamMap{{"cardNo", std::string(cardNo)}, {"realName", std::string(realName)}};
}

std::string VerifiedMakeUrl::HMACSHA1Text(std::string_view text, std::string_view key) {
    return HmacTest::HMACSHA1Text(text, key);
}

std::string VerifiedMakeUrl::XDate() {
    // The gateway refuses a date far from its own clock, so the running server clock is used.
    return HmacTest::Rfc1123Date(DataTimeHelper::ServerTime());
}

std::map<std::string, std::string> VerifiedMakeUrl::makeHeaders() {
    // The date is read once and passed in, so the date sent and the date signed are the same text.
    return HmacTest::SignedHeaders(XDate());
}

std::string VerifiedMakeUrl::withoutQuery(std::string_view url) {
    // Cuts at the first "?" or "#": "host/check?cardNo=1" gives "host/check". With neither
    // present, find_first_of returns npos and substr keeps the whole address.
    return std::string(url.substr(0, url.find_first_of("?#")));
}

}  // namespace vantrel
