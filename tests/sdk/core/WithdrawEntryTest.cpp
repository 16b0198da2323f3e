// The withdrawal, reservation, referral-withdrawal, draw and identity-check entry points of the
// SDK root with fake clients and fake permission and login steps: the order of the checks, cash
// off, the success panel, one answer per request, and the yuan text.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <locale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Storage.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/WithdrawModules.h"
#include "tests/sdk/core/SdkStateFixture.h"

namespace {

using vantrel::InviteTXResp;
using vantrel::LotteryData;
using vantrel::TXResp;
using vantrel::VantrelSDK;
using vantrel::VerifiedData;
using Json = nlohmann::ordered_json;
using StorageMgr::Storage;

// One request as a client received it.
struct Sent {
    // An amount of -1 stands for a request that was never filled in; 0 is a real value, sent when
    // cash is off.
    std::string actId;
    std::string rewardId;
    int amount = -1;
    std::string token;
};

// Keeps a request together with its completion, so a test can answer requests late, twice or in
// another order.
template <class Resp>
struct Pending {
    Sent sent;
    std::function<void(const Resp&)> onComplete;
};

struct FakeTx : vantrel::TxModule {
    // Points to a list owned by the fixture, so the recorded requests outlive the fake when the
    // modules are cleared.
    std::vector<Pending<TXResp>>* log;
    explicit FakeTx(std::vector<Pending<TXResp>>* l) : log(l) {}
    void exe(std::string_view a, std::string_view r, int amount, std::string_view t,
             vantrel::TXRespCallback cb) override {
        log->push_back({{std::string(a), std::string(r), amount, std::string(t)}, std::move(cb)});
    }
};

struct FakeReserve : vantrel::TxModuleReserve {
    std::vector<Pending<TXResp>>* log;
    explicit FakeReserve(std::vector<Pending<TXResp>>* l) : log(l) {}
    void exe(std::string_view a, std::string_view r, int amount,
             vantrel::TXRespCallback cb) override {
        // A reservation has no token parameter; the empty text only fills the member of the shared
        // record.
        log->push_back({{std::string(a), std::string(r), amount, ""}, std::move(cb)});
    }
};

struct FakeInvite : vantrel::InviteTxModule {
    std::vector<Pending<InviteTXResp>>* log;
    explicit FakeInvite(std::vector<Pending<InviteTXResp>>* l) : log(l) {}
    void exe(std::string_view a, std::string_view r, int amount, std::string_view t,
             vantrel::InviteTXRespCallback cb) override {
        log->push_back({{std::string(a), std::string(r), amount, std::string(t)}, std::move(cb)});
    }
};

struct FakeLottery : vantrel::Lottery {
    // Unlike the withdrawal fakes, this one holds its records itself, so they are gone once the
    // module is destroyed.
    std::vector<int> kinds;
    std::vector<vantrel::LotteryCallback> pending;
    void exe(int kind, vantrel::LotteryCallback cb) override {
        kinds.push_back(kind);
        pending.push_back(std::move(cb));
    }
};

struct FakeVerified : vantrel::Verified {
    std::vector<std::pair<std::string, std::string>> checks;
    std::vector<vantrel::VerifiedCallback> pending;
    void exe(std::string_view cardNo, std::string_view realName,
             vantrel::VerifiedCallback cb) override {
        checks.emplace_back(cardNo, realName);
        pending.push_back(std::move(cb));
    }
};

struct FakePanel : vantrel::UIPanelAccess {
    int amount = -1;
    void setAmount(int a, bool) override { amount = a; }
};

// The panel object lives only during the showUI call, so its amount is copied here together with
// the close callback.
struct OpenedPanel {
    std::string name;
    int amount = -1;
    vantrel::UIMgr::Callback onHide;
};

// An err of nullopt is what marks an answer as a success; Err fills it and leaves the token empty.
TXResp Ok(std::string token = "") {
    return TXResp{std::nullopt, std::move(token)};
}
TXResp Err(std::string err) {
    return TXResp{std::move(err), ""};
}

// Puts fakes in place of the clients, the permission step, the login step and the UI. None of them
// goes on by itself: each queues its callback and the test releases it with AllowPermission,
// AnswerLogin, onComplete or onHide, so the state between two steps can be checked.
class WithdrawEntryTest : public sdk_test::SdkStateFixture {
  protected:
    void SetUp() override {
        SdkStateFixture::SetUp();
        vantrel::UserInfo::_reset();
        // Set directly, without a real start, because the entry points refuse requests while it is
        // false.
        VantrelSDK::IsInit = true;
        auto& m = VantrelSDK::withdrawModules();
        auto tx = std::make_unique<FakeTx>(&tx_);
        auto reserve = std::make_unique<FakeReserve>(&reserve_);
        auto invite = std::make_unique<FakeInvite>(&invite_);
        auto lottery = std::make_unique<FakeLottery>();
        auto verified = std::make_unique<FakeVerified>();
        // Taken before the move, since ownership goes to the modules. Both pointers dangle once
        // withdrawModules is cleared.
        lottery_ = lottery.get();
        verified_ = verified.get();
        m.tx = std::move(tx);
        m.txReserve = std::move(reserve);
        m.inviteTx = std::move(invite);
        m.lottery = std::move(lottery);
        m.verified = std::move(verified);

        vantrel::WithdrawGuards guards;
        guards.checkPermission = [this](std::function<void()> cb) {
            ++permissionAsks_;
            // Queued rather than called, so the test can check that nothing has been sent before
            // permission is given.
            permission_.push_back(std::move(cb));
        };
        guards.auth = [this](std::function<void(bool)> cb, int amount) {
            authAmounts_.push_back(amount);
            auth_.push_back(std::move(cb));
        };
        VantrelSDK::_setWithdrawGuards(std::move(guards));

        vantrel::UIMgr::Hooks ui;
        ui.showUI = [this](std::string_view name, vantrel::UIMgr::PanelCallback init,
                           vantrel::UIMgr::Callback onShow, vantrel::UIMgr::Callback onHide) {
            FakePanel panel;
            if (init) init(panel);
            if (onShow) onShow();
            // The close callback is kept and not run; until a test calls it the panel counts as
            // open.
            panels_.push_back({std::string(name), panel.amount, std::move(onHide)});
        };
        vantrel::UIMgr::Install(std::move(ui));
        vantrel::EventMgr::ins().register_(
            vantrel::EVENT_KEY::TX_SUC, vantrel::EventHandler([this](const vantrel::EventParam* p) {
                // Notes what is already done at the moment of the event, since the final values
                // alone could not show the order.
                ++txSuc_;
                txSucHadParam_ = p != nullptr;
                // Counted before the event, and both before the panel can close.
                counterAtEvent_ = Storage::getInt(vantrel::LOCALKEY::TX_SUC_CT, 0);
                answersAtEvent_ = static_cast<int>(answers_.size());
            }));
        // Tests start with cash on and a user logged in, so each one changes only the condition it
        // is about.
        CashOn(true);
        LogIn(true);
    }
    void TearDown() override {
        // Destroys the fakes and, on the next line, the steps that capture this fixture, before
        // its members go away.
        VantrelSDK::withdrawModules() = {};
        VantrelSDK::_setWithdrawGuards({});
        VantrelSDK::IsInit = false;
        vantrel::UIMgr::Install({});
        vantrel::UserInfo::_reset();
        SdkStateFixture::TearDown();
    }

    void CashOn(bool on) { UseConfig({{"IsOpenRedBag", on ? 1 : 0}}); }
    // The login state is just whether vivoID is filled.
    static void LogIn(bool in) { vantrel::UserInfo::ins().vivoID = in ? "open-1" : ""; }

    void AllowPermission() {
        ASSERT_FALSE(permission_.empty());
        // Moved out and erased before it is called, because the callback may queue another step
        // and change the vector while it runs.
        auto cb = std::move(permission_.front());
        permission_.erase(permission_.begin());
        cb();
    }
    // Answers the oldest waiting login. Passing false is a login that failed or was given up.
    void AnswerLogin(bool success) {
        ASSERT_FALSE(auth_.empty());
        auto cb = std::move(auth_.front());
        auth_.erase(auth_.begin());
        cb(success);
    }

    vantrel::TXRespCallback Record() {
        return [this](const TXResp& r) { answers_.push_back(r); };
    }
    vantrel::InviteTXRespCallback RecordInvite() {
        return [this](const InviteTXResp& r) { inviteAnswers_.push_back(r); };
    }

    std::vector<Pending<TXResp>> tx_;
    std::vector<Pending<TXResp>> reserve_;
    std::vector<Pending<InviteTXResp>> invite_;
    FakeLottery* lottery_ = nullptr;
    FakeVerified* verified_ = nullptr;
    int permissionAsks_ = 0;
    std::vector<std::function<void()>> permission_;
    std::vector<int> authAmounts_;
    std::vector<std::function<void(bool)>> auth_;
    std::vector<OpenedPanel> panels_;
    std::vector<TXResp> answers_;
    std::vector<InviteTXResp> inviteAnswers_;
    int txSuc_ = 0;
    bool txSucHadParam_ = false;
    // The -1 in this and the next member means the event never came, which 0 could not express.
    int counterAtEvent_ = -1;
    int answersAtEvent_ = -1;
};

// WithTX asks permission only when the token is empty and asks for login only when the user is not
// logged in. The four rows cover each combination.
TEST_F(WithdrawEntryTest, TokenAndLoginDecideThePermissionAndLoginSteps) {
    struct Case {
        const char* token;
        bool loggedIn;
        bool asksPermission;
        bool asksLogin;
    };
    const std::vector<Case> cases = {
        {"tk", true, false, false},
        {"", true, true, false},
        {"tk", false, false, true},
        {"", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("token '") + c.token + "' loggedIn " +
                     (c.loggedIn ? "yes" : "no"));
        // The records are shared by all rows, so leftovers from one would break the size checks of
        // the next.
        tx_.clear();
        permission_.clear();
        auth_.clear();
        authAmounts_.clear();
        permissionAsks_ = 0;
        LogIn(c.loggedIn);

        VantrelSDK::WithTX("act", "rw", 300, c.token, Record());
        if (c.asksPermission) {
            EXPECT_TRUE(tx_.empty());
            EXPECT_TRUE(auth_.empty());  // the permission step comes first
            AllowPermission();
        }
        EXPECT_EQ(permissionAsks_, c.asksPermission ? 1 : 0);
        if (c.asksLogin) {
            EXPECT_TRUE(tx_.empty());
            ASSERT_EQ(authAmounts_.size(), 1u);
            // The login step is given the amount of the request, here 300.
            EXPECT_EQ(authAmounts_[0], 300);
            AnswerLogin(true);
        }
        EXPECT_TRUE(auth_.empty());
        ASSERT_EQ(tx_.size(), 1u);
        EXPECT_EQ(tx_[0].sent.actId, "act");
        EXPECT_EQ(tx_[0].sent.rewardId, "rw");
        EXPECT_EQ(tx_[0].sent.amount, 300);
        EXPECT_EQ(tx_[0].sent.token, c.token);
    }
    // The fake client never completed a request, so no caller may have been answered yet.
    EXPECT_TRUE(answers_.empty());
}

TEST_F(WithdrawEntryTest, FailedLoginSendsNothingAndAnswersTheFailure) {
    LogIn(false);
    // With a token there is no permission step, so the login question is already waiting when the
    // call returns.
    VantrelSDK::WithTX("act", "rw", 300, "tk", Record());
    AnswerLogin(false);
    EXPECT_TRUE(tx_.empty());
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_TRUE(answers_[0].err.has_value());

    // The other two entries ask permission before login, so both steps have to be released in that
    // order.
    VantrelSDK::WithTxReserve("act", "rw", 300, Record());
    AllowPermission();
    AnswerLogin(false);
    VantrelSDK::InviteTx("act", "rw", 300, "tk", RecordInvite());
    AllowPermission();
    AnswerLogin(false);
    EXPECT_TRUE(reserve_.empty());
    EXPECT_TRUE(invite_.empty());
    // Two in total: the WithTX failure from above and the one of the reservation.
    ASSERT_EQ(answers_.size(), 2u);
    EXPECT_TRUE(answers_[1].err.has_value());
    ASSERT_EQ(inviteAnswers_.size(), 1u);
    EXPECT_TRUE(inviteAnswers_[0].err.has_value());
}

TEST_F(WithdrawEntryTest, CashOffSendsZeroWithEmptyIdsAndToken) {
    CashOn(false);
    // 500 fen with ids and a token go in; the client must see 0 and three empty texts.
    VantrelSDK::WithTX("act", "rw", 500, "tk", Record());
    // The cleared token sends it through the permission step.
    AllowPermission();
    ASSERT_EQ(tx_.size(), 1u);
    EXPECT_EQ(tx_[0].sent.amount, 0);
    EXPECT_EQ(tx_[0].sent.actId, "");
    EXPECT_EQ(tx_[0].sent.rewardId, "");
    EXPECT_EQ(tx_[0].sent.token, "");

    VantrelSDK::WithTxReserve("act", "rw", 500, Record());
    AllowPermission();
    // The referral entry clears its ids and token in the same way.
    VantrelSDK::InviteTx("act", "rw", 500, "tk", RecordInvite());
    AllowPermission();
    ASSERT_EQ(reserve_.size(), 1u);
    EXPECT_EQ(reserve_[0].sent.amount, 0);
    EXPECT_EQ(reserve_[0].sent.actId, "");
    EXPECT_EQ(reserve_[0].sent.rewardId, "");
    ASSERT_EQ(invite_.size(), 1u);
    EXPECT_EQ(invite_[0].sent.amount, 0);
    EXPECT_EQ(invite_[0].sent.actId, "");
    EXPECT_EQ(invite_[0].sent.token, "");
}

TEST_F(WithdrawEntryTest, CashOffWithoutConfigurationToo) {
    // Having no configuration counts as cash off, so the 500 is sent as 0.
    VantrelSDK::_setConfig(nullptr);
    VantrelSDK::WithTX("act", "rw", 500, "tk", Record());
    AllowPermission();
    ASSERT_EQ(tx_.size(), 1u);
    EXPECT_EQ(tx_[0].sent.amount, 0);
}

TEST_F(WithdrawEntryTest, BeforeTheStartOrWithoutAClientEveryEntryRefuses) {
    struct Case {
        const char* name;
        std::function<void()> setup;
    };
    // The order matters: the second row turns IsInit back on, so that the missing clients alone
    // cause its refusal.
    const std::vector<Case> cases = {
        {"before the start", [] { VantrelSDK::IsInit = false; }},
        {"no clients",
         [] {
             VantrelSDK::IsInit = true;
             VantrelSDK::withdrawModules() = {};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        answers_.clear();
        inviteAnswers_.clear();
        std::vector<LotteryData> draws;
        std::vector<VerifiedData> checks;
        VantrelSDK::WithTX("act", "rw", 100, "tk", Record());
        // The string_view amount selects the form that takes yuan as text; the int form takes fen.
        VantrelSDK::WithTX("act", "rw", std::string_view("1.00"), "", Record());
        VantrelSDK::WithTxReserve("act", "rw", 100, Record());
        VantrelSDK::InviteTx("act", "rw", 100, "tk", RecordInvite());
        VantrelSDK::DzpStart([&](const LotteryData& d) { draws.push_back(d); });
        VantrelSDK::SurpriseStart([&](const LotteryData& d) { draws.push_back(d); });
        VantrelSDK::VerifiedStart("110", "Li", [&](const VerifiedData& d) { checks.push_back(d); });

        EXPECT_EQ(permissionAsks_, 0);
        EXPECT_TRUE(auth_.empty());
        EXPECT_TRUE(tx_.empty());
        // Two from WithTX, one for each amount form, and one from the reservation; the referral
        // entry answers through its own type.
        ASSERT_EQ(answers_.size(), 3u);
        for (const TXResp& r : answers_) EXPECT_TRUE(r.err.has_value());
        ASSERT_EQ(inviteAnswers_.size(), 1u);
        EXPECT_TRUE(inviteAnswers_[0].err.has_value());
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_TRUE(draws[0].err && draws[1].err);
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_TRUE(checks[0].err.has_value());
        EXPECT_TRUE(Logged("the request is refused"));
        // In the second row the fakes have been destroyed, so lottery_ may be read only while a
        // module is still installed.
        if (VantrelSDK::withdrawModules().lottery) {
            EXPECT_TRUE(lottery_->kinds.empty());
        }
    }
}

TEST_F(WithdrawEntryTest, SuccessCountsAndAnnouncesThenAnswersWhenThePanelCloses) {
    // Starts at 4 so that the 5 below proves an increment and not a fixed value.
    Storage::setInt(vantrel::LOCALKEY::TX_SUC_CT, 4);
    VantrelSDK::WithTX("act", "rw", 250, "tk", Record());
    ASSERT_EQ(tx_.size(), 1u);
    // The whole success path runs inside this call except for the answer, which waits for the
    // panel to close.
    tx_[0].onComplete(Ok("t-1"));

    ASSERT_EQ(panels_.size(), 1u);
    EXPECT_EQ(panels_[0].name, "TxOKPanel");
    EXPECT_EQ(panels_[0].amount, 250);
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::TX_SUC_CT, 0), 5);
    EXPECT_EQ(txSuc_, 1);
    // The event carries no parameter, so listeners have to read the counter from the store.
    EXPECT_FALSE(txSucHadParam_);
    EXPECT_EQ(counterAtEvent_, 5);
    // The caller had no answer yet when the event was sent.
    EXPECT_EQ(answersAtEvent_, 0);
    EXPECT_TRUE(answers_.empty());

    panels_[0].onHide();
    panels_[0].onHide();  // a panel closed twice still answers once
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_FALSE(answers_[0].err);
    EXPECT_EQ(answers_[0].token, "t-1");
}

TEST_F(WithdrawEntryTest, ThePaidStepRunsOnceBeforeThePanelOpensAndNeverOnAFailure) {
    std::vector<std::string> order;
    // Writes down the number of panels at that moment; "panels=0" proves that the step ran before
    // the success panel was opened.
    auto paid = [&](const TXResp& r) {
        order.push_back("paid:" + r.token + ":panels=" + std::to_string(panels_.size()));
    };
    auto answered = [&](const TXResp& r) { order.push_back("answer:" + r.err.value_or("ok")); };
    VantrelSDK::WithTX("act", "rw", 250, "tk", paid, answered);
    ASSERT_EQ(tx_.size(), 1u);
    tx_[0].onComplete(Ok("t-1"));
    // The repeated success carries another token. Neither it nor a second panel may appear in the
    // results.
    tx_[0].onComplete(Ok("t-2"));
    ASSERT_EQ(panels_.size(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"paid:t-1:panels=0"}));
    panels_[0].onHide();
    EXPECT_EQ(order, (std::vector<std::string>{"paid:t-1:panels=0", "answer:ok"}));

    order.clear();
    VantrelSDK::WithTX("act", "rw", 250, "tk", paid, answered);
    ASSERT_EQ(tx_.size(), 2u);
    // On a failure the paid step is skipped and the answer comes without a panel.
    tx_[1].onComplete(Err("7"));
    EXPECT_EQ(order, (std::vector<std::string>{"answer:7"}));
}

TEST_F(WithdrawEntryTest, FailureAnswersAtOnceWithoutPanelCounterOrEvent) {
    VantrelSDK::WithTX("act", "rw", 250, "tk", Record());
    ASSERT_EQ(tx_.size(), 1u);
    tx_[0].onComplete(Err("7"));
    // Even a success is ignored after the failure; otherwise a refused request would still open
    // the panel.
    tx_[0].onComplete(Ok());  // a client answering twice is heard once
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].err, "7");
    EXPECT_TRUE(panels_.empty());
    EXPECT_EQ(txSuc_, 0);
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::TX_SUC_CT, 0), 0);
}

TEST_F(WithdrawEntryTest, EachRequestKeepsItsOwnAnswer) {
    std::vector<std::string> first, second;
    VantrelSDK::WithTX("a1", "r1", 100, "tk1",
                       [&](const TXResp& r) { first.push_back(r.err.value_or("ok")); });
    VantrelSDK::WithTX("a2", "r2", 200, "tk2",
                       [&](const TXResp& r) { second.push_back(r.err.value_or("ok")); });
    ASSERT_EQ(tx_.size(), 2u);
    // Answered in the other order: each answer reaches its own caller.
    tx_[1].onComplete(Err("second failed"));
    tx_[0].onComplete(Err("first failed"));
    EXPECT_EQ(first, std::vector<std::string>{"first failed"});
    EXPECT_EQ(second, std::vector<std::string>{"second failed"});

    std::vector<float> balances;
    VantrelSDK::InviteTx("a", "r", 10, "t",
                         [&](const InviteTXResp& r) { balances.push_back(r.inviteBalance); });
    // Adds 100 so the two callers' answers cannot be mistaken for each other in the shared list.
    VantrelSDK::InviteTx("a", "r", 20, "t",
                         [&](const InviteTXResp& r) { balances.push_back(r.inviteBalance + 100); });
    // Both requests wait at the permission step; they are released oldest first, so invite_ keeps
    // the order of the calls.
    AllowPermission();
    AllowPermission();
    ASSERT_EQ(invite_.size(), 2u);
    // The errors make both answers come at once without a panel. The balances arrive as 1.5 and
    // 2.5 + 100 = 102.5.
    invite_[0].onComplete(InviteTXResp{"x", 1.5f});
    invite_[1].onComplete(InviteTXResp{"y", 2.5f});
    EXPECT_EQ(balances, (std::vector<float>{1.5f, 102.5f}));
}

TEST_F(WithdrawEntryTest, ReservationAlwaysAsksPermissionAndAnswersWithoutPanel) {
    VantrelSDK::WithTxReserve("act", "rw", 800, Record());
    // The request is held back although the user is logged in, since a reservation has no token
    // that could skip the permission step.
    EXPECT_TRUE(reserve_.empty());
    AllowPermission();
    ASSERT_EQ(reserve_.size(), 1u);
    EXPECT_EQ(reserve_[0].sent.actId, "act");
    EXPECT_EQ(reserve_[0].sent.amount, 800);
    // A successful reservation only hands its token to the caller. No money has been paid, so
    // there is no panel, counter or event.
    reserve_[0].onComplete(Ok("ttoken-9"));
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].token, "ttoken-9");
    EXPECT_TRUE(panels_.empty());
    EXPECT_EQ(txSuc_, 0);
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::TX_SUC_CT, 0), 0);
}

TEST_F(WithdrawEntryTest, ReferralWithdrawalAsksPermissionEvenWithAToken) {
    VantrelSDK::InviteTx("act", "rw", 120, "tk", RecordInvite());
    // Here the token does not skip the permission step, unlike in WithTX; it is passed on
    // unchanged.
    EXPECT_TRUE(invite_.empty());
    AllowPermission();
    ASSERT_EQ(invite_.size(), 1u);
    EXPECT_EQ(invite_[0].sent.token, "tk");

    // Success: the panel with the amount, the answer on its close, no counter or event.
    invite_[0].onComplete(InviteTXResp{std::nullopt, 3.5f});
    ASSERT_EQ(panels_.size(), 1u);
    EXPECT_EQ(panels_[0].name, "TxOKPanel");
    EXPECT_EQ(panels_[0].amount, 120);
    EXPECT_TRUE(inviteAnswers_.empty());
    panels_[0].onHide();
    ASSERT_EQ(inviteAnswers_.size(), 1u);
    EXPECT_FALSE(inviteAnswers_[0].err);
    EXPECT_FLOAT_EQ(inviteAnswers_[0].inviteBalance, 3.5f);
    EXPECT_EQ(txSuc_, 0);
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::TX_SUC_CT, 0), 0);

    // Failure: at once, with the error and no balance.
    VantrelSDK::InviteTx("act", "rw", 120, "tk", RecordInvite());
    AllowPermission();
    ASSERT_EQ(invite_.size(), 2u);
    invite_[1].onComplete(InviteTXResp{"12", 0});
    ASSERT_EQ(inviteAnswers_.size(), 2u);
    EXPECT_EQ(inviteAnswers_[1].err, "12");
    EXPECT_FLOAT_EQ(inviteAnswers_[1].inviteBalance, 0.f);
    // Still the one panel from the success above; the failure opened none.
    EXPECT_EQ(panels_.size(), 1u);
}

TEST_F(WithdrawEntryTest, DrawsAndIdentityCheckGoStraightToTheirClients) {
    // No cash, no login: these entry points check neither.
    CashOn(false);
    LogIn(false);
    std::vector<std::string> got;
    VantrelSDK::DzpStart([&](const LotteryData& d) { got.push_back("dzp:" + d.data.dump()); });
    VantrelSDK::SurpriseStart([&](const LotteryData& d) { got.push_back("box:" + d.data.dump()); });
    VantrelSDK::VerifiedStart("110101200001011234", "张三",
                              [&](const VerifiedData& d) { got.push_back("id:" + d.idcard()); });
    // Neither step was asked for, although the user is logged out and cash is off.
    EXPECT_EQ(permissionAsks_, 0);
    EXPECT_TRUE(auth_.empty());
    // DzpStart and SurpriseStart share one client and differ only in the kind they pass, 0 and 1.
    EXPECT_EQ(lottery_->kinds, (std::vector<int>{0, 1}));
    ASSERT_EQ(verified_->checks.size(), 1u);
    EXPECT_EQ(verified_->checks[0].first, "110101200001011234");
    EXPECT_EQ(verified_->checks[0].second, "张三");

    // Answered in reverse order, so the list starts with the box only if each draw kept its own
    // callback.
    lottery_->pending[1](LotteryData{std::nullopt, Json{{"id", 2}}});
    lottery_->pending[0](LotteryData{std::nullopt, Json{{"id", 1}}});
    verified_->pending[0](VerifiedData{std::nullopt, Json{{"idcard", "110101200001011234"}}});
    EXPECT_EQ(got, (std::vector<std::string>{"box:{\"id\":2}", "dzp:{\"id\":1}",
                                             "id:110101200001011234"}));
}

TEST_F(WithdrawEntryTest, VerifiedDataIdcardToleratesOtherShapes) {
    // A number, an array and an object without the member all give an empty text. The JSON
    // library's own value() throws on a wrong type, so such answers need a check before reading.
    EXPECT_EQ((VerifiedData{std::nullopt, Json{{"idcard", 5}}}.idcard()), "");
    EXPECT_EQ((VerifiedData{std::nullopt, Json::array()}.idcard()), "");
    EXPECT_EQ((VerifiedData{std::nullopt, Json::object()}.idcard()), "");
}

TEST_F(WithdrawEntryTest, VerifiedDataReadsTheAnswerMembers) {
    // isok is read inside "result" and only a real boolean true counts, so 1, "true" and an isok
    // at the top level give false. The reason must match as a whole: "Success" and "SUCCESS" pass,
    // but "成功了" does not. A realname that is not text reads as empty.
    struct Case {
        const char* answer;
        bool isok;
        const char* realname;
        bool reason;
    };
    const Case cases[] = {
        {R"({"result":{"isok":true},"realname":"张三","reason":"Success"})", true, "张三", true},
        {R"({"result":{"isok":false},"reason":"成功"})", false, "", true},
        {R"({"result":{},"reason":"成功了"})", false, "", false},
        {R"({"result":{"isok":"true"},"reason":"SUCCESS"})", false, "", true},
        {R"({"result":{"isok":1},"realname":7,"reason":"fail"})", false, "", false},
        {R"({"result":[true],"reason":true})", false, "", false},
        {R"({"isok":true})", false, "", false},
        {R"([1,2])", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Built without an error, so the getters are judged by the answer's shape alone.
        const VerifiedData d{std::nullopt, Json::parse(c.answer)};
        EXPECT_EQ(d.isok(), c.isok);
        EXPECT_EQ(d.realname(), c.realname);
        EXPECT_EQ(d.reason(), c.reason);
    }
}

TEST_F(WithdrawEntryTest, YuanTextRoundsToTheNearestFen) {
    // Plain truncation would fail here: 4.35 * 100 is slightly below 435 in binary floating point.
    // Halves go to the even fen: 0.015 yuan is 1.5 fen and gives 2, while 0.005 is 0.5 fen and
    // gives 0. The last row is the largest int, which float precision could not hold. Surrounding
    // spaces and exponents are accepted.
    struct Case {
        const char* text;
        int fen;
    };
    const std::vector<Case> cases = {
        {"0.3", 30},   {"9.99", 999},    {"0.53", 53},   {"1.05", 105}, {"2.10", 210},
        {"4.35", 435}, {" 12.5 ", 1250}, {"100", 10000}, {"0", 0},      {"0.015", 2},
        {"0.005", 0},  {"0.006", 1},     {"1e2", 10000}, {".5", 50},    {"21474836.47", 2147483647},
    };
    for (const Case& c : cases) {
        // Each row expects its request at index 0.
        tx_.clear();
        VantrelSDK::WithTX("act", "rw", std::string_view(c.text), "tk", Record());
        ASSERT_EQ(tx_.size(), 1u) << c.text;
        EXPECT_EQ(tx_[0].sent.amount, c.fen) << c.text;
        EXPECT_EQ(tx_[0].sent.actId, "act");
        EXPECT_EQ(tx_[0].sent.token, "tk");
    }
    EXPECT_TRUE(answers_.empty());
}

TEST_F(WithdrawEntryTest, BadYuanTextIsRefusedWithAFailure) {
    // Includes forms that the C number parser would take, such as "nan", "inf" and "0x1", and
    // trailing text after a number. The last entry is 9999999999900 fen, which does not fit an int
    // and is refused instead of wrapping.
    const std::vector<const char*> cases = {"",    "  ",  "abc", "1,5",  "0,3",        "1.2.3",
                                            "nan", "inf", "0x1", "12元", "99999999999"};
    for (const char* text : cases) {
        answers_.clear();
        VantrelSDK::WithTX("act", "rw", std::string_view(text), "tk", Record());
        ASSERT_EQ(answers_.size(), 1u) << text;
        // The caller is answered inside the call, before any permission or login step.
        EXPECT_EQ(answers_[0].err, "bad amount") << text;
    }
    EXPECT_TRUE(tx_.empty());
    EXPECT_TRUE(Logged("is not an amount of yuan"));
}

// A decimal comma in the C++ global locale and, where one is installed, in the C locale.
struct CommaDecimal : std::numpunct<char> {
    // Swaps the roles of comma and point, as many European locales do; the "\3" below groups
    // digits by three.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(WithdrawEntryTest, YuanTextIgnoresTheProcessLocale) {
    // The new locale takes ownership of the facet, so it is not deleted here. The previous global
    // locale is kept for restoring.
    const std::locale previousGlobal =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text that the pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    // Falls back to a second comma locale. With neither installed the C locale stays as it was and
    // only the C++ half is tested.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");

    VantrelSDK::WithTX("act", "rw", std::string_view("9.99"), "tk", Record());
    VantrelSDK::WithTX("act", "rw", std::string_view("9,99"), "tk", Record());
    // With the point read as a thousands separator this would be 1005 yuan, or 100500 fen. Read as
    // a decimal it is 100.5 fen and gives 100.
    VantrelSDK::WithTX("act", "rw", std::string_view("1.005"), "tk", Record());

    // Restored before the assertions, since a failing ASSERT leaves the test at once and would
    // pass the changed locale on to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    std::locale::global(previousGlobal);
    ASSERT_EQ(tx_.size(), 2u);
    EXPECT_EQ(tx_[0].sent.amount, 999);
    EXPECT_EQ(tx_[1].sent.amount, 100);
    // The one answer is the refusal of "9,99"; a comma stays invalid even where the locale uses
    // it.
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].err, "bad amount");
}

// Without replaced steps the SDK root's own permission check runs: with no prompt limit
// configured it asks nothing and the request goes out.
TEST_F(WithdrawEntryTest, OwnPermissionStepLetsTheRequestThroughWhenNoPromptIsDue) {
    // An empty set of replacements puts the SDK root's own steps back in use.
    VantrelSDK::_setWithdrawGuards({});
    VantrelSDK::WithTX("act", "rw", 300, "", Record());
    // The token is empty, so the permission step does run. It may take some frames, hence the wait
    // of up to 120 of them.
    ASSERT_TRUE(StepUntil([&] { return !tx_.empty(); }, 120));
    EXPECT_EQ(tx_[0].sent.amount, 300);
}

}  // namespace
