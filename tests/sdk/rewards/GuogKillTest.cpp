// The target-amount event on a fake device clock: the progress panel's labels and friend rows
// (each friend credited once), the routing to the sign-up or the withdrawal, the hour that opens
// the withdrawal, the level gate, the day's limit and the end of a sign-up.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/rewards/GuogKillCompt.h"
#include "sdk/rewards/RedBag.h"
#include "tests/sdk/rewards/EventsFixture.h"

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;
using vantrel::GuogKillCompt;
using vantrel::GuogKillEnterCompt;
using vantrel::GuogKillTxCompt;

class GuogKillTest : public events_test::EventsFixture {
  protected:
    void SetUp() override {
        EventsFixture::SetUp();
        // Entries are split by semicolons and their fields by commas: "1,20,200,g-act1,g-rw1"
        // needs level 20, pays 200 and withdraws under g-act1 and g-rw1. The buttons onClick1 to
        // onClick3 follow the order of the entries.
        Configure({{"IsOpenGG", 1},
                   {"guog_kill_count_limit", 2},
                   {"guog_content",
                    "0,10,100,g-act0,g-rw0;1,20,200,g-act1,g-rw1;2,30,300,g-act2,g-rw2"}});
        SetClock(At(2027, 5, 6, 14, 20));
        // Enough for the tiers at 10 and 20, one short of the tier at 30.
        Storage::setInt(vantrel::LOCALKEY::MAX_LEVEL, 29);
        // The friend rows credit through the balance module itself.
        vantrel::RedBag::_reset();
        vantrel::RedBag::ins().init(std::string("10000;0;10;9900;172800;0,40,40"));
        // Edits a copy of the installed set, so the video and target services of the base fixture
        // stay. Only the balance is now read from RedBag.
        vantrel::VantrelSDK::Services s = vantrel::VantrelSDK::services();
        s.redBagBalance = [] { return vantrel::RedBag::ins().Balance(); };
        vantrel::VantrelSDK::SetServices(s);
    }
    void TearDown() override {
        // Static data, so the friends of one test would otherwise show up in the next.
        vantrel::VantrelSDK::InvitChildrenData.reset();
        EventsFixture::TearDown();
    }
    void SetBalance(int fen) {
        // Adds the difference, since the balance is changed by adding: going from 8750 to 12000
        // adds 3250.
        vantrel::RedBag::ins().AddBalance(fen - vantrel::RedBag::ins().Balance());
    }
    bool IsOpen(const char* name) { return mgr().IsOpened(name); }
    void Hide(const char* name) {
        // The lookup result is used without a null check, so the panel has to be open at this
        // point.
        if (IsOpen(name)) mgr().getExistUI<vantrel::Panel>(name)->hide(false);
        Settle();
    }
};

TEST_F(GuogKillTest, ProgressShowsTheBalanceAgainstTheTarget) {
    SetBalance(8750);
    vantrel::VantrelSDK::OpenGuogKillView();
    Settle();
    auto* panel = mgr().getExistUI<GuogKillCompt>("GuogKillPanel");
    ASSERT_TRUE(panel);
    // 8750 of 10000 is 87.5 %: the label cuts it to 87 and does not round up, while the bar keeps
    // the exact share.
    EXPECT_EQ(panel->Lb_Progress->text(), "87%");
    EXPECT_NEAR(panel->ProgressBar->fillAmount(), 0.875f, 1e-4);
    // Below the target the button only prompts; the sign-up must not open.
    panel->onTxBtnClick();
    Settle();
    EXPECT_TRUE(IsOpen("PromptPanel"));
    EXPECT_FALSE(IsOpen("GuogKillEnterPanel"));
    Hide("PromptPanel");
    SetBalance(12000);
    // There is no Settle in between, so the open panel has to follow the balance change at once.
    // The label is not capped at 100.
    EXPECT_EQ(panel->Lb_Progress->text(), "120%");
}

TEST_F(GuogKillTest, EachFriendIsCreditedOnceAndOnlyFourAreListed) {
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    // Five friends, one more than the panel lists, so that the limit shows.
    for (int i = 1; i <= 5; ++i)
        children.push_back({{"id", "f" + std::to_string(i)},
                            {"Name", "友" + std::to_string(i)},
                            {"Head", "https%3A%2F%2Fa.example%2F" + std::to_string(i)}});
    vantrel::VantrelSDK::InvitChildrenData = nlohmann::ordered_json{{"children", children}};
    SetBalance(1000);
    vantrel::VantrelSDK::OpenGuogKillView();
    Settle();
    auto* panel = mgr().getExistUI<GuogKillCompt>("GuogKillPanel");
    ASSERT_TRUE(panel);
    // One child more than the four friends credited.
    EXPECT_EQ(panel->Ob_Content->children().size(), 5u);
    EXPECT_EQ(vantrel::RedBag::ins().Balance(), 1000 + 4 * 40);
    // The credit leaves the amount stored under the friend's id. The fifth friend has no such
    // entry, so nothing was credited or marked for a row that is not listed.
    EXPECT_EQ(Storage::getString("ivAmount_f1", ""), "40");
    EXPECT_EQ(Storage::getString("ivAmount_f5", ""), "");
    panel->hide(true);
    Settle();
    // The same friends on a second opening must leave the balance at 1160.
    vantrel::VantrelSDK::OpenGuogKillView();
    Settle();
    EXPECT_EQ(vantrel::RedBag::ins().Balance(), 1000 + 4 * 40);
}

TEST_F(GuogKillTest, AFullBalanceRoutesBySignUpAndHour) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> enter;
        bool guogOpen;
        std::int64_t now;
        const char* panel;
        bool storedOpen;
    };
    // The clock hour decides, not the time elapsed: 14:20 to 14:50 stays with the sign-up, while
    // 14:20 to 15:01 opens the withdrawal after 41 minutes. A stored GuogOpen wins over the same
    // hour, but without a sign-up it is ignored and cleared.
    const Case cases[] = {
        {"not signed up", std::nullopt, true, At(2027, 5, 6, 14, 20), "GuogKillEnterPanel", false},
        {"same hour", At(2027, 5, 6, 14, 20), false, At(2027, 5, 6, 14, 50), "GuogKillEnterPanel",
         false},
        {"next hour", At(2027, 5, 6, 14, 20), false, At(2027, 5, 6, 15, 1), "GuogKillTxPanel",
         true},
        {"opened before", At(2027, 5, 6, 14, 20), true, At(2027, 5, 6, 14, 30), "GuogKillTxPanel",
         true},
    };
    // Exactly the target, so reaching it is enough.
    SetBalance(10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.enter) {
            Storage::setInt(vantrel::LOCALKEY::GUOG_KILL_ENTER_TIME, static_cast<int>(*c.enter));
        } else {
            // Storage is shared by the cases, so a missing sign-up has to be removed and not just
            // left unset.
            Storage::removeStorage(vantrel::LOCALKEY::GUOG_KILL_ENTER_TIME);
        }
        Storage::setBool("GuogOpen", c.guogOpen);
        SetClock(c.now);
        vantrel::VantrelSDK::OpenGuogKillView();
        Settle();
        mgr().getExistUI<GuogKillCompt>("GuogKillPanel")->onTxBtnClick();
        Settle();
        EXPECT_TRUE(IsOpen(c.panel));
        EXPECT_FALSE(IsOpen("GuogKillPanel"));
        EXPECT_EQ(Storage::getBool("GuogOpen", false), c.storedOpen);
        Hide(c.panel);
    }
}

TEST_F(GuogKillTest, TheHourOpensTheWithdrawalOnlyForASignedUpPlayer) {
    // Two seconds before the hour, with nobody signed up.
    SetClock(At(2027, 5, 6, 14, 59, 58));
    mgr().showUI<GuogKillEnterCompt>("GuogKillEnterPanel");
    Settle();
    // Each turn moves the pinned clock by one second and steps frames so that the panel sees it.
    // The hour is crossed at s = 2, and s = 3 shows that it is reported once only.
    for (int s = 1; s <= 3; ++s) {
        SetClock(At(2027, 5, 6, 14, 59, 58) + s);
        Step(60);
    }
    EXPECT_EQ(Rsts("pb_qt_bm_cl"), std::vector<int>{1});
    EXPECT_FALSE(Storage::getBool("GuogOpen", false));
    EXPECT_TRUE(IsOpen("GuogKillEnterPanel"));
    auto* enter = mgr().getExistUI<GuogKillEnterCompt>("GuogKillEnterPanel");
    enter->onEnterClick();
    Settle();
    // Despite its name this is true while a sign-up is stored; the withdrawal test below sees it
    // turn false when the sign-up ends.
    EXPECT_TRUE(GuogKillEnterCompt::_isCanEnter());
    EXPECT_FALSE(enter->Btn_Enter->GetComponent<engine::Button>()->interactable());
    // Signed up in the 15 o'clock hour: the next full hour opens the withdrawal.
    SetClock(At(2027, 5, 6, 15, 59, 59));
    // Many frames but no new second: the clock still says 15:59:59, so nothing may open yet.
    Step(70);
    EXPECT_FALSE(IsOpen("GuogKillTxPanel"));
    SetClock(At(2027, 5, 6, 16, 0, 0));
    Step(70);
    EXPECT_TRUE(IsOpen("GuogKillTxPanel"));
    // The first full hour passed without a sign-up and reported 1, the second with one and
    // reported 0.
    EXPECT_EQ(Rsts("pb_qt_bm_cl"), (std::vector<int>{1, 0}));
    EXPECT_TRUE(Storage::getBool("GuogOpen", false));
}

TEST_F(GuogKillTest, TheWithdrawalChecksTheLevelAndEndsTheSignUp) {
    // Signed up in an earlier hour than the clock's 14:20, with the withdrawal already open.
    Storage::setInt(vantrel::LOCALKEY::GUOG_KILL_ENTER_TIME, static_cast<int>(At(2027, 5, 6, 13)));
    Storage::setBool("GuogOpen", true);
    mgr().showUI<GuogKillTxCompt>("GuogKillTxPanel");
    Settle();
    auto* tx = mgr().getExistUI<GuogKillTxCompt>("GuogKillTxPanel");
    ASSERT_TRUE(tx);
    tx->onClick3();  // level 30 needed, 29 reached
    Settle();
    EXPECT_TRUE(IsOpen("PromptPanel"));
    // The level is checked before anything is reserved, and a refusal keeps the sign-up, so the
    // player can pick a lower tier.
    EXPECT_TRUE(wire_.reserves.empty());
    EXPECT_EQ(Rsts("pb_qt_q_cl"), std::vector<int>{1});
    EXPECT_TRUE(GuogKillEnterCompt::_isCanEnter());
    Hide("PromptPanel");
    tx->onClick2();
    // Longer than the default, as the reservation, the withdrawal and the change of panels follow
    // one another.
    Settle(1.f);
    EXPECT_EQ(Rsts("pb_qt_q_cl"), (std::vector<int>{1, 0}));
    EXPECT_EQ(Reports("pb_qt_q_cl").back()["Amount"], "200");
    ASSERT_EQ(wire_.withdrawals.size(), 1u);
    EXPECT_EQ(wire_.withdrawals[0].actId, "g-act1");
    // A success does three things: it ends the sign-up, counts one attempt for the day and leads
    // back to the sign-up panel.
    EXPECT_FALSE(GuogKillEnterCompt::_isCanEnter());
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::GUOG_KILL_COUNT, 0), 1);
    EXPECT_TRUE(IsOpen("GuogKillEnterPanel"));
    EXPECT_FALSE(IsOpen("GuogKillTxPanel"));
}

TEST_F(GuogKillTest, NoAttemptLeftTodayIsRefused) {
    // Equal to guog_kill_count_limit, so no attempt is left. The first tier needs level 10 and the
    // player has 29, so the level is not what refuses.
    RingStorage::day().setInt(vantrel::LOCALKEY::GUOG_KILL_COUNT, 2);
    mgr().showUI<GuogKillTxCompt>("GuogKillTxPanel");
    Settle();
    mgr().getExistUI<GuogKillTxCompt>("GuogKillTxPanel")->onClick1();
    Settle(1.f);
    EXPECT_TRUE(wire_.reserves.empty());
    EXPECT_EQ(Rsts("pb_qt_q_cl"), std::vector<int>{1});
}

}  // namespace
