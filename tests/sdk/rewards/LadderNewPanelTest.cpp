// What only the newer ladder panel has: the road to the target amount with its two buttons,
// where the target button leads, the invitation button, the friends' ticker and the pop-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/core/UIMgr.h"
#include "sdk/rewards/RedBagBalanceNewCompt.h"
#include "tests/sdk/rewards/LadderFixture.h"

namespace {

using namespace rewards_test;
using StorageMgr::Storage;
using vantrel::RedBagBalanceNewCompt;

// Checks the parts found only on the newer ladder panel: progress towards the target amount, the
// button targets, the friends' ticker and the staggered opening. Tests set the scripted balance,
// target and storage, open the real panel, and then read its widgets or call its click handlers
// directly. Where a button leads to another panel, only the requested name is recorded, so the
// destination is never built.
class LadderNewPanelTest : public LadderFixture {
  protected:
    RedBagBalanceNewCompt* OpenNew() {
        // The cast gives null when the panel didn't open or has another class, so callers assert
        // the result before using it.
        return dynamic_cast<RedBagBalanceNewCompt*>(Open(Kind::New));
    }
    // Panels asked for by name through the core's seam, recorded instead of opened.
    void RecordOpenings() {
        // These hooks replace the installed ones, so a test records only after its own panel is
        // open and calls PanelMgr::Install() once it has compared the names.
        vantrel::UIMgr::Hooks hooks;
        hooks.showUI = [this](std::string_view name, vantrel::UIMgr::PanelCallback,
                              vantrel::UIMgr::Callback,
                              vantrel::UIMgr::Callback) { opened_.emplace_back(name); };
        vantrel::UIMgr::Install(std::move(hooks));
    }
    std::vector<std::string> opened_;
};

TEST_F(LadderNewPanelTest, TheProgressRoadLeadsToTheTargetButton) {
    target_ = 1000;
    // 260 of 1000 gives "26%" and a fill of 0.26. A balance equal to the target already counts as
    // reached: the bar and the share button go, and the target button takes their place.
    for (const int balance : {260, 1000}) {
        SCOPED_TRACE(balance);
        balance_ = balance;
        RedBagBalanceNewCompt* panel = OpenNew();
        ASSERT_TRUE(panel);
        const bool below = balance < target_;
        EXPECT_EQ(panel->Lb_Progress->text(), below ? "26%" : "100%");
        EXPECT_FLOAT_EQ(panel->ProgressBar->fillAmount(), below ? 0.26f : 1.f);
        EXPECT_EQ(panel->ProgressBar->transform()->parent()->gameObject()->activeSelf(), below);
        EXPECT_EQ(panel->BtnShareFriend->activeSelf(), below);
        EXPECT_EQ(panel->ImageYuan->activeSelf(), below);
        EXPECT_EQ(panel->BtnTx2->activeSelf(), !below);
        EXPECT_NE(panel->Lb_BtnTxText->text().find("10"), std::string::npos);
        CloseAll();
    }
}

TEST_F(LadderNewPanelTest, TheBalanceFollowsItsEvent) {
    balance_ = 100;
    RedBagBalanceNewCompt* panel = OpenNew();
    ASSERT_TRUE(panel);
    const std::string before = panel->Lb_Balance->text();
    balance_ = 350;
    // The open panel must redraw from the event alone, without being reopened. 350 fen has to
    // appear as 3.5.
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::UPDATE_RED_BALANCE);
    EXPECT_NE(panel->Lb_Balance->text(), before);
    EXPECT_NE(panel->Lb_Balance->text().find("3.5"), std::string::npos);
}

TEST_F(LadderNewPanelTest, TheTargetAndInviteButtonsLeadByBalanceAndEventState) {
    target_ = 1000;
    struct Case {
        const char* name;
        int balance;
        int enterTime;  // GUOG_KILL_ENTER_TIME, 0 none
        bool guogOpen;
        bool invite;  // the invitation button instead of the target button
        const char* opened;
        bool guogOpenAfter;
    };
    const int now = vantrel::DataTimeHelper::getTimestamp();
    // The last column checks that the stored flag is worked out anew at the press: never entered
    // turns a stored true into false, while an entry from an earlier hour turns false into true.
    // Going back 7200 seconds, two full hours, can't land in the current clock hour.
    const std::vector<Case> cases = {
        {"below the target: the explanation", 260, 0, false, false, "PromptPanel", false},
        {"never entered", 1000, 0, true, false, "GuogKillEnterPanel", false},
        {"entered this hour", 1000, now, false, false, "GuogKillEnterPanel", false},
        {"entered in an earlier hour", 1000, now - 7200, false, false, "GuogKillTxPanel", true},
        {"event already open", 1000, now, true, false, "GuogKillTxPanel", true},
        {"invite below the target: the QR panel", 260, 0, false, true, "ScanCodePanel", false},
        {"invite at the target: as the target button", 1000, 0, false, true, "GuogKillEnterPanel",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        balance_ = c.balance;
        // Both values outlive a case in storage, so every case writes both, even when the value is
        // 0 or false.
        Storage::setInt(vantrel::LOCALKEY::GUOG_KILL_ENTER_TIME, c.enterTime);
        Storage::setBool("GuogOpen", c.guogOpen);
        RedBagBalanceNewCompt* panel = OpenNew();
        ASSERT_TRUE(panel);
        RecordOpenings();
        opened_.clear();
        if (c.invite) {
            panel->onShareToFriend();
        } else {
            panel->onTx2BtnClick();
        }
        // Comparing the whole list also fails when a press asks for a second panel, not just when
        // it asks for the wrong one.
        EXPECT_EQ(opened_, std::vector<std::string>{c.opened});
        EXPECT_EQ(Storage::getBool("GuogOpen", false), c.guogOpenAfter);
        vantrel::PanelMgr::Install();
        CloseAll();
    }
}

TEST_F(LadderNewPanelTest, TheTickerRollsThroughFriendsRewardsAndWraps) {
    // The last amount is a string while the others are numbers, so the ticker has to accept both
    // forms.
    vantrel::VantrelSDK::ApprenticeData =
        Json{{"allLogs",
              Json::array({Json{{"Name", "甲"}, {"amount", 1}}, Json{{"Name", "乙"}, {"amount", 2}},
                           Json{{"Name", "丙"}, {"amount", "3"}}})}};
    // The index is static and outlives the panel. Without this reset, the ticker could start at a
    // later friend.
    RedBagBalanceNewCompt::IndexLabel = 0;
    RedBagBalanceNewCompt* panel = OpenNew();
    ASSERT_TRUE(panel);
    // Each name is a single Chinese character, which takes three bytes in UTF-8, so the first
    // three bytes are exactly the name.
    auto first = [&] { return panel->GameRewardLabel->text().substr(0, 3); };
    auto next = [&] { return panel->NextGameRewardLabel->text().substr(0, 3); };
    EXPECT_TRUE(panel->GameRewardLabel->gameObject()->activeSelf());
    EXPECT_EQ(first(), "甲");
    EXPECT_EQ(next(), "乙");
    std::vector<std::string> shown{first()};
    for (int i = 0; i < 3; ++i) {
        // One step covers the rest between rolls plus two label moves, so each pass sees exactly
        // one change. Three passes over three entries end on the first name again.
        StepSeconds(RedBagBalanceNewCompt::kRollSeconds + 2 * panel->_changeLabelMoveSpeed);
        shown.push_back(first());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"甲", "乙", "丙", "甲"}));
    EXPECT_FLOAT_EQ(panel->GameRewardLabel->rectTransform()->anchoredPosition.y, 0.f);

    // Without entries both labels go.
    CloseAll();
    vantrel::VantrelSDK::ApprenticeData = Json{{"allLogs", Json::array()}};
    panel = OpenNew();
    EXPECT_FALSE(panel->GameRewardLabel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->NextGameRewardLabel->gameObject()->activeSelf());
}

TEST_F(LadderNewPanelTest, ItsPartsPopInOneAfterAnother) {
    RedBagBalanceNewCompt* panel = OpenNew();
    ASSERT_TRUE(panel);
    CloseAll();
    // OpenNew has already stepped past the animation, so the panel is closed and shown again
    // without stepping, to catch the first part at scale 0.
    mgr().showUI(PanelOf(Kind::New));
    ASSERT_GE(panel->ScaleTransList.size(), 2u);
    EXPECT_FLOAT_EQ(panel->ScaleTransList[0]->localScale().x, 0.f);
    // After one pop time the first part is nearly full size while the last is still below half,
    // which proves the parts start one after another.
    StepSeconds(RedBagBalanceNewCompt::kPopSeconds);
    EXPECT_GT(panel->ScaleTransList[0]->localScale().x, 0.9f);
    EXPECT_LT(panel->ScaleTransList.back()->localScale().x, 0.5f);
    StepSeconds(1.f);
    for (const auto& t : panel->ScaleTransList) EXPECT_FLOAT_EQ(t->localScale().x, 1.f);
}

}  // namespace
