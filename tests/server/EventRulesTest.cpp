// The cash events' limits on the withdrawal path: a tier's own amount only, the daily counts of
// the hourly and target-amount events, the target-amount event's balance, a sign-in day paid
// once, and other withdrawals left to the plain rules.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "server/LocalApiServer.h"
#include "server/ServedConfig.h"

namespace {

using kova_server::ApiRequest;
using kova_server::LocalApiServer;
using kova_server::TextMap;
namespace Result = kova_server::Result;
using Json = LocalApiServer::Json;

// Each test gets its own server, built from the packaged options with small event tiers put over
// them, a fixed clock and one player, u1, holding 20000 fen. Requests are signed as a client would
// sign them and handed straight to Handle, without a network.
class EventRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        std::optional<LocalApiServer::Options> options =
            kova_server::PackagedOptions(KOVA_ASSETS_DIR, "", why);
        ASSERT_TRUE(options) << why;
        options->seed = 7;
        // Tier amounts are in fen while requests name yuan: the 100 here is asked for as "1", the
        // hourly 30 as "0.3" and the target event's 200 as "2".
        options->config["wdb_content"] = "0,100,cqg-a,cqg-r,30,10";
        options->config["hourly_content"] = "0,1,30,h-a,h-r";
        options->config["hourly_dailycount_limit"] = 1;
        options->config["guog_content"] = "0,10,200,g-a,g-r";
        options->config["guog_kill_count_limit"] = 2;
        options->config["RedbagConfig"] = "10000;0;10;9900;172800;0,30,30";
        options->config["DailyTasksConfig"] = "1,30,s-a,s-r;10,100,s-a,s-r10";
        // Copied before the options are moved into the server, because Signed still needs the salt
        // and the sb value.
        options_ = *options;
        server_ = std::make_unique<LocalApiServer>(std::move(*options));
        ASSERT_TRUE(server_->Open(why)) << why;
        server_->SetClock(1700000000);
        Push(20000);
    }

    ApiRequest Signed(const std::string& path, TextMap query, bool withSb, TextMap form = {}) {
        ApiRequest request;
        request.method = form.empty() ? "GET" : "POST";
        request.path = path;
        // The signature covers the query as it is before verify is added to it. An empty form is
        // passed as null, in step with the GET chosen above.
        const std::string verify =
            kova_server::ExpectedVerify(query, form.empty() ? nullptr : &form, options_.salt);
        query["verify"] = verify;
        request.query = std::move(query);
        request.form = std::move(form);
        auto sb = options_.config.find("sb");
        // The header is derived from verify, so it has to come after it. If the config has no sb,
        // it is computed without one.
        if (withSb)
            request.sbHeader = kova_server::ExpectedSb(
                verify, sb == options_.config.end()
                            ? std::nullopt
                            : std::optional<std::string>(sb->get<std::string>()));
        return request;
    }
    // An answer without a result reads as -1. The method shares its name with the Result
    // namespace, but Result::kOk still finds the namespace, because a name before :: is never
    // looked up as a function.
    int Result(const std::string& path, TextMap query, bool withSb, TextMap form = {}) {
        return server_->Handle(Signed(path, std::move(query), withSb, std::move(form)))
            .body.value("result", -1);
    }
    // Sets the balance rather than adding to it: Push(9999) after the 20000 of SetUp leaves the
    // player below the target. Each push takes a new msg_id.
    void Push(int fen) {
        ASSERT_EQ(Result("syn", {{"id", "u1"}, {"cmd", "push"}, {"msg_id", std::to_string(++msg_)}},
                         false, {{"balance", std::to_string(fen)}}),
                  0);
    }
    // A reservation then its withdrawal; the first refusal's code, 0 when paid.
    int ReserveAndWithdraw(const std::string& act, const std::string& reward,
                           const std::string& yuan) {
        // The first step only reserves (pre 1) and yields the token that the second step (pre 0)
        // must bring. Both steps take a new wid, so neither can be mistaken for a repeat of the
        // other.
        const LocalApiServer::Reply reserved =
            server_->Handle(Signed("tx",
                                   {{"id", "u1"},
                                    {"act_id", act},
                                    {"awards", reward},
                                    {"amount", yuan},
                                    {"pre", "1"},
                                    {"wid", "w" + std::to_string(++wid_)}},
                                   true));
        const int code = reserved.body.value("result", -1);
        // A refused reservation ends here, so callers can't tell from the code alone which of the
        // two steps refused.
        if (code != 0) return code;
        return Result("tx",
                      {{"id", "u1"},
                       {"act_id", act},
                       {"awards", reward},
                       {"amount", yuan},
                       {"pre", "0"},
                       {"ttoken", reserved.body.value("ttoken", "")},
                       {"wid", "w" + std::to_string(++wid_)}},
                      true);
    }

    LocalApiServer::Options options_;
    std::unique_ptr<LocalApiServer> server_;
    int msg_ = 0;
    int wid_ = 0;
};

TEST_F(EventRulesTest, EachEventKeepsItsTiersAmountAndCounts) {
    struct Step {
        const char* name;
        const char* act;
        const char* reward;
        const char* yuan;
        int result;
    };
    // The rows share one server and build on each other, so their order matters: each limit is
    // reached by the rows before it. All the paid rows together come to 6.8 yuan of the 200 held,
    // so no refusal here is due to the balance.
    const Step steps[] = {
        {"piggy bank tier", "cqg-a", "cqg-r", "1", Result::kOk},
        {"piggy bank, another amount", "cqg-a", "cqg-r", "2", Result::kBadAmount},
        {"hourly tier", "h-a", "h-r", "0.3", Result::kOk},
        {"hourly, second today", "h-a", "h-r", "0.3", Result::kDailyLimit},
        {"target tier", "g-a", "g-r", "2", Result::kOk},
        {"target tier again", "g-a", "g-r", "2", Result::kOk},
        {"target, third today", "g-a", "g-r", "2", Result::kDailyLimit},
        {"sign-in day 10", "s-a", "s-r10", "1", Result::kOk},
        {"sign-in day 10 again", "s-a", "s-r10", "1", Result::kNotAllowed},
        {"not an event", "ladder", "x", "0.5", Result::kOk},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(ReserveAndWithdraw(s.act, s.reward, s.yuan), s.result);
    }
    // A new day gives the daily counts back, never a paid sign-in day.
    server_->SetClock(1700000000 + 86400);
    // A full day later the hourly count starts again, while the sign-in day is remembered beyond
    // its date.
    EXPECT_EQ(ReserveAndWithdraw("h-a", "h-r", "0.3"), Result::kOk);
    EXPECT_EQ(ReserveAndWithdraw("s-a", "s-r10", "1"), Result::kNotAllowed);
}

TEST_F(EventRulesTest, TheTargetEventNeedsTheBalanceAtTheTarget) {
    // One fen below the target. The balance would cover the 2 yuan many times over, so it is the
    // event's own condition that refuses.
    Push(9999);
    EXPECT_EQ(ReserveAndWithdraw("g-a", "g-r", "2"), Result::kNotAllowed);
    Push(10000);
    EXPECT_EQ(ReserveAndWithdraw("g-a", "g-r", "2"), Result::kOk);
}

}  // namespace

TEST_F(EventRulesTest, TheHourlyEventAndSignInDaysPayOutsideTheBalance) {
    // A new player: 0.88 yuan earned, 0.3 of it withdrawn from the balance.
    Push(88);
    // Leaves 88 - 30 = 58 fen of the balance.
    ASSERT_EQ(ReserveAndWithdraw("other", "1", "0.3"), Result::kOk);
    // The hourly tier and a sign-in day are paid although the balance left is below them.
    Push(0);
    EXPECT_EQ(ReserveAndWithdraw("h-a", "h-r", "0.3"), Result::kOk);
    // Day 1 goes straight to the withdrawal with no reservation and no token, so the helper, which
    // always reserves, can't be used.
    EXPECT_EQ(Result("tx",
                     {{"id", "u1"},
                      {"act_id", "s-a"},
                      {"awards", "s-r"},
                      {"amount", "0.3"},
                      {"pre", "0"},
                      {"wid", "sign-1"}},
                     true),
              Result::kOk);
    // They took nothing from the balance: what is left of it is still paid, and no more.
    Push(88);
    // The server sets what was withdrawn against the pushed balance: 88 - 30 = 58, so 0.59 is too
    // much and 0.58 is just paid. Had either event payment of 30 been charged too, at most 28
    // would be left and the 0.58 refused.
    EXPECT_EQ(ReserveAndWithdraw("other", "2", "0.59"), Result::kAboveBalance);
    EXPECT_EQ(ReserveAndWithdraw("other", "2", "0.58"), Result::kOk);
}

TEST_F(EventRulesTest, AnEventsReservationPaysOnlyThatEvent) {
    // With nothing in the balance, a payment can only rest on the event's reservation.
    Push(0);
    const LocalApiServer::Reply reserved = server_->Handle(Signed("tx",
                                                                  {{"id", "u1"},
                                                                   {"act_id", "h-a"},
                                                                   {"awards", "h-r"},
                                                                   {"amount", "0.3"},
                                                                   {"pre", "1"},
                                                                   {"wid", "r1"}},
                                                                  true));
    ASSERT_EQ(reserved.body.value("result", -1), Result::kOk);
    const std::string token = reserved.body.value("ttoken", "");
    // Both attempts bring the same token under different wids. The refused one must not use it up,
    // or the event's own withdrawal after it would fail.
    auto withdraw = [&](const std::string& act, const std::string& reward, const std::string& wid) {
        return Result("tx",
                      {{"id", "u1"},
                       {"act_id", act},
                       {"awards", reward},
                       {"amount", "0.3"},
                       {"pre", "0"},
                       {"ttoken", token},
                       {"wid", wid}},
                      true);
    };
    // Not a withdrawal of the balance with no balance to pay it...
    EXPECT_EQ(withdraw("other", "1", "w1"), Result::kBadToken);
    // ...but the event's own.
    EXPECT_EQ(withdraw("h-a", "h-r", "w2"), Result::kOk);
}
