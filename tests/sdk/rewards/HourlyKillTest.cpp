// The hourly flash withdrawal on a fake device clock: which panel the opener routes to, the
// countdown to the full hour, the withdrawal's attempts and reset, the sign-in streak gate and
// the review-mode draw.
#include <map>
#include <string>
#include <vector>

#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Tools.h"
#include "sdk/rewards/HourlyKillCompt.h"
#include "tests/sdk/rewards/EventsFixture.h"

namespace {

using StorageMgr::Storage;
using vantrel::HourlyEnterCompt;
using vantrel::HourlyKillCompt;

class HourlyKillTest : public events_test::EventsFixture {
  protected:
    void SetUp() override {
        EventsFixture::SetUp();
        Configure(
            {{"IsOpenMS", 1},
             {"HourlyBaseCount", 2},
             {"hourly_content", "0,1,30,h-act0,h-rw0;1,3,100,h-act1,h-rw1;2,7,500,h-act2,h-rw2"}});
        SetClock(At(2027, 4, 2, 10, 15));
        // One ahead of the days signed, so 8 means seven days and all three tiers are open.
        Storage::setInt(vantrel::LOCALKEY::CONTINUOUS_SIGN_COUNT, 8);
    }
    bool IsOpen(const char* name) { return mgr().IsOpened(name); }
    // Closes whichever of these panels are open, so that the next case of a table starts without
    // them. A case that can end on another panel needs its name added here.
    void CloseAll() {
        for (const char* name :
             {"HourlyKillEnterPanel", "HourlyKillPanel", "PromptPanel", "SignInPanel"})
            if (mgr().IsOpened(name)) mgr().getExistUI<vantrel::Panel>(name)->hide(false);
        Settle();
    }
    // Signs up at 9:00 while the clock of SetUp says 10:15, so the opener goes straight to the
    // withdrawal. A test that moves the clock back into the 9 o'clock hour would not get there.
    // The result is null when the panel did not open, so check it.
    HourlyKillCompt* OpenKill() {
        Storage::setInt(vantrel::LOCALKEY::HOURLY_KILL_ENTER_TIME,
                        static_cast<int>(At(2027, 4, 2, 9)));
        vantrel::VantrelSDK::OpenHourlyKillView();
        Settle();
        return mgr().getExistUI<HourlyKillCompt>("HourlyKillPanel");
    }
};

TEST_F(HourlyKillTest, TheOpenerRoutesByTheSignUpAndTheHour) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> enter;
        bool hourlyOpen;
        std::int64_t now;
        const char* panel;
        bool storedOpen;
    };
    // The hour of the day is compared, not the time passed: 10:15 to 11:05 opens the withdrawal,
    // while 10:15 to 10:20 on the next day counts as the same hour and does not. A stored
    // HourlyOpen skips the comparison, but without a sign-up it is cleared.
    const Case cases[] = {
        {"not signed up", std::nullopt, true, At(2027, 4, 2, 10, 20), "HourlyKillEnterPanel",
         false},
        {"same hour", At(2027, 4, 2, 10, 15), false, At(2027, 4, 2, 10, 50), "HourlyKillEnterPanel",
         false},
        {"a later hour", At(2027, 4, 2, 10, 15), false, At(2027, 4, 2, 11, 5), "HourlyKillPanel",
         true},
        {"same hour a day later", At(2027, 4, 2, 10, 15), false, At(2027, 4, 3, 10, 20),
         "HourlyKillEnterPanel", false},
        {"opened before", At(2027, 4, 2, 10, 15), true, At(2027, 4, 2, 10, 40), "HourlyKillPanel",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.enter) {
            Storage::setInt(vantrel::LOCALKEY::HOURLY_KILL_ENTER_TIME, static_cast<int>(*c.enter));
        } else {
            Storage::removeStorage(vantrel::LOCALKEY::HOURLY_KILL_ENTER_TIME);
        }
        Storage::setBool("HourlyOpen", c.hourlyOpen);
        SetClock(c.now);
        vantrel::VantrelSDK::OpenHourlyKillView();
        Settle();
        EXPECT_TRUE(IsOpen(c.panel));
        EXPECT_EQ(Storage::getBool("HourlyOpen", false), c.storedOpen);
        CloseAll();
    }
}

TEST_F(HourlyKillTest, TheSignUpCountsDownToTheFullHourAndOpensTheWithdrawal) {
    // Thirty seconds before eleven, which the countdown has to show as 00:00:30.
    SetClock(At(2027, 4, 2, 10, 59, 30));
    vantrel::VantrelSDK::OpenHourlyKillView();
    Settle();
    auto* enter = mgr().getExistUI<HourlyEnterCompt>("HourlyKillEnterPanel");
    ASSERT_TRUE(enter);
    enter->onEnterClick();
    Settle();
    // The sign-up goes through a rewarded video; the number is the source the panel passed to the
    // service.
    EXPECT_EQ(videos_, std::vector<int>{10006});
    EXPECT_FALSE(enter->Btn_Enter->activeSelf());
    EXPECT_TRUE(enter->Btn_MoreGames->activeSelf());
    EXPECT_NE(enter->Lb_CountDown->text().find("00:00:30"), std::string::npos)
        << enter->Lb_CountDown->text();
    enter->onMoreGames();
    Settle();
    // The two attempts of HourlyBaseCount plus one gained through onMoreGames.
    EXPECT_EQ(HourlyEnterCompt::_remainCount(), 3);
    // Ends as soon as the panel opens. The last turn is 11:00:01, so an opening that is more than
    // a second late fails the test.
    for (int s = 1; s <= 31 && !IsOpen("HourlyKillPanel"); ++s) {
        SetClock(At(2027, 4, 2, 10, 59, 30) + s);
        Step(60);
    }
    EXPECT_TRUE(IsOpen("HourlyKillPanel"));
    EXPECT_FALSE(IsOpen("HourlyKillEnterPanel"));
    EXPECT_TRUE(Storage::getBool("HourlyOpen", false));
    auto* kill = mgr().getExistUI<HourlyKillCompt>("HourlyKillPanel");
    // The attempt gained on the sign-up panel also counts for the withdrawal.
    EXPECT_EQ(HourlyKillCompt::_remainCount(), 3);
    // The third tier's 500 from the configuration, shown in whole units of a hundred.
    EXPECT_EQ(kill->Lbs_rewardCount[2]->text(), "5.00元");
}

TEST_F(HourlyKillTest, EveryReachedWithdrawalUsesAnAttemptAndTheLastResetsTheEvent) {
    // With one attempt a single failure is already the last. The other members of the
    // configuration stay.
    Configure({{"HourlyBaseCount", 1}});
    // Refuses the withdrawal, not the reservation, so the request gets as far as the last step and
    // uses up the attempt.
    wire_.txAnswers.push_back(events_test::Refused());
    HourlyKillCompt* kill = OpenKill();
    ASSERT_TRUE(kill);
    kill->onClick2();
    Settle(1.f);
    EXPECT_EQ(Rsts("pb_ms_qt_cl"), std::vector<int>{3});
    ASSERT_TRUE(IsOpen("PromptPanel"));
    // Storage is reset at once, but the panel stays open behind the prompt. Only closing the
    // prompt leads back to the sign-up.
    EXPECT_TRUE(IsOpen("HourlyKillPanel"));
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::HOURLY_KILL_ENTER_TIME, 0), 0);
    EXPECT_FALSE(Storage::getBool("HourlyOpen", false));
    mgr().getExistUI<vantrel::Panel>("PromptPanel")->hide(false);
    Settle();
    EXPECT_TRUE(IsOpen("HourlyKillEnterPanel"));
    EXPECT_FALSE(IsOpen("HourlyKillPanel"));
}

TEST_F(HourlyKillTest, ASuccessAndAClosedVideo) {
    HourlyKillCompt* kill = OpenKill();
    ASSERT_TRUE(kill);
    videoWatched_ = false;
    kill->onClick1();
    Settle(1.f);
    // A video closed early reports 4 and costs no attempt, so the count is still the configured 2.
    EXPECT_EQ(HourlyKillCompt::_remainCount(), 2);
    videoWatched_ = true;
    kill->onClick1();
    Settle(1.f);
    EXPECT_EQ(Rsts("pb_ms_qt_cl"), (std::vector<int>{4, 0}));
    EXPECT_EQ(HourlyKillCompt::_remainCount(), 1);
    // One request from two clicks: the closed video sent none.
    ASSERT_EQ(wire_.withdrawals.size(), 1u);
    EXPECT_EQ(wire_.withdrawals[0].actId, "h-act0");
    EXPECT_EQ(wire_.withdrawals[0].amount, 30);
    EXPECT_TRUE(StorageMgr::RingStorage::day().getBool(vantrel::LOCALKEY::IS_HOURLY_TX, false));
}

TEST_F(HourlyKillTest, AShortStreakPromptsAndLeadsToTheSignIn) {
    // One day signed, against the three that the second tier needs.
    Storage::setInt(vantrel::LOCALKEY::CONTINUOUS_SIGN_COUNT, 2);
    HourlyKillCompt* kill = OpenKill();
    kill->onClick2();
    Settle();
    EXPECT_TRUE(IsOpen("PromptPanel"));
    // The streak is checked before the reservation, so nothing is sent, and the attempts stay at
    // 2.
    EXPECT_TRUE(wire_.reserves.empty());
    EXPECT_EQ(Rsts("pb_ms_qt_cl"), std::vector<int>{1});
    EXPECT_EQ(HourlyKillCompt::_remainCount(), 2);
    mgr().getExistUI<vantrel::Panel>("PromptPanel")->hide(false);
    Settle();
    // Closing the prompt is what leads on to the sign-in.
    EXPECT_TRUE(IsOpen("SignInPanel"));
}

// The stored streak runs one ahead of the days signed (2 after the first sign-in).
TEST_F(HourlyKillTest, TheStreakGateCountsTheDaysSigned) {
    struct Case {
        const char* name;
        int stored;   // CONTINUOUS_SIGN_COUNT; -1 unset
        bool passes;  // the 3-day tier
    };
    // The middle case is the edge: a stored 3 equals the tier's three days but means only two
    // signed, so comparing the raw value would let it pass. A stored 4 gives 4 - 1 = 3 and passes.
    const std::vector<Case> cases = {
        {"never signed", -1, false},
        {"two days signed", 3, false},
        {"three days signed", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored < 0) {
            Storage::removeStorage(vantrel::LOCALKEY::CONTINUOUS_SIGN_COUNT);
        } else {
            Storage::setInt(vantrel::LOCALKEY::CONTINUOUS_SIGN_COUNT, c.stored);
        }
        // Requests of earlier cases stay in the list, so the check looks for growth and not for a
        // fixed size.
        const std::size_t reserves = wire_.reserves.size();
        HourlyKillCompt* kill = OpenKill();
        ASSERT_TRUE(kill);
        kill->onClick2();
        Settle();
        EXPECT_EQ(IsOpen("PromptPanel"), !c.passes);
        EXPECT_EQ(wire_.reserves.size() > reserves, c.passes);
        CloseAll();
    }
}

// Eleven outcomes, 0 to 10, each as likely: wins of 9, 7 and 3 in 11 by tier amount.
TEST_F(HourlyKillTest, TheReviewDrawHasElevenOutcomes) {
    // A fixed seed makes the counts the same on each run, so the tolerances cannot fail by chance.
    vantrel::Tools::r().Seed(20270402);
    // Eleven times 10000, so each outcome is expected 10000 times. The tolerance below is a
    // twentieth of that, 500.
    constexpr int kDraws = 110000;
    std::map<int, int> seen;
    for (int i = 0; i < kDraws; ++i) ++seen[HourlyKillCompt::ScoreDraw()];
    ASSERT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen.begin()->first, 0);
    EXPECT_EQ(seen.rbegin()->first, 10);
    for (const auto& [value, count] : seen) {
        SCOPED_TRACE(value);
        EXPECT_NEAR(count, kDraws / 11, kDraws / 11 / 20);
    }
    // A draw wins when it reaches the threshold. For 100 that is 4, so the values 4 to 10 win,
    // seven of eleven; 50 needs 2 and wins with nine.
    const struct { int amount, winsIn11; } tiers[] = {{50, 9}, {100, 7}, {500, 3}};
    for (const auto& tier : tiers) {
        SCOPED_TRACE(tier.amount);
        int wins = 0;
        for (const auto& [value, count] : seen)
            if (value >= HourlyKillCompt::ScoreThreshold(tier.amount)) wins += count;
        EXPECT_NEAR(static_cast<double>(wins) / kDraws, tier.winsIn11 / 11.0, 0.01);
    }
}

TEST_F(HourlyKillTest, ReviewModeDrawsPointsByChance) {
    EXPECT_EQ(HourlyKillCompt::ScoreThreshold(50), 2);
    EXPECT_EQ(HourlyKillCompt::ScoreThreshold(100), 4);
    // An amount just above 150 already has the threshold of the 500 tier: 8, 9 and 10 win.
    EXPECT_EQ(HourlyKillCompt::ScoreThreshold(151), 8);
    // Assigned as a whole and not through Configure, so cash mode and the tiers of SetUp do not
    // remain.
    config_ = {{"IsOpenRedBag", 0},
               {"isScoreModel", 1},
               {"IsOpenMS", 1},
               {"HourlyBaseCount", 40},
               {"hourly_content", "0,1,100,a,r"}};
    ApplyConfig();
    // Follows ApplyConfig, so that the panels are loaded for the new mode.
    Reload();
    HourlyKillCompt* kill = OpenKill();
    ASSERT_TRUE(kill);
    int wins = 0, losses = 0;
    for (int i = 0; i < 30; ++i) {
        // The envelope records an amount only on a win, so growth of this list tells a win from a
        // loss. On a loss a prompt is open instead, and whichever panel came has to be closed
        // before the next round.
        const std::size_t before = events_test::EnvelopeStandIn::amounts.size();
        kill->onClick1();
        Settle(0.4f);
        if (events_test::EnvelopeStandIn::amounts.size() > before) {
            ++wins;
            mgr().getExistUI<vantrel::Panel>("RewardRedBagPanel")->hide(false);
        } else {
            ++losses;
            mgr().getExistUI<vantrel::Panel>("PromptPanel")->hide(false);
        }
        Settle(0.4f);
    }
    // A tier of 100 wins on seven of eleven outcomes, so thirty wins in a row have a chance of
    // (7/11)^30, about one in 770,000. Thirty losses are rarer still.
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
    EXPECT_TRUE(wire_.reserves.empty());
    // 40 attempts less 30 rounds: a loss uses one just as a win does.
    EXPECT_EQ(HourlyKillCompt::_remainCount(), 10);
}

}  // namespace
