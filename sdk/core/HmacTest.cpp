/*
 * Builds, signs and sends an identity check over HTTP. Main turns the current time into a date
 * text, MakeCheckRequest puts the card number and name into the address, and SignedHeaders signs
 * the date and source with the secret key from the settings. The date travels down this chain as
 * one string, because the text that is signed must equal the text sent in X-Date.
 */
#include "sdk/core/HmacTest.h"

#include <cstdio>
#include <ctime>

#include "engine/crypto/Crypto.h"
#include "engine/device/Device.h"
#include "engine/text/Numbers.h"
#include "engine/text/Url.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/VaAppConfig.h"

namespace vantrel {

namespace {
// Used both in the signed text and in the X-Source header, so the two cannot differ.
constexpr std::string_view kSource = "market";
}

std::string HmacTest::HMACSHA1Text(std::string_view EncryptText, std::string_view EncryptKey) {
    // The engine function takes the key first, the reverse of this method's parameters.
    return engine::HmacSha1Base64(EncryptKey, EncryptText);
}

std::string HmacTest::Rfc1123Date(std::int64_t unixSeconds) {
    // Indexed by tm_wday (0 is Sunday) and tm_mon (0 is January). Fixed English names are used
    // because strftime would follow the locale.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // Fails when the year does not fit in tm; the caller then gets an empty text.
    if (!gmtime_r(&t, &tm)) return "";
    char buffer[40];
    // For 784111777, tm_year is 94 and tm_mon is 10, which gives 1994 and "Nov". A date with a
    // four-digit year takes 29 characters, so it fits the buffer with its terminator.
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday],
                  tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    return buffer;
}

std::map<std::string, std::string> HmacTest::SignedHeaders(std::string_view date) {
    const VaAppConfig& settings = VaAppConfig::Ins();
    // The names, their order and the single newline between the lines belong to the signed text,
    // so they must stay in step with the headers list "x-date x-source" in Authorization.
    const std::string signing =
        "x-date: " + std::string(date) + "\nx-source: " + std::string(kSource);
    const std::string signature = HMACSHA1Text(signing, settings.IdCheckSecretKey);
    return {{"X-Date", std::string(date)},
            {"X-Source", std::string(kSource)},
            {"Authorization", "hmac id=\"" + settings.IdCheckSecretId +
                                  "\", algorithm=\"hmac-sha1\", headers=\"x-date x-source\", "
                                  "signature=\"" +
                                  signature + "\""}};
}

engine::HttpRequest HmacTest::MakeCheckRequest(std::string_view cardNo, std::string_view realName,
                                               std::string_view date) {
    const VaAppConfig& settings = VaAppConfig::Ins();
    engine::HttpRequest request;
    request.method = "GET";
    // Both values are encoded so that characters such as "&" or a non-ASCII name cannot break up
    // the query.
    request.url = settings.IdCheckBaseUrl +
                  "/release/id/check?cardNo=" + engine::UrlEncode(cardNo) +
                  "&realName=" + engine::UrlEncode(realName);
    for (const auto& [name, value] : SignedHeaders(date)) request.headers.emplace_back(name, value);
    // A negative setting is passed on as 0.
    request.timeoutSeconds = settings.HttpTimeout > 0 ? settings.HttpTimeout : 0;
    return request;
}

std::uint64_t HmacTest::Main(std::string_view cardNo, std::string_view realName) {
    engine::HttpRequest request =
        MakeCheckRequest(cardNo, realName, Rfc1123Date(engine::Device::UtcNowSeconds()));
    return engine::Http::Send(std::move(request), [](const engine::HttpResult& result) {
        // The error text would carry the address, and with it the person's card number.
        CommFun::Log("id check status: " + engine::FormatInt(result.status) +
                     (result.ok ? "" : " (failed)"));
        CommFun::Log("id check body: " + result.body);
    });
}

}  // namespace vantrel
