// The thirty-day sign-in over thirty fake days: signing by today's videos, paying balance and
// cash days (day 1 without reservation or video), a double tap that pays once, a process
// killed between the decision and the credit, a claim from an earlier cell, the day after the
// thirtieth and the cash marks of the cells.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/rewards/SignInCompt.h"
#include "tests/sdk/rewards/EventsFixture.h"

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;
using vantrel::SignInCompt;

class SignInTest : public events_test::EventsFixture {
  protected:
    void SetUp() override {
        EventsFixture::SetUp();
        SetClock(At(2027, 3, 1, 10));
        Configure({{"IsOpenQD", 1},
                   {"DailyTasksFirstNeedTimes", 1},
                   {"DailyTasksNeedTimes", 2},
                   {"DailyTasksConfig", "1,30,act-1,rw-1;10,100,act-10,rw-10;30,500,act-30,rw-30"},
                   {"SignAmount", "2,50;3,60;10,999"}});
        // A finished video counts as the ad facade counts it.
        vantrel::VantrelSDK::Services s = vantrel::VantrelSDK::services();
        s.showRewardVideo = [this](int, int from, std::function<void(bool)> cb) {
            videos_.push_back(from);
            const bool watched = videoWatched_;
            if (watched) RingStorage::day().addInt(vantrel::LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, 1);
            engine::TaskQueue::Main().Post([cb, watched] { cb(watched); });
        };
        vantrel::VantrelSDK::SetServices(s);
    }
    SignInCompt* Open() {
        mgr().showUI<SignInCompt>("SignInPanel");
        Settle();
        return mgr().getExistUI<SignInCompt>("SignInPanel");
    }
    void Close(SignInCompt* panel) {
        panel->hide(true);
        Settle();
    }
    void CloseEnvelope() {
        if (auto* e = mgr().getExistUI<vantrel::Panel>("RewardRedBagPanel");
            e && mgr().IsOpened("RewardRedBagPanel"))
            e->hide(true);
        Settle();
    }
    static bool Paid(int day) { return SignInCompt::IsPaid(day); }
};

TEST_F(SignInTest, ThirtyDaysSignAndPayEachDayOnce) {
    int cashDays = 0;
    for (int d = 1; d <= 30; ++d) {
        SCOPED_TRACE(d);
        SetClock(At(2027, 3, 1, 10) + (d - 1) * 86400);
        SignInCompt* panel = Open();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->TodayInfo.day, d);
        EXPECT_FALSE(SignInCompt::HadSignInToday());
        // The task videos sign the day once they reach its need.
        while (!SignInCompt::HadSignInToday()) {
            panel->onAdSignInBtn();
            Settle();
        }
        EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::CONTINUOUS_SIGN_COUNT, 0), d + 1);
        EXPECT_EQ(panel->TodayInfo.day, d);
        const int withdrawalsBefore = static_cast<int>(wire_.withdrawals.size());
        const int balanceBefore = balance_;
        // A double tap claims once.
        panel->onAdSignInBtn();
        panel->onAdSignInBtn();
        Settle(1.f);
        CloseEnvelope();
        EXPECT_TRUE(Paid(d));
        const vantrel::SignInInfo info = vantrel::SignInInfo::ForDay(d);
        if (info.awardType == 2) {
            ++cashDays;
            ASSERT_EQ(static_cast<int>(wire_.withdrawals.size()), withdrawalsBefore + 1);
            EXPECT_EQ(wire_.withdrawals.back().amount, info.awardCount);
            EXPECT_EQ(balance_, balanceBefore);
        } else {
            EXPECT_EQ(static_cast<int>(wire_.withdrawals.size()), withdrawalsBefore);
            EXPECT_EQ(balance_ - balanceBefore, info.awardCount);
        }
        // Paid: the button greys and nothing more is paid.
        panel->onAdSignInBtn();
        Settle();
        EXPECT_FALSE(panel->adSignInBtn->interactable());
        Close(panel);
    }
    EXPECT_EQ(cashDays, 3);
    // Day 1 paid without a reservation; the later cash days reserved first.
    EXPECT_EQ(wire_.withdrawals[0].token, "");
    EXPECT_EQ(wire_.reserves.size(), 2u);
    // After the thirtieth day every day points at day 30, which stays paid.
    SetClock(At(2027, 3, 31, 10));
    SignInCompt* panel = Open();
    EXPECT_EQ(panel->TodayInfo.day, 30);
    EXPECT_TRUE(Logged("获取当天签到信息出错"));
}

TEST_F(SignInTest, ABalanceDayIsPaidWithItsCreditAndSurvivesAKill) {
    // Day 2, a balance day: the envelope shows what was credited.
    Storage::setInt(vantrel::LOCALKEY::CONTINUOUS_SIGN_COUNT, 2);
    SetClock(At(2027, 3, 2, 10));
    SignInCompt* panel = Open();
    ASSERT_EQ(panel->TodayInfo.day, 2);
    while (!SignInCompt::HadSignInToday()) {
        panel->onAdSignInBtn();
        Settle();
    }
    panel->onAdSignInBtn();
    Settle();
    ASSERT_TRUE(mgr().IsOpened("RewardRedBagPanel"));
    // Decided and credited together: nothing lies between them to lose.
    EXPECT_TRUE(Paid(2));
    EXPECT_EQ(balance_, 50);
    mgr().RemoveAllExistingUi();
    Step();
    EXPECT_TRUE(Paid(2));
    EXPECT_EQ(balance_, 50);
    panel = Open();
    panel->onAdSignInBtn();
    Settle();
    EXPECT_FALSE(mgr().IsOpened("RewardRedBagPanel"));
    EXPECT_EQ(balance_, 50);
}

TEST_F(SignInTest, AKillDuringACashClaimPaysNothingAndTheDayStaysOpen) {
    Storage::setInt(vantrel::LOCALKEY::CONTINUOUS_SIGN_COUNT, 11);
    RingStorage::day().setBool(vantrel::LOCALKEY::IS_TODAY_SIGN, true);
    SignInCompt* panel = Open();
    ASSERT_EQ(panel->TodayInfo.day, 10);
    panel->onAdSignInBtn();
    EXPECT_TRUE(panel->isTxing());
    mgr().RemoveAllExistingUi();
    Settle(1.f);
    EXPECT_TRUE(wire_.withdrawals.empty());
    EXPECT_FALSE(Paid(10));
    panel = Open();
    panel->onAdSignInBtn();
    Settle(1.f);
    EXPECT_TRUE(Paid(10));
    EXPECT_EQ(Rsts("pb_gk_qd_res"), std::vector<int>{0});
}

TEST_F(SignInTest, AFailedCashClaimReportsAndStaysUnpaid) {
    Storage::setInt(vantrel::LOCALKEY::CONTINUOUS_SIGN_COUNT, 11);
    RingStorage::day().setBool(vantrel::LOCALKEY::IS_TODAY_SIGN, true);
    wire_.txAnswers.push_back(events_test::Refused());
    SignInCompt* panel = Open();
    panel->onAdSignInBtn();
    Settle(1.f);
    EXPECT_FALSE(Paid(10));
    EXPECT_EQ(Rsts("pb_gk_qd_res"), std::vector<int>{3});
    EXPECT_TRUE(mgr().IsOpened("PromptPanel"));
    EXPECT_FALSE(panel->isTxing());
}

TEST_F(SignInTest, AnEarlierCellPaysOnceTodaysVideosReachItsNeed) {
    Storage::setInt(vantrel::LOCALKEY::CONTINUOUS_SIGN_COUNT, 5);
    RingStorage::day().setBool(vantrel::LOCALKEY::IS_TODAY_SIGN, true);
    SignInCompt* panel = Open();
    vantrel::SignInItem* cell = panel->ItemMap.at(3).get();
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->IsCanReward());
    RingStorage::day().setInt(vantrel::LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, 2);
    EXPECT_TRUE(cell->IsCanReward());
    EXPECT_FALSE(panel->ItemMap.at(5)->IsCanReward());
    cell->onClickBtn();
    Settle();
    CloseEnvelope();
    EXPECT_TRUE(Paid(3));
    EXPECT_EQ(balance_, 60);
    EXPECT_FALSE(cell->clickBtn->interactable());
}

TEST_F(SignInTest, CellsShowTheirRewardKind) {
    SignInCompt* panel = Open();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->ItemMap.at(30)->Tx99->activeSelf());
    EXPECT_FALSE(panel->ItemMap.at(30)->Tx->activeSelf());
    EXPECT_TRUE(panel->ItemMap.at(10)->Tx->activeSelf());
    // A cash row wins over SignAmount.
    EXPECT_EQ(vantrel::SignInInfo::ForDay(10).awardType, 2);
    EXPECT_EQ(panel->ItemMap.at(2)->addBalanceValue->text(), "+0.50");
    EXPECT_EQ(vantrel::SignInInfo::ForDay(4).awardCount, 100);
    EXPECT_TRUE(panel->ItemMap.at(5)->transform()->Find("Bg/RightTop")->gameObject()->activeSelf());
    EXPECT_FALSE(panel->ItemMap.at(5)->transform()->Find("Bg/Mid")->gameObject()->activeSelf());
}

}  // namespace
