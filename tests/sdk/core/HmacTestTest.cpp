/*
 * Checks the HMAC-SHA1 text, the date text and the gateway request that is signed with both. The
 * clock is pinned before the request is made, so its date and therefore its signature can be
 * worked out in the test. Sending is asynchronous: the test pumps until the fake server has the
 * request, then reads its headers and the log.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "sdk/core/HmacTest.h"
#include "tests/sdk/core/ApiFixture.h"

namespace {

using testing_support::FakeApiServer;
using vantrel::HmacTest;

class HmacTestTest : public sdk_test::ApiFixture {};

TEST_F(HmacTestTest, HmacSha1IsBase64) {
    // RFC 2202 case 2 and the common "quick brown fox" vector.
    EXPECT_EQ(HmacTest::HMACSHA1Text("what do ya want for nothing?", "Jefe"),
              "7/zfauXrL6LSdBbV8YTfnCWafHk=");
    EXPECT_EQ(HmacTest::HMACSHA1Text("The quick brown fox jumps over the lazy dog", "key"),
              "3nybhbi3iqa8ino29wqQcBydtNk=");
}

TEST_F(HmacTestTest, DatesAreRfc1123InUtc) {
    EXPECT_EQ(HmacTest::Rfc1123Date(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(HmacTest::Rfc1123Date(0), "Thu, 01 Jan 1970 00:00:00 GMT");
}

TEST_F(HmacTestTest, GatewayRequestCarriesTheSignedHeaders) {
    UseSettings({{"IdCheckBaseUrl", server_->BaseUrl()},
                 {"IdCheckSecretId", "sid-1"},
                 {"IdCheckSecretKey", "skey-1"}});
    server_->SetSigned("release/id/check", false);
    server_->AnswerJson("release/id/check", {{"code", 0}});
    engine::Device::SetClockOverride(784111777LL * 1000);
    const std::uint64_t id = HmacTest::Main("11010519491231002X", "张 三");
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(PumpUntil([&] { return server_->RequestCount("release/id/check") == 1; }));
    Settle();

    const FakeApiServer::Request seen = server_->LastRequest("release/id/check");
    EXPECT_EQ(seen.Query("cardNo"), "11010519491231002X");
    // The space and the non-ASCII letters have to survive the query encoding unchanged.
    EXPECT_EQ(seen.Query("realName"), "张 三");
    EXPECT_EQ(seen.Header("X-Source"), "market");
    EXPECT_EQ(seen.Header("X-Date"), "Sun, 06 Nov 1994 08:49:37 GMT");
    // The signed text has one lower-case name and value per line, in the order given by the
    // headers field and with no newline at the end. Another order or ending gives a different
    // signature.
    const std::string signature =
        HmacTest::HMACSHA1Text("x-date: Sun, 06 Nov 1994 08:49:37 GMT\nx-source: market", "skey-1");
    EXPECT_EQ(seen.Header("Authorization"),
              "hmac id=\"sid-1\", algorithm=\"hmac-sha1\", headers=\"x-date x-source\", "
              "signature=\"" +
                  signature + "\"");
    // Neither the credentials nor the card number may reach the log.
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("skey-1"), std::string::npos) << line;
        EXPECT_EQ(line.find("sid-1"), std::string::npos) << line;
        EXPECT_EQ(line.find("11010519491231002X"), std::string::npos) << line;
    }
}

}  // namespace
