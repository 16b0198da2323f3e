// The closed envelope: the tip rule, the countdown to its close button, a failed video, and
// the hand-over to the reward envelope after the video with the same amount, credited once
// and with the opener's callbacks run once each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Tools.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/CloseRedBagCompt.h"
#include "sdk/rewards/RewardRedBagCompt.h"
#include "sdk/rewards/YuanText.h"
#include "tests/sdk/rewards/PopupFixture.h"

namespace {

using StorageMgr::Storage;
using vantrel::CloseRedBagCompt;
using vantrel::PanelDefined;
using vantrel::PanelMgr;
using vantrel::RewardRedBagCompt;

// Opens the closed envelope over a seeded or free draw, then moves it on by clicks, simulated
// seconds and a video that FinishVideo ends either way. The amount drawn at the opening is the
// thread through the tests: it decides the tip, stays put after a failed video, and passes to the
// reward envelope and the balance. The opener's two callbacks write to the shared calls_ log,
// whose exact content shows when the opener was answered and that it happened once. Cash has to
// set the configuration before Open.
class CloseRedBagTest : public rewards_test::PopupFixture {
  protected:
    // The callbacks hold this fixture, so they log into the calls_ of the running test. The wait
    // lets the opening play before anything is read or clicked.
    CloseRedBagCompt* Open() {
        PanelMgr::ins().showUI<CloseRedBagCompt>(
            PanelDefined::CloseRedBagPanel, nullptr, [this] { calls_.push_back("show"); },
            [this] { calls_.push_back("hide"); });
        Seconds(0.6f);
        return PanelMgr::ins().getExistUI<CloseRedBagCompt>(PanelDefined::CloseRedBagPanel);
    }
    static std::string P(const std::string& child) {
        return "CloseRedBagPanel/UI/Body/LayerContent/" + child;
    }
    static bool IsShowing(std::string_view name) { return PanelMgr::ins().IsOpened(name); }

    // In order of arrival, so one comparison checks order and count together.
    std::vector<std::string> calls_;
};

TEST_F(CloseRedBagTest, TheTipShowsOnTheFirstOpeningAndAboveTheStandard) {
    struct Case {
        const char* name;
        bool first;
        int standardOffset;  // the standard relative to the drawn amount
        bool tip;
    };
    // The offset is the standard minus the amount: -1 puts the standard one fen below the amount,
    // and the tip shows. At 0 they are equal and it does not, so the comparison is strict. The
    // first opening shows it even with the standard 1000 fen higher.
    const std::vector<Case> cases = {
        {"first opening, whatever the amount", true, +1000, true},
        {"later, amount above the standard", false, -1, true},
        {"later, amount equal to the standard", false, 0, false},
        {"later, amount below the standard", false, +1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.first) {
            // A missing entry is what marks a first opening; a stored false marks a later one.
            Storage::removeStorage(CloseRedBagCompt::kFirstCloseRedBag);
        } else {
            Storage::setBool(CloseRedBagCompt::kFirstCloseRedBag, false);
        }
        // The draw is seeded: the amount of the next opening is known by drawing it first.
        vantrel::Tools::r().Seed(77);
        Cash();
        const int next = Bag().getAmount();
        // Seeding again replays the draw just seen. Any other draw from this generator before the
        // opening would shift the amount, which the comparison with next below would catch.
        vantrel::Tools::r().Seed(77);
        Cash({{"CloseRBStandard", next + c.standardOffset}});
        CloseRedBagCompt* panel = Open();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->amount(), next);
        EXPECT_EQ(Shown(P("Lb_Tips")), c.tip);
        if (c.tip) {
            // The tip names the drawn amount in yuan, somewhere inside a longer text.
            EXPECT_NE(TextAt(P("Lb_Tips")).find(vantrel::YuanText(next)), std::string::npos);
        }
        // The default is true, so this passes only if the opening itself stored false.
        EXPECT_FALSE(Storage::getBool(CloseRedBagCompt::kFirstCloseRedBag, true));
        panel->hide(false);
        Seconds(0.5f);
    }
}

TEST_F(CloseRedBagTest, ClosedWithoutTheVideoItGivesNothing) {
    Cash();
    HudButton();
    CloseRedBagCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    // The close button is held back at first: absent right after the opening, there 3.1 seconds
    // later.
    EXPECT_FALSE(Shown(P("Btn_Close")));
    Seconds(3.1f);
    EXPECT_TRUE(Shown(P("Btn_Close")));
    Click(P("Btn_Close"));
    Seconds(0.5f);
    EXPECT_FALSE(IsShowing(PanelDefined::CloseRedBagPanel));
    // The amount was drawn at the opening, but without the video none of it reaches the balance.
    EXPECT_EQ(Bag().Balance(), 0);
    EXPECT_EQ(calls_, (std::vector<std::string>{"show", "hide"}));
}

TEST_F(CloseRedBagTest, AFailedVideoLeavesTheEnvelopeAsItWas) {
    Cash();
    CloseRedBagCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    const int amount = panel->amount();
    Click(P("Btn_Open"));
    FinishVideo(/*toTheEnd=*/false);
    EXPECT_TRUE(IsShowing(PanelDefined::CloseRedBagPanel));
    EXPECT_FALSE(IsShowing(PanelDefined::RewardRedBagPanel));
    // The envelope keeps its draw, so trying the video again plays for the same amount.
    EXPECT_EQ(panel->amount(), amount);
    // No "hide" yet: the envelope is still open, so its opener is still waiting.
    EXPECT_EQ(calls_, std::vector<std::string>{"show"});
}

TEST_F(CloseRedBagTest, TheVideoHandsTheSameAmountToTheRewardEnvelope) {
    Cash();
    engine::GameObject* hud = HudButton();
    ASSERT_NE(hud, nullptr);
    // Reads the label anew on each call, since its text changes in the course of the test.
    auto hudBalance = [hud] {
        return hud->transform()
            ->Find("Lb_Balance")
            ->gameObject()
            ->GetComponent<engine::Text>()
            ->text();
    };
    CloseRedBagCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    const int amount = panel->amount();
    // With an amount of 0 the balance checks below would hold even if nothing were credited.
    ASSERT_GT(amount, 0);
    // Starts the video without a click on the open button.
    panel->ForcedStart();
    FinishVideo(/*toTheEnd=*/true);
    EXPECT_FALSE(IsShowing(PanelDefined::CloseRedBagPanel));
    ASSERT_TRUE(IsShowing(PanelDefined::RewardRedBagPanel));
    auto* reward = PanelMgr::ins().getExistUI<RewardRedBagCompt>(PanelDefined::RewardRedBagPanel);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->amount(), amount);
    EXPECT_TRUE(Shown("RewardRedBagPanel/UI/Body/LayerContent/Btn_ContinueBtn"));
    // Credited and stored as the video completed, so a kill now keeps it; the opener is not
    // answered until the reward envelope closes.
    EXPECT_EQ(Bag().Balance(), amount);
    // The default of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(StorageMgr::Storage::getInt(vantrel::LOCALKEY::RED_BALANCE, -1), amount);
    // The envelope's balance line counts it once; the HUD shows it when the envelopes land.
    EXPECT_EQ(reward->Lb_Balance->text().find(vantrel::YuanText(amount * 2)), std::string::npos);
    EXPECT_NE(reward->Lb_Balance->text().find(vantrel::YuanText(amount)), std::string::npos);
    // The balance already holds the amount while the HUD still shows the old one; the two agree
    // again after the flight.
    EXPECT_EQ(hudBalance(), vantrel::YuanText(0));
    EXPECT_EQ(calls_, std::vector<std::string>{"show"});
    Click("RewardRedBagPanel/UI/Body/LayerContent/Btn_ContinueBtn");
    Seconds(3.f);
    // Unchanged after the landing: it refreshes the HUD and must not credit a second time.
    EXPECT_EQ(Bag().Balance(), amount);
    EXPECT_EQ(StorageMgr::Storage::getInt(vantrel::LOCALKEY::RED_BALANCE, -1), amount);
    EXPECT_EQ(hudBalance(), vantrel::YuanText(amount));
    EXPECT_EQ(calls_, (std::vector<std::string>{"show", "hide"}));
    // Time for a late second callback to turn up; the log has to stay as it is.
    Seconds(2.f);
    EXPECT_EQ(calls_, (std::vector<std::string>{"show", "hide"}));
}

}  // namespace
