// The withdraw button of both ladder panels: which tier may go out (balance, tasks, day count,
// tier order), the reserved path with its video, repeated presses, the bookkeeping of a paid
// tier when the success panel is refused or missing, and the review-mode payout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/ui/Text.h"
#include "sdk/core/EventMgr.h"
#include "sdk/panels/ADBase.h"
#include "tests/sdk/rewards/LadderFixture.h"

namespace {

using namespace rewards_test;
using StorageMgr::Storage;
using vantrel::AD_FROM;
using vantrel::LOCALKEY;

// Adds nothing to the fixture; it gives the parameterised tests their own suite name, under which
// both panel kinds are instantiated at the end.
class LadderWithdrawTest : public LadderKindFixture {};

TEST_P(LadderWithdrawTest, ATierGoesOutOnlyInOrderWithItsBalanceTasksAndDayCount) {
    // The defaults describe an ordinary user with nothing done today, so a case names just the
    // values that matter to it. Designated initialisers must follow the order of the fields.
    struct Case {
        const char* name;
        int txIndex;
        int balance;
        int videos = 0;
        int signIns = 0;
        int maxLevel = 0;
        int dayCount = 0;
        bool registeredToday = false;
        const char* limits = "1,1";
        int selectTier = -1;  // a tier picked by RB_ITEM_CLICK
        bool highRisk = false;
        // Expected: the report without a request, or a request for that tier.
        std::optional<int> rst = std::nullopt;
        int sentTier = -1;
        const char* task0Progress = nullptr;
    };
    // The reports tell the refusals apart: 1 for a tier out of order, 2 for the balance, 3 for
    // unfinished tasks, 4 for the day's count. In the limits "1,3" the first number holds on the
    // registration day and the second later: one withdrawal made is refused on the first day,
    // while two made on a later day still leave room for a third.
    const std::vector<Case> cases = {
        {.name = "the first tier with enough balance", .txIndex = 0, .balance = 30, .sentTier = 1},
        {.name = "a fen short", .txIndex = 0, .balance = 29, .rst = 2},
        {.name = "videos of today unfinished",
         .txIndex = 1,
         .balance = 200,
         .videos = 2,
         .rst = 3,
         .task0Progress = "2/3"},
        {.name = "videos of today done",
         .txIndex = 1,
         .balance = 200,
         .videos = 3,
         .sentTier = 2,
         .task0Progress = "3/3"},
        {.name = "a high-risk user needs the extra videos too",
         .txIndex = 1,
         .balance = 200,
         .videos = 3,
         .highRisk = true,
         .rst = 3,
         .task0Progress = "3/5"},
        {.name = "level task short by one",
         .txIndex = 2,
         .balance = 500,
         .signIns = 2,
         .maxLevel = 9,
         .rst = 3},
        {.name = "every task of the third tier done",
         .txIndex = 2,
         .balance = 500,
         .signIns = 2,
         .maxLevel = 10,
         .sentTier = 3},
        {.name = "today's withdrawal already made",
         .txIndex = 0,
         .balance = 30,
         .dayCount = 1,
         .rst = 4},
        {.name = "registration day allows one of three",
         .txIndex = 0,
         .balance = 30,
         .dayCount = 1,
         .registeredToday = true,
         .limits = "1,3",
         .rst = 4},
        {.name = "a later day allows three",
         .txIndex = 0,
         .balance = 30,
         .dayCount = 2,
         .limits = "1,3",
         .sentTier = 1},
        {.name = "a tier beyond the next one",
         .txIndex = 0,
         .balance = 500,
         .selectTier = 3,
         .rst = 1},
        {.name = "a tier already paid",
         .txIndex = 3,
         .balance = 500,
         .videos = 3,
         .selectTier = 2,
         .rst = 1},
        {.name = "the second tier picked while it is next",
         .txIndex = 1,
         .balance = 500,
         .videos = 3,
         .selectTier = 2,
         .sentTier = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropPanels();
        Reload();
        // Has to come before the values below are stored, since it would wipe them.
        Storage::removeAll();
        Day().deleteValue(LOCALKEY::RED_DAY_TX_CT);
        // Registration is either now or ten days (864000 seconds) ago, which decides which of the
        // two limits applies.
        Storage::setInt(LOCALKEY::NEW_USER, vantrel::DataTimeHelper::getTimestamp() -
                                                (c.registeredToday ? 0 : 10 * 86400));
        Storage::setInt(LOCALKEY::RED_TX_INDEX, c.txIndex);
        Storage::setInt(LOCALKEY::BALANCE_SGIN_CT, c.signIns);
        Storage::setInt("MAX_LEVEL", c.maxLevel);
        Day().setInt("DAILY_SHOW_REWARDAD_COUNT", c.videos);
        Day().setInt(LOCALKEY::RED_DAY_TX_CT, c.dayCount);
        // The flag sits on a shared object and outlives the case, so it is set back to false at
        // the end of the loop body.
        vantrel::UserInfo::ins().IsHightRisk = c.highRisk;
        vantrel::VantrelSDK::StepData = std::make_shared<vantrel::StepStateData>();
        Configure({{"RedBagTakeOutFirstDayCounter", c.limits}});
        balance_ = c.balance;
        tx_.clear();
        // Results keeps growing over the cases, so the count before the press marks where this
        // case's reports begin.
        const std::size_t reportsBefore = Results().size();

        vantrel::RedBagLadder* panel = Open(kind());
        ASSERT_TRUE(panel);
        // The pick is sent as an event once the panel is open, so that there is a panel to hear
        // it. Without a pick the panel chooses the tier itself.
        if (c.selectTier >= 0) {
            vantrel::EventParam p;
            p.p1 = c.selectTier;
            vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::RB_ITEM_CLICK, p);
        }
        // The text reads videos done over videos needed: two of three gives "2/3", and three for a
        // high-risk user gives "3/5" because the extra videos raise the goal.
        if (c.task0Progress) {
            EXPECT_EQ(panel->Lbs_TaskProText[0]->text(), c.task0Progress);
        }
        panel->onTxClick();

        // Copied before the request is answered, so it holds just the reports made by the press
        // itself. The payment check further down relies on this copy staying as it is.
        std::vector<int> rst = Results();
        rst.erase(rst.begin(), rst.begin() + static_cast<long>(reportsBefore));
        if (c.rst) {
            EXPECT_TRUE(tx_.empty());
            EXPECT_EQ(rst, std::vector<int>{*c.rst});
            EXPECT_EQ(TxIndex(), c.txIndex);
        } else {
            ASSERT_EQ(tx_.size(), 1u);
            // The expected request is read from the panel's own row for the tier: column 1 is the
            // amount, 5 the actId and 6 the rewardId. The row is asserted first because it is
            // dereferenced below.
            const auto row = panel->_getConfByDataIndex(c.sentTier);
            ASSERT_TRUE(row);
            EXPECT_EQ(tx_[0].actId, (*row)[5]);
            EXPECT_EQ(tx_[0].rewardId, (*row)[6]);
            EXPECT_EQ(tx_[0].amount, std::stoi((*row)[1]));
            // No reservation was made on the direct path, so there is no token to pass on.
            EXPECT_EQ(tx_[0].token, "");
            tx_[0].answer(Ok());
            // Checked before the success panel is closed: the tier and the day count are recorded
            // on the answer, not on the closing.
            EXPECT_EQ(TxIndex(), c.sentTier);
            EXPECT_EQ(DayCount(), c.dayCount + 1);
            CloseSuccess();
            // Compares the earlier copy with the live list: a payment must add exactly one report,
            // and the next line requires it to be 0.
            EXPECT_EQ(rst.size() + 1, Results().size() - reportsBefore);
            EXPECT_EQ(Results().back(), 0);
        }
        vantrel::UserInfo::ins().IsHightRisk = false;
        CloseAll();
    }
}

TEST_P(LadderWithdrawTest, TheReservedPathRecordsOnlyAPaidWithdrawal) {
    struct Case {
        const char* name;
        std::optional<vantrel::TXResp> reserve;  // none: the reservation answers a token
        bool rewarded = true;
        // Empty when the path must end before a withdrawal is sent; the test then checks that tx_
        // stayed empty.
        std::optional<vantrel::TXResp> withdraw;
        std::vector<int> rst;
        bool videoPlayed;
        bool failurePrompt;
        int txIndexAfter;
    };
    // A reservation that succeeds but brings no token is treated as a refused one, with report 5
    // and a prompt. A refused withdrawal reports 6. Closing the video early is the user's own
    // choice and gives neither report nor prompt. The paid case comes last because StepData is not
    // renewed between cases, and its entry for tier 2 would break the check for a case after it.
    const std::vector<Case> cases = {
        {"reservation refused", Err("3"), true, std::nullopt, {5}, false, true, 1},
        {"reservation without a token", Ok(""), true, std::nullopt, {5}, false, true, 1},
        {"video closed early", std::nullopt, false, std::nullopt, {}, true, false, 1},
        {"withdrawal refused", std::nullopt, true, Err("7"), {6}, true, true, 1},
        {"paid", std::nullopt, true, Ok(), {0}, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropPanels();
        Reload();
        // Tier 1 counts as paid, so tier 2 is next: it costs 100 and needs the three videos stored
        // below.
        Storage::setInt(LOCALKEY::RED_TX_INDEX, 1);
        Day().setInt(LOCALKEY::RED_DAY_TX_CT, 0);
        Day().setInt("DAILY_SHOW_REWARDAD_COUNT", 3);
        Configure({{"IsLadderTxNeedAd", 1}});
        balance_ = 100;
        videoRewarded_ = c.rewarded;
        // Cleared so that index 0 in the three lists belongs to this case.
        tx_.clear();
        reserve_.clear();
        videoFroms_.clear();
        const std::size_t before = Results().size();

        vantrel::RedBagLadder* panel = Open(kind());
        ASSERT_TRUE(panel);
        panel->onTxClick();
        ASSERT_EQ(reserve_.size(), 1u);
        EXPECT_EQ(reserve_[0].actId, "act2");
        EXPECT_EQ(reserve_[0].amount, 100);
        // The reservation must go out before the video plays, so that nobody watches one for a
        // tier the server will not grant.
        EXPECT_TRUE(videoFroms_.empty());
        EXPECT_TRUE(panel->IsBusy());
        // Unless the case brings its own answer, the token "tok-2" is granted. The answer runs
        // straight on through the video, so by the next line the withdrawal has already been sent
        // if the video was rewarded.
        reserve_[0].answer(c.reserve.value_or(Ok("tok-2")));
        EXPECT_EQ(!videoFroms_.empty(), c.videoPlayed);
        if (c.videoPlayed) {
            EXPECT_EQ(videoFroms_[0], static_cast<int>(AD_FROM::RBB_TX));
        }
        if (c.withdraw) {
            ASSERT_EQ(tx_.size(), 1u);
            // The token from the reservation must come back unchanged in the withdrawal, which
            // ties the two requests together.
            EXPECT_EQ(tx_[0].token, "tok-2");
            tx_[0].answer(*c.withdraw);
            if (!c.withdraw->err) CloseSuccess();
        } else {
            EXPECT_TRUE(tx_.empty());
        }
        // Gives the prompt time to open before its presence is checked.
        StepSeconds(0.5f);
        EXPECT_EQ(PanelOpen("PromptPanel"), c.failurePrompt);
        std::vector<int> rst = Results();
        rst.erase(rst.begin(), rst.begin() + static_cast<long>(before));
        EXPECT_EQ(rst, c.rst);
        EXPECT_EQ(TxIndex(), c.txIndexAfter);
        // The day count was reset to 0 above, so the paid case reads 1 and the others stay at 0.
        EXPECT_EQ(DayCount(), c.txIndexAfter == 2 ? 1 : 0);
        EXPECT_EQ(vantrel::VantrelSDK::StepData->stepMap.contains("2"), c.txIndexAfter == 2);
        EXPECT_FALSE(panel->IsBusy());
        CloseAll();
    }
    videoRewarded_ = true;
}

TEST_P(LadderWithdrawTest, AMissingVideoIsLoadedFirstAndThePathGoesOnWhenItLoads) {
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 1);
    Day().setInt("DAILY_SHOW_REWARDAD_COUNT", 3);
    Configure({{"IsLadderTxNeedAd", 1}});
    balance_ = 100;
    // With no video at hand the load has to come before the reservation, so reserve_ stays empty
    // until the load callback runs.
    videoReady_ = false;
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    panel->onTxClick();
    ASSERT_EQ(loads_.size(), 1u);
    EXPECT_TRUE(reserve_.empty());
    panel->onTxClick();  // still loading: nothing more
    EXPECT_EQ(loads_.size(), 1u);
    // The callback alone carries the path on to the reservation; no further press is needed.
    loads_[0]();
    EXPECT_EQ(reserve_.size(), 1u);
}

// Not parameterised, because the two kinds are expected to differ. With canLoad_ off, the older
// panel asks for nothing and is free again, while the newer one asks for a load that is not
// answered here and so stays busy.
TEST_F(LadderFixture, WithoutAVideoModuleOnlyTheNewerPanelStillAsksForALoad) {
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 1);
    Day().setInt("DAILY_SHOW_REWARDAD_COUNT", 3);
    Configure({{"IsLadderTxNeedAd", 1}});
    balance_ = 100;
    videoReady_ = false;
    canLoad_ = false;
    for (const Kind kind : {Kind::Old, Kind::New}) {
        SCOPED_TRACE(PanelOf(kind));
        // Cleared for each kind so that the count belongs to the panel opened in this pass.
        loads_.clear();
        vantrel::RedBagLadder* panel = Open(kind);
        ASSERT_TRUE(panel);
        panel->onTxClick();
        EXPECT_EQ(loads_.size(), kind == Kind::New ? 1u : 0u);
        EXPECT_TRUE(reserve_.empty());
        EXPECT_EQ(panel->IsBusy(), kind == Kind::New);
        CloseAll();
    }
}

TEST_P(LadderWithdrawTest, TheFirstTierFollowsItsOwnVideoSwitch) {
    struct Case {
        int txIndex;
        int firstNeedsAd;
        int othersNeedAd;
        bool reserved;
    };
    // The first switch rules tier 1 and the second the later tiers; the rows set them against each
    // other so that reading the wrong one fails. With {0, 0, 1} tier 1 goes out directly although
    // the others need a video, and {1, 1, 0} sends tier 2 directly although the first needs one.
    const std::vector<Case> cases = {
        {0, 0, 1, false},
        {0, 1, 0, true},
        {1, 0, 1, true},
        {1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tier " << c.txIndex + 1);
        DropPanels();
        Reload();
        Storage::setInt(LOCALKEY::RED_TX_INDEX, c.txIndex);
        Day().setInt(LOCALKEY::RED_DAY_TX_CT, 0);
        Day().setInt("DAILY_SHOW_REWARDAD_COUNT", 3);
        Configure(
            {{"IsLadderFirstTXNeedAd", c.firstNeedsAd}, {"IsLadderTxNeedAd", c.othersNeedAd}});
        // Enough for tier 1 at 30 and tier 2 at 100, so the balance does not decide any of the
        // rows.
        balance_ = 100;
        tx_.clear();
        reserve_.clear();
        vantrel::RedBagLadder* panel = Open(kind());
        ASSERT_TRUE(panel);
        panel->onTxClick();
        EXPECT_EQ(reserve_.size(), c.reserved ? 1u : 0u);
        EXPECT_EQ(tx_.size(), c.reserved ? 0u : 1u);
        // The open request is answered with an error so that the panel is not closed while still
        // waiting, and the refusal leaves the tier unpaid.
        for (auto& s : tx_) s.answer(Err("x"));
        for (auto& s : reserve_) s.answer(Err("x"));
        CloseAll();
    }
}

TEST_P(LadderWithdrawTest, APressWhileARequestIsOutSendsNothingMore) {
    // Direct path: the second press inside the guard shows the wait toast and sends nothing.
    balance_ = 30;
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    panel->onTxClick();
    ASSERT_EQ(tx_.size(), 1u);
    // One second is well inside the guard of three, so the next press must be turned away.
    StepSeconds(1.f);
    panel->onTxClick();
    EXPECT_EQ(tx_.size(), 1u);
    EXPECT_EQ(TextAt("ToastTip/Lb_Tips"),
              vantrel::CommFun::ConverMinganStr(vantrel::Language::G_TIPS_12()));
    // The refused first answer frees the button, but the guard still holds for 3 s.
    tx_[0].answer(Err("7"));
    CloseAll();
    panel->onTxClick();
    EXPECT_EQ(tx_.size(), 1u);
    // Brings the time to four seconds since the press that sent the request and three since the
    // last press that was turned away, so the guard has run out by either count.
    StepSeconds(3.f);
    panel->onTxClick();
    EXPECT_EQ(tx_.size(), 2u);
    tx_[1].answer(Err("7"));
    CloseAll();

    // Reserved path: no second reservation while the first is out.
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 1);
    Day().setInt("DAILY_SHOW_REWARDAD_COUNT", 3);
    Configure({{"IsLadderTxNeedAd", 1}});
    balance_ = 100;
    DropPanels();
    Reload();
    panel = Open(kind());
    ASSERT_TRUE(panel);
    // Keeps the video open so that a press can be tried while it plays.
    holdVideos_ = true;
    panel->onTxClick();
    panel->onTxClick();
    ASSERT_EQ(reserve_.size(), 1u);
    reserve_[0].answer(Ok("tok"));
    panel->onTxClick();  // the video is playing
    EXPECT_EQ(reserve_.size(), 1u);
    ASSERT_EQ(heldVideos_.size(), 1u);
    heldVideos_[0](true);
    // The list was not cleared after the direct path: two requests from there and this withdrawal
    // make three.
    ASSERT_EQ(tx_.size(), 3u);
    panel->onTxClick();  // the withdrawal is out
    EXPECT_EQ(reserve_.size(), 1u);
    EXPECT_EQ(tx_.size(), 3u);
}

TEST_P(LadderWithdrawTest, APaidTierIsRecordedOnceWhenTheSuccessPanelIsRefusedOrMissing) {
    struct Case {
        const char* name;
        bool missing;  // else already open, so the opening is refused
    };
    for (const Case c : {Case{"refused", false}, Case{"missing", true}}) {
        SCOPED_TRACE(c.name);
        DropPanels();
        Reload();
        Storage::setInt(LOCALKEY::RED_TX_INDEX, 0);
        Day().setInt(LOCALKEY::RED_DAY_TX_CT, 0);
        Configure({{"RedBagTakeOutFirstDayCounter", "5,5"}});
        // The stored map goes as well as the object in memory, so that the entry for tier 1
        // checked below counts this case's payment alone.
        Storage::removeStorage(vantrel::StepStateData::kStepMapKey);
        vantrel::VantrelSDK::StepData = std::make_shared<vantrel::StepStateData>();
        balance_ = 500;
        tx_.clear();
        // Two ways to keep the success panel from opening: its template is taken away, or the
        // panel is already up and a second opening is refused.
        if (c.missing) {
            ASSERT_TRUE(engine::Templates::Unregister("TxOKPanel"));
        } else {
            mgr().showUI("TxOKPanel");
            StepSeconds(1.f);
            ASSERT_TRUE(PanelOpen("TxOKPanel"));
        }
        vantrel::RedBagLadder* panel = Open(kind());
        ASSERT_TRUE(panel);
        panel->onTxClick();
        ASSERT_EQ(tx_.size(), 1u);
        tx_[0].answer(Ok());
        // No success panel is closed in this test, so these checks prove that the bookkeeping does
        // not wait for one. The index, the day count, the step map and the selected tier have all
        // moved on with the answer.
        EXPECT_EQ(TxIndex(), 1);
        EXPECT_EQ(DayCount(), 1);
        EXPECT_EQ(vantrel::VantrelSDK::StepData->stepMap["1"], 1);
        EXPECT_EQ(panel->SelectedTier(), 2);
        // Steps past the three-second guard, which would otherwise swallow the next press.
        StepSeconds(3.5f);
        // The next press asks for the next tier, never the paid one again.
        Day().setInt("DAILY_SHOW_REWARDAD_COUNT", 3);
        panel->onTxClick();
        ASSERT_EQ(tx_.size(), 2u);
        EXPECT_EQ(tx_[1].actId, "act2");
        tx_[1].answer(Err("x"));
        // Puts the template removed above back, so that what runs later finds the success panel
        // again.
        if (c.missing) vantrel::LadderPanels::Register();
        CloseAll();
    }
}

TEST_P(LadderWithdrawTest, ReviewModePaysPointsAfterTheVideoWithoutARequest) {
    Configure({{"IsOpenRedBag", 0}, {"isScoreModel", 1}});
    // Reloads after the configuration has changed, so that the panel opened below is built in
    // review mode.
    Reload();
    balance_ = 0;  // the balance is not asked in review mode
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    const std::size_t before = Results().size();
    panel->onTxClick();
    EXPECT_TRUE(tx_.empty());
    EXPECT_TRUE(reserve_.empty());
    ASSERT_EQ(videoFroms_.size(), 1u);
    EXPECT_EQ(videoFroms_[0], static_cast<int>(AD_FROM::RBB_TX));
    // The points are the amount of tier 1: the balance goes from 0 to 30. The index moves on as
    // after a paid withdrawal, though no request was sent and no result is reported.
    EXPECT_EQ(balance_, 30);
    EXPECT_EQ(TxIndex(), 1);
    EXPECT_EQ(Results().size(), before);
}

// Runs the parameterised tests once for each panel kind; the LadderFixture test above is outside
// this and loops over the kinds itself.
INSTANTIATE_TEST_SUITE_P(Kinds, LadderWithdrawTest, testing::Values(Kind::New, Kind::Old),
                         KindName);

}  // namespace
