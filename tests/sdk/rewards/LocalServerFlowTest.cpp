// The SDK's entry points and clients against the local API server: the balance pushed with
// "syn", a reservation and its withdrawal, a replayed token and a withdrawal above the balance
// refused by the server, a drawn cash prize withdrawn with its token, and the referral binding,
// summary and withdrawal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/Constants.h"
#include "sdk/core/SyncMakeUrl.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/rewards/ApprenticeData.h"
#include "sdk/rewards/RedBag.h"
#include "sdk/rewards/ReservedWithdrawal.h"
#include "sdk/rewards/RewardClients.h"
#include "server/LocalApiServer.h"
#include "tests/sdk/core/SdkStateFixture.h"
#include "tests/support/LocalServerHarness.h"

namespace {

using kova_server::LocalApiServer;
using vantrel::InviteTXResp;
using vantrel::LotteryData;
using vantrel::TXResp;
using vantrel::VantrelSDK;
using Json = nlohmann::ordered_json;

// Runs the SDK's singletons against a real HTTP exchange, one server per call of Serve. SetUp
// starts one with the packaged configuration, and a test that needs other settings calls Serve
// again before it does anything else. Answers do not arrive within the call that asks for them, so
// tests wait through Await or StepUntilReal before they look at either side. Checks read both
// ends: what the SDK's callback received and what ServerUser shows the server has stored.
class LocalServerFlowTest : public sdk_test::SdkStateFixture {
  protected:
    // UserInfo is process-wide, so the user left by an earlier test is dropped and a known id is
    // set before Serve lets the SDK talk to a server.
    void SetUp() override {
        SdkStateFixture::SetUp();
        vantrel::UserInfo::_reset();
        vantrel::UserInfo::ins().vivoID = "open-1";
        Serve(Json::object());
    }
    // Everything Serve installs is static and outlives the fixture object. The showUI hook
    // captures `this`, so it has to be replaced here, before the object is gone, and the host is
    // emptied so that no later test calls the address of the ended server.
    void TearDown() override {
        harness_.reset();
        vantrel::Constants::set_MainHost("");
        VantrelSDK::IsInit = false;
        VantrelSDK::withdrawModules() = vantrel::WithdrawModules{};
        VantrelSDK::_setWithdrawGuards({});
        VantrelSDK::SetServices({});
        vantrel::SyncMakeUrl::RedBagBalance = nullptr;
        vantrel::RedBag::_reset();
        vantrel::UIMgr::Install({});
        vantrel::UserInfo::_reset();
        SdkStateFixture::TearDown();
    }

    // A server with the packaged options and `changes` to its configuration, which the SDK
    // takes as its own.
    void Serve(const Json& changes) {
        // The old server goes first: assigning the result of make_unique alone would build the new
        // one while the old was still alive.
        harness_.reset();
        harness_ = std::make_unique<testing_support::LocalServerHarness>(changes);
        ASSERT_TRUE(harness_->Started());
        // Borrowed from harness_, so it has to be taken again on each Serve.
        server_ = &harness_->server();
        // The SDK's configuration has to be in place before RedBag::init below, which reads its
        // bands from it through ConfigText.
        UseConfig(harness_->config());
        vantrel::Constants::set_MainHost(harness_->BaseUrl());

        VantrelSDK::IsInit = true;
        VantrelSDK::SetServices({});
        vantrel::RedBag::_reset();
        vantrel::RedBag::Install();
        vantrel::RedBag::ins().init(ConfigText("RedbagConfig"));
        vantrel::RewardClients::Install();
        vantrel::WithdrawGuards guards;
        // Both guards answer yes inside the call itself, so a withdrawal goes on to its request
        // without any dialog and its outcome depends on the server alone.
        guards.checkPermission = [](std::function<void()> cb) { cb(); };
        guards.auth = [](std::function<void(bool)> cb, int) { cb(true); };
        VantrelSDK::_setWithdrawGuards(std::move(guards));
        // The success panel closes as soon as it opens.
        vantrel::UIMgr::Hooks ui;
        // Applies to whichever panel is asked for, not just the success panel. The name is
        // recorded first, then show and hide are reported in that order, so code that waits for
        // the panel to close carries on at once. Either callback may be empty, hence the checks.
        ui.showUI = [this](std::string_view name, vantrel::UIMgr::PanelCallback,
                           vantrel::UIMgr::Callback onShow, vantrel::UIMgr::Callback onHide) {
            panels_.emplace_back(name);
            if (onShow) onShow();
            if (onHide) onHide();
        };
        vantrel::UIMgr::Install(std::move(ui));
    }

    std::string ConfigText(const char* key) const {
        return VantrelSDK::Config()->getValueByKey<std::string>(key, "");
    }

    std::string UserId() { return vantrel::UserInfo::ins().userID(); }

    // An empty id means the current user. A user the server does not know becomes an empty object,
    // so value(key, fallback) gives the fallback: waiting for "balance" with the fallback -1
    // simply goes on until the push has arrived. With the fallback 0, a missing "withdrawnFen"
    // reads as nothing paid.
    Json ServerUser(const std::string& id = "") {
        return server_->Snapshot(id.empty() ? UserId() : id).value_or(Json::object());
    }

    // Turns a callback call into a blocking one: `start` receives the callback, then frames are
    // stepped until it has run or the limit of 10 is reached. On a timeout the expectation fails
    // and a default Resp is returned. When Resp is itself an optional, the outer optional tells
    // that the callback ran and the inner one holds the answer, so an empty answer also ends the
    // wait.
    template <class Resp, class Start>
    Resp Await(Start start) {
        std::optional<Resp> answer;
        start([&](const Resp& r) { answer = r; });
        EXPECT_TRUE(StepUntilReal([&] { return answer.has_value(); }, 10));
        return answer.value_or(Resp{});
    }

    // Amounts are in fen. Tests pass an empty token when the withdrawal has no reservation or draw
    // behind it.
    TXResp Withdraw(const std::string& act, const std::string& award, int fen,
                    const std::string& token) {
        return Await<TXResp>(
            [&](auto cb) { VantrelSDK::WithTX(act, award, fen, token, std::move(cb)); });
    }

    // Owns the server that server_ points into; the panel names in panels_ are kept in the order
    // of opening, across calls of Serve.
    std::unique_ptr<testing_support::LocalServerHarness> harness_;
    LocalApiServer* server_ = nullptr;
    std::vector<std::string> panels_;
};

TEST_F(LocalServerFlowTest, CreditsAreReportedAndWithdrawalsStayWithinThem) {
    ASSERT_EQ(vantrel::RedBag::ins().AddBalance(50), 50);
    // The server judges withdrawals by its own copy of the balance, so the push must have landed
    // before the first one is sent.
    ASSERT_TRUE(StepUntilReal([&] { return ServerUser().value("balance", -1) == 50; }, 10));

    // One fen above the balance of 50 is refused, and the error text is the server's result
    // number.
    const TXResp above = Withdraw("38", "1", 51, "");
    EXPECT_EQ(above.err, std::to_string(kova_server::Result::kAboveBalance));
    const TXResp paid = Withdraw("38", "1", 30, "");
    EXPECT_FALSE(paid.err);
    EXPECT_EQ(ServerUser().value("withdrawnFen", 0), 30);
    // Two attempts but one panel: the refused one opened none.
    EXPECT_EQ(panels_, (std::vector<std::string>{"TxOKPanel"}));
    // A withdrawal never lowers the balance: the tiers are thresholds.
    EXPECT_EQ(vantrel::RedBag::ins().Balance(), 50);
}

// The token is bound to the reserved amount. The attempt with 50 instead of 100 comes first, which
// also shows that a refused attempt does not use the token up; the matching one then pays, and
// repeating it gives a different error.
TEST_F(LocalServerFlowTest, AReservationsTokenPaysOnce) {
    ASSERT_EQ(vantrel::RedBag::ins().AddBalance(100), 100);
    ASSERT_TRUE(StepUntilReal([&] { return ServerUser().value("balance", -1) == 100; }, 10));
    const TXResp reserved =
        Await<TXResp>([&](auto cb) { VantrelSDK::WithTxReserve("38", "3", 100, std::move(cb)); });
    ASSERT_FALSE(reserved.err);
    ASSERT_EQ(reserved.token.size(), 32u);

    EXPECT_EQ(Withdraw("38", "3", 50, reserved.token).err,
              std::to_string(kova_server::Result::kBadToken));
    EXPECT_FALSE(Withdraw("38", "3", 100, reserved.token).err);
    EXPECT_EQ(Withdraw("38", "3", 100, reserved.token).err,
              std::to_string(kova_server::Result::kTokenUsed));
}

TEST_F(LocalServerFlowTest, ADrawnCashPrizeIsWithdrawnWithItsToken) {
    // A wheel with a single award makes the draw certain: type 6 comes back as objId 6, and its
    // amount of 0.3 yuan is the 30 fen found as withdrawn below.
    Serve(Json{{"dzp_act_awards", Json::array({Json{{"id", 4}, {"type", 6}, {"amount", 0.3}}})}});
    const LotteryData draw = Await<LotteryData>([](auto cb) { VantrelSDK::DzpStart(cb); });
    ASSERT_FALSE(draw.err);
    EXPECT_EQ(draw.objId(), 6);
    // Asserted rather than expected, because the token is dereferenced in the withdrawal.
    ASSERT_TRUE(draw.ttoken());
    // The balance is 0: only the draw's token makes this withdrawal payable.
    const TXResp paid = Await<TXResp>([&](auto cb) {
        VantrelSDK::WithTX(draw.tx_act_id(), draw.tx_award_id(), draw.tx_amount(), *draw.ttoken(),
                           std::move(cb));
    });
    EXPECT_FALSE(paid.err);
    EXPECT_EQ(ServerUser().value("withdrawnFen", 0), 30);

    const LotteryData box = Await<LotteryData>([](auto cb) { VantrelSDK::SurpriseStart(cb); });
    EXPECT_FALSE(box.err);
    EXPECT_TRUE(box._isV2);
}

TEST_F(LocalServerFlowTest, ReferralBindingSummaryAndWithdrawal) {
    // The master never signs in here; its record is written straight into the server, replacing
    // whatever was there, so that the code has an owner to bind to.
    server_->Edit("master-1", [](Json& user) { user = Json{{"ic", "MCODE1"}, {"Name", "Boss"}}; });
    const auto bound = Await<std::optional<Json>>(
        [](auto cb) { VantrelSDK::SetParentInviteCode("MCODE1", std::move(cb)); });
    ASSERT_TRUE(bound);
    const vantrel::ParentInviteCodeData binding(*bound);
    EXPECT_EQ(binding.pid(), "master-1");
    EXPECT_EQ(binding.pic(), "MCODE1");
    // A user can be bound once. The same code again is answered with an empty optional, which
    // Await tells apart from no answer at all.
    const auto twice = Await<std::optional<Json>>(
        [](auto cb) { VantrelSDK::SetParentInviteCode("MCODE1", std::move(cb)); });
    EXPECT_FALSE(twice);

    // This user's own withdrawal credits its master half of it.
    ASSERT_EQ(vantrel::RedBag::ins().AddBalance(60), 60);
    ASSERT_TRUE(StepUntilReal([&] { return ServerUser().value("balance", -1) == 60; }, 10));
    // Withdrawing 60 fen credits the master with 60 / 2 = 30.
    ASSERT_FALSE(Withdraw("38", "1", 60, "").err);
    EXPECT_EQ(ServerUser("master-1").value("invitBalanceFen", 0), 30);

    // Sets this user's own referral balance to 29, so that 30 below is the smallest amount refused
    // and 29 the largest one paid, leaving 0.
    server_->Edit(UserId(), [](Json& user) { user["invitBalanceFen"] = 29; });
    const auto summary =
        Await<std::optional<Json>>([](auto cb) { VantrelSDK::QueryInvitRewards(std::move(cb)); });
    ASSERT_TRUE(summary);
    const vantrel::ApprenticeData data(*summary);
    EXPECT_EQ(data.invitBalanceFen, 29);
    EXPECT_EQ(data.pic, "MCODE1");

    const auto above = Await<InviteTXResp>(
        [](auto cb) { VantrelSDK::InviteTx("st", "1", 30, "", std::move(cb)); });
    EXPECT_EQ(above.err, std::to_string(kova_server::Result::kAboveBalance));
    const auto paid = Await<InviteTXResp>(
        [](auto cb) { VantrelSDK::InviteTx("st", "1", 29, "", std::move(cb)); });
    EXPECT_FALSE(paid.err);
    EXPECT_FLOAT_EQ(paid.inviteBalance, 0.f);

    const auto others = Await<std::optional<Json>>(
        [](auto cb) { VantrelSDK::QueryInvitChildren("master-1", std::move(cb)); });
    EXPECT_FALSE(others);  // not this user's apprentice
}

TEST_F(LocalServerFlowTest, ScriptedFaultsReachTheCallersAsFailures) {
    using Kind = LocalApiServer::Fault::Kind;
    ASSERT_EQ(vantrel::RedBag::ins().AddBalance(100), 100);
    ASSERT_TRUE(StepUntilReal([&] { return ServerUser().value("balance", -1) == 100; }, 10));
    struct Case {
        const char* name;
        LocalApiServer::Fault fault;
        std::string err;
    };
    // The withdrawal of 10 is well within the balance of 100, so each error can come only from the
    // scripted fault. The expected text is compared as a prefix, since the communication error
    // carries further detail after its colon.
    const std::vector<Case> cases = {
        {"refused", {Kind::Result, 12}, "12"},
        {"no result", {Kind::MissingResult}, "无效回应"},
        {"text result", {Kind::TextResult}, "无效回应"},
        {"not JSON", {Kind::NotJson}, "通信错误："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->Script("tx", c.fault);
        const TXResp resp = Withdraw("38", "1", 10, "");
        ASSERT_TRUE(resp.err);
        EXPECT_EQ(resp.err->rfind(c.err, 0), 0u) << *resp.err;
    }
    // None of the four failed attempts was booked as paid.
    EXPECT_EQ(ServerUser().value("withdrawnFen", 0), 0);

    // Two withdrawals in flight, one answered late: each gets its own answer, in either order.
    server_->Script("tx", {Kind::Delay, 0, 0.4});
    std::vector<std::string> answers;
    VantrelSDK::WithTX("38", "1", 10, "", [&](const TXResp& r) {
        answers.push_back("small:" + r.err.value_or("ok"));
    });
    VantrelSDK::WithTX("38", "1", 500, "", [&](const TXResp& r) {
        answers.push_back("above:" + r.err.value_or("ok"));
    });
    ASSERT_TRUE(StepUntilReal([&] { return answers.size() == 2; }, 10));
    // The delayed answer may come second although its request was sent first. Sorting removes the
    // order from the comparison, and the prefixes still prove that each callback got its own
    // result: 10 fits the balance of 100, 500 does not.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"above:3", "small:ok"}));
}

// The reserved withdrawal with a video against the server, one case per outcome; the tier is
// an hourly tier of the served configuration (35/2, 50 fen), which the event pays from its
// own budget, so the balance does not limit it.
TEST_F(LocalServerFlowTest, TheReservedWithdrawalSequenceEndsAsTheServerAnswers) {
    using Outcome = vantrel::ReservedWithdrawal::Outcome;
    using Kind = LocalApiServer::Fault::Kind;
    // The first five fields set the case up, the last three are what must come of it.
    struct Case {
        const char* name;
        int balance;             // pushed before the attempt
        bool refuseReservation;  // the server refuses the reservation (result 3)
        bool watched;            // the video
        bool dailyUsed;          // the day's withdrawals used up after the reservation
        Outcome outcome;
        int videos;
        int withdrawnFen;
    };
    const Case cases[] = {
        {"reservation refused", 100, true, true, false, Outcome::NoToken, 0, 0},
        {"video closed early", 100, false, false, false, Outcome::VideoNotDone, 1, 0},
        {"withdrawal refused", 100, false, true, true, Outcome::Failed, 1, 0},
        {"success", 100, false, true, false, Outcome::Success, 1, 50},
        {"success with no balance", 0, false, true, false, Outcome::Success, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so a scripted fault, a used-up day or a paid amount cannot
        // reach the next one: both success cases expect 50 withdrawn, not 100 for the second.
        Serve(Json::object());
        const std::string user = UserId();
        // Written on the server directly, so there is no push to wait for.
        server_->Edit(user, [&](Json& u) { u["balance"] = c.balance; });
        // The reservation is the first "tx" request of the sequence and takes the fault, so no
        // video is shown and the count stays 0.
        if (c.refuseReservation) server_->Script("tx", {Kind::Result, 3});
        int videos = 0;
        VantrelSDK::Services services;
        // Runs between the reservation and the withdrawal, the one moment at which using up the
        // day lets the reservation pass and the withdrawal fail. The server's own date is used as
        // the key, so the entry is the one it looks up.
        services.showRewardVideo = [&](int, int, std::function<void(bool)> cb) {
            ++videos;
            if (c.dailyUsed)
                server_->Edit(user, [&](Json& u) { u["daily"][server_->Today()]["tx"] = 1000; });
            cb(c.watched);
        };
        VantrelSDK::SetServices(services);
        // Declared outside the wait so that it lives until its outcome has been reported.
        vantrel::ReservedWithdrawal sequence(10007);
        std::optional<Outcome> outcome;
        ASSERT_TRUE(sequence.Start({50, "35", "2"}, [&](Outcome o) { outcome = o; }));
        ASSERT_TRUE(StepUntilReal([&] { return outcome.has_value(); }, 10));
        EXPECT_EQ(*outcome, c.outcome);
        EXPECT_EQ(videos, c.videos);
        EXPECT_EQ(ServerUser().value("withdrawnFen", 0), c.withdrawnFen);
    }
}

}  // namespace
