// The local API server's enforcement: signatures and `sb`, the served configuration, the
// balance claims of "syn", withdrawals (balance, tokens used once, withdrawal ids, the daily
// count), seeded draws, referral binding, income and withdrawal, state kept in its file, and
// serving over HTTP on the loopback address.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/LocalApiServer.h"
#include "server/ServedConfig.h"
#include "tests/support/TestFolder.h"

namespace {

using kova_server::ApiRequest;
using kova_server::LocalApiServer;
using kova_server::TextMap;
namespace Result = kova_server::Result;
using Json = LocalApiServer::Json;

LocalApiServer::Options PackagedOptions() {
    std::string why;
    std::optional<LocalApiServer::Options> options =
        kova_server::PackagedOptions(KOVA_ASSETS_DIR, "", why);
    EXPECT_TRUE(options) << why;
    LocalApiServer::Options o = options.value_or(LocalApiServer::Options{});
    o.seed = 42;
    return o;
}

class LocalApiServerTest : public ::testing::Test {
  protected:
    void SetUp() override { Make(PackagedOptions()); }

    void Make(LocalApiServer::Options options) {
        options_ = options;
        server_ = std::make_unique<LocalApiServer>(std::move(options));
        std::string why;
        ASSERT_TRUE(server_->Open(why)) << why;
        server_->SetClock(1700000000);
    }

    std::optional<std::string> ConfigSb() const {
        auto it = options_.config.find("sb");
        if (it == options_.config.end()) return std::nullopt;
        return it->get<std::string>();
    }

    // A request signed as the SDK signs it; `sb` in the header when asked.
    ApiRequest Signed(const std::string& path, TextMap query, bool withSb = false,
                      TextMap form = {}) const {
        ApiRequest request;
        request.method = form.empty() ? "GET" : "POST";
        request.path = path;
        const std::string verify =
            kova_server::ExpectedVerify(query, form.empty() ? nullptr : &form, options_.salt);
        query["verify"] = verify;
        request.query = std::move(query);
        request.form = std::move(form);
        if (withSb) request.sbHeader = kova_server::ExpectedSb(verify, ConfigSb());
        return request;
    }

    LocalApiServer::Reply Call(ApiRequest request) { return server_->Handle(std::move(request)); }
    // A draw request as the SDK sends it: each with its own message serial.
    TextMap DrawQuery(const std::string& user, bool box) {
        return {{"id", user}, {"v2", box ? "1" : "0"}, {"msg_id", std::to_string(++serial_)}};
    }
    // The reply's result of a signed request.
    int Result(const std::string& path, TextMap query, bool withSb = true, TextMap form = {}) {
        const LocalApiServer::Reply reply = Call(Signed(path, std::move(query), withSb, form));
        EXPECT_EQ(reply.status, 200) << path;
        return reply.body.value("result", -1);
    }

    void PushBalance(const std::string& user, int fen, int msgId = 1) {
        ASSERT_EQ(Result("syn", {{"id", user}, {"cmd", "push"}, {"msg_id", std::to_string(msgId)}},
                         false, {{"balance", std::to_string(fen)}}),
                  0);
    }

    TextMap Withdrawal(const std::string& user, const std::string& amount, const std::string& wid,
                       const std::string& pre = "0", const std::string& token = "") {
        TextMap q = {{"id", user},    {"amount", amount}, {"wid", wid},   {"pre", pre},
                     {"cmd", "push"}, {"act_id", "38"},   {"awards", "1"}};
        if (!token.empty()) q["ttoken"] = token;
        return q;
    }

    LocalApiServer::Options options_;
    std::unique_ptr<LocalApiServer> server_;
    int serial_ = 0;
};

TEST_F(LocalApiServerTest, RefusesBadSignaturesAndAMissingSb) {
    ApiRequest unsigned_;
    unsigned_.method = "GET";
    unsigned_.path = "tx";
    unsigned_.query = Withdrawal("u1", "0.3", "w1");
    EXPECT_EQ(Call(unsigned_).status, 403);

    ApiRequest wrong = Signed("tx", Withdrawal("u1", "0.3", "w1"), true);
    wrong.query["amount"] = "30";  // changed after signing
    EXPECT_EQ(Call(wrong).status, 403);

    EXPECT_EQ(Call(Signed("tx", Withdrawal("u1", "0.3", "w1"), false)).status, 403);
    ApiRequest badSb = Signed("tx", Withdrawal("u1", "0.3", "w1"), true);
    badSb.sbHeader = "0123";
    EXPECT_EQ(Call(badSb).status, 403);
    // A bad sb is refused even where none is needed.
    ApiRequest badSbOnSync = Signed("servertime", {{"id", "u1"}});
    badSbOnSync.sbHeader = "0123";
    EXPECT_EQ(Call(badSbOnSync).status, 403);

    EXPECT_EQ(Call(Signed("tx", Withdrawal("u1", "0.3", "w1"), true)).status, 200);
    ApiRequest risk;
    risk.method = "GET";
    risk.path = "get_risk";
    EXPECT_EQ(Call(risk).status, 200);
    EXPECT_EQ(Call(Signed("no_such_path", {})).status, 404);
}

TEST_F(LocalApiServerTest, ServesASignedConfigurationWithTheCashFeaturesOn) {
    const LocalApiServer::Reply reply = Call(Signed("regist", {{"id", "u1"}}));
    ASSERT_EQ(reply.status, 200);
    const Json& config = reply.body["config"];
    EXPECT_EQ(reply.body["s"], kova_server::SignConfig(config, options_.salt));
    EXPECT_EQ(config["IsOpenRedBag"], 1);
    EXPECT_EQ(config["isScoreModel"], 0);
    EXPECT_FALSE(config["RedbagConfig"].get<std::string>().empty());
    EXPECT_EQ(reply.body["servertime"], 1700000000);
    // Members of the packaged configuration stay.
    EXPECT_EQ(config["AppId"], "kovakova");
    // The level reward takes the wheel up to the first rate and the closed envelope up to the
    // second: each of the three rewards keeps a share.
    const int wheel = config["LevelRewardUseDaZhuanPanRate"];
    const int closed = config["LevelRewardUseCloseRedbagRate"];
    EXPECT_LT(0, wheel);
    EXPECT_LT(wheel, closed);
    EXPECT_LT(closed, 100);
}

TEST_F(LocalApiServerTest, SyncKeepsTheLatestBalanceClaimAndAnswersPulls) {
    PushBalance("u1", 500, 5);
    PushBalance("u1", 300, 4);  // an older push of the same burst arriving late
    EXPECT_EQ(server_->FindUser("u1")->value("balance", -1), 500);
    server_->SetClock(1700000100);
    PushBalance("u1", 120, 1);  // a new run of the game counts its messages from 1 again
    EXPECT_EQ(server_->FindUser("u1")->value("balance", -1), 120);

    ASSERT_EQ(Result("syn", {{"id", "u1"}, {"cmd", "push"}, {"msg_id", "2"}}, false,
                     {{"Lv", "4"}, {"Name", "Ann"}}),
              0);
    const LocalApiServer::Reply pull = Call(Signed("syn", {{"id", "u1"}, {"cmd", "pull"}}));
    EXPECT_EQ(pull.body["result"], 0);
    EXPECT_EQ(pull.body["Name"], "Ann");
    EXPECT_EQ(pull.body["Lv"], 3);  // pushes carry the next level, pulls the highest won
    EXPECT_EQ(pull.body["ic"].get<std::string>().size(), 6u);
    EXPECT_EQ(Result("syn", {{"id", "u1"}, {"cmd", "push"}}, false, {{"balance", "-5"}}),
              Result::kBadAmount);
}

TEST_F(LocalApiServerTest, WithdrawalsAreLimitedByTheBalanceTheIdsAndTheDay) {
    PushBalance("u1", 110);
    EXPECT_EQ(Result("tx", Withdrawal("u1", "1.11", "w1")), Result::kAboveBalance);
    EXPECT_EQ(Result("tx", Withdrawal("u1", "1", "w2")), 0);
    EXPECT_EQ(Result("tx", Withdrawal("u1", "0.3", "w2")), Result::kDuplicateWid);
    for (const char* bad : {"0", "-1", "abc", "0.001", "", "1e2"})
        EXPECT_EQ(Result("tx", Withdrawal("u1", bad, std::string("w-") + bad)), Result::kBadAmount)
            << bad;
    EXPECT_EQ(Result("tx", {{"id", "u1"}, {"amount", "0.3"}, {"pre", "0"}}), Result::kBadRequest);

    // The daily count; the next day starts again.
    for (int i = 1; i < options_.dailyWithdrawals; ++i)
        ASSERT_EQ(Result("tx", Withdrawal("u1", "0.01", "d" + std::to_string(i))), 0) << i;
    EXPECT_EQ(Result("tx", Withdrawal("u1", "0.01", "over")), Result::kDailyLimit);
    server_->SetClock(1700000000 + 86400);
    EXPECT_EQ(Result("tx", Withdrawal("u1", "0.01", "next-day")), 0);
    EXPECT_EQ(server_->FindUser("u1")->value("withdrawnFen", 0), 100 + 9 + 1);
    // What was paid is gone from what may be paid, whatever the client still claims.
    EXPECT_EQ(Result("tx", Withdrawal("u1", "0.01", "spent")), Result::kAboveBalance);
}

TEST_F(LocalApiServerTest, ReservationTokensAreUsedOnceForTheirAmount) {
    PushBalance("u1", 300);
    const LocalApiServer::Reply reserved =
        Call(Signed("tx", Withdrawal("u1", "0.3", "r1", "1"), true));
    ASSERT_EQ(reserved.body["result"], 0);
    const std::string token = reserved.body["ttoken"];
    ASSERT_EQ(token.size(), 32u);
    EXPECT_EQ(Result("tx", Withdrawal("u1", "0.5", "w1", "0", token)), Result::kBadToken);
    EXPECT_EQ(Result("tx", Withdrawal("u1", "0.3", "w2", "0", "forged")), Result::kBadToken);
    EXPECT_EQ(Result("tx", Withdrawal("u2", "0.3", "w3", "0", token)), Result::kBadToken);
    EXPECT_EQ(Result("tx", Withdrawal("u1", "0.3", "w4", "0", token)), 0);
    EXPECT_EQ(Result("tx", Withdrawal("u1", "0.3", "w5", "0", token)), Result::kTokenUsed);
    EXPECT_EQ(Result("tx", Withdrawal("u1", "5", "r2", "1")), Result::kAboveBalance);
}

TEST_F(LocalApiServerTest, DrawsAreSeededLimitedAndPayCashOnlyThroughTheirToken) {
    auto draws = [&](std::uint64_t seed) {
        LocalApiServer::Options o = PackagedOptions();
        o.seed = seed;
        Make(o);
        std::vector<std::string> prizes;
        for (int i = 0; i < 6; ++i) {
            const LocalApiServer::Reply r = Call(Signed("cj", DrawQuery("u1", i % 2 == 1)));
            prizes.push_back(r.body.dump());
        }
        return prizes;
    };
    EXPECT_EQ(draws(7), draws(7));

    // Every won box draw is a red-envelope amount, the prize the box pays out.
    Make(PackagedOptions());
    int won = 0;
    for (int i = 0; i < 5; ++i) {
        const Json box = Call(Signed("cj", DrawQuery("box-user", true))).body;
        ASSERT_EQ(box["result"], 0);
        if (box["awards"] == 0) continue;
        ++won;
        EXPECT_EQ(box["objId"], 4);
        EXPECT_GT(box["objCount"].get<double>(), 0);
    }
    EXPECT_GT(won, 0);

    // A wheel of one cash slot: its token pays exactly its amount, once.
    LocalApiServer::Options o = PackagedOptions();
    o.config["dzp_act_awards"] = Json::array({Json{{"id", 4}, {"type", 6}, {"amount", 0.3}}});
    Make(o);
    const Json cash = Call(Signed("cj", DrawQuery("u1", false))).body;
    ASSERT_EQ(cash["result"], 0);
    EXPECT_EQ(cash["act_id"], "33");
    EXPECT_EQ(cash["objId"], 6);
    EXPECT_EQ(cash["awards"], 4);
    EXPECT_EQ(cash["tx_award_id"], "4");
    const std::string amount = cash["tx_amount"];
    const std::string token = cash["ttoken"];
    EXPECT_EQ(amount, "0.3");
    EXPECT_EQ(Result("tx", Withdrawal("u1", "0.5", "c0", "0", token)), Result::kBadToken);
    EXPECT_EQ(Result("tx", Withdrawal("u1", amount, "c1", "0", token)), 0);
    EXPECT_EQ(Result("tx", Withdrawal("u1", amount, "c2", "0", token)), Result::kTokenUsed);
    // The wheel spins its daily count from its icon and again from the level rewards, and
    // drops draws whose video was closed early: twice those spins may be drawn.
    for (int wheel = 1; wheel < 2 * 2 * 10; ++wheel)
        ASSERT_EQ(Result("cj", DrawQuery("u1", false), false), 0) << wheel;
    EXPECT_EQ(Result("cj", DrawQuery("u1", false), false), Result::kDailyLimit);
    EXPECT_EQ(Result("cj", DrawQuery("u1", true), false), 0);
}

TEST_F(LocalApiServerTest, ReferralBindingIncomeAndWithdrawal) {
    auto code = [&](const std::string& user) {
        return Call(Signed("syn", {{"id", user}, {"cmd", "pull"}})).body["ic"].get<std::string>();
    };
    auto bind = [&](const std::string& user, const std::string& pic) {
        return Result("invit_tx", {{"id", user}, {"cmd", "setParentInviteCode"}, {"pic", pic}},
                      false);
    };
    const std::string master = code("m"), apprentice = code("a"), grand = code("g");
    EXPECT_EQ(bind("m", master), Result::kNotAllowed);  // itself
    EXPECT_EQ(bind("a", "NOSUCH"), Result::kBadRequest);
    EXPECT_EQ(bind("a", master), 0);
    EXPECT_EQ(bind("a", grand), Result::kNotAllowed);  // bound once
    EXPECT_EQ(bind("g", apprentice), 0);
    EXPECT_EQ(bind("m", grand), Result::kNotAllowed);  // a loop

    // Only the user's own list and its apprentices' lists are shown.
    auto children = [&](const std::string& user, const std::string& of) {
        return Call(Signed("invit_tx",
                           {{"id", user}, {"cmd", "queryInvitChildren"}, {"query_id", of}}))
            .body;
    };
    EXPECT_EQ(children("m", "m")["children"][0]["id"], "a");
    EXPECT_EQ(children("m", "a")["children"][0]["id"], "g");
    EXPECT_EQ(children("g", "m")["result"], Result::kNotAllowed);

    // The grand-apprentice withdraws 1.16 yuan: its master earns half, the master a quarter.
    PushBalance("g", 116);
    ASSERT_EQ(Result("tx", Withdrawal("g", "1.16", "gw")), 0);
    const Json summary = Call(Signed("invit_tx", {{"id", "m"}, {"cmd", "queryInvitRewards"}})).body;
    EXPECT_DOUBLE_EQ(summary["invitBalance"].get<double>(), 0.29);
    EXPECT_EQ(summary["fcount"], 1);
    ASSERT_EQ(summary["myLogs"].size(), 1u);
    EXPECT_EQ(summary["myLogs"][0]["type"], 2);
    EXPECT_EQ(summary["myLogs"][0]["fid"], "g");
    const Json mid = Call(Signed("invit_tx", {{"id", "a"}, {"cmd", "queryInvitRewards"}})).body;
    EXPECT_DOUBLE_EQ(mid["invitBalance"].get<double>(), 0.58);
    EXPECT_EQ(mid["pic"], master);
    EXPECT_EQ(mid["pid"], "m");
    EXPECT_EQ(Result("invit_tx", {{"id", "a"}, {"cmd", "nope"}}, false), Result::kUnknownCommand);

    // The referral withdrawal pays at most the referral balance.
    EXPECT_EQ(Result("iv_tx", Withdrawal("m", "0.3", "i1")), Result::kAboveBalance);
    const LocalApiServer::Reply paid = Call(Signed("iv_tx", Withdrawal("m", "0.29", "i2"), true));
    EXPECT_EQ(paid.body["result"], 0);
    EXPECT_DOUBLE_EQ(paid.body["invitBalance"].get<double>(), 0);
    EXPECT_EQ(Call(Signed("iv_tx", Withdrawal("m", "0.29", "i3"), false)).status, 403);
}

TEST_F(LocalApiServerTest, StateSurvivesARestartFromItsFile) {
    engine_test::TestFolder folder;
    LocalApiServer::Options o = PackagedOptions();
    o.dataFile = folder / "state.db";
    Make(o);
    PushBalance("u1", 300);
    const std::string token = Call(Signed("tx", Withdrawal("u1", "0.3", "r1", "1"), true))
                                  .body["ttoken"]
                                  .get<std::string>();
    ASSERT_EQ(Result("tx", Withdrawal("u1", "0.3", "w1", "0", token)), 0);

    Make(o);  // a new server on the same file
    EXPECT_EQ(server_->FindUser("u1")->value("balance", -1), 300);
    EXPECT_EQ(Result("tx", Withdrawal("u1", "0.3", "w2", "0", token)), Result::kTokenUsed);
    EXPECT_EQ(Result("tx", Withdrawal("u1", "0.3", "w1")), Result::kDuplicateWid);
}

TEST_F(LocalApiServerTest, ServesOverHttpOnTheLoopbackAddress) {
    ASSERT_TRUE(server_->Start(0));
    ASSERT_GT(server_->Port(), 0);
    EXPECT_EQ(server_->BaseUrl(), "http://127.0.0.1:" + std::to_string(server_->Port()));
    httplib::Client client("127.0.0.1", server_->Port());
    auto risk = client.Get("/get_risk");
    ASSERT_TRUE(risk);
    EXPECT_EQ(risk->status, 200);
    EXPECT_EQ(Json::parse(risk->body)["riskLevel"], 1);
    auto refused = client.Get("/tx?id=u1&amount=1");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    // The configuration names this server once it serves.
    const LocalApiServer::Reply regist = Call(Signed("regist", {{"id", "u1"}}));
    EXPECT_EQ(regist.body["config"]["ServerAddr"], server_->BaseUrl());
    // A hanging answer is released when the server stops.
    server_->Script("get_risk", {LocalApiServer::Fault::Kind::Hang});
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        server_->Stop();
    });
    auto hung = client.Get("/get_risk");
    stopper.join();
    EXPECT_TRUE(!hung || hung->status == 503);
    EXPECT_FALSE(client.Get("/get_risk"));
}

TEST_F(LocalApiServerTest, ScriptedFaultsLastTheirCount) {
    ASSERT_TRUE(server_->Start(0));
    httplib::Client client("127.0.0.1", server_->Port());
    server_->Script("get_risk", {LocalApiServer::Fault::Kind::Result, 7, 0, 2});
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Json::parse(client.Get("/get_risk")->body)["result"], 7);
    EXPECT_EQ(Json::parse(client.Get("/get_risk")->body)["result"], 0);
    server_->Script("get_risk", {LocalApiServer::Fault::Kind::NotJson});
    EXPECT_FALSE(Json::accept(client.Get("/get_risk")->body));
    server_->Script("get_risk", {LocalApiServer::Fault::Kind::MissingResult});
    EXPECT_FALSE(Json::parse(client.Get("/get_risk")->body).contains("result"));
}

}  // namespace
