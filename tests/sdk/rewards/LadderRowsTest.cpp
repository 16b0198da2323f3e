// The tier rows and the selection of both ladder panels: the surprise tier and its day flag,
// the hidden last tier below 100 yuan, the two panels' own row views, the task buttons, the help
// panel, the hidden tap areas, and the older panel's own reactions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/core/EventMgr.h"
#include "sdk/panels/ADBase.h"
#include "sdk/rewards/StepHelpCompt.h"
#include "tests/sdk/rewards/LadderFixture.h"

namespace {

using namespace rewards_test;
using StorageMgr::Storage;
using vantrel::AD_FROM;
using vantrel::LOCALKEY;
using vantrel::RedBagItem;

// Covers which tier rows are visible, which tier is selected, and what the task, withdraw, help
// and hidden tap handlers do, mostly once for each ladder panel. A test writes the user's progress
// to storage, opens the panel, calls a handler and then reads the rows, the recorded videos or the
// stored counters. Since the selected tier outlives closing and reopening, tests that change the
// progress midway drop the panels before opening again.
class LadderRowsTest : public LadderKindFixture {
  protected:
    void NewUser() { Storage::setInt(LOCALKEY::NEW_USER, vantrel::DataTimeHelper::getTimestamp()); }
};

TEST_P(LadderRowsTest, WithoutASurpriseRowTheNextTierIsSelectedAndNoRowHides) {
    // The stored index names the last tier withdrawn, so 1 selects tier 2. The default table has
    // no tier 0, and therefore all three rows stay visible.
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 1);
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->SelectedTier(), 2);
    EXPECT_EQ(panel->RowViewCount(), 3);
    for (int tier : {1, 2, 3}) {
        ASSERT_TRUE(panel->RowView(tier));
        EXPECT_TRUE(panel->RowView(tier)->gameObject()->activeSelf());
    }
    ASSERT_TRUE(vantrel::RuntimeData::StepRedBagItemMap);
    EXPECT_EQ(vantrel::RuntimeData::StepRedBagItemMap->size(), 3u);
}

TEST_P(LadderRowsTest, ANewUserGetsTheSurpriseTierThenTierOne) {
    NewUser();
    Configure({}, kSurpriseTiers);
    // 20 fen is exactly the amount of the surprise tier, so the withdrawal further down isn't
    // refused for lack of balance.
    balance_ = 20;
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->SelectedTier(), 0);
    ASSERT_TRUE(panel->RowView(0));
    EXPECT_TRUE(panel->RowView(0)->GO_Sp->activeSelf());
    // The 9000-fen tier is hidden while the surprise tier is on offer.
    EXPECT_FALSE(panel->RowView(2)->gameObject()->activeSelf());
    EXPECT_TRUE(panel->RowView(3)->gameObject()->activeSelf());

    panel->onTxClick();
    ASSERT_EQ(tx_.size(), 1u);
    EXPECT_EQ(tx_[0].actId, "actS");
    // The fake client holds the request until this answer. Success sets the day flag but leaves
    // the tier index at 0, because the surprise tier isn't a step of the ladder; tier 1 is
    // therefore the next selection, and the hidden tier comes back.
    tx_[0].answer(Ok());
    EXPECT_TRUE(Day().getBool(LOCALKEY::RED_TX_DAYLY_SP, false));
    EXPECT_EQ(TxIndex(), 0);
    EXPECT_TRUE(panel->RowView(0)->IsYT);
    EXPECT_TRUE(panel->RowView(2)->gameObject()->activeSelf());
    EXPECT_EQ(panel->SelectedTier(), 1);
    EXPECT_TRUE(panel->isNoSurprise());
}

TEST_P(LadderRowsTest, TheServersLastSurpriseCountsAsTodaysOnlyOnTheSameDate) {
    NewUser();
    Configure({}, kSurpriseTiers);
    const int now = vantrel::DataTimeHelper::getTimestamp();
    // The same day of the month in an earlier month.
    int sameDayEarlierMonth = 0;
    for (int days = 28; days <= 31 && !sameDayEarlierMonth; ++days) {
        const int t = now - days * 86400;
        if (vantrel::DataTimeHelper::GetTimeBySec(t).day ==
            vantrel::DataTimeHelper::GetTimeBySec(now).day)
            sameDayEarlierMonth = t;
    }
    ASSERT_NE(sameDayEarlierMonth, 0);
    vantrel::DataTimeHelper::set_ServerTime(now);
    struct Case {
        const char* name;
        int lastTime;
        bool usedToday;
    };
    // The middle case would pass as today if only the day number were compared, so month and year
    // have to count as well. 0 stands for no earlier surprise.
    const std::vector<Case> cases = {
        {"earlier today", now - 60, true},
        {"the same day of the month in an earlier month", sameDayEarlierMonth, false},
        {"never", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case can leave this flag set. It is removed so that only the time from the
        // step data decides the result.
        Day().deleteValue(LOCALKEY::RED_TX_DAYLY_SP);
        auto steps = std::make_shared<vantrel::StepStateData>();
        steps->SurpriseCount = 1;
        steps->GetSurpriseLastTime = c.lastTime;
        vantrel::VantrelSDK::StepData = steps;
        DropPanels();
        Reload();
        vantrel::RedBagLadder* panel = Open(kind());
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->isNoSurprise(), c.usedToday);
        EXPECT_EQ(panel->SelectedTier(), c.usedToday ? 1 : 0);
        CloseAll();
    }
}

TEST_P(LadderRowsTest, TheHiddenTierReturnsOnceTheSurpriseWindowCloses) {
    NewUser();
    Configure({}, kSurpriseTiers);
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->RowView(2)->gameObject()->activeSelf());
    CloseAll();
    // Four days after registration the surprise window is over. The panel was only hidden, not
    // dropped, so the same instance must judge its rows again on opening and move the selection
    // from tier 0 to tier 1.
    Storage::setInt(LOCALKEY::NEW_USER, vantrel::DataTimeHelper::getTimestamp() - 4 * 86400);
    panel = Open(kind());
    EXPECT_TRUE(panel->RowView(2)->gameObject()->activeSelf());
    EXPECT_FALSE(panel->RowView(0)->gameObject()->activeSelf());
    EXPECT_EQ(panel->SelectedTier(), 1);
}

TEST_P(LadderRowsTest, APaidTierShowsTheWithdrawnLook) {
    // The step record and the stored index together describe tier 1 as withdrawn. Its row then
    // swaps the icon for the withdrawn amount, while tier 2 keeps its icon.
    vantrel::VantrelSDK::StepData->AddStep(1, 0);
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 1);
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    RedBagItem* paid = panel->RowView(1);
    RedBagItem* open = panel->RowView(2);
    ASSERT_TRUE(paid && open);
    EXPECT_TRUE(paid->IsYT);
    EXPECT_FALSE(paid->Img_Icon->gameObject()->activeSelf());
    EXPECT_TRUE(paid->Lb_YTAmount->gameObject()->activeSelf());
    EXPECT_FALSE(open->IsYT);
    EXPECT_TRUE(open->Img_Icon->gameObject()->activeSelf());
    EXPECT_NE(open->Lb_Amount->text().find('1'), std::string::npos);
}

// Needs both panels alive in one test, so it runs once on the plain fixture instead of once per
// kind.
TEST_F(LadderFixture, EachPanelKeepsItsOwnRowsWhicheverOpensOrGoesFirst) {
    // The second round reopens panels that already have their rows. A count of 3 rather than 6
    // shows that the rows are reused or replaced, not added again.
    for (int round = 0; round < 2; ++round) {
        for (Kind kind : {Kind::New, Kind::Old}) {
            vantrel::RedBagLadder* panel = Open(kind);
            ASSERT_TRUE(panel);
            EXPECT_EQ(panel->RowViewCount(), 3);
            CloseAll();
        }
    }
    // Destroying one panel (which clears the shared tier map) leaves the other's rows alone.
    vantrel::RedBagLadder* older = mgr().getExistUI<vantrel::RedBagLadder>("RedBagBalancePanel");
    ASSERT_TRUE(older);
    // Immediate destruction makes the panel's cleanup run before the next line looks at the shared
    // map.
    engine::Object::DestroyImmediate(older->gameObject());
    EXPECT_FALSE(vantrel::RuntimeData::StepRedBagItemMap);
    vantrel::RedBagLadder* newer = Open(Kind::New);
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->RowViewCount(), 3);
    CloseAll();
    vantrel::RedBagLadder* again = Open(Kind::Old);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->RowViewCount(), 3);
    EXPECT_EQ(newer->RowViewCount(), 3);
}

TEST_P(LadderRowsTest, TaskLinesShowTheirTargetsAndGreyWhenDone) {
    // Index 2 selects tier 3, which asks for 2 sign-ins and level 10. The stored values finish the
    // first task and leave the second at 4 of 10, hence the fill of 0.4.
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 2);
    Storage::setInt(LOCALKEY::BALANCE_SGIN_CT, 2);
    Storage::setInt("MAX_LEVEL", 4);
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->SelectedTier(), 3);
    // The label's parent is the whole task line, which is what gets hidden when a tier doesn't
    // have that task.
    auto line = [&](int i) { return panel->Lbs_TaskNames[i]->transform()->parent()->gameObject(); };
    EXPECT_FALSE(line(0)->activeSelf());  // no video task on this tier
    EXPECT_TRUE(line(1)->activeSelf());
    EXPECT_EQ(panel->Lbs_TaskProText[1]->text(), "2/2");
    EXPECT_EQ(panel->Lbs_TaskBtnText[1]->text(), "已完成");
    EXPECT_EQ(panel->Lbs_TaskProText[2]->text(), "4/10");
    EXPECT_EQ(panel->Lbs_TaskBtnText[2]->text(), "前往");
    EXPECT_FLOAT_EQ(panel->Ims_TaskProgres[2]->fillAmount(), 0.4f);
    EXPECT_EQ(panel->FirstNotCompletTask(), 2);

    // A level won while the panel exists: the older panel refreshes at once, the newer one
    // when it next fills its tasks.
    Storage::setInt("MAX_LEVEL", 10);
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::LV_UP);
    if (kind() == Kind::Old) {
        EXPECT_EQ(panel->Lbs_TaskProText[2]->text(), "10/10");
        // -1 means that no task is left unfinished.
        EXPECT_EQ(panel->FirstNotCompletTask(), -1);
    } else {
        EXPECT_EQ(panel->Lbs_TaskProText[2]->text(), "4/10");
    }
    // This event refreshes the tasks on both panels, so the difference between the kinds ends
    // here.
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::UPDATE_STEP_PROGRESS);
    EXPECT_EQ(panel->Lbs_TaskProText[2]->text(), "10/10");
}

TEST_P(LadderRowsTest, TheSignInTaskPlaysItsVideoOnceADay) {
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 2);
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    // The scripted video calls back with a reward before the click returns, so the counter, the
    // day flag and the label can be checked without stepping.
    panel->onTask1Click();
    EXPECT_EQ(videoFroms_, std::vector<int>{static_cast<int>(AD_FROM::RBB_TASK_1)});
    EXPECT_EQ(Storage::getInt(LOCALKEY::BALANCE_SGIN_CT, 0), 1);
    EXPECT_TRUE(Day().getBool(LOCALKEY::IS_BALANCE_SGINED, false));
    EXPECT_EQ(panel->Lbs_TaskProText[1]->text(), "1/2");
    panel->onTask1Click();  // done for today
    EXPECT_EQ(videoFroms_.size(), 1u);
    EXPECT_EQ(Storage::getInt(LOCALKEY::BALANCE_SGIN_CT, 0), 1);
}

TEST_P(LadderRowsTest, AHighRiskUsersTaskButtonJudgesTheTargetItShows) {
    // Tier 1 needs 2 sign-ins, 1 more for a high-risk user.
    Configure({}, "1,30,0,2,0,act1,aw1,,0,1,0,1");
    vantrel::UserInfo::ins().IsHightRisk = true;
    Storage::setInt(LOCALKEY::BALANCE_SGIN_CT, 2);
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    // The target is 2 + 1 = 3. Judged against the plain 2, the task would count as done and the
    // press would play no video, so the label and the button must use the same target.
    EXPECT_EQ(panel->Lbs_TaskProText[1]->text(), "2/3");
    EXPECT_EQ(panel->Lbs_TaskBtnText[1]->text(), "前往");
    panel->onTask1Click();
    EXPECT_EQ(videoFroms_, std::vector<int>{static_cast<int>(AD_FROM::RBB_TASK_1)});
    EXPECT_EQ(panel->Lbs_TaskProText[1]->text(), "3/3");
    EXPECT_EQ(panel->FirstNotCompletTask(), -1);
}

TEST_P(LadderRowsTest, TheLevelTaskClosesThePanelAndTheVideoTaskOpensTheWheel) {
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 2);
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    panel->onTask2Click();
    StepSeconds(0.6f);
    EXPECT_FALSE(PanelOpen(panelName()));

    // A fresh panel: the selected tier survives closing and reopening.
    DropPanels();
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 0);
    panel = Open(kind());
    panel->onTask0Click();  // first tier, no surprise row: a video, the panel stays
    EXPECT_EQ(videoFroms_, std::vector<int>{static_cast<int>(AD_FROM::RBB_TASK_0)});
    StepSeconds(0.6f);
    EXPECT_TRUE(PanelOpen(panelName()));
    CloseAll();
    DropPanels();
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 1);
    panel = Open(kind());
    panel->onTask0Click();  // a later tier: the wheel (switched off here) and the panel closes
    StepSeconds(0.6f);
    EXPECT_FALSE(PanelOpen(panelName()));
    // Still the one video from the first tier: the press on the later tier played none.
    EXPECT_EQ(videoFroms_.size(), 1u);
}

TEST_P(LadderRowsTest, AnUnfinishedTaskIsExplainedByTheNewPanelAndStartedByTheOld) {
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 1);
    // 500 fen covers the 100 fen of tier 2, which leaves the missing videos as the only obstacle
    // to the withdrawal.
    balance_ = 500;
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    panel->onTxClick();
    EXPECT_EQ(Results(), std::vector<int>{3});
    if (kind() == Kind::New) {
        EXPECT_FALSE(TextAt("ToastTip/Lb_Tips").empty());
        StepSeconds(1.2f);
        EXPECT_TRUE(videoFroms_.empty());
    } else {
        // The older panel starts the task after a delay: no video directly after the press, one
        // after 1.2 seconds.
        EXPECT_TRUE(videoFroms_.empty());
        StepSeconds(1.2f);
        EXPECT_EQ(videoFroms_, std::vector<int>{static_cast<int>(AD_FROM::RBB_TASK_0)});
        EXPECT_TRUE(PanelOpen(panelName()));  // the wheel is not opened
    }

    // The older panel starts the sign-in video for an unfinished sign-in task.
    CloseAll();
    videoFroms_.clear();
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 2);
    // Level 10 completes the level task and the balance of 500 equals the amount of tier 3, so
    // only the sign-in task is open.
    Storage::setInt("MAX_LEVEL", 10);
    DropPanels();
    panel = Open(kind());
    panel->onTxClick();
    StepSeconds(1.2f);
    if (kind() == Kind::Old) {
        EXPECT_EQ(videoFroms_, std::vector<int>{static_cast<int>(AD_FROM::RBB_TASK_1)});
    } else {
        EXPECT_TRUE(videoFroms_.empty());
    }
}

TEST_P(LadderRowsTest, HelpShowsTheRemoteTextOrTheBuiltInOne) {
    for (const std::string& remote : {std::string("每档只能提现一次"), std::string()}) {
        SCOPED_TRACE(remote);
        Configure({{"redbagtakeout_help", remote}});
        vantrel::RedBagLadder* panel = Open(kind());
        ASSERT_TRUE(panel);
        panel->onHelpClick();
        StepSeconds(1.f);
        auto* help = mgr().getExistUI<vantrel::StepHelpCompt>("StepHelpPanel");
        ASSERT_TRUE(help);
        EXPECT_TRUE(PanelOpen("StepHelpPanel"));
        // The built-in text is expected after its pass through ConverMinganStr, while the remote
        // text must appear unchanged.
        const std::string expected =
            remote.empty() ? vantrel::CommFun::ConverMinganStr(vantrel::Language::G_TIPS_5())
                           : remote;
        EXPECT_EQ(help->Lb_Content->text(), expected);
        help->hide(false);
        CloseAll();
    }
}

TEST_P(LadderRowsTest, TheHiddenTapsCountAcrossOpenings) {
    Configure({{"debug_switch", 1}});
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    // Three presses here and two after reopening make five, one short of the trigger. Were the
    // count reset on closing, the next press would be only the third and the panel would stay.
    for (int i = 0; i < 3; ++i) panel->onGMTriggerClick();
    CloseAll();
    panel = Open(kind());
    for (int i = 0; i < 2; ++i) panel->onGMTriggerClick();
    StepSeconds(0.6f);
    EXPECT_TRUE(PanelOpen(panelName()));
    panel->onGMTriggerClick();  // the sixth
    StepSeconds(0.6f);
    EXPECT_FALSE(PanelOpen(panelName()));
#ifndef NDEBUG
    EXPECT_TRUE(PanelOpen("GMPanel"));
#endif

    // The second tap area needs four presses: after three the toast must not show the stored
    // string yet, after the fourth it must.
    Storage::setString(LOCALKEY::IC, "K7Q2");
    panel = Open(kind());
    for (int i = 0; i < 3; ++i) panel->onYQMTriggerClick();
    EXPECT_NE(TextAt("ToastTip/Lb_Tips"), "K7Q2");
    panel->onYQMTriggerClick();
    EXPECT_EQ(TextAt("ToastTip/Lb_Tips"), "K7Q2");
}

// KindName turns the parameter into NewPanel or OldPanel in the test name, so a failure tells
// which panel it concerns.
INSTANTIATE_TEST_SUITE_P(Kinds, LadderRowsTest, testing::Values(Kind::New, Kind::Old), KindName);

}  // namespace
