// The HUD's balance buttons: shown from the start-up's end when the ladder is on, the balance
// label, the automatic ladder opening per tier (keyed by the tier id), deferred while another
// pop-up is open, the older button's narrower rules, and the one automatic sign-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/RedBagBtnCompt.h"
#include "sdk/rewards/RewardRedBagCompt.h"
#include "tests/sdk/rewards/PopupFixture.h"

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;
using vantrel::EVENT_KEY;
using vantrel::EventMgr;
using vantrel::LOCALKEY;
using vantrel::PanelDefined;
using vantrel::PanelMgr;
using vantrel::RewardPopups;
using vantrel::RuntimeData;

// Tier 1 sits at display position 5, tier 2 at position 3: ids and positions differ.
// Fields: id, amount, videos, sign-ins, level, ..., position.
constexpr const char* kTiers = "1,30,0,0,5,38,1,,0,0,0,5;2,50,3,1,10,38,2,,1,0,0,3";

// Tests set the served configuration with Ladder, put a button on screen, write the player's
// progress straight into storage and then send the event the button listens to. Nothing opens from
// the storage writes themselves, so each event tests one decision. Openings are judged from the
// reports they send, not from the panels on screen.
class RedBagBtnTest : public rewards_test::PopupFixture {
  protected:
    // Members of extra are written last, so they add to the two defaults or replace them. The
    // whole record is then handed over in one call.
    void Ladder(const Json& extra = Json::object()) {
        Json config = {{"RedBagTasksConfig", kTiers}, {"DailyTasksFirstNeedTimes", 3}};
        for (const auto& [k, v] : extra.items()) config[k] = v;
        Cash(config);
    }
    // A running total over the whole test. Tests that open the ladder more than once compare it
    // before and after an event.
    int LadderOpenings() const { return CountEvents("pb_gk_hb_icon"); }
    std::string Balance(engine::GameObject* button) const {
        return button->transform()
            ->Find("Lb_Balance")
            ->gameObject()
            ->GetComponent<engine::Text>()
            ->text();
    }
};

TEST_F(RedBagBtnTest, ShownFromTheStartUpsEndWhenTheLadderIsOn) {
    // The configuration is served before the button is created, so each pass builds its button
    // under its own switch value.
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        Ladder({{"IsOpenStepRB", on}});
        engine::GameObject* button =
            engine::Templates::Instantiate(RewardPopups::kRedBagBtnNew, nullptr);
        // Holds for both switch values: even with the ladder on, the button stays hidden until the
        // event arrives.
        EXPECT_FALSE(button->activeSelf());  // before INIT_OVER
        EventMgr::ins().send(EVENT_KEY::INIT_OVER);
        EXPECT_EQ(button->activeSelf(), on == 1);
        engine::Object::Destroy(button);
        Step();
    }
}

TEST_F(RedBagBtnTest, TheLabelFollowsTheBalanceAndThePathIsRecorded) {
    Ladder();
    engine::GameObject* button = HudButton();
    EXPECT_EQ(RuntimeData::RedBagBtnPath.value_or(""), "HudCanvas/RedBagBtnNew");
    // The balance is kept in fen and the label shows yuan with two decimals: 1234 reads "12.34",
    // and after -34 the remaining 1200 reads "12.00", not "12".
    EXPECT_EQ(Balance(button), "0.00");
    ASSERT_EQ(Bag().AddBalance(1234), 1234);
    EXPECT_EQ(Balance(button), "12.34");
    ASSERT_EQ(Bag().AddBalance(-34), -34);
    EXPECT_EQ(Balance(button), "12.00");
}

TEST_F(RedBagBtnTest, TheLadderOpensOncePerTierWhenItsTasksAreMet) {
    struct Case {
        const char* name;
        int paidTiers;  // RED_TX_INDEX
        int videos, signIns, level;
        bool keyStored;
        bool opens;
        const char* key;
    };
    // Every requirement of a tier must be met, not just one. Tier 1 asks for 0 videos, 0 sign-ins
    // and level 5, so 9 videos and 9 sign-ins do not make up for level 4. Tier 2 asks for 3, 1 and
    // 10, so 2 videos leave it one short.
    const std::vector<Case> cases = {
        {"tier 1 met by the level", 0, 0, 0, 5, false, true, "AutoOpenStep_1"},
        {"tier 1 short of a level", 0, 9, 9, 4, false, false, "AutoOpenStep_1"},
        {"tier 1 opened before", 0, 0, 0, 5, true, false, "AutoOpenStep_1"},
        {"tier 2 met", 1, 3, 1, 10, false, true, "AutoOpenStep_2"},
        {"tier 2 short of a video", 1, 2, 1, 10, false, false, "AutoOpenStep_2"},
        {"no tier left", 2, 99, 99, 99, false, false, "AutoOpenStep_3"},
    };
    Ladder();
    HudButton();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one button and one storage. Without this, the key stored when the first
        // row opens the ladder would still be there for the rows after it.
        for (const char* k : {"AutoOpenStep_1", "AutoOpenStep_2", "AutoOpenStep_3",
                              "AutoOpenStep_5", "AutoOpenStep_3"})
            Storage::removeStorage(k);
        // The number of tiers already paid selects the next one: 0 leads to tier 1, 1 to tier 2,
        // and 2 leaves none.
        Storage::setInt(LOCALKEY::RED_TX_INDEX, c.paidTiers);
        RingStorage::day().setInt(LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, c.videos);
        Storage::setInt("BALANCE_SGIN_CT", c.signIns);
        Storage::setInt(LOCALKEY::MAX_LEVEL, c.level);
        if (c.keyStored) Storage::setBool(c.key, true);
        const int before = LadderOpenings();
        EventMgr::ins().send(EVENT_KEY::LV_UP);
        EXPECT_EQ(LadderOpenings() - before, c.opens ? 1 : 0);
        // The key is stored only by an actual opening. A tier that falls short leaves it unset, so
        // it can still open once its tasks are met.
        EXPECT_EQ(Storage::getBool(c.key, false), c.opens || c.keyStored);
        // Never keyed by the display position.
        EXPECT_FALSE(Storage::getBool("AutoOpenStep_5", false));
        // Tier 2 sits at position 3, so keying by position would store this key. The row with two
        // paid tiers is left out because this is its own key, checked just above.
        EXPECT_FALSE(Storage::getBool("AutoOpenStep_3", false) && c.paidTiers != 2);
        Seconds(0.2f);
    }
}

TEST_F(RedBagBtnTest, WhileAPopUpIsOpenTheLadderWaitsForItToClose) {
    Ladder();
    HudButton();
    // Level 5 meets tier 1, so only the open pop-up can hold the ladder back.
    Storage::setInt(LOCALKEY::MAX_LEVEL, 5);
    PanelMgr::ins().showUI<vantrel::RewardRedBagCompt>(
        PanelDefined::RewardRedBagPanel,
        [](vantrel::RewardRedBagCompt& p) { p.setAmount(5, true); });
    Seconds(0.6f);
    EventMgr::ins().send(EVENT_KEY::LV_UP);
    EXPECT_EQ(LadderOpenings(), 0);
    // The tier's id is remembered, 1 here and not its position 5; -1 means that nothing is
    // waiting.
    EXPECT_EQ(RuntimeData::NeedOpenBalanceId, 1);
    Click("RewardRedBagPanel/UI/Body/LayerContent/Btn_ContinueBtn");
    Seconds(3.f);
    EXPECT_EQ(LadderOpenings(), 1);
    EXPECT_EQ(RuntimeData::NeedOpenBalanceId, -1);
    EXPECT_TRUE(Storage::getBool("AutoOpenStep_1", false));
    // The deferred opening stored the tier's key as well, so a further level-up with the same
    // progress adds no second opening.
    EventMgr::ins().send(EVENT_KEY::LV_UP);
    EXPECT_EQ(LadderOpenings(), 1);
}

TEST_F(RedBagBtnTest, TheOlderButtonOnlyFollowsLevelUpsAndMarkedCloses) {
    Ladder();
    HudButton(RewardPopups::kRedBagBtn);
    Storage::setInt(LOCALKEY::MAX_LEVEL, 5);
    // Tier 1 is already met at level 5, so the silence here comes from the kind of event, not from
    // missing progress.
    EventMgr::ins().send(EVENT_KEY::UPDATE_DAILY_ADCT);
    EXPECT_EQ(LadderOpenings(), 0);
    // A close that asks for no envelope keeps a deferred opening waiting.
    RuntimeData::NeedOpenBalanceId = 1;
    // No level-up is sent in this test: the waiting tier is set by hand, and only the closing
    // event, with its flag in p2, decides what happens to it.
    vantrel::EventParam closed;
    closed.p1 = std::string("NotifyPanel");
    closed.p2 = false;
    EventMgr::ins().send(EVENT_KEY::UI_HIDE, closed);
    EXPECT_EQ(LadderOpenings(), 0);
    EXPECT_EQ(RuntimeData::NeedOpenBalanceId, 1);
    closed.p2 = true;
    EventMgr::ins().send(EVENT_KEY::UI_HIDE, closed);
    EXPECT_EQ(LadderOpenings(), 1);
    EXPECT_EQ(RuntimeData::NeedOpenBalanceId, -1);
}

TEST_F(RedBagBtnTest, TheSignInOpensByItselfOncePerDevice) {
    struct Case {
        const char* name;
        int videos;
        int signedDays;
        bool opens;
    };
    // Order matters, because the rows share storage. The third row uses up the single opening, so
    // the fourth stays quiet even with 9 videos and no signed day.
    const std::vector<Case> cases = {
        {"too few videos", 2, 0, false},
        {"signed in before", 5, 1, false},
        {"enough videos, never signed", 3, 0, true},
        {"the second time", 9, 0, false},
    };
    Ladder({{"IsOpenQD", 1}});
    HudButton();
    int before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingStorage::day().setInt(LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, c.videos);
        Storage::setInt(LOCALKEY::CONTINUOUS_SIGN_COUNT, c.signedDays);
        vantrel::EventParam closed;
        closed.p1 = std::string("NotifyPanel");
        closed.p2 = true;
        EventMgr::ins().send(EVENT_KEY::UI_HIDE, closed);
        const int now = CountEvents("pb_gk_qd_fst");
        EXPECT_EQ(now - before, c.opens ? 1 : 0);
        before = now;
    }
    // The flag turns false once the sign-in has opened by itself. The default of true makes a flag
    // that was never written fail the check.
    EXPECT_FALSE(Storage::getBool(vantrel::RedBagBtnBase::kAutoPopSign, true));
}

}  // namespace
