// The piggy bank: tier fills from videos and the piggy-bank balance, the tier shown from a
// fill, the persuasion dialog's row choice, the cool-down of the watch-video button across a
// reopening, a tier withdrawn through the reserved withdrawal, and the HUD button's switches.
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/Tools.h"
#include "sdk/core/UserInfo.h"
#include "sdk/panels/PromptCompt.h"
#include "sdk/panels/UIGray.h"
#include "sdk/rewards/CqgCompt.h"
#include "tests/sdk/rewards/EventsFixture.h"

namespace {

using events_test::Json;
using StorageMgr::RingStorage;
using StorageMgr::Storage;
using vantrel::CqgCompt;

// Sets the three inputs of the piggy bank, the configuration, the count of watched videos in
// storage and the balance in UserInfo, then opens the panel or calls its static helpers and checks
// what follows. A tier fills from videos first and from the balance after that; a withdrawal plays
// a video, goes over the recorded wire and lowers the balance. The watch-video button leads to a
// persuasion dialog while the day's limit allows one, otherwise to a video and a cool-down.
// Configure adds to config_, so keys stay until they are erased or config_ is replaced.
class CqgTest : public events_test::EventsFixture {
  protected:
    void SetUp() override {
        EventsFixture::SetUp();
        // After the tier number come the amount in fen, the activity and reward ids, the
        // percentage that videos can fill, the videos needed for it and, in the second row, the
        // percentage from which the tier shows.
        Configure({{"wdb_content", "0,100,act-a,rw-a,30,10;1,500,act-b,rw-b,30,10,50"}});
        // UserInfo is one shared instance, so a balance set by an earlier test would otherwise
        // still count.
        vantrel::UserInfo::ins().set_wdb(0);
    }
    CqgCompt* Open() {
        mgr().showUI<CqgCompt>("CQGPanel");
        Settle();
        return mgr().getExistUI<CqgCompt>("CQGPanel");
    }
};

TEST_F(CqgTest, TierFillsFromVideosThenFromThePiggyBank) {
    const std::vector<std::string> row = {"0", "100", "a", "r", "30", "10"};
    struct Case {
        int watched;
        float wdb;
        float fill;
    };
    // The row gives 30 % for 10 videos. 5 watched: 0.3 x 5 / 10 = 0.15. From 10 on, the balance
    // adds to it: 0.3 + 0.7 x 50 / 100 = 0.65, and 12 videos give no more than 10. 1.2 yuan makes
    // 1.14, so the fill is not capped at 1. Without videos even 3 yuan fills nothing.
    const Case cases[] = {
        {5, 0, 0.15f}, {10, 0.5f, 0.65f}, {12, 0.5f, 0.65f}, {10, 1.2f, 1.14f}, {0, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watched);
        EXPECT_NEAR(CqgCompt::TierFill(row, c.watched, c.wdb), c.fill, 1e-4);
    }
}

TEST_F(CqgTest, TheViewShowsEachTiersFillAndItsButton) {
    Storage::setInt(vantrel::LOCALKEY::SHOW_AD_CT, 10);
    vantrel::UserInfo::ins().set_wdb(1.2f);
    CqgCompt* panel = Open();
    ASSERT_TRUE(panel);
    // The fill is 0.3 + 0.7 x 120 / 100 = 1.14, but the label stops at 100.
    EXPECT_EQ(panel->Text_progress[0]->text(), "100%");
    EXPECT_FALSE(panel->Btn_tx[0]->isGray());
    // 0.3 + 0.7 x 120 / 500 = 0.468: below the 50 % from which the second tier shows.
    EXPECT_EQ(panel->Text_progress[1]->text(), "46%");
    EXPECT_TRUE(panel->Btn_tx[1]->isGray());
    EXPECT_FALSE(Shown("CQGPanel/UI/Body/Tier1"));
    // Now 0.3 + 0.7 x 150 / 500 = 0.51, just past the 50 %. The event brings the open panel up to
    // date without a reopening.
    vantrel::UserInfo::ins().set_wdb(1.5f);
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::UPDATE_CQG);
    EXPECT_TRUE(Shown("CQGPanel/UI/Body/Tier1"));
}

TEST_F(CqgTest, AFullTierIsWithdrawnAndLowersThePiggyBank) {
    Storage::setInt(vantrel::LOCALKEY::SHOW_AD_CT, 10);
    vantrel::UserInfo::ins().set_wdb(1.2f);
    CqgCompt* panel = Open();
    ASSERT_TRUE(panel);
    panel->onClick1();
    // The first press holds the attempt until the withdrawal is answered, so this one adds neither
    // a video nor a wire call.
    panel->onClick1();  // refused: one at a time
    Settle(1.f);
    ASSERT_EQ(wire_.withdrawals.size(), 1u);
    EXPECT_EQ(wire_.withdrawals[0].actId, "act-a");
    EXPECT_EQ(wire_.withdrawals[0].amount, 100);
    EXPECT_EQ(videos_, std::vector<int>{10028});
    // 1.2 yuan less the tier's 100 fen.
    EXPECT_NEAR(vantrel::UserInfo::ins().wdb(), 0.2f, 1e-4);
    EXPECT_EQ(Rsts("pb_cqg_cl"), std::vector<int>{0});
    EXPECT_EQ(Reports("pb_cqg_cl")[0]["Amount"], "100");
}

TEST_F(CqgTest, AFailedWithdrawalShowsTheFailurePrompt) {
    // Queued before the press, so that the withdrawal finds the refusal as its answer.
    wire_.txAnswers.push_back(events_test::Refused());
    CqgCompt* panel = Open();
    ASSERT_TRUE(panel);
    panel->onClick2();
    Settle(1.f);
    EXPECT_EQ(Rsts("pb_cqg_cl"), std::vector<int>{3});
    EXPECT_TRUE(mgr().IsOpened("PromptPanel"));
    // A failure has to end the attempt as well, or the next press would be refused.
    EXPECT_FALSE(panel->isTxing());
}

TEST_F(CqgTest, TheDialogRowFollowsTheClickRate) {
    Configure({{"wdb_pop", "1,5,text A;-1,20,text B"}, {"wdb_pop_dayLimit", 3}});
    struct Case {
        int clicks, shows;
        const char* text;
    };
    // 8 clicks in 100 shows are 8 %, above the first row's 5, and give text A; 3 % is not and
    // falls to text B. A day without shows has no rate to work out and also ends at text B.
    const Case cases[] = {{8, 100, "text A"}, {3, 100, "text B"}, {0, 0, "text B"}};
    CqgCompt* panel = Open();
    ASSERT_TRUE(panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RingStorage::day().setInt(vantrel::LOCALKEY::VT_DAILY_CLICK_AD_CT, c.clicks);
        RingStorage::day().setInt(vantrel::LOCALKEY::VT_DAILY_SHOW_AD_CT, c.shows);
        // Each case starts with no dialog counted, so the day limit of 3 cannot hide one.
        RingStorage::day().setInt("WDBShowCt", 0);
        panel->onShowADClick();
        Settle();
        auto* prompt = mgr().getExistUI<vantrel::PromptCompt>("PromptPanel");
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->Lb_Content->text(), c.text);
        prompt->hide(false);
        Settle();
    }
}

TEST_F(CqgTest, ModeZeroShowsTheDaysLineAndKeepsTheLastOne) {
    // One row with three lines of text. The limit of 5 lies above the four openings below, so it
    // does not cut the series short.
    Configure({{"wdb_pop", "0,0,one\ntwo\nthree"}, {"wdb_pop_dayLimit", 5}});
    CqgCompt* panel = Open();
    ASSERT_TRUE(panel);
    std::vector<std::string> seen;
    // The fourth opening has no line of its own and repeats the third.
    for (int i = 0; i < 4; ++i) {
        panel->onShowADClick();
        Settle();
        auto* prompt = mgr().getExistUI<vantrel::PromptCompt>("PromptPanel");
        ASSERT_TRUE(prompt);
        seen.push_back(prompt->Lb_Content->text());
        prompt->hide(false);
        Settle();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three", "three"}));
}

TEST_F(CqgTest, TheCoolDownCountsDownAndSurvivesAReopening) {
    // A day limit of 0 leaves the dialog out, so the click goes straight to the video, and equal
    // bounds make the drawn cool-down exactly 7.
    Configure({{"wdb_pop", "1,5,text"}, {"wdb_pop_dayLimit", 0}, {"wdb_pop_showLimit", "7,7"}});
    CqgCompt* panel = Open();
    ASSERT_TRUE(panel);
    panel->onShowADClick();
    // The cool-down begins after the video, so the test waits for it to appear rather than for a
    // fixed time.
    ASSERT_TRUE(StepUntil([&] { return panel->cdProgress() == 7; }));
    EXPECT_FALSE(panel->Btn_ShowADBtn->interactable());
    EXPECT_EQ(panel->Lbs_CD->text(), "7");
    EXPECT_EQ(videos_, std::vector<int>{10028});
    Settle(3.f);
    EXPECT_EQ(panel->Lbs_CD->text(), "4");
    panel->hide(true);
    Settle();
    Open();
    EXPECT_FALSE(panel->Btn_ShowADBtn->interactable());
    // About 4 seconds were left, so 5 are enough. Had the reopening started again from 7, the
    // button would still be off here.
    Settle(5.f);
    EXPECT_EQ(panel->cdProgress(), 0);
    EXPECT_TRUE(panel->Btn_ShowADBtn->interactable());
    EXPECT_FALSE(panel->Lbs_CD->gameObject()->activeSelf());
}

// Both ends of the cool-down are drawn and nothing past them.
TEST_F(CqgTest, TheDrawnCoolDownStaysWithinItsBounds) {
    struct Case {
        const char* name;
        Json limit;  // null: no wdb_pop_showLimit
        int low, high;
    };
    const std::vector<Case> cases = {
        {"the default", nullptr, 5, 15},
        {"configured", "3,6", 3, 6},
        {"one second", "1,1", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json changes = Json::object();
        if (!c.limit.is_null()) changes["wdb_pop_showLimit"] = c.limit;
        // config_ keeps what earlier cases put in, so the limit has to go before a case without
        // one can get the default.
        config_.erase("wdb_pop_showLimit");
        Configure(changes);
        vantrel::Tools::r().Seed(43);
        std::map<int, int> seen;
        // With 11 values at most, 1500 draws leave practically no chance of missing one, and the
        // fixed seed makes every run the same.
        for (int i = 0; i < 1500; ++i) ++seen[CqgCompt::DrawCoolDown()];
        // The map is sorted by value, so its first and last keys are the smallest and largest
        // draws.
        EXPECT_EQ(seen.begin()->first, c.low);
        EXPECT_EQ(seen.rbegin()->first, c.high);
        // As many distinct values as the range holds, 15 - 5 + 1 = 11 for the default, means no
        // gap between the ends.
        EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1);
    }
}

TEST_F(CqgTest, TheHudButtonFollowsItsSwitchesAndThresholds) {
    auto* go = engine::GameObject::Create("CQGBtn", nullptr, true);
    auto* button = go->AddComponent<vantrel::CqgBtnCompt>();
    ASSERT_TRUE(button);
    struct Case {
        const char* name;
        nlohmann::ordered_json config;
        std::optional<int> children;
        int shownAds;
        bool shown;
    };
    const Case cases[] = {
        {"open", {{"IsOpenCQG", 1}}, std::nullopt, 0, true},
        {"too few videos",
         {{"IsOpenCQG", 1}, {"RequestCQGRewardAdsCount", 3}},
         std::nullopt,
         2,
         false},
        {"parents, count unknown",
         {{"IsOpenCQG", 0}, {"IsOpenCQGForParent", 1}},
         std::nullopt,
         0,
         false},
        {"parents with a child", {{"IsOpenCQG", 0}, {"IsOpenCQGForParent", 1}}, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaced, not added to: the 3 videos demanded by the second case would otherwise hide
        // the button in the last one, which has 0.
        config_ = {{"IsOpenRedBag", 1}};
        Configure(c.config);
        vantrel::RuntimeData::set_ApprenticeCount(c.children);
        Storage::setInt(vantrel::LOCALKEY::SHOW_AD_CT, c.shownAds);
        // The button is created once before the loop; this event makes it weigh its switches
        // again.
        vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::INIT_OVER);
        Settle(0.3f);
        EXPECT_EQ(go->activeSelf(), c.shown);
    }
    // The count is static and would otherwise reach later tests.
    vantrel::RuntimeData::set_ApprenticeCount(std::nullopt);
}

}  // namespace
