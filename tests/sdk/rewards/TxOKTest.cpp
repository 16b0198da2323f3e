// The withdrawal success panel: the invite buttons by the two switches, the count of openings,
// the invitation address on the clipboard before its toast, and the feature's continuation
// before the interstitial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/Clipboard.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/rewards/TxOKCompt.h"
#include "tests/sdk/rewards/LadderFixture.h"

namespace {

using namespace rewards_test;
using vantrel::TxOKCompt;

// Opens the success panel with an amount in fen and an optional callback for its closing, on top
// of the ladder fixture's panels and clock.
class TxOKTest : public LadderFixture {
  protected:
    // The amount is set in the callback given to showUI, and the wait lets the opening finish
    // before a test touches the buttons. The result can be null, so callers assert it.
    TxOKCompt* OpenOK(int amount, std::function<void()> onHide = nullptr) {
        mgr().showUI<TxOKCompt>(
            "TxOKPanel", [amount](TxOKCompt& p) { p.setAmount(amount); }, nullptr,
            std::move(onHide));
        StepSeconds(1.f);
        return mgr().getExistUI<TxOKCompt>("TxOKPanel");
    }
};

TEST_F(TxOKTest, TheInviteButtonsNeedBothSwitches) {
    struct Case {
        int fission, txSucFission;
        bool invite;
    };
    for (const Case c :
         {Case{0, 0, false}, Case{1, 0, false}, Case{0, 1, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.fission << c.txSucFission);
        Configure({{"IsOpenFission", c.fission}, {"IsOpenTxSucFission", c.txSucFission}});
        TxOKCompt* panel = OpenOK(150);
        ASSERT_TRUE(panel);
        // The single close button and the invite buttons exclude each other: one switch alone
        // still gives the plain close.
        EXPECT_EQ(panel->Btn_Close2->activeSelf(), !c.invite);
        for (const auto& b : panel->Btns) EXPECT_EQ(b->activeSelf(), c.invite);
        // 150 fen must read as 1.5 yuan.
        EXPECT_NE(panel->Lb_Amount->text().find("1.5"), std::string::npos)
            << panel->Lb_Amount->text();
        panel->hide(false);
        // Lets the panel finish closing, so the next case opens it anew and is counted again.
        StepSeconds(0.6f);
    }
    // One count for each of the four openings, whatever the switches say.
    EXPECT_EQ(StorageMgr::Storage::getInt(vantrel::LOCALKEY::TX_COUNT, 0), 4);
}

TEST_F(TxOKTest, ShareCopiesTheAddressBeforeItsToastAndJumpsASecondLater) {
    Configure({{"IsOpenFission", 1}, {"IsOpenTxSucFission", 1}});
    StorageMgr::Storage::setString(vantrel::LOCALKEY::IC, "AB12");
    // Emptied first, so an address left by another test can't pass for this one.
    engine::Clipboard::Set("");
    TxOKCompt* panel = OpenOK(100);
    ASSERT_TRUE(panel);
    panel->onShareToMoments();
    EXPECT_EQ(engine::Clipboard::Get(), vantrel::VaAppConfig::Ins().MyInvitationUrl() + "AB12");
    // No time has passed since the tap: the clipboard, the toast and the sound are all there
    // within the same call.
    EXPECT_FALSE(TextAt("ToastTip/Lb_Tips").empty());
    EXPECT_FALSE(sounds_.empty());
    StepSeconds(0.6f);
    EXPECT_FALSE(mgr().IsOpened("TxOKPanel"));
}

TEST_F(TxOKTest, TheContinuationRunsBeforeTheInterstitial) {
    std::vector<std::string> order;
    vantrel::PanelMgrServices services;
    // Records the call in the same list as the continuation, so the list shows their order.
    services.showPushGameInternal = [&](int from) {
        order.push_back("interstitial " + std::to_string(from));
    };
    vantrel::PanelMgr::SetServices(std::move(services));
    TxOKCompt* panel = OpenOK(100, [&] { order.push_back("continuation"); });
    ASSERT_TRUE(panel);
    panel->hide(true);
    StepSeconds(vantrel::Panel::kHideSeconds);
    // When the hide time is over only the continuation has run; the interstitial waits a further
    // kInterstitialDelay, so the two can't swap places unnoticed.
    EXPECT_EQ(order, std::vector<std::string>{"continuation"});
    StepSeconds(TxOKCompt::kInterstitialDelay + 0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"continuation", "interstitial 1"}));
}

TEST_F(TxOKTest, WithoutAnInterstitialClosingStillAnswers) {
    bool answered = false;
    TxOKCompt* panel = OpenOK(100, [&] { answered = true; });
    ASSERT_TRUE(panel);
    // This test installs no interstitial service and closes with false; the callback must still
    // come, or the feature that opened the panel would wait forever.
    panel->hide(false);
    StepSeconds(1.f);
    EXPECT_TRUE(answered);
}

}  // namespace
