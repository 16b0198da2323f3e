// The real-name panel against the fake gateway: the confirm checks, the answer table (stored
// flag and identity record, toasts, report), one check at a time, closing unverified quits,
// the regulator link, the reset of the form on every opening, and a screenshot of both bundles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/crypto/Crypto.h"
#include "engine/device/SystemActions.h"
#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/VerifiedPanel.h"
#include "tests/sdk/panels/VerifiedFixture.h"

namespace {

using panels_test::kCardNo;
using panels_test::kName;
using testing_support::FakeIdGateway;
using vantrel::CommFun;
using vantrel::VerifiedPanel;
using Json = nlohmann::ordered_json;

// Panels are opened through UIMgr as the game does, but its hooks are the test's own: showUI
// passes on to the real PanelMgr, while toasts are only recorded. Button presses invoke the
// listeners, and the answers come from the local gateway over a real connection, so waits for them
// use StepUntilReal().
class VerifiedPanelTest : public panels_test::VerifiedFixture {
  protected:
    void SetUp() override {
        VerifiedFixture::SetUp();
        vantrel::PanelMgr::ins()._reset();
        // The object's name and VantrelRootPath must agree, as the path is how the root is found.
        root_ = engine::GameObject::Create("VantrelSDK", nullptr, /*rect=*/true);
        vantrel::RuntimeData::VantrelRootPath = "VantrelSDK";
        vantrel::PanelTemplates::RegisterAll();
        vantrel::UIMgr::Hooks hooks;
        hooks.showUI = [](std::string_view name, vantrel::UIMgr::PanelCallback callback,
                          vantrel::UIMgr::Callback onShow, vantrel::UIMgr::Callback onHide) {
            std::function<void(vantrel::Panel&)> fill;
            // The callback is wrapped only if it is set. An empty one inside the lambda would look
            // like a valid function and fail when called.
            if (callback) fill = [cb = std::move(callback)](vantrel::Panel& p) { cb(p); };
            vantrel::PanelMgr::ins().showUI<vantrel::Panel>(name, std::move(fill),
                                                            std::move(onShow), std::move(onHide));
        };
        // Texts and durations are stored side by side, so the same index in both vectors belongs
        // to one toast.
        hooks.showToastTip = [this](std::string_view text, const std::optional<std::string>&,
                                    float duration) {
            toasts_.push_back(std::string(text));
            durations_.push_back(duration);
        };
        vantrel::UIMgr::Install(std::move(hooks));
        // The sound event carries its id as an int in p1; any_cast throws if it holds another
        // type.
        sounds_ = [this](const vantrel::EventParam* p) {
            if (p) clicks_.push_back(std::any_cast<int>(p->p1));
        };
        vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::PLAY_SOUND, sounds_, &clicks_);
        engine::SystemActions::ClearOpenedUrls();
        VerifyOn(true);
        bool loaded = false;
        // The preload is expected to finish inside the call: loaded is read with no frame in
        // between.
        vantrel::PanelMgr::ins().PreLoadAB([&] { loaded = true; });
        ASSERT_TRUE(loaded);
    }
    void TearDown() override {
        vantrel::PanelMgr::ins()._reset();
        // The hooks capture this test object, so they are replaced by empty ones before it goes
        // away.
        vantrel::UIMgr::Install({});
        vantrel::RuntimeData::VantrelRootPath.reset();
        engine::SystemActions::ClearOpenedUrls();
        VerifiedFixture::TearDown();
    }

    // With the switch off, IsVerified() is true without any check, so closing the panel does not
    // quit.
    void VerifyOn(bool on) { UseConfig({{"IsOpenVerify", on ? 1 : 0}}); }

    // Opens the panel and lets its opening finish.
    VerifiedPanel* Open() {
        // The hide callback notes IsVerified() at the moment it runs, so a test can tell whether
        // the flag was stored before the opener was told.
        vantrel::UIMgr::showUI(
            VerifiedPanel::kPanelName, nullptr, [this] { ++shown_; },
            [this] { hiddenVerified_.push_back(CommFun::IsVerified()); });
        Step(90);
        return vantrel::PanelMgr::ins().getExistUI<VerifiedPanel>(VerifiedPanel::kPanelName);
    }
    // Gives null if the path has no object, so a renamed node shows up here.
    engine::Button* ButtonOf(VerifiedPanel* panel, const char* path) {
        engine::Transform* t = panel->transform()->Find(std::string("UI/Body/") + path);
        return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
    }
    void Type(VerifiedPanel* panel, const std::string& name, const std::string& number) {
        panel->inputName->set_text(name);
        panel->inputNumber->set_text(number);
    }
    void Press(VerifiedPanel* panel) { ButtonOf(panel, "Btn_Confirm")->onClick.Invoke(); }
    // Presses confirm and waits for the gateway's answer to have been handled.
    void PressAndWait(VerifiedPanel* panel) {
        // The wait below relies on Press() having set IsChecking() at once. A press that sent
        // nothing would end it immediately, and the request count would then fail.
        const std::size_t before = gateway_->RequestCount();
        Press(panel);
        ASSERT_TRUE(StepUntilReal([&] { return !panel->IsChecking(); }));
        EXPECT_EQ(gateway_->RequestCount(), before + 1);
        Step(90);  // a closing runs to its end
    }

    engine::GameObject* root_ = nullptr;
    std::vector<std::string> toasts_;
    std::vector<float> durations_;
    std::vector<int> clicks_;
    vantrel::EventHandler sounds_;
    int shown_ = 0;
    std::vector<bool> hiddenVerified_;
};

TEST_F(VerifiedPanelTest, ConfirmAsksForWhatIsMissingAndSendsNothing) {
    VerifiedPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(shown_, 1);
    EXPECT_FALSE(panel->IsShowBanner);
    struct Case {
        const char* name;
        const char* number;
        std::string_view toast;
    };
    const Case cases[] = {
        {"", "", VerifiedPanel::kAskBoth},
        {kName, "", VerifiedPanel::kAskNumber},
        {"", kCardNo, VerifiedPanel::kAskName},
        {" ", "", VerifiedPanel::kAskNumber},  // no trimming: a blank is a name
    };
    // The panel stays open through the cases, which shows that a refused press leaves it usable.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        toasts_.clear();
        clicks_.clear();
        Type(panel, c.name, c.number);
        Press(panel);
        // The click sounds even when the form is refused, so the sound does not depend on the
        // checks.
        EXPECT_EQ(clicks_, (std::vector<int>{static_cast<int>(vantrel::Sound::BUTTON_CLICK)}));
        EXPECT_EQ(toasts_, (std::vector<std::string>{std::string(c.toast)}));
        EXPECT_EQ(durations_.back(), 1.f);
        EXPECT_FALSE(panel->IsChecking());
    }
    // Gives a wrongly started request time to reach the gateway before the count is read.
    Step(10);
    EXPECT_EQ(gateway_->RequestCount(), 0u);
}

TEST_F(VerifiedPanelTest, AnswersDecideWhatHappens) {
    struct Case {
        const char* name;
        Json reply;
        std::vector<std::string> toasts;
        bool verified;
    };
    // The first case has isok true but is refused, so the code outranks the result. A missing or
    // malformed result gives no toast, while an empty object counts as a mismatch. The passing
    // reply has its own "idcard" value, which must not end up in the stored record.
    const Case cases[] = {
        {"refused", Json{{"error_code", 206501}, {"result", {{"isok", true}}}}, {}, false},
        {"no result", Json{{"error_code", 0}, {"reason", "成功"}}, {}, false},
        {"result not an object", Json{{"error_code", 0}, {"result", true}}, {}, false},
        {"isok missing",
         Json{{"error_code", 0}, {"result", Json::object()}},
         {std::string(VerifiedPanel::kMismatch)},
         false},
        {"isok false",
         Json{{"error_code", 0}, {"result", {{"isok", false}}}},
         {std::string(VerifiedPanel::kMismatch)},
         false},
        {"isok true",
         Json{{"error_code", "0"}, {"idcard", "old"}, {"result", {{"isok", true}}}},
         {std::string(VerifiedPanel::kPassed)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the flag and the record, so whatever is found after the check was written by this
        // case.
        StorageMgr::Storage::removeAll();
        // A refused check leaves the form open for the next case.
        VerifiedPanel* panel =
            vantrel::PanelMgr::ins().getExistUI<VerifiedPanel>(VerifiedPanel::kPanelName);
        // The first case opens the panel; a refused one leaves it open, and then the same form is
        // used again.
        if (!panel || !panel->IsOpen()) panel = Open();
        ASSERT_NE(panel, nullptr);
        toasts_.clear();
        hiddenVerified_.clear();
        gateway_->AnswerJson(c.reply);
        Type(panel, kName, kCardNo);
        PressAndWait(panel);

        EXPECT_EQ(toasts_, c.toasts);
        EXPECT_EQ(CommFun::IsVerified(), c.verified);
        EXPECT_EQ(panel->gameObject()->activeSelf(), !c.verified);
        const std::string record =
            StorageMgr::Storage::getString(vantrel::VantrelSDK::kIdentityRecord, "");
        int passedReports = 0;
        // The comparison is a bool and adds 1 for each matching event, so a report sent twice
        // would give 2.
        for (const auto& e : Events()) passedReports += e["event"] == "pb_dl_sm_res";
        if (!c.verified) {
            EXPECT_EQ(record, "");
            EXPECT_TRUE(hiddenVerified_.empty());
            EXPECT_EQ(passedReports, 0);
            // Still open with what was typed: the player may try again.
            EXPECT_EQ(panel->inputNumber->text(), kCardNo);
            continue;
        }
        // The opener's hide callback already sees the player verified.
        EXPECT_EQ(hiddenVerified_, (std::vector<bool>{true}));
        EXPECT_EQ(passedReports, 1);
        // The record is JSON in Base64. Parsing without exceptions turns bad text into a discarded
        // value, which the is_object() check catches. From 11010519491231002X the year is digits 7
        // to 10, 1949; six stars stand for the digits before it and those after it are dropped.
        const std::optional<std::string> text = engine::Base64Decode(record);
        ASSERT_TRUE(text.has_value());
        const Json stored = Json::parse(*text, nullptr, false);
        ASSERT_TRUE(stored.is_object());
        // Only the birth year the age rule reads: neither the name nor the number.
        EXPECT_EQ(stored, Json({{"idcard", "******1949"}}));
    }
    // Runs after the loop because the log is not cleared between cases, so it covers every reply.
    ExpectNothingPrivateWritten();
}

TEST_F(VerifiedPanelTest, PressesWhileACheckIsOutAreIgnored) {
    VerifiedPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    // A mismatch keeps the panel open, so the same form can be pressed again after the answer.
    gateway_->AnswerJson(Json{{"error_code", 0}, {"result", {{"isok", false}}}});
    Type(panel, kName, kCardNo);
    // Three presses with no frame between them: the first starts the check and the other two find
    // it still running.
    Press(panel);
    Press(panel);
    Press(panel);
    EXPECT_TRUE(panel->IsChecking());
    ASSERT_TRUE(StepUntilReal([&] { return !panel->IsChecking(); }));
    // A second request or toast from the ignored presses would show up in these frames.
    Step(10);
    EXPECT_EQ(gateway_->RequestCount(), 1u);
    EXPECT_EQ(toasts_, (std::vector<std::string>{std::string(VerifiedPanel::kMismatch)}));
    EXPECT_EQ(clicks_.size(), 3u);  // each press still sounds

    PressAndWait(panel);  // answered: the next press checks again
    EXPECT_EQ(gateway_->RequestCount(), 2u);
}

TEST_F(VerifiedPanelTest, ClosingUnverifiedQuitsUnlessVerificationIsOff) {
    VerifiedPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    // The player has been checked and refused, which must still count as unverified when closing.
    gateway_->AnswerJson(Json{{"error_code", 0}, {"result", {{"isok", false}}}});
    Type(panel, kName, kCardNo);
    PressAndWait(panel);  // refused by the check
    ButtonOf(panel, "Btn_Close")->onClick.Invoke();
    EXPECT_TRUE(engine::Application::quitRequested());
    Step(30);
    // The quit replaces the closing: the panel stays up and the opener is not told that it was
    // hidden.
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(hiddenVerified_.empty());

    engine::Engine::Reset();  // a new run, with the switch off
    // Called by hand to build the second run. It makes a new root and a new gateway, so the old
    // panel pointer must not be used and is fetched again. The recording vectors keep their
    // contents; hiddenVerified_ was still empty, so the one entry checked below comes from this
    // run.
    SetUp();
    VerifyOn(false);
    panel = Open();
    ASSERT_NE(panel, nullptr);
    ButtonOf(panel, "Btn_Close")->onClick.Invoke();
    // Time for the closing to finish, after which the object is inactive and the hide callback has
    // run.
    Step(60);
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(hiddenVerified_, (std::vector<bool>{true}));
    EXPECT_EQ(clicks_.back(), static_cast<int>(vantrel::Sound::BUTTON_CLOSE));
}

TEST_F(VerifiedPanelTest, EveryOpeningEmptiesTheFormAndTheLinkOpensTheNotice) {
    // With the switch off the panel can be left without passing a check.
    VerifyOn(false);
    VerifiedPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    Type(panel, kName, kCardNo);
    ButtonOf(panel, "Btn_Look")->onClick.Invoke();
    // The opened address must be the configured one; the next check pins its path, so a changed
    // setting is noticed too.
    EXPECT_EQ(engine::SystemActions::OpenedUrls(),
              (std::vector<std::string>{vantrel::VaAppConfig::Ins().RegulatorNoticeUrl}));
    EXPECT_NE(vantrel::VaAppConfig::Ins().RegulatorNoticeUrl.find("/nppa/contents/279/98792.shtml"),
              std::string::npos);
    panel->hide(false);
    Step(60);
    VerifiedPanel* again = Open();
    // Because the same object comes back, the typed text would still be in it if opening did not
    // clear the fields.
    EXPECT_EQ(again, panel);  // made once, reused
    EXPECT_EQ(again->inputName->text(), "");
    EXPECT_EQ(again->inputNumber->text(), "");
    ExpectNothingPrivateWritten();
}

TEST_F(VerifiedPanelTest, ScreenshotShowsTheFormInBothBundles) {
    ASSERT_TRUE(engine::Display::Init(true));
    vantrel::Language::Init();  // the health advice under the form
    struct Case {
        bool review;
        const char* file;
    };
    for (const Case& c :
         {Case{false, "verified-panel.png"}, Case{true, "verified-panel-score.png"}}) {
        SCOPED_TRACE(c.file);
        // SetUp() has already loaded a bundle. It is dropped first, the switch isScoreModel is set
        // next, and only then does PreLoadAB() load again, so each pass shows the bundle its
        // switch selects.
        vantrel::PanelMgr::ins().ResetAB();
        UseConfig({{"IsOpenVerify", 1}, {"IsOpenRedBag", 0}, {"isScoreModel", c.review ? 1 : 0}});
        bool loaded = false;
        vantrel::PanelMgr::ins().PreLoadAB([&] { loaded = true; });
        ASSERT_TRUE(loaded);
        VerifiedPanel* panel = Open();
        ASSERT_NE(panel, nullptr);
        // Only the name is filled in, so the picture has one field with text and one without.
        Type(panel, kName, "");
        Step(2);
        const std::filesystem::path path = std::filesystem::path(KOVA_TEST_BIN_DIR) / c.file;
        // The picture is read back from the saved file, so the pixels tested are those a person
        // sees when opening it.
        ASSERT_TRUE(engine::Display::SaveScreenshot(path.string()));
        auto image = engine::Texture::Load(path.string());
        ASSERT_NE(image, nullptr);
        // Pixels by design position: origin at the surface's centre, y up.
        auto at = [&](int x, int y) { return image->GetPixel(360 + x, 640 + y); };
        // The positions assume a 720 by 1280 surface: (0, -236) becomes pixel (360, 404) and
        // (-340, 600) becomes (20, 1240). The limits compare channels or their sum instead of
        // exact colours, so small differences in shade do not matter.
        const engine::Color button = at(0, -236);  // the confirm button's green face
        EXPECT_GT(button.g, button.r + 0.2f);
        const engine::Color field = at(0, 82);  // the name field, right of its text
        // A sum above 2.7 out of 3 is nearly white, so the probe must miss the dark letters of the
        // name.
        EXPECT_GT(field.r + field.g + field.b, 2.7f);
        const engine::Color mask = at(-340, 600);  // the dark mask over the surface
        EXPECT_LT(mask.r + mask.g + mask.b, 0.9f);
        const engine::Transform* tips = panel->transform()->Find("UI/Body/Lb_Tips");
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(tips->gameObject()->GetComponent<engine::Text>()->text(),
                  vantrel::Language::G_MAIN_HEALTH_GAME_ADVICE());
        // Without this, an unloaded language table would pass the comparison above with two empty
        // texts.
        EXPECT_FALSE(vantrel::Language::G_MAIN_HEALTH_GAME_ADVICE().empty());
    }
    engine::Display::Shutdown();
}

}  // namespace
