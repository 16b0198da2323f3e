// The local server's ladder: each tier once and in order, the surprise tier once a day and
// three times in all, the ladder's day count by registration day, the tier's own amount,
// reservations checked as withdrawals, and "step_status" answering what was paid.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "server/LocalApiServer.h"

namespace {

using kova_server::ApiRequest;
using kova_server::LocalApiServer;
using kova_server::TextMap;
namespace Result = kova_server::Result;
using Json = LocalApiServer::Json;

// The tests move the server's clock from this fixed Unix time in steps of 86400 seconds, so a
// change of day needs no waiting.
constexpr std::int64_t kNow = 1700000000;
constexpr const char* kSb = "ladder-sb";

// SetUp gives each test a server whose ladder pays one tier on the registration day and two a day
// after it. A test that needs other counts calls Make again, which replaces that server. Requests
// are signed here and handed straight to Handle, with no socket between.
class LadderRulesTest : public ::testing::Test {
  protected:
    void SetUp() override { Make("1,2"); }

    // The first number of dayCounter holds for the day the user registers, the second for later
    // days: "1,2" pays one tier today and two tomorrow.
    void Make(const std::string& dayCounter) {
        LocalApiServer::Options options;
        options.salt = "salt";
        options.seed = 7;
        options.config = {{"sb", kSb},
                          {"RedBagTakeOutFirstDayCounter", dayCounter},
                          // Surprise tier 0, tiers 1 to 3; tier 2 also a low-eCPM variant.
                          {"RedBagTasksConfig",
                           "0,20,0,0,0,lad,s,,0,0,0,0;1,30,0,0,0,lad,a1,,0,0,0,1;"
                           "2,50,0,0,0,lad,a2,,0,0,0,2;3,100,0,0,0,lad,a3,,0,0,0,3"},
                          {"RedBagTasksConfigLowEcpm", "2,40,0,0,0,low,a2,,0,0,0,2"}};
        server_ = std::make_unique<LocalApiServer>(options);
        std::string why;
        ASSERT_TRUE(server_->Open(why)) << why;
        server_->SetClock(kNow);
        salt_ = options.salt;
        wid_ = 0;
    }

    // Signs the request the way the server checks it. An empty form means a GET, and then the
    // signature is given no form at all rather than an empty one.
    Json Call(const std::string& path, TextMap query, TextMap form = {}) {
        ApiRequest request;
        request.method = form.empty() ? "GET" : "POST";
        request.path = path;
        // Computed before "verify" joins the query, because the signature does not cover itself.
        // The second signature is then built from this value and the same kSb the config holds.
        const std::string verify =
            kova_server::ExpectedVerify(query, form.empty() ? nullptr : &form, salt_);
        query["verify"] = verify;
        request.query = std::move(query);
        request.form = std::move(form);
        request.sbHeader = kova_server::ExpectedSb(verify, std::string(kSb));
        const LocalApiServer::Reply reply = server_->Handle(std::move(request));
        // A withdrawal the rules refuse still answers 200; the refusal is the "result" in the
        // body.
        EXPECT_EQ(reply.status, 200) << path;
        return reply.body;
    }
    void Balance(const std::string& user, int fen) {
        Call("syn", {{"id", user}, {"cmd", "push"}, {"msg_id", std::to_string(++msg_)}},
             {{"balance", std::to_string(fen)}});
    }
    // A withdrawal (pre 0) or reservation (pre 1) of a tier by its act and award.
    int Tx(const std::string& user, const std::string& awards, const std::string& amount,
           const std::string& pre = "0", const std::string& token = "",
           const std::string& act = "lad", std::string* ttoken = nullptr) {
        // Amounts go out as yuan text while the config counts fen: "0.3" matches the 30 of tier 1.
        // The fresh wid keeps a repeated attempt from being refused as a duplicate id, so the
        // ladder's own rule has to answer.
        TextMap q = {{"id", user},      {"amount", amount}, {"wid", "w" + std::to_string(++wid_)},
                     {"pre", pre},      {"cmd", "push"},    {"act_id", act},
                     {"awards", awards}};
        if (!token.empty()) q["ttoken"] = token;
        const Json reply = Call("tx", q);
        if (ttoken) *ttoken = reply.value("ttoken", "");
        return reply.value("result", -1);
    }

    std::unique_ptr<LocalApiServer> server_;
    std::string salt_;
    int wid_ = 0;
    int msg_ = 0;
};

TEST_F(LadderRulesTest, TiersArePaidOnceAndInOrderWithinTheDaysCount) {
    Balance("u1", 1000);
    server_->SetClock(kNow + 3 * 86400);  // not the registration day: two a day
    struct Step {
        const char* name;
        const char* awards;
        const char* amount;
        int result;
    };
    // The rows run in order, each on the state the earlier ones left. The refused attempts use up
    // none of the day's two: tier 2 is still paid after three refusals, and only tier 3 meets the
    // limit.
    const Step steps[] = {
        {"tier 2 before tier 1", "a2", "0.5", Result::kNotAllowed},
        {"tier 1", "a1", "0.3", Result::kOk},
        {"tier 1 again", "a1", "0.3", Result::kNotAllowed},
        {"tier 2 for another amount", "a2", "0.3", Result::kBadAmount},
        {"tier 2", "a2", "0.5", Result::kOk},
        {"tier 3 past the day's two", "a3", "1", Result::kDailyLimit},
    };
    for (const Step& s : steps) EXPECT_EQ(Tx("u1", s.awards, s.amount), s.result) << s.name;
    server_->SetClock(kNow + 4 * 86400);
    EXPECT_EQ(Tx("u1", "a3", "1"), Result::kOk) << "tier 3 the next day";
    // Withdrawals of other features are not the ladder's.
    EXPECT_EQ(Tx("u1", "x", "0.3", "0", "", "38"), Result::kOk);
}

TEST_F(LadderRulesTest, TheRegistrationDayHasItsOwnCount) {
    Balance("u1", 1000);  // the first sync registers the user today
    EXPECT_EQ(Tx("u1", "a1", "0.3"), Result::kOk);
    // Tier 2 is next in order and the amount is right, so the day's count of one is all that can
    // refuse it.
    EXPECT_EQ(Tx("u1", "a2", "0.5"), Result::kDailyLimit);
    server_->SetClock(kNow + 86400);
    EXPECT_EQ(Tx("u1", "a2", "0.5"), Result::kOk);
    EXPECT_EQ(Tx("u1", "a3", "1"), Result::kOk);
}

TEST_F(LadderRulesTest, TheSurpriseTierIsOnceADayAndThreeTimesInAll) {
    // Five tiers a day keep the ladder's day count out of the way, so the refusals below come from
    // the surprise tier's own limits.
    Make("5,5");
    Balance("u1", 1000);
    for (int day = 0; day < 3; ++day) {
        server_->SetClock(kNow + day * 86400);
        EXPECT_EQ(Tx("u1", "s", "0.2"), Result::kOk) << day;
        EXPECT_EQ(Tx("u1", "s", "0.2"), Result::kNotAllowed) << day;
    }
    // A fourth day with no surprise paid yet: the total of three refuses it, not the daily rule.
    server_->SetClock(kNow + 3 * 86400);
    EXPECT_EQ(Tx("u1", "s", "0.2"), Result::kNotAllowed);
    // The surprise tier does not count as an earlier tier.
    EXPECT_EQ(Tx("u1", "a1", "0.3"), Result::kOk);
}

TEST_F(LadderRulesTest, AReservationIsCheckedAndOnlyThePaidWithdrawalCounts) {
    Make("5,5");
    Balance("u1", 1000);
    std::string token;
    EXPECT_EQ(Tx("u1", "a2", "0.5", "1"), Result::kNotAllowed);
    EXPECT_EQ(Tx("u1", "a1", "0.3", "1", "", "lad", &token), Result::kOk);
    ASSERT_FALSE(token.empty());
    // A reservation alone pays nothing: tier 2 is still out of order.
    EXPECT_EQ(Tx("u1", "a2", "0.5"), Result::kNotAllowed);
    // The token is redeemed with the same act, award and amount it was reserved for.
    EXPECT_EQ(Tx("u1", "a1", "0.3", "0", token), Result::kOk);
    EXPECT_EQ(Tx("u1", "a1", "0.3", "1"), Result::kNotAllowed);
    // The low-eCPM table's tier 2 follows the same record.
    EXPECT_EQ(Tx("u1", "a2", "0.4", "0", "", "low"), Result::kOk);
    // Tier 2 was just paid through the "low" act, so the ordinary table's tier 2 counts as taken
    // too.
    EXPECT_EQ(Tx("u1", "a2", "0.5"), Result::kNotAllowed);
}

TEST_F(LadderRulesTest, StepStatusAnswersThePaidTiers) {
    Make("5,5");
    Balance("u1", 1000);
    EXPECT_EQ(Call("step_status", {{"id", "u1"}}), Json({{"result", 0}}));
    ASSERT_EQ(Tx("u1", "s", "0.2"), Result::kOk);
    // Ten seconds apart, the two payments must show different times, which proves each tier keeps
    // its own.
    server_->SetClock(kNow + 10);
    ASSERT_EQ(Tx("u1", "a1", "0.3"), Result::kOk);
    const Json progress = Call("step_status", {}, {{"id", "u1"}, {"step", "1"}, {"VivoId", "v"}});
    EXPECT_EQ(progress["result"], 0);
    EXPECT_EQ(progress["0"], Json({{"c", 1}, {"t", kNow}}));
    EXPECT_EQ(progress["1"], Json({{"c", 1}, {"t", kNow + 10}}));
    // A tier that was not paid is left out of the answer, not listed with a zero count.
    EXPECT_FALSE(progress.contains("2"));
}

}  // namespace
