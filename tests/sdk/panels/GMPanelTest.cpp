// The developer panel: the hidden tap counter's thresholds, the password dialog, the two
// toggles, the masked secrets of the information lines, the board's commands, and a release
// build without any of it.
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "engine/vendors/PushClient.h"
#include "engine/vendors/ShareLoginClient.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/LoadMgr.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/GMPanel.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;
using vantrel::GMPanel;
using vantrel::GMTapCounter;
using vantrel::RuntimeData;
using vantrel::UiDebug;

constexpr const char* kPassword = "kovakova-QXTRB";
// Ends in a slash so that a button's name can be appended directly; the panel's own name is left
// out, because Click takes it separately.
constexpr const char* kBoard = "UI/Body/UiRoot/";

class GMPanelTest : public panels_test::PackagedPanelFixture {
  protected:
    void SetUp() override {
        PackagedPanelFixture::SetUp();
        // Both switches change how later code behaves, so one left on by another test would alter
        // the starting state here.
        RuntimeData::IsOpenFreeModel = false;
        vantrel::VantrelSDK::SkipVideoAd = false;
        engine::PushClient::_reset();
        vantrel::Ad::_reset();
        vantrel::LoadMgr::ins().init();
    }
    void TearDown() override {
        RuntimeData::IsOpenFreeModel = false;
        vantrel::VantrelSDK::SkipVideoAd = false;
        engine::PushClient::_reset();
        vantrel::Ad::_reset();
        PackagedPanelFixture::TearDown();
    }

    GMPanel* Panel() const { return mgr().getExistUI<GMPanel>("GMPanel"); }
    // Returns void because the ASSERT macros need that; the same goes for the helpers below that
    // use them.
    void OpenPanel() {
        GMPanel::Open();
        Settle();
        ASSERT_TRUE(Panel());
    }
    // Takes a path below GMPanel and answers null both when the object is missing and when it has
    // no input field.
    engine::InputField* InputAt(const std::string& path) const {
        engine::Transform* t = root_->transform()->Find("GMPanel/" + path);
        return t ? t->gameObject()->GetComponent<engine::InputField>() : nullptr;
    }
    void TypePassword(const std::string& text) {
        engine::InputField* input = InputAt("UI/Body/PasswordDialog/InputField");
        ASSERT_TRUE(input);
        // Sets the text directly and then clicks the dialog's own confirm button, so the check
        // runs the same way as for typed input.
        input->set_text(text);
        Click("GMPanel", "UI/Body/PasswordDialog/btn_confirm");
    }
    // Open with the board unlocked.
    void OpenBoard() {
        OpenPanel();
        TypePassword(kPassword);
        ASSERT_TRUE(Shown("GMPanel/UI/Body/UiRoot"));
    }
    void Press(const std::string& button) { Click("GMPanel", kBoard + button); }
    engine::Toggle* ToggleAt(const std::string& name) const {
        engine::Transform* t = root_->transform()->Find("GMPanel/" + std::string(kBoard) + name);
        return t ? t->gameObject()->GetComponent<engine::Toggle>() : nullptr;
    }
    std::string ToastText() const { return TextAt("ToastTip/Lb_Tips"); }
};

TEST_F(GMPanelTest, TheTapCounterOpensOnTheTapPastItsThresholdInADeveloperBuild) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    struct Case {
        const char* name;
        int debugSwitch;
        int silentTaps;
    };
    // With the switch off, taps 1 to 50 answer false and the 51st answers true; with it on, five
    // stay silent and the sixth opens.
    for (const Case& c :
         std::vector<Case>{{"debug switch off", 0, 50}, {"debug switch on", 1, 5}}) {
        SCOPED_TRACE(c.name);
        UseConfig({{"debug_switch", c.debugSwitch}});
        GMTapCounter counter;
        for (int i = 0; i < c.silentTaps; ++i) ASSERT_FALSE(counter.Tap()) << "tap " << i + 1;
        EXPECT_TRUE(counter.Tap());
        // The tap that opens also clears the count, so the next opening needs the full number of
        // taps again.
        EXPECT_EQ(counter.count(), 0);
        // The count starts again from nothing.
        for (int i = 0; i < c.silentTaps; ++i) ASSERT_FALSE(counter.Tap());
        EXPECT_TRUE(counter.Tap());
    }
}

TEST_F(GMPanelTest, TheLadderWayInOpensThePanelOnThe51stTap) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    GMTapCounter counter;
    int taps = 0;
    // The limit of 100 ends the loop if the panel never opens; the test then fails on the count
    // instead of hanging.
    while (!mgr().IsOpened("GMPanel") && taps < 100) {
        ++taps;
        if (counter.Tap()) GMPanel::Open();
    }
    EXPECT_EQ(taps, 51);
    Settle();
    EXPECT_TRUE(Shown("GMPanel/UI/Body/PasswordDialog"));
}

TEST_F(GMPanelTest, TheBoardStaysHiddenUntilThePasswordIsTypedAndStaysOpenAfter) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    OpenPanel();
    EXPECT_FALSE(Shown("GMPanel/UI/Body/UiRoot"));
    EXPECT_TRUE(Shown("GMPanel/UI/Body/PasswordDialog"));
    // The near misses differ in case or by one trailing space, so the comparison must be exact,
    // with neither trimming nor case folding.
    for (const char* wrong : {"", "kovakova-qxtrb", "kovakova-QXTRB ", "wrong-ABCDE"}) {
        SCOPED_TRACE(wrong);
        // Replaces the toast of the attempt before, so the error text read below was raised by
        // this attempt.
        mgr().ShowToastTip("", std::nullopt, 0.1f);
        TypePassword(wrong);
        EXPECT_EQ(ToastText(), "密码错误");
        EXPECT_FALSE(Shown("GMPanel/UI/Body/UiRoot"));
    }
    TypePassword(kPassword);
    EXPECT_TRUE(Shown("GMPanel/UI/Body/UiRoot"));
    EXPECT_FALSE(Shown("GMPanel/UI/Body/PasswordDialog"));
    // The typed text goes nowhere: not into the log, not left in the field.
    EXPECT_FALSE(Logged(kPassword));
    EXPECT_FALSE(Logged("wrong-ABCDE"));
    EXPECT_EQ(InputAt("UI/Body/PasswordDialog/InputField")->text(), "");
    EXPECT_EQ(InputAt("UI/Body/PasswordDialog/InputField")->contentType,
              engine::InputField::ContentType::Password);

    // Hiding must not lock the board again: the second opening shows it without a password being
    // typed.
    Panel()->hide(false);
    Settle();
    OpenPanel();
    EXPECT_TRUE(Shown("GMPanel/UI/Body/UiRoot"));
}

TEST_F(GMPanelTest, AnUnsetPasswordSettingAcceptsNothing) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    UseSettings({{"GMPassword", ""}});
    OpenPanel();
    // An empty input equals the empty setting, so a plain comparison would let it through; an
    // unset password has to be refused separately.
    TypePassword("");
    EXPECT_FALSE(Shown("GMPanel/UI/Body/UiRoot"));
    EXPECT_EQ(ToastText(), "密码错误");
}

TEST_F(GMPanelTest, TheFreeModelToggleFlipsTheModelOnEveryChangeAndItsCaptionFollowsTheModel) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    OpenBoard();
    engine::Toggle* toggle = ToggleAt("FreeModelToggle");
    ASSERT_TRUE(toggle);
    const std::string caption = std::string("GMPanel/") + kBoard + "FreeModelToggle/Label";
    // The change handler flips the model and does not copy the toggle's state. The two agree here
    // because both start from off.
    toggle->set_isOn(true);
    EXPECT_TRUE(RuntimeData::IsOpenFreeModel);
    EXPECT_EQ(TextAt(caption), "tx必成：打开");
    toggle->set_isOn(false);
    EXPECT_FALSE(RuntimeData::IsOpenFreeModel);
    EXPECT_EQ(TextAt(caption), "tx必成：关闭");
    // Switched on elsewhere, the toggle turning on switches it off.
    RuntimeData::IsOpenFreeModel = true;
    // The toggle is still off from the step above, so this is a real change and the handler runs:
    // the model goes from on to off while the toggle goes on.
    toggle->set_isOn(true);
    EXPECT_FALSE(RuntimeData::IsOpenFreeModel);
    EXPECT_EQ(TextAt(caption), "tx必成：关闭");
}

TEST_F(GMPanelTest, TheVideoToggleSkipsRewardedVideos) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    OpenBoard();
    engine::Toggle* toggle = ToggleAt("VideoAdToggle");
    ASSERT_TRUE(toggle);
    const std::string caption = std::string("GMPanel/") + kBoard + "VideoAdToggle/Label";
    toggle->set_isOn(true);
    EXPECT_TRUE(vantrel::VantrelSDK::IsSkipVideoAd());
    // The same switch is readable in two places, and callers of either must see the toggle's
    // effect.
    EXPECT_TRUE(vantrel::VaAppConfig::Ins().IsSkipVideoAd);
    EXPECT_EQ(TextAt(caption), "跳过广告：打开");
    EXPECT_TRUE(Logged("视频广告开关：True"));
    toggle->set_isOn(false);
    EXPECT_FALSE(vantrel::VantrelSDK::IsSkipVideoAd());
    EXPECT_EQ(TextAt(caption), "跳过广告：关闭");
}

TEST_F(GMPanelTest, TheInformationLinesShowTheSecretsOnlyAsAsterisks) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    struct Case {
        const char* name;
        std::string wxSecret;
        std::string gySecret;
        std::string wxShown;
        std::string adShown;
    };
    // One asterisk stands for each character: the 12 of wxSecret-123 give twelve and the 5 of
    // gySec give five. An empty secret leaves nothing after its label.
    const std::vector<Case> cases = {
        {"secrets set", "wxSecret-123", "gySec", " S:************ Ecpm:", " GyS:*****"},
        {"empty secrets", "", "", " S: Ecpm:", " GyS:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ad parameters are taken up by Init, so each case starts from a cleared singleton and
        // sets its configuration first.
        vantrel::Ad::_reset();
        UseSettings({{"WxAppId", "wxapp01"}, {"WxAppSecret", c.wxSecret}});
        // The setting packs three values with commas. From ad-77,gy-88,gySec the panel shows the
        // first two in full and masks the third.
        UseConfig({{"ADType", 1}, {"TxAD", "ad-77,gy-88," + c.gySecret}});
        vantrel::CommFun::set_IsVerified(true);
        vantrel::Ad::ins().Init();
        Storage::setString(vantrel::LOCALKEY::IC, "ABC123");
        Storage::setInt(vantrel::LOCALKEY::ECPM, 420);
        OpenPanel();
        // The lines are filled a delay after opening, so reading them right after OpenPanel would
        // be too early.
        StepSeconds(GMPanel::kInfoDelay + 0.1f);
        const std::string wx = TextAt("GMPanel/UI/Body/WxInfo");
        const std::string ad = TextAt("GMPanel/UI/Body/AdInfo");
        // The number at the end is the eCPM stored above.
        EXPECT_EQ(wx, "id:wxapp01" + c.wxShown + "420");
        EXPECT_EQ(ad, "广告参数: Id:ad-77 Gy:gy-88" + c.adShown);
        EXPECT_EQ(TextAt("GMPanel/UI/Body/Version"),
                  "1.2.0 | G-" + vantrel::VantrelSDK::GameVersion);
        EXPECT_NE(TextAt("GMPanel/UI/Body/UserInfoTex").find(" 邀请码:ABC123 VivoID:"),
                  std::string::npos);
        if (!c.wxSecret.empty()) {
            EXPECT_FALSE(Logged(c.wxSecret));
        }
        // Closes the panel so that the next case opens it anew and its lines are filled from that
        // case's values.
        Panel()->hide(false);
        Settle();
    }
    // Counts characters and not bytes: the text has 4 characters but takes 8 bytes in UTF-8.
    EXPECT_EQ(GMPanel::Mask("密钥ab"), "****");
}

TEST_F(GMPanelTest, TheEcpmLineShowsEachUpdate) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    OpenPanel();
    vantrel::EventParam p;
    // Wrapped in std::string on purpose: the parameter is read back by its exact type, and a bare
    // literal would be held as a pointer.
    p.p1 = std::string("Top ecpm: 1234");
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::GM_ECPM_UPDATE, p);
    // Read without stepping a frame, so the line is updated while the event is being sent.
    EXPECT_EQ(TextAt("GMPanel/UI/Body/EcpmTex"), "Top ecpm: 1234");
}

TEST_F(GMPanelTest, TheLevelButtonAddsTheTypedWholeNumber) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    struct Case {
        const char* typed;
        int before;
        int after;
    };
    // Spaces around a number are accepted, so 1 becomes 13. Text that is not a whole number, or
    // one too large for an int, leaves the level alone. Negative numbers lower it, but not below
    // 1: 9 with -2 gives 7, while 9 with -50 gives 1 and not -41.
    const std::vector<Case> cases = {
        {"5", 3, 8},  {" 12 ", 1, 13}, {"abc", 7, 7}, {"", 7, 7},
        {"3x", 4, 4}, {"-2", 9, 7},    {"-50", 9, 1}, {"99999999999", 2, 2},
    };
    OpenBoard();
    engine::InputField* input = InputAt(std::string(kBoard) + "btn4/Input");
    ASSERT_TRUE(input);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Storage::setInt(vantrel::LOCALKEY::MAX_LEVEL, c.before);
        input->set_text(c.typed);
        Press("btn4");
        EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::MAX_LEVEL, 0), c.after);
    }
    // A missing input field means one level, unlike an empty field, which adds none.
    EXPECT_EQ(UiDebug::LevelsToAdd(nullptr), 1);
}

TEST_F(GMPanelTest, TheBoardsCommandsChangeWhatTheyName) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    OpenBoard();

    Storage::setInt(vantrel::LOCALKEY::CONTINUOUS_SIGN_COUNT, 4);
    Press("btn2");
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::CONTINUOUS_SIGN_COUNT, 0), 5);

    int adCountEvents = 0;
    vantrel::EventMgr::ins().register_(
        vantrel::EVENT_KEY::UPDATE_DAILY_ADCT,
        vantrel::EventHandler([&](const vantrel::EventParam*) { ++adCountEvents; }));
    Press("btn21");
    // One press raises the day's count and the overall count together and sends a single event for
    // both.
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, 0), 1);
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::SHOW_REWARDAD_COUNT, 0), 1);
    EXPECT_EQ(adCountEvents, 1);

    Storage::setInt(vantrel::LOCALKEY::ADDCTIONTIME, 100);
    Press("btn27");
    // The button adds 1800 to what is stored, so 100 becomes 1900.
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::ADDCTIONTIME, 0), 1900);

    std::vector<std::string> jumps;
    vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::ON_JUMP_LEVEL,
                                       vantrel::EventHandler([&](const vantrel::EventParam* p) {
                                           jumps.push_back(std::any_cast<std::string>(p->p1));
                                       }));
    // The typed text travels in the event as a string, unparsed, so an empty field is sent on as
    // an empty string too.
    InputAt(std::string(kBoard) + "btn24/Input")->set_text("37");
    Press("btn24");
    InputAt(std::string(kBoard) + "btn24/Input")->set_text("");
    Press("btn24");
    EXPECT_EQ(jumps, (std::vector<std::string>{"37", ""}));
    EXPECT_TRUE(Logged("选择关卡:37"));

    int guides = 0;
    vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::ON_NEXT_GUIDE_LEVEL,
                                       vantrel::EventHandler([&](const vantrel::EventParam* p) {
                                           // This event is sent without a parameter, so a handler
                                           // gets a null pointer and must not read from it.
                                           EXPECT_EQ(p, nullptr);
                                           ++guides;
                                       }));
    Press("btn23");
    EXPECT_EQ(guides, 1);

    Press("btn15");
    EXPECT_EQ(ToastText(), "测试Toast提示");

    // Verification has to be switched on for the button to tell the two players apart: a verified
    // one gets a toast, an unverified one gets the panel.
    UseConfig({{"IsOpenVerify", 1}});
    vantrel::CommFun::set_IsVerified(true);
    Press("btn19");
    EXPECT_EQ(ToastText(), "实名认证已通过");
    vantrel::CommFun::set_IsVerified(false);
    Press("btn19");
    EXPECT_TRUE(mgr().IsOpened("VerifiedPanel"));

    Press("btn26");
    // The press sets both the stored flag and the debug flag in memory, so the effect is there at
    // once.
    EXPECT_TRUE(Storage::getBool("ForcedLog", false));
    EXPECT_TRUE(vantrel::VaAppConfig::Ins().IsDebug);

    // Scripts the two numbers of the push client's answer, which must turn up in the log as a and
    // b.
    engine::PushClient::ScriptAddTag(3, 9);
    Press("btn22");
    Step(2);
    EXPECT_EQ(engine::PushClient::Tags(), (std::vector<std::string>{"test"}));
    EXPECT_TRUE(Logged("a = 3| b = 9"));

    Storage::setInt(vantrel::LOCALKEY::MAX_LEVEL, 12);
    Press("btn14");
    // The default asked for is also 0, so this holds whether the level was set to zero or removed.
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::MAX_LEVEL, 0), 0);
}

TEST_F(GMPanelTest, TheBalanceVideoAndEnvelopeButtonsReachTheirServices) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    std::vector<int> credits;
    vantrel::VantrelSDK::Services services;
    // Stands in for the balance service: notes the amount and answers with it.
    services.redBagAddBalance = [&](int amount) {
        credits.push_back(amount);
        return amount;
    };
    vantrel::VantrelSDK::SetServices(std::move(services));
    std::vector<std::pair<int, engine::Vector3>> flights;
    vantrel::PanelMgrServices panelServices;
    // Takes the place of the envelope animation: checks the starting point, notes count and
    // target, and reports the flight as finished at once, so no frames are needed for it.
    panelServices.startMulRedBagAni = [&](engine::GameObject*, int count, engine::Vector3 origin,
                                          engine::Vector3 target, std::function<void()> done) {
        EXPECT_EQ(origin.x, 350.f);
        EXPECT_EQ(origin.y, 600.f);
        flights.emplace_back(count, target);
        if (done) done();
        return true;
    };
    vantrel::PanelMgr::SetServices(std::move(panelServices));
    auto* envelopeButton = engine::GameObject::Create("RedBagBtn", nullptr, true);
    // The flight must aim at this button, so its position is the target expected below. The panel
    // finds it through RedBagBtnPath.
    envelopeButton->transform()->set_position({-200, 480, 0});
    RuntimeData::RedBagBtnPath = "RedBagBtn";
    engine::GameObject::Create("MulRedBagAni", root_->transform(), true);

    OpenBoard();
    Press("btn3");
    EXPECT_EQ(credits, (std::vector<int>{1000}));
    Press("btn16");
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0].first, vantrel::PanelMgr::kMulRedBagFew);
    EXPECT_EQ(flights[0].second.x, -200.f);
    EXPECT_EQ(flights[0].second.y, 480.f);

    // A skipped video answers after a second; the test card follows the answer.
    vantrel::VantrelSDK::SkipVideoAd = true;
    Press("btn8");
    StepSeconds(1.2f);
    EXPECT_TRUE(Logged("看广告结果 + True"));
    EXPECT_TRUE(Shown("TestShow"));

    // The path and the services refer to objects and locals of this test, so both are put back
    // before it ends.
    RuntimeData::RedBagBtnPath.reset();
    vantrel::VantrelSDK::SetServices({});
}

TEST_F(GMPanelTest, TheMessagingButtonsLogInAndShare) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    // Created inactive and switched on after the client is attached, so the object comes alive
    // with its component in place.
    auto* go = engine::GameObject::Create("ShareLogin", nullptr, false);
    auto* client = go->AddComponent<engine::ShareLoginClient>();
    go->SetActive(true);
    OpenBoard();
    Press("btn9");
    Press("btn10");
    Press("btn11");
    Step(3);
    EXPECT_EQ(client->UserInfoRequests().size(), 1u);
    ASSERT_EQ(client->ShareRequests().size(), 2u);
    // Requests are kept in click order: btn10 shares to a chat and btn11 to moments, while btn9
    // asks for the user information.
    EXPECT_EQ(client->ShareRequests()[0].platform, engine::ShareLoginClient::kPlatformChat);
    EXPECT_EQ(client->ShareRequests()[1].platform, engine::ShareLoginClient::kPlatformMoments);
    EXPECT_TRUE(Logged("用户信息获取成功!"));
}

TEST_F(GMPanelTest, TheLoadButtonShowsTheTestCardForASecond) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    OpenBoard();
    Press("btn18");
    EXPECT_TRUE(Logged("--动态加载成功"));
    EXPECT_TRUE(Shown("TestShow"));
    StepSeconds(UiDebug::kTestShowSeconds + 0.2f);
    // Find answers null, so the card is removed from the root and not merely hidden.
    EXPECT_EQ(root_->transform()->Find("TestShow"), nullptr);
}

TEST_F(GMPanelTest, ButtonsOfPanelsNotInThisBuildOpenNothing) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    OpenBoard();
    // The cash panels live in the rewards library, which this test program does not link.
    for (const char* button : {"btn5", "btn6", "btn13"}) {
        SCOPED_TRACE(button);
        Press(button);
        Settle();
    }
    // The log lines show that each press reached its command, so the closed panels below are not
    // simply the result of dead buttons.
    EXPECT_TRUE(Logged("打开chou jiang界面"));
    EXPECT_TRUE(Logged("打开收徒界面"));
    EXPECT_TRUE(Logged("展示签到页"));
    for (const char* name : {"RoulettePanel", "ApprenticePanel", "SignInPanel"})
        EXPECT_FALSE(mgr().IsOpened(name)) << name;
    // The developer panel itself is still there and usable.
    EXPECT_TRUE(mgr().IsOpened("GMPanel"));
}

TEST_F(GMPanelTest, TheTestWithdrawalNeverShowsItsToken) {
    if (!GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    OpenBoard();
    Press("TxTest");
    Settle();
    const std::string token = vantrel::VaAppConfig::Ins().TxTestToken;
    // The token must be non-empty for the search in the log to prove anything.
    ASSERT_FALSE(token.empty());
    EXPECT_FALSE(Logged(token));
}

TEST_F(GMPanelTest, ReleaseBuildHasNoDeveloperPanel) {
#ifndef NDEBUG
    GTEST_SKIP() << "development build: the release configuration of scripts/test.sh runs this";
#endif
    EXPECT_FALSE(GMPanel::kInBuild);
    EXPECT_FALSE(engine::Templates::Has("GMPanel"));
    // Opening has to be harmless without a template: no panel is opened and none is left behind in
    // the manager.
    GMPanel::Open();
    Settle();
    EXPECT_FALSE(mgr().IsOpened("GMPanel"));
    EXPECT_EQ(mgr().getExistUI("GMPanel"), nullptr);
    for (int debugSwitch : {0, 1}) {
        UseConfig({{"debug_switch", debugSwitch}});
        GMTapCounter counter;
        // Goes well past both thresholds of a development build, 51 taps and 6.
        for (int i = 0; i < 200; ++i) ASSERT_FALSE(counter.Tap());
    }
    UiDebug board;
    // Calls the toggle's handler directly on a bare board, since a release build has no panel to
    // click it in.
    board.onChange_txToggle(true);
    board.onChange_txToggle(false);
    EXPECT_FALSE(RuntimeData::IsOpenFreeModel);
}

}  // namespace
