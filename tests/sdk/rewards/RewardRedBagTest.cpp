// The reward envelope: the multiplier row, the countdown, the double video (multiplied, credited
// once, closed), the continue and mask closes, the credit stored before the envelopes fly, a
// close during the flight, openers that set the amount, and the day's automatic pop-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/RewardRedBagCompt.h"
#include "tests/sdk/rewards/PopupFixture.h"

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;
using vantrel::PanelDefined;
using vantrel::PanelMgr;
using vantrel::RewardRedBagCompt;

// Plays the reward envelope as a player would: open it through the panel manager, let time pass,
// tap nodes by path, finish the video, then read the labels and the held, stored and pushed
// balances. A test that needs the flight calls HudButton before the close, since without a shown
// HUD button the panel closes at once. The opener's callbacks are counted in shown_ and hidden_,
// which tells a close answered once from one answered twice. The ratio row and its multiplier are
// static functions and are checked without a panel.
class RewardRedBagTest : public rewards_test::PopupFixture {
  protected:
    // Opens the envelope as the level reward does, and lets its opening play.
    RewardRedBagCompt* Open(std::function<void(RewardRedBagCompt&)> init = nullptr) {
        // With no init the panel draws its own amount and opens in the double view; an init that
        // calls setAmount gets the continue view instead.
        PanelMgr::ins().showUI<RewardRedBagCompt>(
            PanelDefined::RewardRedBagPanel, std::move(init), [this] { ++shown_; },
            [this] { ++hidden_; });
        Seconds(0.6f);
        return PanelMgr::ins().getExistUI<RewardRedBagCompt>(PanelDefined::RewardRedBagPanel);
    }
    // Holds the path shared by the content nodes. The mask lies outside it, so the tests click
    // that one by its full path.
    static std::string P(const std::string& child) {
        return "RewardRedBagPanel/UI/Body/LayerContent/" + child;
    }
    bool IsShowing() const { return PanelMgr::ins().IsOpened(PanelDefined::RewardRedBagPanel); }

    int shown_ = 0;
    int hidden_ = 0;
};

// The last row in configuration order whose threshold is reached wins, not the one with the
// highest threshold. At 600 the second case reaches 0, 500 and 100, and takes the 100 row because
// it comes last. With no eCPM stored the first row is taken, even at a threshold of 500.
TEST_F(RewardRedBagTest, TheRatioRowFollowsTheStoredEcpm) {
    struct Case {
        const char* name;
        const char* rows;
        int ecpm;  // -1: none stored
        std::vector<std::string> row;
    };
    const std::vector<Case> cases = {
        {"no eCPM: the first row", "500,3,三倍;0,2,双倍", -1, {"500", "3", "三倍"}},
        {"the last row reached wins", "0,2,双倍;500,3,三倍;100,2,再来", 600, {"100", "2", "再来"}},
        {"below every threshold: none", "100,2,双倍;200,3,三倍", 50, {}},
        {"empty rows skipped", "0,2,双倍;;", 10, {"0", "2", "双倍"}},
        {"no rows", "", 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cash({{"RewardRBRatio", c.rows}});
        if (c.ecpm < 0) {
            // The key is removed rather than set to 0, because the first-row case needs no stored
            // value at all.
            Storage::removeStorage(vantrel::LOCALKEY::ECPM);
        } else {
            Storage::setInt(vantrel::LOCALKEY::ECPM, c.ecpm);
        }
        EXPECT_EQ(RewardRedBagCompt::_currentRatio(), c.row);
    }
}

// The multiplier is the row's second field. Text such as 2.5 or -2, and a row too short to have
// the field, fall back to 1, while 0 is a whole number and stays 0. Blanks around the digits are
// accepted.
TEST_F(RewardRedBagTest, MultipliersThatAreNoWholeNumberCountAsOne) {
    struct Case {
        std::vector<std::string> row;
        int multiplier;
    };
    const std::vector<Case> cases = {
        {{"0", "3", "三倍"}, 3},
        {{"0", "2.5", "x"}, 1},
        {{"0", "abc", "x"}, 1},
        {{"0", "-2", "x"}, 1},
        {{"0"}, 1},
        {{}, 1},
        {{"0", "0", "x"}, 0},
        {{"0", " 4 ", "x"}, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(RewardRedBagCompt::Multiplier(c.row), c.multiplier);
}

TEST_F(RewardRedBagTest, TheDoubleViewCountsDownToItsCloseButton) {
    Cash();
    HudButton();
    RewardRedBagCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Shown(P("Btn_DoubleBtn")));
    EXPECT_FALSE(Shown(P("Btn_ContinueBtn")));
    EXPECT_FALSE(Shown(P("Btn_Close")));
    std::vector<std::string> seen{TextAt(P("Lb_CountDown"))};
    // Samples are taken one second apart, so each sees one more tick after the 3 read just after
    // opening.
    for (int i = 0; i < 3; ++i) {
        Seconds(1.f);
        // A hidden label can still hold text, so its visibility is looked at before its words.
        seen.push_back(Shown(P("Lb_CountDown")) ? TextAt(P("Lb_CountDown")) : "hidden");
    }
    // The third tick ("0") hides the label and shows the close button.
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "hidden"}));
    EXPECT_TRUE(Shown(P("Btn_Close")));
    // In the double view a tap on the mask does nothing.
    Click("RewardRedBagPanel/Mask");
    Seconds(0.5f);
    EXPECT_TRUE(IsShowing());
}

TEST_F(RewardRedBagTest, AWatchedVideoMultipliesCreditsOnceAndCloses) {
    Cash({{"RewardRBRatio", "0,3,三倍领取"}});
    HudButton();
    RewardRedBagCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    // The amount is random, so it is read before the video and the later checks are relative to
    // it: a draw of 40 fen would have to end as a credit of 120.
    const int drawn = panel->amount();
    ASSERT_GT(drawn, 0);
    EXPECT_EQ(TextAt(P("Btn_DoubleBtn/Text")), "三倍领取");
    Click(P("Btn_DoubleBtn"));
    FinishVideo(/*toTheEnd=*/true);
    // Decided: the credit is stored before the envelopes fly.
    EXPECT_EQ(Bag().Balance(), drawn * 3);
    // The default of -1 makes a missing key fail here.
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::RED_BALANCE, -1), drawn * 3);
    EXPECT_TRUE(panel->IsShowVideo());
    Seconds(3.f);
    EXPECT_FALSE(IsShowing());
    EXPECT_EQ(hidden_, 1);
    // Checked again once the flight is over: the end of the flight must add nothing.
    EXPECT_EQ(Bag().Balance(), drawn * 3);
    // A single entry shows that the tripled sum was pushed once, not the drawn part and the bonus
    // apart.
    EXPECT_EQ(PushedBalances(1), std::vector<std::string>{std::to_string(drawn * 3)});
}

TEST_F(RewardRedBagTest, AVideoClosedEarlyChangesNothing) {
    Cash({{"RewardRBRatio", "0,3,三倍领取"}});
    HudButton();
    RewardRedBagCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    const int drawn = panel->amount();
    Click(P("Btn_DoubleBtn"));
    // The video stops before its end, so the amount must keep its drawn value and nothing is
    // credited yet.
    FinishVideo(/*toTheEnd=*/false);
    EXPECT_TRUE(IsShowing());
    EXPECT_EQ(panel->amount(), drawn);
    EXPECT_EQ(Bag().Balance(), 0);
    EXPECT_FALSE(panel->IsShowVideo());
}

TEST_F(RewardRedBagTest, TheCreditIsStoredWhenTheCloseIsAskedAndOnlyOnce) {
    Cash();
    HudButton();
    RewardRedBagCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    const int drawn = panel->amount();
    // Together with the 0.6 seconds of Open this passes the third tick of the countdown; before it
    // the close button is hidden.
    Seconds(3.2f);
    Click(P("Btn_Close"));
    EXPECT_EQ(Bag().Balance(), drawn);  // before the flight
    EXPECT_TRUE(IsShowing());           // the envelopes are flying
    // Twenty steps leave the flight unfinished, so the next close arrives when the credit is
    // already stored.
    Step(20);
    panel->hide(true);  // a second close during the flight closes at once
    Seconds(1.f);
    EXPECT_FALSE(IsShowing());
    Seconds(2.f);
    EXPECT_EQ(Bag().Balance(), drawn);
    // Two close requests must end in one hide callback, one push and one flight sound. Running the
    // credit path again would raise the balance to twice the draw.
    EXPECT_EQ(hidden_, 1);
    EXPECT_EQ(PushedBalances(1).size(), 1u);
    EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), 103), 1);  // REWARD_RB_CLICK
}

TEST_F(RewardRedBagTest, AnAmountCreditedBeforeItOpensIsNotCountedTwice) {
    Cash();
    HudButton();
    Bag().AddBalance(193);
    // The second argument of setAmount says whether the close still has to credit the amount;
    // false means the opener has done so. The balance label therefore reads 1.93 and not 2.93, and
    // the balance is still 193 after the close.
    RewardRedBagCompt* panel = Open([](RewardRedBagCompt& p) { p.setAmount(100, false); });
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(TextAt(P("Lb_Reward")).find("1"), std::string::npos) << TextAt(P("Lb_Reward"));
    EXPECT_NE(TextAt(P("Lb_Balance")).find("1.93"), std::string::npos) << TextAt(P("Lb_Balance"));
    Click(P("Btn_ContinueBtn"));
    Seconds(3.f);
    EXPECT_EQ(Bag().Balance(), 193);
}

// With no flight to wait for, half a second is enough for the close, and sound 103, which goes
// with the flight, is not played. The 77 is credited all the same.
TEST_F(RewardRedBagTest, WithoutAShownHudButtonItClosesWithoutTheFlight) {
    Cash();
    RewardRedBagCompt* panel = Open([](RewardRedBagCompt& p) { p.setAmount(77, true); });
    ASSERT_NE(panel, nullptr);
    Click(P("Btn_ContinueBtn"));
    Seconds(0.5f);
    EXPECT_FALSE(IsShowing());
    EXPECT_EQ(Bag().Balance(), 77);
    EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), 103), 0);
}

TEST_F(RewardRedBagTest, AnOpenerThatSetsTheAmountGetsTheContinueView) {
    Cash();
    HudButton();
    RewardRedBagCompt* panel = Open([](RewardRedBagCompt& p) { p.setAmount(129, true); });
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Shown(P("Btn_DoubleBtn")));
    EXPECT_TRUE(Shown(P("Btn_ContinueBtn")));
    EXPECT_FALSE(Shown(P("Lb_CountDown")));
    EXPECT_NE(TextAt(P("Lb_Reward")).find("1.29"), std::string::npos) << TextAt(P("Lb_Reward"));
    // The label already includes what the close will credit: a balance of 0 plus 129 reads 1.29.
    EXPECT_NE(TextAt(P("Lb_Balance")).find("1.29"), std::string::npos);
    Seconds(4.f);
    EXPECT_FALSE(Shown(P("Btn_Close")));  // no countdown ran
    // Unlike in the double view, a tap on the mask closes here, and the credit is there before the
    // flight has had its time.
    Click("RewardRedBagPanel/Mask");
    EXPECT_EQ(Bag().Balance(), 129);
    Seconds(3.f);
    EXPECT_FALSE(IsShowing());
    // Not credited again by an amount of 0 nor kept for the next opening.
    RewardRedBagCompt* again = Open([](RewardRedBagCompt& p) { p.setAmount(0, false); });
    // The manager hands out the same instance again, so the 129 and its pending credit would carry
    // over if the panel did not drop them between openings.
    ASSERT_EQ(again, panel);
    EXPECT_NE(again->amount(), 129);
    Click(P("Btn_ContinueBtn"));
    Seconds(3.f);
    EXPECT_EQ(Bag().Balance(), 129);
}

// An envelope pays something or is not shown at all: it is transparent from its first frame,
// the opener's callbacks are answered so the opener goes on, and the balance does not move.
TEST_F(RewardRedBagTest, AnEnvelopeOfNothingOrOfANegativeAmountIsNotShown) {
    struct Case {
        const char* name;
        Json config;
        int amount;
        bool addOnClose;
        bool errorReport;
    };
    const std::vector<Case> cases = {
        {"a negative amount", Json::object(), -500, true, true},
        // The first start on the packaged configuration: review mode, no red-envelope settings.
        {"nothing to draw, as a first start without a server",
         {{"IsOpenRedBag", 0}, {"isScoreModel", 1}, {"RedbagConfig", ""}},
         0,
         false,
         false},
        {"bands that give nothing", {{"RedbagConfig", "3000;0;20;2500;172800"}}, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cash(c.config);
        if (c.config.contains("RedbagConfig"))
            Bag().init(c.config["RedbagConfig"].get<std::string>());
        // Enough to pay a deduction, were it taken.
        if (c.amount < 0) {
            ASSERT_EQ(Bag().AddBalance(1000), 1000);
        }
        // Taken anew for each case, so that whatever earlier cases left in the balance or the
        // event log does not count.
        const int before = Bag().Balance();
        const std::size_t errors = CountEvents("pb_comm_err");
        shown_ = hidden_ = 0;
        const int amount = c.amount;
        const bool addOnClose = c.addOnClose;
        // Open is not used because it lets 0.6 seconds pass, and here the first frame has to be
        // seen: one Step, then the alpha is read.
        PanelMgr::ins().showUI<RewardRedBagCompt>(
            PanelDefined::RewardRedBagPanel,
            [amount, addOnClose](RewardRedBagCompt& p) {
                p.set_IsAutoPop(false);
                p.setAmount(amount, addOnClose);
            },
            [this] { ++shown_; }, [this] { ++hidden_; });
        Step();
        auto* panel =
            PanelMgr::ins().getExistUI<RewardRedBagCompt>(PanelDefined::RewardRedBagPanel);
        ASSERT_NE(panel, nullptr);
        EXPECT_FLOAT_EQ(panel->rootGroup->alpha(), 0.f);
        Seconds(0.6f);
        EXPECT_FALSE(IsShowing());
        EXPECT_EQ(shown_, 1);
        EXPECT_EQ(hidden_, 1);
        EXPECT_EQ(Bag().Balance(), before);
        // With the old balance as default, this holds both when nothing was stored and when the
        // stored value was left alone.
        EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::RED_BALANCE, before), before);
        // Only the negative amount is reported as an error; having nothing to pay out is an
        // ordinary state.
        EXPECT_EQ(CountEvents("pb_comm_err"), errors + (c.errorReport ? 1 : 0));
    }
}

TEST_F(RewardRedBagTest, TheDaysAutomaticPopUps) {
    struct Case {
        const char* name;
        bool review;
        bool autoPop;
        int hourlyEnter;  // 0: not signed up
        bool pop1Set;
        bool pop1After, pop2After;
    };
    // The surprise box step is reached when the hourly entry time is stored or kDailyPop1 is
    // already set for the day. Otherwise the close sets kDailyPop1 alone. A player who has signed
    // up gets both marks from a single close.
    const std::vector<Case> cases = {
        {"first close: the hourly event", false, true, 0, false, true, false},
        {"signed up already: the surprise box step too", false, true, 1700000000, false, true,
         true},
        {"second close: the surprise box step", false, true, 0, true, true, true},
        {"no automatic pop-ups asked", false, false, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cash({{"isScoreModel", c.review ? 1 : 0}});
        // Both marks last for the day and the cases share that day, so each case starts by
        // clearing them.
        RingStorage::day().deleteValue(RewardRedBagCompt::kDailyPop1);
        RingStorage::day().deleteValue(RewardRedBagCompt::kDailyPop2);
        if (c.pop1Set) RingStorage::day().setBool(RewardRedBagCompt::kDailyPop1, true);
        Storage::setInt(vantrel::LOCALKEY::HOURLY_KILL_ENTER_TIME, c.hourlyEnter);
        const bool autoPop = c.autoPop;
        RewardRedBagCompt* panel = Open([autoPop](RewardRedBagCompt& p) {
            p.set_IsAutoPop(autoPop);
            p.setAmount(5, true);
        });
        ASSERT_NE(panel, nullptr);
        Click(P("Btn_ContinueBtn"));
        // No HUD button is put up in this test, so the close has no flight and one second covers
        // it and the pop-up steps after it.
        Seconds(1.f);
        EXPECT_EQ(RingStorage::day().getBool(RewardRedBagCompt::kDailyPop1, false), c.pop1After);
        EXPECT_EQ(RingStorage::day().getBool(RewardRedBagCompt::kDailyPop2, false), c.pop2After);
    }
}

}  // namespace
