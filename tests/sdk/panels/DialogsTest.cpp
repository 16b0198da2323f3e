// The stock dialogs on the packaged bundle: toast replacement, the prompt's defaults and
// buttons, callbacks cleared when it closes, the withdrawal-failure chains with and without
// the tips ad, the automatic tips table, the anti-addiction stop and the update offers.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/SystemActions.h"
#include "engine/ui/Canvas.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/panels/PromptCompt.h"
#include "sdk/panels/ToastTipCompt.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using StorageMgr::Storage;
using vantrel::Panel;
using vantrel::PromptCompt;
using vantrel::ToastTipCompt;

// Works the stock dialogs the way a player would: a manager call opens a prompt or toast, Settle
// lets the animation finish, and a click on a button path answers it. Most checks read the labels,
// buttons and sounds of the one prompt that the manager keeps under the name PromptPanel.
// TXFailTest adds a log of callbacks to check the order of a chain of dialogs, and steps time by
// the panels' own delay constants to look between two links of that chain.
constexpr int kConfirmSound = 108;
constexpr int kCloseSound = 106;

class DialogsTest : public panels_test::PackagedPanelFixture {
  protected:
    PromptCompt* Prompt() const { return mgr().getExistUI<PromptCompt>("PromptPanel"); }
    bool PromptOpen() { return mgr().IsOpened("PromptPanel"); }
    // The click need not close anything: tests also use this on buttons that must leave the prompt
    // open, and check the state afterwards.
    void CloseWith(const std::string& button) {
        Click("PromptPanel", "UI/Body/" + button);
        Settle();
    }
};

TEST_F(DialogsTest, ASecondToastReplacesTheFirstAtOnce) {
    mgr().ShowToastTip("第一条", std::nullopt, 1.5f);
    ToastTipCompt* toast =
        root_->transform()->Find("ToastTip")->gameObject()->GetComponent<ToastTipCompt>();
    ASSERT_TRUE(toast);
    Step(30);
    // Makes sure the first toast has fully risen, since otherwise the alpha of 0 below would not
    // prove a restart.
    EXPECT_GT(toast->alphaGroup->alpha(), 0.9f);
    mgr().ShowToastTip("奖励%s元", std::string("0.3"), 1.f);
    EXPECT_EQ(toast->Lb_Tips->text(), "奖励0.3元");
    // No frame has passed since the second call, so the new text, the zero alpha and the starting
    // scale were all set inside the call itself.
    EXPECT_FLOAT_EQ(toast->alphaGroup->alpha(), 0.f);
    EXPECT_FLOAT_EQ(toast->transform()->localScale().x, ToastTipCompt::kStartScale);
    // On top of every panel, and gone after its own rise, hold and fade: no queue.
    EXPECT_EQ(root_->transform()->children().back(), toast->transform());
    // Counts only the second toast's hold of 1 second plus a small margin. A first toast still
    // waiting with its 1.5 seconds would keep the object active beyond this.
    StepSeconds(ToastTipCompt::kRiseSeconds + 1.f + ToastTipCompt::kLeaveSeconds + 0.1f);
    EXPECT_FALSE(toast->gameObject()->activeSelf());
}

TEST_F(DialogsTest, APromptFilledWithItsTextOnlyShowsTheDefaults) {
    // The filling callback runs before showUI returns, which is why the labels can be read without
    // stepping a frame.
    mgr().showUI<PromptCompt>("PromptPanel", [](PromptCompt& p) { p.init("内容"); });
    PromptCompt* prompt = Prompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->Lb_Content->text(), "内容");
    EXPECT_EQ(prompt->Lb_Content->fontSize, 42);
    EXPECT_EQ(prompt->Lb_Content->alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(prompt->Lb_Confirm->text(), "确认");
    EXPECT_EQ(prompt->Lb_Close->text(), "取消");
    EXPECT_TRUE(prompt->Obj_ConfirmBtn->activeSelf());
    // The close button has its default caption although it is hidden; showing it is a separate
    // step for the caller.
    EXPECT_FALSE(prompt->Obj_CloseBtn->activeSelf());
    EXPECT_FALSE(prompt->Obj_CloseIconBtn->activeSelf());
    EXPECT_FALSE(prompt->Lb_Tips->gameObject()->activeSelf());
    Settle();
    CloseWith("Btn_Confirm");
    EXPECT_FALSE(PromptOpen());
    EXPECT_EQ(sounds_, (std::vector<int>{kConfirmSound}));
}

TEST_F(DialogsTest, AMessageDialogConfirmsThroughItsCallbackOrCloses) {
    mgr().ShowPromptDialog("没有回调", nullptr, true);
    Settle();
    // A message dialog uses the smaller size 32, against 42 for a prompt that was only given its
    // text.
    EXPECT_EQ(Prompt()->Lb_Content->fontSize, 32);
    EXPECT_TRUE(Prompt()->Obj_CloseIconBtn->activeSelf());
    CloseWith("Btn_Confirm");
    EXPECT_FALSE(PromptOpen());
    // Without a callback the confirm button plays its own sound and then goes the way of closing,
    // which adds the close sound.
    EXPECT_EQ(sounds_, (std::vector<int>{kConfirmSound, kCloseSound}));

    int confirmed = 0;
    mgr().ShowPromptDialog(
        "有回调",
        [&](PromptCompt& p) {
            EXPECT_EQ(&p, Prompt());
            ++confirmed;
        },
        false);
    Settle();
    CloseWith("Btn_Confirm");
    EXPECT_EQ(confirmed, 1);
    // With a callback the prompt leaves closing to that callback; this one only counts, so the
    // prompt stays.
    EXPECT_TRUE(PromptOpen());
}

TEST_F(DialogsTest, APromptForgetsItsCallbacksWhenItCloses) {
    int confirms = 0, closes = 0;
    mgr().showUI<PromptCompt>("PromptPanel", [&](PromptCompt& p) {
        p.init("第一次");
        // The close button is hidden by default, so it has to be shown before the test can click
        // it. The handler given to setIconCloseCallBack answers that button as well.
        p.showClose(true);
        p.setConfirmCB([&] { ++confirms; });
        p.setIconCloseCallBack([&] { ++closes; });
    });
    Settle();
    CloseWith("Btn_Close");
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(PromptOpen());

    // The second filling sets a text and nothing else. A confirm handler left over from the first
    // would raise the count and, as the message dialog shows, could keep the prompt open.
    mgr().showUI<PromptCompt>("PromptPanel", [](PromptCompt& p) { p.init("第二次"); });
    Settle();
    CloseWith("Btn_Confirm");
    EXPECT_EQ(confirms, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(PromptOpen());
}

// Notes the caller's onShow and onHide and the interstitial that follows in one log, so that a
// single comparison checks both their order and their number.
class TXFailTest : public DialogsTest {
  protected:
    void SetUp() override {
        DialogsTest::SetUp();
        vantrel::PanelMgrServices services;
        services.showPushGameInternal = [this](int from) {
            log_.push_back("interstitial " + std::to_string(from));
        };
        vantrel::PanelMgr::SetServices(services);
    }
    void Fail() {
        // The panel name decides whether the tips ad applies; for SignInPanel the configuration
        // below switches it on with tips_ad_isOpen_signIn.
        mgr().ShowTXFail(
            "SignInPanel", [this] { log_.push_back("onShow"); },
            [this] { log_.push_back("onHide"); });
    }
    std::vector<std::string> log_;
};

TEST_F(TXFailTest, WithoutTheTipsAdTheCallerHearsAfterTheFirstDialog) {
    Fail();
    Settle();
    EXPECT_EQ(log_, (std::vector<std::string>{"onShow"}));
    EXPECT_TRUE(Prompt()->Lb_Content->gameObject()->activeSelf());
    EXPECT_EQ(Prompt()->Lb_Content->fontSize, 32);
    CloseWith("Btn_Confirm");
    EXPECT_EQ(log_, (std::vector<std::string>{"onShow", "onHide"}));
    // The interstitial comes a delay after onHide, so the log is compared once before that delay
    // and once after it.
    StepSeconds(vantrel::PanelMgr::kPushInternalDelay);
    EXPECT_EQ(log_, (std::vector<std::string>{"onShow", "onHide", "interstitial 2"}));
    EXPECT_FALSE(PromptOpen());
}

TEST_F(TXFailTest, WithTheTipsAdASecondDialogShowsOnlyTheAdText) {
    UseConfig({{"IsOpenRedBag", 1},
               {"tips_ad_balance", 0},
               {"tips_ad_daily_count", 0},
               {"tips_ad_ecpmlevel_interval", "-1,5"},
               {"tips_ad_isOpen_signIn", 1}});
    // Guards the setup: if this configuration did not switch the tips ad on, the test would be
    // looking at the chain with a single dialog.
    ASSERT_TRUE(vantrel::VantrelSDK::IsOpenTipsAd("SignInPanel"));
    Fail();
    Settle();
    Click("PromptPanel", "UI/Body/Btn_Confirm");
    // Steps just the hiding time instead of settling, to land in the gap between the dialogs: the
    // first is gone, the second is still to come, and onHide has not been called.
    StepSeconds(Panel::kHideSeconds);
    EXPECT_EQ(log_, (std::vector<std::string>{"onShow"}));
    EXPECT_FALSE(PromptOpen());
    StepSeconds(vantrel::PanelMgr::kTipsAdDelay);
    ASSERT_TRUE(PromptOpen());
    // Both dialogs use the same prompt, so the second has to hide the ordinary content label in
    // order to show its own.
    EXPECT_FALSE(Prompt()->Lb_Content->gameObject()->activeSelf());
    EXPECT_TRUE(Prompt()->Lb_TipsAdContent->gameObject()->activeSelf());
    EXPECT_EQ(Prompt()->Lb_TipsAdContent->text(), vantrel::Language::G_TIPS_AD());
    Settle();
    CloseWith("Btn_Confirm");
    EXPECT_EQ(log_, (std::vector<std::string>{"onShow", "onHide"}));
    StepSeconds(vantrel::PanelMgr::kPushInternalDelay);
    EXPECT_EQ(log_.back(), "interstitial 2");
}

TEST_F(TXFailTest, WithoutAPromptTemplateTheCallerStillHears) {
    for (bool tipsAd : {false, true}) {
        SCOPED_TRACE(tipsAd ? "tips ad" : "no tips ad");
        log_.clear();
        UseConfig(tipsAd ? nlohmann::ordered_json{{"IsOpenRedBag", 1},
                                                  {"tips_ad_balance", 0},
                                                  {"tips_ad_daily_count", 0},
                                                  {"tips_ad_ecpmlevel_interval", "-1,5"},
                                                  {"tips_ad_isOpen_signIn", 1}}
                         : nlohmann::ordered_json::object());
        mgr().ResetAB();  // no bundle: nothing can open
        Fail();
        // Long enough for the longer of the two chains. A caller waiting on onHide must hear it
        // with or without the tips ad, even though no dialog was there to be closed.
        StepSeconds(vantrel::PanelMgr::kTipsAdDelay + vantrel::PanelMgr::kPushInternalDelay);
        EXPECT_EQ(log_, (std::vector<std::string>{"onShow", "onHide", "interstitial 2"}));
        EXPECT_TRUE(Logged("Get[PromptPanel] Err:1"));
    }
}

TEST_F(DialogsTest, AutomaticTipsFollowTheirMinimumSpacingAndCap) {
    struct Case {
        const char* config;
        std::vector<int> shownAtVideos;
    };
    // The fields are first video, spacing, cap and text. With 2;3;5 the tip comes at videos 2, 5,
    // 8 and 11, and the loop ends before the cap of 5; with 3;1;2 it comes at 3 and 4 and the cap
    // of 2 ends it.
    const std::vector<Case> cases = {
        {"3;1;2;看视频领红包", {3, 4}},
        {"3;0;3;看视频领红包", {3, 4, 5}},
        {"2;3;5;看视频领红包", {2, 5, 8, 11}},
        {"4;2;1;看视频领红包", {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        UseConfig({{"AutoPopTips", c.config}});
        // The number of tips shown is kept in storage and counts against the cap, so the next case
        // must start without it.
        Storage::removeStorage("AUTO_POP_DIALOG_CT");
        std::vector<int> shown;
        for (int videos = 1; videos <= 12; ++videos) {
            // Sets the stored video count directly, which stands for that many videos without
            // playing one.
            Storage::setInt(vantrel::LOCALKEY::SHOW_AD_CT, videos);
            mgr().CheckAndShowAutoPopTipsDialog();
            if (PromptOpen()) {
                shown.push_back(videos);
                EXPECT_EQ(Prompt()->Lb_Content->text(), "看视频领红包");
                Settle();
                CloseWith("Btn_Confirm");
            }
        }
        EXPECT_EQ(shown, c.shownAtVideos);
        EXPECT_EQ(Storage::getInt("AUTO_POP_DIALOG_CT", 0),
                  static_cast<int>(c.shownAtVideos.size()));
    }
    // A tip would be due here by its numbers: the last loop left the video count at 12, and one
    // tip shown is below the cap of 9. The two model switches have to hold it back.
    UseConfig({{"AutoPopTips", "1;1;9;不该出现"}, {"IsOpenRedBag", 0}, {"isScoreModel", 1}});
    mgr().CheckAndShowAutoPopTipsDialog();
    EXPECT_FALSE(PromptOpen());
}

TEST_F(DialogsTest, TheAntiAddictionStopLetsOnlyAVerifiedPlayerThrough) {
    UseConfig({{"IsOpenVerify", 1}});
    int passed = 0;
    mgr().ShowAntiAddiction(0, [&] { ++passed; });
    Settle();
    PromptCompt* prompt = Prompt();
    EXPECT_EQ(prompt->Lb_Content->text(), vantrel::Language::G_TIPS_24());
    EXPECT_NE(prompt->Lb_Content->text().find("实名认证"), std::string::npos);
    EXPECT_EQ(prompt->Lb_Confirm->text(), "认证");
    EXPECT_EQ(prompt->Lb_Close->text(), "退出");
    EXPECT_TRUE(prompt->Obj_ConfirmBtn->activeSelf());
    // The verification panel answers unverified (here it cannot even open): the stop stays.
    CloseWith("Btn_Confirm");
    EXPECT_TRUE(PromptOpen());
    EXPECT_EQ(passed, 0);
    // The stop looks at the stored flag again on each confirm, so the same button that left it
    // standing now closes it and runs the callback.
    StorageMgr::Storage::setBool(vantrel::LOCALKEY::VERIFIED, true);
    CloseWith("Btn_Confirm");
    EXPECT_FALSE(PromptOpen());
    EXPECT_EQ(passed, 1);

    mgr().ShowAntiAddiction(1, nullptr);
    Settle();
    EXPECT_EQ(Prompt()->Lb_Content->text(), vantrel::Language::G_TIPS_25());
    // Kind 1 offers no verification, which leaves the close button as the way out.
    EXPECT_FALSE(Prompt()->Obj_ConfirmBtn->activeSelf());
    // Checked before the click, so that the request to quit below is known to come from the close
    // button.
    EXPECT_FALSE(engine::Application::quitRequested());
    CloseWith("Btn_Close");
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(DialogsTest, AnUpdateOfferWithoutADownloadPageSaysSo) {
    UseConfig({{"DownLoadJumpUrl", ""}, {"IsOpenRedBag", 1}});
    engine::SystemActions::ClearOpenedUrls();
    mgr().ShowUpdateView();
    Settle();
    CloseWith("Btn_Confirm");
    EXPECT_TRUE(engine::SystemActions::OpenedUrls().empty());
    ToastTipCompt* toast =
        root_->transform()->Find("ToastTip")->gameObject()->GetComponent<ToastTipCompt>();
    EXPECT_EQ(toast->Lb_Tips->text(), vantrel::CommFun::kPageNotOpenedToast);
}

TEST_F(DialogsTest, UpdateOffersOpenTheDownloadPage) {
    UseConfig({{"DownLoadJumpUrl", "https://dl.kovakova.example/app"}, {"IsOpenRedBag", 1}});
    engine::SystemActions::ClearOpenedUrls();
    mgr().ShowUpdateView();
    Settle();
    EXPECT_EQ(Prompt()->Lb_Content->text(), vantrel::Language::G_TIPS_7());
    EXPECT_EQ(Prompt()->Lb_Confirm->text(), "点击下载!");
    EXPECT_EQ(Prompt()->Lb_Close->text(), "不用了!");
    CloseWith("Btn_Confirm");
    // Opening the page leaves the offer in place; it takes the close button to dismiss it.
    EXPECT_TRUE(PromptOpen());
    EXPECT_EQ(engine::SystemActions::OpenedUrls().size(), 1u);
    CloseWith("Btn_Close");
    EXPECT_FALSE(PromptOpen());

    int initOver = 0;
    // Registered before the forced offer is shown, because the event is already counted by the
    // time that call has settled.
    vantrel::EventMgr::ins().register_(
        vantrel::EVENT_KEY::INIT_OVER,
        vantrel::EventHandler([&](const vantrel::EventParam*) { ++initOver; }));
    mgr().ShowForceUpdateView();
    Settle();
    EXPECT_EQ(initOver, 1);
    // The configuration above had this switch at 1, so the forced offer itself turned it off.
    EXPECT_FALSE(vantrel::VantrelSDK::Config()->IsOpenRedBag());
    // Neither close control is shown and confirming does not close the prompt, so the player
    // cannot get past a forced update.
    EXPECT_FALSE(Prompt()->Obj_CloseBtn->activeSelf());
    EXPECT_FALSE(Prompt()->Obj_CloseIconBtn->activeSelf());
    CloseWith("Btn_Confirm");
    EXPECT_TRUE(PromptOpen());
}

}  // namespace
