/*
 * Runs CommFun's nickname, clock and address calls against the fixture's fake server. Each table
 * case arranges one server answer, makes the call and pumps frames until the callback has pushed
 * its value into a local vector. Settle then lets more frames pass before the vector is counted,
 * so a second callback for the same request would fail the test. A bad answer has to come back as
 * an empty optional or as false.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/CommFun.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/DataTimeHelper.h"
#include "tests/sdk/core/SyncFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using vantrel::CommFun;
using vantrel::DataTimeHelper;

class CommFunSyncTest : public sdk_test::SyncFixture {
  protected:
    // ServerTimeSetsTheServerClock depends on this setting: without it ServerTime() would not read
    // back the value that the test has set.
    void SetUp() override {
        SyncFixture::SetUp();
        // Cash mode: the server clock is the one set, not the device's.
        UseConfig(Json{{"IsOpenRedBag", 1}});
    }
};

// A nickname is handed over just when result is 0 and nick is text. The other five answers must
// give nullopt, still through the callback.
TEST_F(CommFunSyncTest, SuggestedNickname) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::optional<std::string> nick;
    };
    const std::vector<Case> cases = {
        {"result 0",
         [&] {
             server_->AnswerJson("recommend_nick", {{"result", 0}, {"nick", "旺财"}});
         },
         "旺财"},
        {"result not 0",
         [&] {
             // The reply carries a usable nick, so the non-zero result alone has to reject it.
             server_->AnswerResult("recommend_nick", 2, Json{{"nick", "旺财"}});
         },
         std::nullopt},
        {"no nick",
         [&] {
             server_->AnswerJson("recommend_nick", {{"result", 0}});
         },
         std::nullopt},
        {"nick not text",
         [&] {
             // The number 5 must not be turned into the text "5".
             server_->AnswerJson("recommend_nick", {{"result", 0}, {"nick", 5}});
         },
         std::nullopt},
        {"HTTP error", [&] { server_->AnswerHttpError("recommend_nick", 503); }, std::nullopt},
        {"not JSON", [&] { server_->AnswerText("recommend_nick", "busy"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        std::vector<std::optional<std::string>> got;
        CommFun::GetRandomNickName([&](std::optional<std::string> nick) { got.push_back(nick); });
        ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
        Settle();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.nick);
        const auto r = server_->LastRequest("recommend_nick");
        EXPECT_EQ(r.method, "GET");
        // msg_id is the one query pair here, so adding any other parameter to this request fails
        // the test.
        EXPECT_EQ(r.query.size(), 1u);
        EXPECT_FALSE(r.Query("msg_id").empty());
    }
}

TEST_F(CommFunSyncTest, ServerTimeSetsTheServerClock) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool ok;
        // What ServerTime() must read afterwards; for the failing cases that is 1600000000, the
        // value set before each call.
        int clock;
    };
    const std::vector<Case> cases = {
        {"text seconds",
         [&] {
             server_->AnswerJson("servertime", {{"result", 0}, {"servertime", "1712345678"}});
         },
         true, 1712345678},
        {"number seconds",
         [&] {
             server_->AnswerJson("servertime", {{"result", 0}, {"servertime", 1712000000}});
         },
         true, 1712000000},
        {"result not 0",
         [&] {
             // The time itself is valid, so this shows that result is looked at before the clock
             // is touched.
             server_->AnswerResult("servertime", 1, Json{{"servertime", "1712345678"}});
         },
         false, 1600000000},
        {"no servertime",
         [&] {
             server_->AnswerJson("servertime", {{"result", 0}});
         },
         false, 1600000000},
        {"servertime not a number",
         [&] {
             server_->AnswerJson("servertime", {{"result", 0}, {"servertime", "soon"}});
         },
         false, 1600000000},
        {"HTTP error", [&] { server_->AnswerHttpError("servertime", 500); }, false, 1600000000},
        {"hangs",
         [&] {
             // The server stays silent, so the one-second limit has to end the request, well
             // inside the 15 seconds the loop below waits.
             server_->AnswerNever("servertime");
             vantrel::CommHttpCom::ins()->timeout = 1;
         },
         false, 1600000000},
    };
    // Stopped, so a failed sync shows the clock exactly where it was.
    engine::Device::SetMonotonicOverride(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clock and time-out are set afresh for each case, so neither a clock moved by an earlier
        // success nor the short limit of "hangs" can leak into another case, whatever their order.
        DataTimeHelper::set_ServerTime(1600000000);
        vantrel::CommHttpCom::ins()->timeout = vantrel::VaAppConfig::Ins().HttpTimeout;
        c.arrange();
        std::vector<bool> got;
        CommFun::SyncServerTime([&](bool ok) { got.push_back(ok); });
        ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }, 15));
        Settle();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.ok);
        EXPECT_EQ(DataTimeHelper::ServerTime(), c.clock);
        const auto r = server_->LastRequest("servertime");
        EXPECT_EQ(r.method, "GET");
        EXPECT_TRUE(r.verifyOk);
        EXPECT_EQ(r.Query("appid"), vantrel::Constants::AppID());
    }
}

// With no one to tell the outcome, the call logs its name and sends no request.
TEST_F(CommFunSyncTest, ServerTimeNeedsItsCallback) {
    CommFun::SyncServerTime(nullptr);
    Settle();
    EXPECT_EQ(server_->RequestCount("servertime"), 0u);
    EXPECT_TRUE(Logged("SyncServerTime"));
}

// The callback runs inside the call, which is why its count is checked before any frame is pumped.
// A null callback is accepted too.
TEST_F(CommFunSyncTest, AddressRequestSendsNothing) {
    std::vector<std::optional<std::string>> got;
    CommFun::requestIPAdd([&](std::optional<std::string> v) { got.push_back(v); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].has_value());
    CommFun::requestIPAdd(nullptr);
    Settle();
    EXPECT_EQ(server_->RequestCount(), 0u);
}

}  // namespace
