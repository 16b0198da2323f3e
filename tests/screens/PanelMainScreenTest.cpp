// The start screen: the consent ticks and the auto-start by channel, consent switch and stored
// answer, repeated SDK announcements, the start button without consent, and the login buttons.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Templates.h"
#include "engine/store/Settings.h"
#include "framework/Storage.h"
#include "framework/UserUtility.h"
#include "screens/PanelMainScreen.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VaAppConfig.h"
#include "tests/screens/LevelScreensFixture.h"

namespace screens_tests {
namespace {

class StartScreen : public LevelScreensFixture {
  protected:
    void SetUp() override {
        LevelScreensFixture::SetUp();
        channel_ = vantrel::VaAppConfig::Ins().Channel;
        PanelMainScreen::startSdk = [this](std::function<void()> ready) {
            ++sdkStarts;
            ready_ = std::move(ready);
        };
        vantrel::UIMgr::Hooks hooks;
        // The text arrives as a view, so it is copied into a string that can outlive the call.
        hooks.showToastTip = [this](std::string_view text, const std::optional<std::string>&,
                                    float) { toasts.emplace_back(text); };
        vantrel::UIMgr::Install(hooks);
    }
    void TearDown() override {
        // The hook captured this fixture; left in place, it would point at a destroyed object in
        // the next test.
        PanelMainScreen::startSdk = nullptr;
        vantrel::UIMgr::Install({});
        vantrel::VaAppConfig::Ins().Channel = channel_;
        LevelScreensFixture::TearDown();
    }

    // The start screen of the build's language, shown as the board shows it at launch.
    PanelMainScreen* Open() {
        {
            // The braces end the build scope before the state change, when the panel is already
            // assigned and the English one hidden.
            engine::BuildScope scope;
            PanelMainScreen::BuildStartScreens(canvas->transform(), gc);
            gc->_panelMain = gc->_panelMainCN;
            gc->_panelMainEN->gameObject()->SetActive(false);
        }
        gc->ChangeGameState(STATE_ONMAIN);
        Step(1);
        return gc->_panelMainCN.get() ? static_cast<PanelMainScreen*>(gc->_panelMainCN.get())
                                      : nullptr;
    }
    void SdkReady() {
        // Calling an empty std::function throws, so this returns first. The assertion leaves only
        // the helper, not the test that called it.
        ASSERT_TRUE(ready_);
        ready_();
    }
    static void InitOver() { vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::INIT_OVER); }
    int LevelStarts() const {
        int n = 0;
        for (const auto& r : reports) n += r.first == "pb_gk_tg_start";
        return n;
    }

    int sdkStarts = 0;
    std::vector<std::string> toasts;

  private:
    std::function<void()> ready_;
    std::string channel_;
};

TEST_F(StartScreen, ConsentTicksAndAutoStartByChannelSwitchAndStoredAnswer) {
    struct Case {
        const char* name;
        const char* channel;
        bool consentSwitch;
        // Empty means the key is never written, which is a different start from a stored refusal
        // even though both leave tick 2 off.
        std::optional<bool> stored;  // "YSXY_U"
        bool tick1, tick2, armed;
    };
    // In each row the auto-start is armed exactly when tick 2 is on. The last row has tick 1 off
    // and is still armed, so tick 1 does not hold the auto-start back.
    const Case cases[] = {
        {"switch off", "desktop", false, std::nullopt, true, true, true},
        {"switch on, no answer", "desktop", true, std::nullopt, true, false, false},
        {"switch on, refused", "desktop", true, false, true, false, false},
        {"switch on, agreed", "desktop", true, true, true, true, true},
        {"douy channel, first launch", "douy", false, std::nullopt, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stores and the reports are emptied, or the previous case's consent and level start
        // would leak into this one.
        engine::Settings::Shared().DeleteAll();
        StorageMgr::Storage::_localStorages.clear();
        reports.clear();
        vantrel::VaAppConfig::Ins().Channel = c.channel;
        UseConfig({{"IsOpenYSXY", c.consentSwitch ? 1 : 0}});
        if (c.stored) StorageMgr::Storage::setBool("YSXY_U", *c.stored);

        PanelMainScreen* screen = Open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(sdkStarts, 1);
        EXPECT_TRUE(screen->TextLoading->activeSelf());
        EXPECT_FALSE(screen->BtnStart->activeSelf());
        SdkReady();
        InitOver();
        InitOver();  // the SDK may say so again: it never ticks for the player
        EXPECT_EQ(screen->imageSelect->activeSelf(), c.tick1);
        EXPECT_EQ(screen->m_ysxyGG->activeSelf(), c.tick2);
        EXPECT_EQ(screen->autoStartArmed(), c.armed);
        EXPECT_TRUE(screen->BtnStart->activeSelf());
        EXPECT_FALSE(screen->TextLoading->activeSelf());

        // 200 frames of a sixtieth of a second are about 3.3 s.
        Step(200);  // past the 3 s auto-start
        EXPECT_EQ(LevelStarts(), c.armed ? 1 : 0);
        EXPECT_EQ(gc->m_state == STATE_GAME, c.armed);
        // A late announcement while the level is played starts nothing.
        InitOver();
        Step(200);
        EXPECT_EQ(LevelStarts(), c.armed ? 1 : 0);
        if (c.armed) {
            EXPECT_EQ(engine::Settings::Shared().GetInt("IS_YSXY", 0), 1);
        }

        // Immediate destruction, so that the old screen is gone before the next pass builds its
        // own.
        engine::Object::DestroyImmediate(screen->transform()->parent()->gameObject());
        // The count is per case: the next pass again expects exactly one SDK start.
        sdkStarts = 0;
        // An armed case ends in STATE_GAME, so the start state is restored for the next one.
        gc->ChangeGameState(STATE_ONMAIN);
    }
}

TEST_F(StartScreen, StartButtonNeedsTickTwoAndStartsOnce) {
    UseConfig({{"IsOpenYSXY", 1}});
    PanelMainScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    SdkReady();
    InitOver();
    engine::GameObject* root = screen->gameObject();
    Click(root, "BtnStart");
    // Comparing the whole list also shows that the refused press gave one toast and no other.
    EXPECT_EQ(toasts, std::vector<std::string>{"请先阅读并且同意用户隐私协议!"});
    EXPECT_EQ(LevelStarts(), 0);
    EXPECT_FALSE(screen->autoStartArmed()) << "a refused start arms nothing";

    Click(root, "Consent2/BtnBox");
    // The default is the opposite of the expected value, so a key that was never written fails the
    // check. The withdrawal below does the same with true.
    EXPECT_TRUE(StorageMgr::Storage::getBool("YSXY_U", false));
    EXPECT_TRUE(screen->m_ysxyGG->activeSelf());
    EXPECT_FALSE(screen->autoStartArmed()) << "only the start-up arms the auto-start";
    // Set after the screen was opened: the level to play is taken at the press, not when the
    // screen is built.
    UserUtility::Instance()->NowLevel(3);
    Click(root, "BtnStart");
    Click(root, "BtnStart");  // the screen is gone with the first press
    EXPECT_EQ(LevelStarts(), 1);
    EXPECT_EQ(gc->mPlayLevelId, 3);
    // The screen is hidden, not destroyed, which is why the same pointers are used again below.
    EXPECT_FALSE(root->activeInHierarchy());
    Step(240);
    EXPECT_EQ(LevelStarts(), 1);

    // Ticking tick 2 off again withdraws the consent.
    gc->ChangeGameState(STATE_ONMAIN);
    Click(root, "Consent2/BtnBox");
    EXPECT_FALSE(StorageMgr::Storage::getBool("YSXY_U", true));
    EXPECT_FALSE(screen->m_ysxyGG->activeSelf());
}

TEST_F(StartScreen, StartButtonPressedBeforeTheAutoStartStartsOneLevel) {
    PanelMainScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    SdkReady();
    InitOver();
    // Without a running timer the rest of the test would prove nothing.
    ASSERT_TRUE(screen->autoStartArmed());
    // 120 frames are 2 s, so the press falls inside the 3 s wait.
    Step(120);
    Click(screen->gameObject(), "BtnStart");
    EXPECT_FALSE(screen->autoStartArmed());
    // Runs to 6 s in total, well past the moment the cancelled timer was due; had it survived, the
    // count would be 2.
    Step(240);
    EXPECT_EQ(LevelStarts(), 1);
}

TEST_F(StartScreen, LoginButtonsFollowTheConfiguredOptions) {
    struct Case {
        const char* name;
        nlohmann::ordered_json config;
        bool guest, wechat, start;
    };
    // The first entry of the list shows the guest button and the second the messaging one; entries
    // missing from a short list count as off. The start button appears just when neither of them
    // does.
    const Case cases[] = {
        {"no option list", {{"IsOpenYSXY", 0}}, false, false, true},
        {"guest and messaging", {{"LoginBtnOpt", "1,1,0"}}, true, true, false},
        {"guest only", {{"LoginBtnOpt", "1,0,1"}}, true, false, false},
        {"short list", {{"LoginBtnOpt", "0"}}, false, false, true},
        {"cash mode, identity missing",
         {{"LoginBtnOpt", "1,0,0"}, {"IsOpenRedBag", 1}},
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseConfig(c.config);
        PanelMainScreen* screen = Open();
        ASSERT_NE(screen, nullptr);
        // No announcement is sent here: the ready callback alone settles which buttons show.
        SdkReady();
        EXPECT_EQ(screen->BtnGustLogin->activeSelf(), c.guest);
        EXPECT_EQ(screen->BtnWechatLogin->activeSelf(), c.wechat);
        // Holds even for "1,0,1", where the third entry is set.
        EXPECT_FALSE(screen->BtnAppleLogin->activeSelf());
        EXPECT_EQ(screen->BtnStart->activeSelf(), c.start);
        engine::Object::DestroyImmediate(screen->transform()->parent()->gameObject());
    }
}

TEST_F(StartScreen, GuestLoginNeedsTickOneAndCountersShowTheProfile) {
    UseConfig({{"LoginBtnOpt", "1,0,0"}});
    UserUtility* user = UserUtility::Instance();
    user->HP(5);
    user->NowLevel(4);
    PanelMainScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    SdkReady();
    InitOver();
    EXPECT_EQ(screen->hpNumText->text(), "5");
    EXPECT_EQ(screen->leveNumText->text(), "关卡 4");
    // The box toggles, so this relies on tick 1 being on after the announcement.
    Click(screen->gameObject(), "Consent1/BtnBox");  // tick 1 off
    Click(screen->gameObject(), "BtnGustLogin");
    EXPECT_EQ(LevelStarts(), 0);
    Click(screen->gameObject(), "Consent1/BtnBox");
    Click(screen->gameObject(), "BtnGustLogin");
    EXPECT_EQ(LevelStarts(), 1);
    EXPECT_EQ(gc->mPlayLevelId, 4);
}

}  // namespace
}  // namespace screens_tests
