// The identity check's request and answer: HMAC-SHA1, the RFC 1123 date of the running server
// clock, the query, the signed headers the fake gateway accepts or refuses, the answer table,
// one check at a time, and nothing private in the logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/crypto/Crypto.h"
#include "engine/text/Url.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/HmacTest.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/panels/VerifiedMakeUrl.h"
#include "tests/sdk/panels/VerifiedFixture.h"

namespace {

using panels_test::kCardNo;
using panels_test::kName;
using testing_support::FakeIdGateway;
using vantrel::DataTimeHelper;
using vantrel::VerifiedClient;
using vantrel::VerifiedData;
using vantrel::VerifiedMakeUrl;
using Json = nlohmann::ordered_json;

std::string Bytes(std::size_t n, char c) {
    return std::string(n, c);
}

// Turns two digits at a time into one byte, so "b617" gives the bytes 0xb6 and 0x17 and a 40-digit
// SHA-1 digest gives 20. An odd last digit is ignored, and a pair that does not start with a hex
// digit makes stoi throw.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(VerifiedMakeUrlText, HmacSha1MatchesTheRfc2202Vectors) {
    struct Case {
        std::string key, data, digestHex;
    };
    std::string key25;
    // The 25-byte key holds the values 1 to 25 in order.
    for (char c = 1; c <= 25; ++c) key25.push_back(c);
    // The key lengths lie on both sides of SHA-1's 64-byte block: HMAC pads the keys of 4, 20 and
    // 25 bytes but hashes the 80-byte ones first. The last case also has data longer than one
    // block. The truncation case is compared in full, not cut short.
    const Case cases[] = {
        {Bytes(20, 0x0b), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {Bytes(20, '\xaa'), Bytes(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {key25, Bytes(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {Bytes(20, 0x0c), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {Bytes(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {Bytes(80, '\xaa'),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digestHex);
        // The function takes the data first and the key second, the reverse of the table's
        // columns. It returns Base64, so the hex digest is turned into bytes and encoded before
        // comparing.
        EXPECT_EQ(VerifiedMakeUrl::HMACSHA1Text(c.data, c.key),
                  engine::Base64Encode(FromHex(c.digestHex)));
    }
    // Case 1 as the header carries it.
    EXPECT_EQ(VerifiedMakeUrl::HMACSHA1Text("Hi There", Bytes(20, 0x0b)),
              "thcxhlUFcmTii8C2+zeMjvFGvgA=");
}

class VerifiedClientTest : public panels_test::VerifiedFixture {
  protected:
    // With cash on, the X-Date comes from the synced server clock; without it, from the device
    // clock.
    void CashOn() { UseConfig({{"IsOpenRedBag", 1}}); }
    // The override is in milliseconds: 1000 seconds become 1'000'000, the value the fixture pins.
    void MonotonicSeconds(std::int64_t s) { engine::Device::SetMonotonicOverride(s * 1000); }
};

TEST_F(VerifiedClientTest, XDateIsTheRunningServerClockInRfc1123Form) {
    CashOn();
    // POSIX zone signs are reversed, so CST-8 is eight hours ahead of GMT. A date made from local
    // time would show 16:49:37 in the first case instead of 08:49:37.
    engine_test::ScopedEnv zone("TZ", "CST-8");  // the date is GMT whatever the zone
    // Makes the C library pick up the changed TZ; setting the variable alone need not reach its
    // time functions.
    tzset();
    struct Case {
        int serverTime;
        const char* date;
    };
    const Case cases[] = {
        {784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {1797553061, "Fri, 18 Dec 2026 00:17:41 GMT"},
        {1709251199, "Thu, 29 Feb 2024 23:59:59 GMT"},
    };
    // The server clock is the synced time plus the monotonic time passed since the sync. Pinned at
    // one reading, it has moved by 0 seconds when each date is made.
    MonotonicSeconds(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        DataTimeHelper::set_ServerTime(c.serverTime);
        EXPECT_EQ(VerifiedMakeUrl::XDate(), c.date);
        // Reads the same table backwards, so the gateway's parser is tested along with the
        // client's formatter and the later skew checks can rely on it.
        EXPECT_EQ(FakeIdGateway::ParseRfc1123(c.date), c.serverTime);
    }
    // An hour after the last sync the date has moved on by an hour.
    MonotonicSeconds(1000 + 3600);
    // The last sync was 1709251199, one second before midnight on the leap day. With 3600 seconds
    // added the date crosses both the day and the month.
    EXPECT_EQ(VerifiedMakeUrl::XDate(), "Fri, 01 Mar 2024 00:59:59 GMT");
}

TEST_F(VerifiedClientTest, GatewayDateParserRefusesOtherForms) {
    // The gateway has to be strict, or a badly formed X-Date from the client would go unnoticed.
    // The list has a one-digit day, a weekday that does not fit the date, the older RFC 850 form,
    // another zone name, a trailing space, an unknown month and no text.
    for (const char* text :
         {"Sun, 6 Nov 1994 08:49:37 GMT", "Mon, 06 Nov 1994 08:49:37 GMT",
          "Sunday, 06-Nov-94 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 UTC",
          "Sun, 06 Nov 1994 08:49:37 GMT ", "Sun, 06 Xyz 1994 08:49:37 GMT", ""}) {
        EXPECT_FALSE(FakeIdGateway::ParseRfc1123(text).has_value()) << text;
    }
}

TEST_F(VerifiedClientTest, QueryEncodesTheChineseNameAndTheSignatureOnlyTheHeaders) {
    const VerifiedMakeUrl::Ret ret = VerifiedMakeUrl::exe(kCardNo, kName);
    // The name is encoded byte by byte from UTF-8 with lowercase hex: the first character is e5 bc
    // a0, the space becomes '+', and the last character is e4 b8 89.
    EXPECT_EQ(ret.url,
              gateway_->BaseUrl() +
                  "/release/id/check?cardNo=11010519491231002X&realName=%e5%bc%a0+%e4%b8%89");
    EXPECT_EQ(ret.sb, "");
    // Cutting at the query leaves an address that can be logged without the number or the name.
    EXPECT_EQ(VerifiedMakeUrl::withoutQuery(ret.url), gateway_->BaseUrl() + "/release/id/check");

    // Another person at the same moment: the same signed headers.
    const auto headers = VerifiedMakeUrl::makeHeaders();
    // Equality holds because the fixture pins the wall clock; a date one second later would change
    // both X-Date and the signature.
    EXPECT_EQ(VerifiedMakeUrl::makeHeaders(), headers);
    EXPECT_EQ(headers.at("X-Source"), "market");
    EXPECT_EQ(headers.at("X-Date"), "Sat, 01 Jun 2024 12:00:00 GMT");  // the device clock: no cash
    // The expected signature is built from the date and the source alone, so neither the name nor
    // the number can be part of what is signed.
    EXPECT_EQ(headers.at("Authorization"),
              std::string("hmac id=\"") + panels_test::kSecretId +
                  "\", algorithm=\"hmac-sha1\", headers=\"x-date x-source\", signature=\"" +
                  gateway_->ExpectedSignature(headers.at("X-Date"), "market") + "\"");

    ASSERT_EQ(Check().size(), 1u);
    ASSERT_EQ(Check("110101199003074258", "Li Lei").size(), 1u);
    const auto seen = gateway_->Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].query, "cardNo=11010519491231002X&realName=%e5%bc%a0+%e4%b8%89");
    EXPECT_EQ(seen[0].realName, kName);
    EXPECT_EQ(seen[0].cardNo, kCardNo);
    EXPECT_EQ(seen[1].query, "cardNo=110101199003074258&realName=Li+Lei");
    EXPECT_TRUE(seen[0].accepted()) << seen[0].refusal;
    // Two people, one signature: this confirms on the received requests what was compared above on
    // the built headers.
    EXPECT_EQ(seen[0].authorization, seen[1].authorization);
}

TEST_F(VerifiedClientTest, AnswersFollowTheErrorCodeTable) {
    struct Case {
        const char* name;
        std::optional<FakeIdGateway::Reply> reply;  // none: nothing listens at the address
        // True when the answer carries no error, meaning that transport, status, JSON and
        // error_code were all accepted. The person may still have failed, which is what isok
        // tells.
        bool data;
        bool isok;
        const char* logged;
    };
    auto json = [](const char* text) {
        FakeIdGateway::Reply r;
        r.body = Json::parse(text);
        return r;
    };
    FakeIdGateway::Reply notJson;
    notJson.text = "<html>busy</html>";
    // The body would pass on its own, so only the status 500 can make this case fail.
    FakeIdGateway::Reply serverError = json(R"({"error_code":0,"result":{"isok":true}})");
    serverError.status = 500;
    // The refused JSON answers all carry isok true, so only error_code can refuse them. Their
    // codes are ones a careless conversion would turn into 0: "abc" and "" have no digits, 0.5
    // truncates to 0, and 4294967296 is 2^32, whose low 32 bits are 0. The text "0" is accepted
    // like the number.
    const Case cases[] = {
        {"transport error", std::nullopt, false, false, "通信错误："},
        {"HTTP 500", serverError, false, false, "通信错误：HTTP 500"},
        {"not JSON", notJson, false, false, "通信错误：http error ! msg:"},
        {"no error_code", json(R"({"reason":"成功","result":{"isok":true}})"), false, false,
         "实名认证失败。"},
        {"error_code abc", json(R"({"error_code":"abc","result":{"isok":true}})"), false, false,
         "实名认证失败。"},
        {"error_code 0.5", json(R"({"error_code":0.5,"result":{"isok":true}})"), false, false,
         "实名认证失败。"},
        {"error_code empty", json(R"({"error_code":"","result":{"isok":true}})"), false, false,
         "实名认证失败。"},
        {"error_code 206501", json(R"({"error_code":206501,"result":{"isok":true}})"), false, false,
         "实名认证失败。"},
        {"error_code beyond int", json(R"({"error_code":4294967296,"result":{"isok":true}})"),
         false, false, "实名认证失败。"},
        {"0, isok false", json(R"({"error_code":0,"result":{"isok":false}})"), true, false,
         "实名认证回应："},
        {"0, isok true", json(R"({"error_code":0,"result":{"isok":true}})"), true, true,
         "实名认证回应："},
        {"\"0\", isok true", json(R"({"error_code":"0","result":{"isok":true}})"), true, true,
         "实名认证回应："},
        {"0, isok missing", json(R"({"error_code":0,"result":{}})"), true, false, "实名认证回应："},
    };
    const std::string gatewayUrl = gateway_->BaseUrl();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Logged() must find this case's line, not one left by an earlier case with the same
        // message.
        ClearLog();
        if (c.reply) {
            // The settings are written again for each case, since the transport case points them
            // at a port where nothing listens.
            UseSettings({{"IdCheckBaseUrl", gatewayUrl},
                         {"IdCheckSecretId", panels_test::kSecretId},
                         {"IdCheckSecretKey", panels_test::kSecretKey}});
            gateway_->Answer(*c.reply);
        } else {
            UseSettings({{"IdCheckBaseUrl",
                          "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort())}});
        }
        const std::vector<VerifiedData> answers = Check();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(!answers[0].err.has_value(), c.data);
        EXPECT_EQ(answers[0].isok(), c.isok);
        // Also guards the access to c.reply, which is empty in the transport case.
        if (c.data) {
            // The code is kept as it came: the text "0" stays text and is not turned into a
            // number.
            EXPECT_EQ(answers[0].data.at("error_code"), c.reply->body.at("error_code"));
        }
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_TRUE(Logged("实名认证请求：http://127.0.0.1:"));
        EXPECT_FALSE(Client().IsBusy());
        // Has to run inside the loop, because the next ClearLog() drops the lines it reads.
        ExpectNothingPrivateWritten();
    }
}

TEST_F(VerifiedClientTest, NoGatewayAddressFailsWithoutLeakingTheQuery) {
    UseSettings({{"IdCheckBaseUrl", ""}});
    std::vector<VerifiedData> answers;
    Client().exe(kCardNo, kName, [&](const VerifiedData& d) { answers.push_back(d); });
    EXPECT_TRUE(answers.empty());  // never inside the call
    // No request goes out, so stepping frames is enough and there is no network to wait for.
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }));
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].err.has_value());
    // The error names only the path, so a caller may log it without writing the person's details.
    EXPECT_EQ(answers[0].err->find("cardNo"), std::string::npos) << *answers[0].err;
    EXPECT_TRUE(Logged("通信错误：no server address: /release/id/check"));
    EXPECT_EQ(gateway_->RequestCount(), 0u);
    ExpectNothingPrivateWritten();
}

TEST_F(VerifiedClientTest, GatewayRefusesABadSignatureOrAStaleDate) {
    struct Case {
        const char* name;
        nlohmann::ordered_json settings;
        std::int64_t gatewayOffset;  // the gateway's clock against the device clock
        const char* refusal;
    };
    // A positive offset puts the gateway ahead, so the client's date looks old; a negative one
    // makes it look early. The last case sits exactly on the allowed limit and shows that the
    // limit itself is accepted. The pinned wall clock keeps these differences exact.
    const Case cases[] = {
        {"wrong key",
         {{"IdCheckSecretKey", "notTheGatewaysKey"}},
         0,
         "HMAC signature does not match"},
        {"wrong id", {{"IdCheckSecretId", "AKIDsomebodyElse"}}, 0, "unknown secret id"},
        {"date an hour behind", {}, 3600, "X-Date is out of the allowed skew"},
        {"date an hour ahead", {}, -3600, "X-Date is out of the allowed skew"},
        {"within the skew", {}, FakeIdGateway::kDefaultSkewSeconds, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::ordered_json settings = {{"IdCheckBaseUrl", gateway_->BaseUrl()},
                                           {"IdCheckSecretId", panels_test::kSecretId},
                                           {"IdCheckSecretKey", panels_test::kSecretKey}};
        // A case lists only what it changes; the rest keeps the valid values, so a single setting
        // can cause the refusal.
        for (const auto& [k, v] : c.settings.items()) settings[k] = v;
        UseSettings(settings);
        gateway_->SetNow(NowSeconds() + c.gatewayOffset);
        const std::vector<VerifiedData> answers = Check();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(gateway_->LastRequest().refusal, c.refusal);
        // An empty refusal text means the request was accepted, and then the answer must carry no
        // error.
        EXPECT_EQ(answers[0].err.has_value(), *c.refusal != '\0');
        if (*c.refusal) {
            EXPECT_TRUE(Logged("通信错误：HTTP 401"));
        }
    }
    // The log is not cleared between the cases, so one look at the end covers them all, including
    // the wrong key.
    ExpectNothingPrivateWritten({"notTheGatewaysKey"});
}

TEST_F(VerifiedClientTest, ServerClockSyncedLongAgoStillSignsAFreshDate) {
    CashOn();
    // The server is 5 hours behind the device, and 2 hours then pass. The right date is therefore
    // 3 hours behind the device clock and 2 hours after the synced value, so signing with either
    // of those would miss the gateway's allowed skew.
    const std::int64_t synced = NowSeconds() - 5 * 3600;  // the device clock is off by hours
    MonotonicSeconds(2000);
    // Must come after the monotonic clock is set to 2000, since the time passed is counted from
    // the reading at the sync.
    DataTimeHelper::set_ServerTime(static_cast<int>(synced));
    MonotonicSeconds(2000 + 2 * 3600);  // two hours of play since the sync
    gateway_->SetNow(synced + 2 * 3600);
    const std::vector<VerifiedData> answers = Check();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].err.has_value());
    EXPECT_TRUE(gateway_->LastRequest().accepted()) << gateway_->LastRequest().refusal;
    EXPECT_EQ(FakeIdGateway::ParseRfc1123(gateway_->LastRequest().xDate), synced + 2 * 3600);
}

TEST_F(VerifiedClientTest, OneCheckAtATime) {
    std::vector<std::string> got;
    Client().exe(kCardNo, kName,
                 [&](const VerifiedData& d) { got.push_back(d.err.value_or("ok")); });
    EXPECT_TRUE(Client().IsBusy());
    Client().exe("110101199003074258", "李四",
                 [&](const VerifiedData& d) { got.push_back(d.err.value_or("ok")); });
    // The second is refused at once and sends nothing.
    EXPECT_EQ(got, (std::vector<std::string>{std::string(VerifiedClient::kBusy)}));
    // The refusal of the second call came first, so the answer to the first call is got[1].
    ASSERT_TRUE(StepUntilReal([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], "ok");
    EXPECT_EQ(gateway_->RequestCount(), 1u);
    EXPECT_FALSE(Client().IsBusy());

    // The first answer released the client; a busy state left behind would bring kBusy here and no
    // second request.
    ASSERT_EQ(Check().size(), 1u);  // free again
    EXPECT_EQ(gateway_->RequestCount(), 2u);
}

TEST_F(VerifiedClientTest, StartGoesThroughTheInstalledClient) {
    std::vector<VerifiedData> answers;
    // Enters by the SDK's static function instead of Client(), so it also proves that Install()
    // put the client where the SDK looks for it.
    vantrel::VantrelSDK::VerifiedStart(kCardNo, kName,
                                       [&](const VerifiedData& d) { answers.push_back(d); });
    ASSERT_TRUE(StepUntilReal([&] { return !answers.empty(); }));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].isok());
    EXPECT_EQ(gateway_->LastRequest().cardNo, kCardNo);
}

}  // namespace
