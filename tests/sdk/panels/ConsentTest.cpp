// The privacy consent and the age tip: declining keeps the panel and stores nothing, accepting
// stores the consent before the opener hears, each agreement button opens its own page (under
// the served configuration's address when it names one), a page that cannot open is toasted.
#include <string>
#include <vector>

#include "engine/device/SystemActions.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/panels/ToastTipCompt.h"
#include "sdk/panels/YSCompt.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using StorageMgr::Storage;

// Drives the consent panel and the age tip through clicks on their real button paths and checks
// what reaches storage, the system's page opener and the toast. OpenConsent shows the panel with a
// hide callback that notes the stored consent at that moment, which lets a test check the order of
// storing and telling. The address settings and the record of opened pages are shared state, so
// SetUp gives each test a known base address and an empty record.
class ConsentTest : public panels_test::PackagedPanelFixture {
  protected:
    void SetUp() override {
        PackagedPanelFixture::SetUp();
        engine::SystemActions::ClearOpenedUrls();
        UseSettings({{"AgreementPageUrl", "https://www.kovakova.example"}});
    }
    void OpenConsent() {
        // The callback reads the stored flag when it runs, not when the panel opens, so the vector
        // shows what an opener would find on being told.
        mgr().showUI("YSPanel", nullptr, nullptr,
                     [this] { consentAtHide_.push_back(Storage::getBool("YSXY", false)); });
        Settle();
    }
    // Expects the ToastTip object to be under the root; a missing component is answered with an
    // empty string.
    std::string Toast() const {
        auto* toast = root_->transform()
                          ->Find("ToastTip")
                          ->gameObject()
                          ->GetComponent<vantrel::ToastTipCompt>();
        return toast ? toast->Lb_Tips->text() : std::string();
    }
    // One entry for each time the hide callback ran; empty means that the opener has not been told
    // anything.
    std::vector<bool> consentAtHide_;
};

TEST_F(ConsentTest, DecliningOnlyTellsThePlayerWhy) {
    OpenConsent();
    // Declining several times must not add up to a consent or close the panel.
    for (int i = 0; i < 3; ++i) {
        Click("YSPanel", "UI/Body/Btn_Reject");
        Settle();
    }
    EXPECT_TRUE(mgr().IsOpened("YSPanel"));
    EXPECT_FALSE(Storage::getBool("YSXY", false));
    EXPECT_TRUE(consentAtHide_.empty());
    auto* toast =
        root_->transform()->Find("ToastTip")->gameObject()->GetComponent<vantrel::ToastTipCompt>();
    EXPECT_EQ(toast->Lb_Tips->text(), "同意隐私协议才能正常游戏喔!");
}

TEST_F(ConsentTest, AcceptingStoresTheConsentBeforeTheOpenerHears) {
    OpenConsent();
    Click("YSPanel", "UI/Body/Btn_Confirm");
    // Checked before any frame is stepped: the flag is stored by the click itself, while the hide
    // callback is awaited through Settle below.
    EXPECT_TRUE(Storage::getBool("YSXY", false));
    Settle();
    // A single true proves two things: the callback ran exactly once, and the consent was already
    // stored by then.
    EXPECT_EQ(consentAtHide_, (std::vector<bool>{true}));
    EXPECT_FALSE(mgr().IsOpened("YSPanel"));
    EXPECT_EQ(sounds_, (std::vector<int>{106}));
}

TEST_F(ConsentTest, EachAgreementButtonOpensItsOwnPage) {
    OpenConsent();
    Click("YSPanel", "UI/Body/Btn_YHXY");
    Click("YSPanel", "UI/Body/Btn_YSXY");
    // Opened pages are kept in click order, so swapped pages would fail here: Btn_YHXY leads to
    // xy.html and Btn_YSXY to ys.html.
    EXPECT_EQ(engine::SystemActions::OpenedUrls(),
              (std::vector<std::string>{"https://www.kovakova.example/xy.html",
                                        "https://www.kovakova.example/ys.html"}));
    EXPECT_TRUE(mgr().IsOpened("YSPanel"));
    // Without the setting nothing is opened rather than a broken address.
    engine::SystemActions::ClearOpenedUrls();
    UseSettings({{"AgreementPageUrl", ""}});
    Click("YSPanel", "UI/Body/Btn_YSXY");
    EXPECT_TRUE(engine::SystemActions::OpenedUrls().empty());
}

TEST_F(ConsentTest, ThePlayerHearsWhenAPageCannotOpen) {
    std::vector<std::string> asked;
    bool opens = true;
    // The opener notes each address it is asked for and answers with the flag of the current case.
    // It refers to locals of this test, so it has to be taken away again before the test ends.
    engine::SystemActions::SetOpener([&](const std::string& url) {
        asked.push_back(url);
        return opens;
    });
    OpenConsent();
    struct Case {
        const char* name;
        bool opens;
        const char* base;
        bool askedOpener;
        bool toast;
    };
    // The first two cases reach the opener and differ in its answer. The last two must be stopped
    // before it, even though it would have said yes.
    const Case cases[] = {
        {"the page opens", true, "https://www.kovakova.example", true, false},
        {"no opener on the desktop", false, "https://www.kovakova.example", true, true},
        {"no address in the build", true, "", false, true},
        {"not a web address", true, "file:///etc", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        opens = c.opens;
        UseSettings({{"AgreementPageUrl", c.base}});
        // Puts up a neutral text first, so that a failure toast left by the case before cannot be
        // taken for one of this case.
        mgr().ShowToastTip("-", std::nullopt, 1);
        Click("YSPanel", "UI/Body/Btn_YSXY");
        EXPECT_EQ(!asked.empty(), c.askedOpener);
        EXPECT_EQ(Toast() == vantrel::CommFun::kPageNotOpenedToast, c.toast) << Toast();
    }
    engine::SystemActions::SetOpener(nullptr);
}

TEST_F(ConsentTest, TheServedConfigurationNamesThePagesWhenItHasThem) {
    // The served address ends in a slash and the expected page still has just one before xy.html.
    // Once the served value is empty, the address from SetUp's settings applies again.
    UseConfig({{"AgreementPageUrl", "http://127.0.0.1:8080/pages/"}});
    OpenConsent();
    Click("YSPanel", "UI/Body/Btn_YHXY");
    UseConfig({{"AgreementPageUrl", ""}});
    Click("YSPanel", "UI/Body/Btn_YHXY");
    EXPECT_EQ(engine::SystemActions::OpenedUrls(),
              (std::vector<std::string>{"http://127.0.0.1:8080/pages/xy.html",
                                        "https://www.kovakova.example/xy.html"}));
}

TEST_F(ConsentTest, TheAgeTipClosesFromEitherControl) {
    // The tip is opened afresh for each control with its own counter, so a count of 1 belongs to
    // that control alone.
    for (const char* control : {"UI/Body/Btn_Close", "UI/Body/Btn_CloseIcon"}) {
        SCOPED_TRACE(control);
        int closed = 0;
        mgr().showUI("AgeTipPanel", nullptr, nullptr, [&] { ++closed; });
        Settle();
        EXPECT_EQ(TextAt("AgeTipPanel/UI/Body/Title/Lb_Title"), "适龄提示");
        Click("AgeTipPanel", control);
        Settle();
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(mgr().IsOpened("AgeTipPanel"));
    }
}

TEST_F(ConsentTest, BothBundlesCarryTheLibrarysPanels) {
    for (const char* set : {"wz", "jf"}) {
        SCOPED_TRACE(set);
        auto bundle = engine::AssetBundle::LoadFromStreaming(std::string("AB/Android/") + set);
        ASSERT_TRUE(bundle);
        for (const char* panel :
             {"PromptPanel", "YSPanel", "AgeTipPanel", "NotifyPanel", "WxTipPanel"}) {
            const auto text = bundle->LoadText(std::string(panel) + ".json");
            ASSERT_TRUE(text) << panel;
            const auto entry = nlohmann::json::parse(*text);
            const std::string templateName = entry.at("template");
            EXPECT_TRUE(engine::Templates::Has(templateName)) << templateName;
            // The jf set names its templates with a suffix: PromptPanel.json names PromptPanel in
            // wz and PromptPanelScore in jf.
            EXPECT_EQ(templateName, std::string(panel) + (std::string(set) == "jf" ? "Score" : ""));
        }
    }
}

}  // namespace
