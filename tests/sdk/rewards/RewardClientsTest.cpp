// The cash request clients: the fields, signature and `sb` of "tx", "iv_tx", "cj" and "invit_tx",
// the withdrawal ids, the reply tables of each client, two requests in flight each answered
// with its own reply, and tokens kept out of the logs.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/RingStorage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/rewards/ApprenticeData.h"
#include "sdk/rewards/RewardClients.h"
#include "sdk/rewards/TXMakeUrl.h"
#include "tests/sdk/rewards/RewardsFixture.h"

namespace {

using rewards_test::RewardsFixture;
using vantrel::CommFun;
using vantrel::InviteTXResp;
using vantrel::LotteryData;
using vantrel::TXResp;
using Json = nlohmann::ordered_json;
using Request = testing_support::FakeApiServer::Request;

// Checks the cash request clients in two ways: whole requests go to a fake server that verifies
// them and keeps what it received, while the static handleResp functions and the data records are
// fed replies directly. SetUp gives the config and the server the same `sb` secret, without which
// sbOk could not hold. Run sends one request and waits for its answer, after which LastRequest
// shows what went out. Amounts are whole fen in the code and yuan text in the request, so 30
// travels as 0.3.
constexpr const char* kSb = "config-sb-secret";

class RewardClientsTest : public RewardsFixture {
  protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        UseConfig(Json{{"sb", kSb},
                       {"dzp_act_id", "dzp7"},
                       {"surprise_act_id", "mh9"},
                       {"IsOpenRedBag", 1},
                       {"RedbagConfig", kBands}});
        server_->SetConfigSb(std::string(kSb));
        vantrel::UserInfo::ins().vivoID = "open-42";
        // Draw and IsOpenFreeModel are statics that outlive a test, so they are put back both
        // before and after each one.
        vantrel::TXMakeUrl::Draw = nullptr;
        vantrel::RuntimeData::IsOpenFreeModel = false;
    }
    void TearDown() override {
        // A test may leave Draw holding a lambda that refers to its own local variables, for
        // instance when an assertion ends it early. Left installed, it would be called after those
        // variables are gone.
        vantrel::TXMakeUrl::Draw = nullptr;
        vantrel::RuntimeData::IsOpenFreeModel = false;
        RewardsFixture::TearDown();
    }

    // Resp appears only in the return type, so the caller names it while Client and Args are
    // deduced. The result is empty if no answer came in time, which is why callers assert on it
    // before reading it.
    template <class Resp, class Client, class... Args>
    std::optional<Resp> Run(Client& client, Args... args) {
        std::optional<Resp> answer;
        int calls = 0;
        client.exe(args..., [&](const Resp& r) {
            answer = r;
            ++calls;
        });
        EXPECT_TRUE(PumpUntil([&] { return calls > 0; }));
        // Pumping stops at the first answer. Settling afterwards gives a wrong second callback
        // time to arrive, so that the count of 1 means something.
        Settle();
        EXPECT_EQ(calls, 1);
        return answer;
    }

    // Checks the signature, `sb` and the fields every withdrawal shares.
    void ExpectWithdrawalFields(const Request& r, const std::string& cmd, const std::string& pre) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_TRUE(r.verifyOk);
        EXPECT_TRUE(r.hadSb);
        EXPECT_TRUE(r.sbOk);
        EXPECT_FALSE(r.refused);
        EXPECT_EQ(r.Query("id"), vantrel::UserInfo::ins().userID());
        EXPECT_EQ(r.Query("cmd"), cmd);
        EXPECT_EQ(r.Query("pre"), pre);
        EXPECT_EQ(r.Query("VivoId"), "open-42");
        // An empty mobile must still be sent as a key, so its presence is checked apart from its
        // value.
        EXPECT_EQ(r.Query("mobile"), "");
        EXPECT_TRUE(r.HasQuery("mobile"));
        // The value is today's VT_DAILY_SHOW_AD_CT, so a test must set that counter to 3 before it
        // sends the request.
        EXPECT_EQ(r.Query("ds"), "3");
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the id begins with the user id and a dash.
        EXPECT_EQ(r.Query("redbag_id").rfind(vantrel::UserInfo::ins().userID() + "-", 0), 0u);
        EXPECT_FALSE(r.Query("msg_id").empty());
        // Common keys joined the request's own ones.
        for (const char* key : {"channel", "platform", "ver", "t", "cfgVer", "android_id"})
            EXPECT_TRUE(r.HasQuery(key)) << key;
    }
};

TEST_F(RewardClientsTest, FenBecomeYuanTextFromTheInteger) {
    // Trailing zeros are dropped, so 30 gives 0.3 and 100 gives 1, while 5 keeps its inner zero as
    // 0.05. For -129 the sign must appear once, although both the quotient and the remainder by
    // 100 are negative. The largest int has more digits than a float can hold, so the text has to
    // be built from the integer.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "0"},        {5, "0.05"},
        {29, "0.29"},    {30, "0.3"},
        {100, "1"},      {1999, "19.99"},
        {1234, "12.34"}, {123456, "1234.56"},
        {-129, "-1.29"}, {2147483647, "21474836.47"}};
    for (const auto& [fen, text] : cases) EXPECT_EQ(CommFun::FenToYuanText(fen), text) << fen;
}

TEST_F(RewardClientsTest, WithdrawalIds) {
    // The first number is written twice, each time padded to ten digits, then the second without
    // padding, then W4: 0000000012, 0000000012, 987, W4. The length therefore varies with the
    // second number, from 23 characters for 0 to 32 for a ten-digit one.
    EXPECT_EQ(vantrel::TXMakeUrl::wid(12, 987), "00000000120000000012987W4");
    EXPECT_EQ(vantrel::TXMakeUrl::wid(7, 0), "000000000700000000070W4");
    EXPECT_EQ(vantrel::TXMakeUrl::wid(7, 0).size(), 23u);
    EXPECT_EQ(vantrel::TXMakeUrl::wid(2147483646, 2147483646).size(), 32u);

    // Here the three numbers are padded to 10, 10 and 5 digits: 1700000007, 0000000003, 00042.
    // That gives the fixed 25 digits checked in the loop below.
    EXPECT_EQ(vantrel::InviteTXMakeUrl::wid(1700000007, 3, 42), "1700000007000000000300042");
    // Referral ids are unique per request, even many in the same second.
    std::set<std::string> ids;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = vantrel::InviteTXMakeUrl::wid();
        EXPECT_EQ(id.size(), 25u);
        EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
        // The set drops repeats, so a single duplicate would leave it smaller than 2000.
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 2000u);
}

TEST_F(RewardClientsTest, WithdrawalRequestFields) {
    StorageMgr::RingStorage::day().setInt("VT_DAILY_SHOW_AD_CT", 3);
    server_->AnswerJson("tx", Json{{"result", 0}});
    std::vector<std::uint32_t> draws = {12, 987};
    // One withdrawal id takes two draws, 12 first and then 987. The list holds no more than that,
    // and front() on an empty vector is undefined, so Draw must be cleared before another id is
    // made.
    vantrel::TXMakeUrl::Draw = [&] {
        const std::uint32_t d = draws.front();
        draws.erase(draws.begin());
        return d;
    };
    vantrel::TxClient tx;
    ASSERT_TRUE((Run<TXResp>(tx, "act1", "reward2", 30, "tok-1")));
    const Request r = server_->LastRequest("tx");
    ExpectWithdrawalFields(r, "push", "0");
    EXPECT_EQ(r.Query("act_id"), "act1");
    EXPECT_EQ(r.Query("awards"), "reward2");
    EXPECT_EQ(r.Query("amount"), "0.3");
    EXPECT_EQ(r.Query("ttoken"), "tok-1");
    // Matches the id worked out for wid(12, 987) above, which shows that the draws are used in the
    // order they are taken.
    EXPECT_EQ(r.Query("wid"), "00000000120000000012987W4");

    // An empty token sends no ttoken; a reservation sends pre 1.
    vantrel::TXMakeUrl::Draw = nullptr;
    server_->AnswerJson("tx", Json{{"result", 0}, {"ttoken", "abc"}});
    ASSERT_TRUE((Run<TXResp>(tx, "", "", 0, "")));
    EXPECT_FALSE(server_->LastRequest("tx").HasQuery("ttoken"));
    EXPECT_EQ(server_->LastRequest("tx").Query("amount"), "0");
    vantrel::TxReserveClient reserve;
    ASSERT_TRUE((Run<TXResp>(reserve, "act1", "reward2", 100)));
    ExpectWithdrawalFields(server_->LastRequest("tx"), "push", "1");
    EXPECT_EQ(server_->LastRequest("tx").Query("amount"), "1");
    // Index 0 is the request with the fixed draws. The other two were made with no Draw installed,
    // and a reservation and a withdrawal must not share an id.
    EXPECT_NE(server_->Requests("tx")[1].Query("wid"), server_->Requests("tx")[2].Query("wid"));
}

TEST_F(RewardClientsTest, ReferralWithdrawalRequestFields) {
    StorageMgr::RingStorage::day().setInt("VT_DAILY_SHOW_AD_CT", 3);
    // The balance arrives in yuan and is kept twice, as the float 1.5 and as 150 whole fen.
    server_->AnswerJson("iv_tx", Json{{"result", 0}, {"invitBalance", 1.5}});
    vantrel::InviteTxClient invite;
    const auto answer = Run<InviteTXResp>(invite, "st1", "2", 50, "");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->err);
    EXPECT_FLOAT_EQ(answer->inviteBalance, 1.5f);
    EXPECT_EQ(answer->inviteBalanceFen, 150);
    const Request r = server_->LastRequest("iv_tx");
    // A referral withdrawal sends the command tx where the ordinary one sends push; the other
    // shared fields are the same.
    ExpectWithdrawalFields(r, "tx", "0");
    EXPECT_EQ(r.Query("amount"), "0.5");
    EXPECT_FALSE(r.HasQuery("ttoken"));
    EXPECT_EQ(r.Query("wid").size(), 25u);
}

TEST_F(RewardClientsTest, DrawRequestFields) {
    StorageMgr::RingStorage::day().setInt("VT_DAILY_SHOW_AD_CT", 3);
    // AddBalance returns the new balance, so this also shows that the wallet started at zero. The
    // draw then reports it as 12.34.
    ASSERT_EQ(Bag().AddBalance(1234), 1234);
    // In double arithmetic 0.29 times 100 comes out just below 29, so cutting off the fraction
    // would give 28. The expected 29 fen needs rounding.
    server_->AnswerJson("cj", Json{{"result", 0}, {"objId", 4}, {"objCount", 0.29}});
    vantrel::LotteryClient lottery;
    // Kind 0 takes its act_id from dzp_act_id and sends v2 as 0; kind 1 takes it from
    // surprise_act_id and sends v2 as 1.
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        const auto answer = Run<LotteryData>(lottery, kind);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->err);
        EXPECT_EQ(answer->_isV2, kind == 1);
        EXPECT_EQ(answer->objCountFen(), 29);
        const Request r = server_->LastRequest("cj");
        EXPECT_TRUE(r.verifyOk);
        // Draws are signed but carry no `sb`, unlike the withdrawals.
        EXPECT_FALSE(r.hadSb);
        EXPECT_EQ(r.Query("v2"), kind == 1 ? "1" : "0");
        EXPECT_EQ(r.Query("act_id"), kind == 1 ? "mh9" : "dzp7");
        EXPECT_EQ(r.Query("balance"), "12.34");
        EXPECT_EQ(r.Query("ds"), "3");
        EXPECT_EQ(r.Query("VivoId"), "open-42");
    }
}

TEST_F(RewardClientsTest, ReferralQueryFieldsPerCommand) {
    server_->AnswerJson("invit_tx", Json{{"result", 0}});
    vantrel::ApprenticeClient apprentice;
    struct Case {
        const char* cmd;
        const char* queryId;
        const char* pic;
    };
    for (const Case& c :
         {Case{"queryInvitRewards", "", ""}, Case{"setParentInviteCode", "", "ABC123"},
          Case{"queryInvitChildren", "user-9", ""}}) {
        SCOPED_TRACE(c.cmd);
        // The outer optional says whether the callback has run, the inner one whether the query
        // succeeded. With a single optional, a failed query would look like one still waiting.
        std::optional<std::optional<Json>> answer;
        apprentice.exe(c.cmd, c.queryId, c.pic, [&](std::optional<Json> r) { answer = r; });
        ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        EXPECT_TRUE(answer->has_value());
        const Request r = server_->LastRequest("invit_tx");
        EXPECT_TRUE(r.verifyOk);
        EXPECT_FALSE(r.hadSb);
        EXPECT_EQ(r.Query("cmd"), c.cmd);
        EXPECT_EQ(r.Query("count"), "10");
        EXPECT_EQ(r.Query("offset"), "0");
        // Both keys must be sent even when a command leaves them empty, so presence is checked
        // before the values.
        EXPECT_TRUE(r.HasQuery("query_id"));
        EXPECT_TRUE(r.HasQuery("pic"));
        EXPECT_EQ(r.Query("query_id"), c.queryId);
        EXPECT_EQ(r.Query("pic"), c.pic);
    }
}

TEST_F(RewardClientsTest, WithdrawalReplyTable) {
    struct Case {
        const char* name;
        std::optional<std::string> err;
        std::optional<Json> reply;
        std::optional<std::string> expected;  // none: success
    };
    // A result may be a number or numeric text, and any whole number other than 0 becomes the
    // error text itself, so 3 gives "3". A fraction such as 1.5 is not cut down to 1 but counts as
    // an invalid reply. Transport trouble and a reply that never came have texts of their own.
    const std::vector<Case> cases = {
        {"result 0", std::nullopt, Json{{"result", 0}}, std::nullopt},
        {"result text 0", std::nullopt, Json{{"result", "0"}}, std::nullopt},
        {"result 3", std::nullopt, Json{{"result", 3}}, "3"},
        {"result missing", std::nullopt, Json{{"msg", "ok"}}, "无效回应"},
        {"result abc", std::nullopt, Json{{"result", "abc"}}, "无效回应"},
        {"result 1.5", std::nullopt, Json{{"result", 1.5}}, "无效回应"},
        {"transport", "timeout", std::nullopt, "通信错误：timeout"},
        {"no reply", std::nullopt, std::nullopt, "无回应"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both withdrawal clients must agree row by row, so a change to the reading of one has to
        // be made in the other too.
        EXPECT_EQ(vantrel::TxClient::handleResp(c.err, c.reply).err, c.expected);
        EXPECT_EQ(vantrel::InviteTxClient::handleResp(c.err, c.reply).err, c.expected);
    }
    // A successful reply without invitBalance reads as a balance of zero and not as an error.
    EXPECT_FLOAT_EQ(
        vantrel::InviteTxClient::handleResp(std::nullopt, Json{{"result", 0}}).inviteBalance, 0.f);
}

TEST_F(RewardClientsTest, ReservationReplyTable) {
    struct Case {
        const char* name;
        std::optional<std::string> err;
        std::optional<Json> reply;
        std::optional<std::string> expectedErr;
        std::string token;
    };
    // Success needs a usable token: result 0 with ttoken absent or empty becomes an error. The
    // reverse holds as well, since a refusal with code 12 drops the token that came with it. The
    // transport text is passed on bare here, without the prefix the withdrawal clients add.
    const std::vector<Case> cases = {
        {"token", std::nullopt, Json{{"result", "0"}, {"ttoken", "abc"}}, std::nullopt, "abc"},
        {"no token", std::nullopt, Json{{"result", 0}}, "无令牌", ""},
        {"empty token", std::nullopt, Json{{"result", 0}, {"ttoken", ""}}, "无令牌", ""},
        {"refused", std::nullopt, Json{{"result", 12}, {"ttoken", "abc"}}, "12", ""},
        {"result missing", std::nullopt, Json{{"ttoken", "abc"}}, "无效回应", ""},
        {"result abc", std::nullopt, Json{{"result", "abc"}, {"ttoken", "x"}}, "无效回应", ""},
        {"transport", "refused", std::nullopt, "refused", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TXResp resp = vantrel::TxReserveClient::handleResp(c.err, c.reply);
        EXPECT_EQ(resp.err, c.expectedErr);
        EXPECT_EQ(resp.token, c.token);
    }
}

TEST_F(RewardClientsTest, DrawAndQueryReplyTables) {
    struct Case {
        const char* name;
        std::optional<Json> reply;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"result 0", Json{{"result", 0}}, true},
        {"result text 0", Json{{"result", "0"}}, true},
        {"result 1", Json{{"result", 1}}, false},
        {"result abc", Json{{"result", "abc"}}, false},
        {"result missing", Json{{"awards", 2}}, false},
        {"no reply", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two clients show failure differently, the draw through a filled err and the query
        // through an empty optional, so each is turned into a plain yes or no.
        EXPECT_EQ(!vantrel::LotteryClient::handleResp(std::nullopt, c.reply, false).err, c.ok);
        EXPECT_EQ(vantrel::ApprenticeClient::handleResp(std::nullopt, c.reply).has_value(), c.ok);
    }
    // A transport error with no reply at all must also end as a failure in both.
    EXPECT_TRUE(vantrel::LotteryClient::handleResp("down", std::nullopt, true).err);
    EXPECT_FALSE(vantrel::ApprenticeClient::handleResp("down", std::nullopt));
}

TEST_F(RewardClientsTest, DrawAnswerFallbacks) {
    struct Case {
        const char* name;
        Json reply;
        bool isV2;
        std::string actId, awardId, amount;
    };
    // The tx_ members win when they hold something. When they are missing or empty, the act id
    // comes from the config according to _isV2, the award id from awards and the amount from
    // objCount. An award id or amount of "0" counts as not given too: in the last row awards 4 and
    // objCount 1.5 yield "4" and "1.5".
    const std::vector<Case> cases = {
        {"given", Json{{"tx_act_id", "a"}, {"tx_award_id", "5"}, {"tx_amount", "0.3"}}, false, "a",
         "5", "0.3"},
        {"missing, wheel", Json{{"awards", 3}, {"objCount", 0.29}}, false, "dzp7", "3", "0.29"},
        {"empty, box",
         Json{{"tx_act_id", ""},
              {"tx_award_id", ""},
              {"tx_amount", ""},
              {"awards", 1},
              {"objCount", 2}},
         true, "mh9", "1", "2"},
        {"zero", Json{{"tx_award_id", "0"}, {"tx_amount", "0"}, {"awards", 4}, {"objCount", 1.5}},
         false, "dzp7", "4", "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LotteryData data;
        data.data = c.reply;
        data._isV2 = c.isV2;
        EXPECT_EQ(data.tx_act_id(), c.actId);
        EXPECT_EQ(data.tx_award_id(), c.awardId);
        EXPECT_EQ(data.tx_amount(), c.amount);
    }
    // A record that was never filled must be readable: the optional members are empty and the
    // numbers are zero.
    LotteryData empty;
    EXPECT_FALSE(empty.ttoken());
    EXPECT_FALSE(empty.tradeid());
    EXPECT_EQ(empty.objId(), 0);
    EXPECT_EQ(empty.objCount(), 0.f);
}

TEST_F(RewardClientsTest, TheWheelsLocalFallbackIsSlotZero) {
    // The entry with id 0 stands second on purpose, so picking the first entry instead of looking
    // for the id would give kind 10. The texts are converted on the way: kind "4" becomes objId 4
    // and amount "0.5" becomes 50 fen.
    UseConfig(
        Json{{"dzp_act_id", "dzp7"},
             {"dzp_act_awards", Json::array({Json{{"id", 1}, {"kind", "10"}, {"amount", "0"}},
                                             Json{{"id", 0}, {"kind", "4"}, {"amount", "0.5"}}})}});
    LotteryData data;
    data.err = "refused";
    // The fallback must clear the earlier error, or the filled record would still read as a
    // refused draw.
    data.initNormalData();
    EXPECT_FALSE(data.err);
    EXPECT_EQ(data.objId(), 4);
    EXPECT_EQ(data.objCountFen(), 50);
    EXPECT_EQ(data.tx_act_id(), "dzp7");
    EXPECT_EQ(data.tx_award_id(), "0");
    EXPECT_EQ(data.tx_amount(), "0.5");

    // With no awards list in the config there is nothing to fall back on, and the record must keep
    // the data it had.
    UseConfig(Json::object());
    LotteryData untouched;
    untouched.data = Json{{"objId", 6}};
    untouched.initNormalData();
    EXPECT_EQ(untouched.objId(), 6);
}

TEST_F(RewardClientsTest, TwoWithdrawalsInFlightEachGetTheirOwnReply) {
    // The slow first request succeeds, the quick second one is refused.
    server_->http().Get("/tx", [](const httplib::Request& req, httplib::Response& res) {
        const bool first = req.get_param_value("act_id") == "first";
        // The delay lets the second reply overtake the first. A client that kept one callback per
        // object instead of one per request would then hand a reply to the wrong caller.
        if (first) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content(first ? R"({"result":0})" : R"({"result":7})", "application/json");
    });
    vantrel::TxClient tx;
    std::vector<std::string> answers;
    tx.exe("first", "1", 10, "",
           [&](const TXResp& r) { answers.push_back("first:" + r.err.value_or("ok")); });
    tx.exe("second", "1", 10, "",
           [&](const TXResp& r) { answers.push_back("second:" + r.err.value_or("ok")); });
    ASSERT_TRUE(PumpUntil([&] { return answers.size() == 2; }));
    Settle();
    // The order matters as well as the pairing, since it proves that the two requests really
    // overlapped and were not sent one after the other.
    EXPECT_EQ(answers, (std::vector<std::string>{"second:7", "first:ok"}));
}

TEST_F(RewardClientsTest, TwoDrawsInFlightEachGetTheirOwnReply) {
    server_->http().Get("/cj", [](const httplib::Request& req, httplib::Response& res) {
        const bool box = req.get_param_value("v2") == "1";
        if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Neither body says which kind of draw it answers, so _isV2 has to be carried over from
        // the request.
        res.set_content(box ? R"({"result":0,"objId":30})" : R"({"result":0,"objId":12})",
                        "application/json");
    });
    vantrel::LotteryClient lottery;
    std::vector<std::pair<bool, int>> answers;
    lottery.exe(0, [&](const LotteryData& d) { answers.emplace_back(d._isV2, d.objId()); });
    lottery.exe(1, [&](const LotteryData& d) { answers.emplace_back(d._isV2, d.objId()); });
    ASSERT_TRUE(PumpUntil([&] { return answers.size() == 2; }));
    // The box, asked for second, answers first because only the other draw is delayed.
    EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{true, 30}, {false, 12}}));
}

TEST_F(RewardClientsTest, TransportFailuresAnswerOnce) {
    vantrel::TxClient tx;
    // A body that is not JSON is reported like a transport error, with the same prefix, and not as
    // an invalid result.
    server_->AnswerText("tx", "<html>busy</html>");
    auto notJson = Run<TXResp>(tx, "a", "b", 10, "");
    ASSERT_TRUE(notJson);
    ASSERT_TRUE(notJson->err);
    EXPECT_EQ(notJson->err->rfind("通信错误：", 0), 0u);

    server_->AnswerHttpError("tx", 500);
    vantrel::TxReserveClient reserve;
    auto httpError = Run<TXResp>(reserve, "a", "b", 10);
    ASSERT_TRUE(httpError);
    EXPECT_TRUE(httpError->err);
    // A failed reservation must leave no token behind that a caller could go on to spend.
    EXPECT_TRUE(httpError->token.empty());
}

TEST_F(RewardClientsTest, TokensAndSbStayOutOfTheLogs) {
    server_->AnswerJson("tx", Json{{"result", 0}, {"ttoken", "reply-token-777"}});
    vantrel::TxReserveClient reserve;
    const auto reserved = Run<TXResp>(reserve, "a", "b", 10);
    ASSERT_TRUE(reserved);
    EXPECT_EQ(reserved->token, "reply-token-777");
    vantrel::TxClient tx;
    ASSERT_TRUE((Run<TXResp>(tx, "a", "b", 10, "sent-token-555")));
    // The `sb` that was really sent is taken from the request the server received, so the search
    // below looks for the actual value.
    const std::string sb = server_->LastRequest("tx").Header("sb");
    // An empty string is found at the start of any line, so the search below would be meaningless
    // without this check.
    ASSERT_FALSE(sb.empty());
    // Shows that requests were logged at all. With an empty log the loop below would pass without
    // checking anything.
    EXPECT_GT(CountLogged("sb请求："), 0);
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("reply-token-777"), std::string::npos) << line;
        EXPECT_EQ(line.find("sent-token-555"), std::string::npos) << line;
        EXPECT_EQ(line.find(sb), std::string::npos) << line;
    }
}

// The developer panel's always-succeed switch answers success without a request in a
// development build; a release build sends the request whatever the switch says.
TEST_F(RewardClientsTest, ReleaseBuildHasNoAlwaysSucceedWithdrawals) {
    vantrel::RuntimeData::IsOpenFreeModel = true;
    // Code 9 can come only from the server, so it tells a request that was sent from a success
    // made up locally.
    server_->AnswerJson("tx", Json{{"result", 9}});
    server_->AnswerJson("iv_tx", Json{{"result", 9}});
    vantrel::TxClient tx;
    vantrel::InviteTxClient invite;
    const auto withdrawn = Run<TXResp>(tx, "a", "b", 10, "");
    const auto invited = Run<InviteTXResp>(invite, "a", "b", 10, "");
    ASSERT_TRUE(withdrawn);
    ASSERT_TRUE(invited);
#ifdef NDEBUG
    // NDEBUG selects the expectations when the test is compiled, so one build checks only one of
    // the two branches. Covering both takes a build of each kind.
    EXPECT_EQ(withdrawn->err, "9");
    EXPECT_EQ(invited->err, "9");
    EXPECT_EQ(server_->RequestCount("tx"), 1u);
    EXPECT_EQ(server_->RequestCount("iv_tx"), 1u);
#else
    EXPECT_FALSE(withdrawn->err);
    EXPECT_FALSE(invited->err);
    EXPECT_EQ(invited->inviteBalance, 0.f);
    // The error alone would not prove that nothing was sent, so the requests are counted too.
    EXPECT_EQ(server_->RequestCount("tx"), 0u);
    EXPECT_EQ(server_->RequestCount("iv_tx"), 0u);
#endif
    // A reservation asks the server in both.
    vantrel::TxReserveClient reserve;
    // The switch is still on here, and the server's 9 has to come through all the same.
    const auto reserved = Run<TXResp>(reserve, "a", "b", 10);
    ASSERT_TRUE(reserved);
    EXPECT_EQ(reserved->err, "9");
}

TEST_F(RewardClientsTest, ReferralRecordsReadTheirMembers) {
    const Json summary = {{"result", 0},
                          {"invitBalance", 0.29},
                          {"invitRewards", "1.5"},
                          {"fcount", 2},
                          {"pic", "M1"},
                          {"myLogs", Json::array({Json{{"id", "u1"},
                                                       {"time", 1700000000},
                                                       {"type", 1},
                                                       {"amount", 0.3},
                                                       {"fid", "f1"},
                                                       {"FName", "Ann"}},
                                                  "not an entry"})}};
    // Amounts are accepted as numbers or as text, so 0.29 becomes 29 fen and "1.5" becomes 150.
    // The string inside myLogs is skipped without spoiling the entry beside it, and the absent pid
    // and allLogs read as empty.
    const vantrel::ApprenticeData data(summary);
    EXPECT_EQ(data.invitBalanceFen, 29);
    EXPECT_EQ(data.invitRewardsFen, 150);
    EXPECT_EQ(data.fcount, 2);
    EXPECT_EQ(data.pic, "M1");
    EXPECT_EQ(data.pid, "");
    ASSERT_EQ(data.myLogs.size(), 1u);
    EXPECT_EQ(data.myLogs[0].time, 1700000000);
    EXPECT_EQ(data.myLogs[0].amountFen, 30);
    EXPECT_EQ(data.myLogs[0].FName, "Ann");
    EXPECT_TRUE(data.allLogs.empty());

    const vantrel::InvitChildrenData children(
        Json{{"fcount", 1}, {"children", Json::array({Json{{"id", "c1"}, {"fcount", 4}}})}});
    ASSERT_EQ(children.children.size(), 1u);
    // The name fcount occurs at two levels: 4 belongs to the child, while the 1 checked next
    // belongs to the whole answer.
    EXPECT_EQ(children.children[0].fcount, 4);
    EXPECT_EQ(children.fcount(), 1);
    const vantrel::ParentInviteCodeData bound(Json{{"pic", "M1"}, {"pid", "p1"}});
    EXPECT_EQ(bound.pic(), "M1");
    EXPECT_EQ(bound.pid(), "p1");
}

TEST_F(RewardClientsTest, InstalledClientsServeTheSdkRootsEntryPoints) {
    // Fills the table of modules through which the SDK root reaches the clients. The table is
    // shared by the whole process, so it is emptied again at the end.
    vantrel::RewardClients::Install();
    auto& modules = vantrel::VantrelSDK::withdrawModules();
    EXPECT_TRUE(modules.tx && modules.txReserve && modules.inviteTx && modules.lottery &&
                modules.apprentice);
    // Before the start-up a query is refused with no answer, at once.
    vantrel::VantrelSDK::IsInit = false;
    int calls = 0;
    vantrel::VantrelSDK::services().queryInvitChildren("u", [&](std::optional<Json> r) {
        EXPECT_FALSE(r);
        ++calls;
    });
    // Nothing has been pumped yet, so the refusal must have called back from inside the call
    // itself.
    EXPECT_EQ(calls, 1);

    server_->AnswerJson("invit_tx", Json{{"result", 0}, {"children", Json::array()}});
    vantrel::VantrelSDK::IsInit = true;
    std::optional<Json> reply;
    vantrel::VantrelSDK::QueryInvitChildren("u-7", [&](std::optional<Json> r) {
        reply = r;
        ++calls;
    });
    // The counter carries on from the refusal, so 2 means exactly one answer to this query.
    ASSERT_TRUE(PumpUntil([&] { return calls == 2; }));
    EXPECT_TRUE(reply);
    EXPECT_EQ(server_->LastRequest("invit_tx").Query("query_id"), "u-7");
    // Both IsInit and the modules outlive the test, and a later one would otherwise find the SDK
    // started with clients installed.
    vantrel::VantrelSDK::IsInit = false;
    modules = vantrel::WithdrawModules{};
}

}  // namespace
