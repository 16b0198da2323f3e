// The invitation QR panel: the code reads back as the invitation link and takes the colour of
// the stored eCPM's level, the link label, copy and the two shares, a template without the code
// picture, and a screenshot of both bundles.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/Clipboard.h"
#include "engine/device/SystemActions.h"
#include "engine/render/Display.h"
#include "engine/ui/Image.h"
#include "framework/Storage.h"
#include "framework/UrlToScanCode.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/Language.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/ScanCodeCompt.h"
#include "tests/sdk/panels/PanelFixture.h"
#include "tests/sdk/panels/QrScan.h"

namespace {

using engine::Color;
using StorageMgr::Storage;
using vantrel::ScanCodeCompt;

// The prefix ends in "ic=", so the expected link is this string followed by the value stored under
// "IC". With nothing stored, the link is this string alone.
constexpr const char* kBase = "https://kovakova.example/invite?ic=";

// Runs the packaged QR panel against invented settings. The level comes from two places that must
// agree: UseLevels puts the bands in the configuration and StoreLevel puts a matching eCPM in
// Storage. Both have to be in place before Open, because the code is drawn while the panel opens.
class ScanCodePanelTest : public panels_test::PackagedPanelFixture {
  protected:
    // The list of opened addresses is reached through static calls and outlives a test, so it is
    // emptied on both sides of each one. The base SetUp comes first here and the base TearDown
    // last.
    void SetUp() override {
        PackagedPanelFixture::SetUp();
        UseSettings({{"InvitationUrl", kBase}});
        engine::SystemActions::ClearOpenedUrls();
    }
    void TearDown() override {
        engine::SystemActions::ClearOpenedUrls();
        PackagedPanelFixture::TearDown();
    }
    // 24 bands of 100 from 2300 down to 0: an eCPM of (24 - level) x 100 has that level.
    void UseLevels(nlohmann::ordered_json config = {{"IsOpenRedBag", 1}}) {
        // Builds "2300,2200,...,0". The empty check keeps a comma from leading the string, which
        // would add a blank first entry.
        std::string map;
        for (int t = 2300; t >= 0; t -= 100) map += (map.empty() ? "" : ",") + std::to_string(t);
        // These two keys are written after the caller's, so they win over the same keys in the
        // argument. The argument is a copy, and the caller's object stays as it was.
        config["ecpmPro"] = 100;
        config["ecpmLvMap"] = map;
        UseConfig(config);
    }
    // Inverse of the bands above: level 5 stores 1900, level 23 stores 100 and level 24 stores 0.
    // An empty optional removes the key, which is a different case from a stored 0.
    static void StoreLevel(std::optional<int> level) {
        if (level) {
            Storage::setInt("ECPM", (24 - *level) * 100);
        } else {
            Storage::removeStorage("ECPM");
        }
    }
    // Shows the panel, lets a second pass so that opening and drawing are over, then looks the
    // component up. The result is null if the panel did not open, so callers assert on it before
    // use.
    ScanCodeCompt* Open() {
        mgr().showUI(vantrel::PanelDefined::ScanCodePanel);
        Settle(1.f);
        return mgr().getExistUI<ScanCodeCompt>(vantrel::PanelDefined::ScanCodePanel);
    }
    // Returns null when the template has no node at the picture's path. A node that exists must
    // carry a RawImage, since that component is used unchecked.
    engine::TexturePtr Code(ScanCodeCompt* panel) const {
        engine::Transform* t = panel->ui->Find(std::string(ScanCodeCompt::kRawImagePath));
        return t ? t->gameObject()->GetComponent<engine::RawImage>()->texture : nullptr;
    }
    // The colour of the code's modules: the first pixel that is not white.
    static std::optional<Color> DarkColour(const engine::Texture& t) {
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                const Color c = t.GetPixel(x, y);
                // White sums to 3.0, so the 2.9 limit leaves a little room for rounding. The
                // darkest to lightest module colours used here stay far below it: #ffa201 sums to
                // about 1.64.
                if (c.r + c.g + c.b < 2.9f) return c;
            }
        // An all-white picture yields no colour. Tests that dereference the result directly rely
        // on a code having been drawn.
        return std::nullopt;
    }
    // Dereferences the parsed colour without a check, so it is meant for well-formed literals like
    // those in this test only.
    static Color Html(const char* text) { return *UrlToScanCode::ParseHtmlColor(text); }
};

TEST_F(ScanCodePanelTest, TheColourFollowsTheEcpmLevel) {
    UseLevels();
    struct Case {
        std::optional<int> level;
        const char* color;
        bool error;
    };
    // Neighbouring levels such as 3 and 4 or 16 and 17 show where a colour starts or carries on.
    // Black is expected for low levels, for 20 and 23, for no eCPM and past the table, so the
    // colour alone cannot reveal an error; the log flag does.
    const Case cases[] = {
        {std::nullopt, "#000000", false},  // no eCPM stored: level -1
        {3, "#000000", false},
        {4, "#ffa201", false},
        {5, "#ffa201", false},
        {8, "#eb01b7", false},
        {12, "#0d56f8", false},
        {16, "#01876e", false},
        {17, "#01876e", false},
        {20, "#000000", false},
        {23, "#000000", false},
        {24, "#000000", true},  // past the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level ? std::to_string(*c.level) : "none");
        StoreLevel(c.level);
        // Emptied after the level is stored and right before the call, so the log check sees only
        // what choosing this colour wrote.
        ClearLog();
        // No panel is open here: the colour is worked out by a static call from Storage and the
        // configuration alone.
        EXPECT_EQ(ScanCodeCompt::getColorByeCpmLv(), Html(c.color));
        EXPECT_EQ(Logged("_getColorByeCpmLv:"), c.error);
    }
}

TEST_F(ScanCodePanelTest, TheCodeReadsBackAsTheInvitationLinkInTheLevelsColour) {
    UseLevels();
    // The invitation code and the level are stored before opening, since the panel reads them when
    // it draws.
    Storage::setString("IC", "K7Q2X9");
    StoreLevel(5);
    ScanCodeCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    const std::string link = std::string(kBase) + "K7Q2X9";
    EXPECT_EQ(ScanCodeCompt::myInvitationUrl(), link);
    EXPECT_EQ(TextAt("ScanCodePanel/UI/Body/myInvitationUrlLabel"), link);
    EXPECT_EQ(panel->tip2->text(),
              vantrel::CommFun::ConverMinganStr(vantrel::Language::G_TIPS_18()));

    engine::TexturePtr code = Code(panel);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->width(), ScanCodeCompt::kCodeSize);
    // Comparing with a one-element list demands exactly one readable code in the picture, with
    // exactly this text.
    EXPECT_EQ(panels_test::ScanQr(*code), std::vector<std::string>{link});
    const std::optional<Color> dark = DarkColour(*code);
    ASSERT_TRUE(dark);
    // The comparison has no tolerance: the module pixel must equal the parsed colour itself, not a
    // shade blended with white.
    EXPECT_EQ(*dark, Html("#ffa201"));

    // The next opening draws again: a new level recolours the code, the link label stays.
    panel->hide(false);
    Settle();
    StoreLevel(17);
    // The invitation code changes together with the level, which separates the two effects. The
    // modules turn to the colour of level 17, while the label still holds the link with K7Q2X9.
    Storage::setString("IC", "OTHER");
    // The same pointer comes back, so hiding kept the component alive and this is a second
    // opening, not a new panel.
    ASSERT_EQ(Open(), panel);
    EXPECT_EQ(*DarkColour(*Code(panel)), Html("#01876e"));
    EXPECT_EQ(panel->myInvitationUrlLabel->text(), link);
}

TEST_F(ScanCodePanelTest, WithoutAnInvitationCodeTheLinkIsTheBareAddress) {
    // Removes the key instead of relying on earlier state, so the link has nothing to append.
    Storage::removeStorage("IC");
    ScanCodeCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->myInvitationUrlLabel->text(), kBase);
    EXPECT_EQ(panels_test::ScanQr(*Code(panel)), std::vector<std::string>{kBase});
}

TEST_F(ScanCodePanelTest, CopyPutsTheLinkOnTheClipboardAndSharesOpenTheMessagingAppLater) {
    Storage::setString("IC", "AB12");
    const std::string link = std::string(kBase) + "AB12";
    struct Case {
        const char* button;
        bool jumps;
    };
    // All three buttons copy the link, play one sound and show the same toast. They differ only in
    // whether an address is opened after the delay.
    for (const Case& c :
         {Case{"Btn_Copy", false}, Case{"Btn_Pyq", true}, Case{"Btn_ShareFriend", true}}) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(Open(), nullptr);
        // Clipboard, opened addresses and sounds are reset after the panel is open, so what is
        // checked below comes from this button and not from the opening or the previous case.
        engine::Clipboard::Set("");
        engine::SystemActions::ClearOpenedUrls();
        sounds_.clear();
        Click("ScanCodePanel", std::string("UI/Body/") + c.button);
        EXPECT_EQ(engine::Clipboard::Get(), link);
        EXPECT_EQ(sounds_, std::vector<int>{104});
        EXPECT_EQ(TextAt("ToastTip/Lb_Tips"), vantrel::Language::G_COPY_URL_SUCCESS());
        EXPECT_TRUE(engine::SystemActions::OpenedUrls().empty());  // never at once
        // Waits 0.2 seconds beyond the delay. The copy button waits just as long, so its count of
        // zero is taken at a time when a jump would already have happened.
        StepSeconds(ScanCodeCompt::kJumpDelay + 0.2f);
        EXPECT_EQ(engine::SystemActions::OpenedUrls().size(), c.jumps ? 1u : 0u);
        // Closing through the panel's own button lets the next case start from a closed panel.
        Click("ScanCodePanel", "UI/Body/Btn_Close");
        Settle();
    }
}

TEST_F(ScanCodePanelTest, ATemplateWithoutTheCodePictureOpensWithoutError) {
    // Registers a builder under a name of its own. It makes the usual frame but adds no node at
    // the picture's path and leaves the link label unset, so opening has to cope with both being
    // absent.
    engine::Templates::Register("ScanCodeBare", [](engine::Transform* parent) {
        vantrel::PanelFrame frame = vantrel::PanelTemplates::Frame(
            parent, "ScanCodePanel", vantrel::PanelTheme::Normal, {600, 600}, "");
        auto* panel = frame.root->AddComponent<ScanCodeCompt>();
        // Only this field is wired; its text, checked below, shows that the component still ran
        // its opening code.
        panel->tip2 = vantrel::PanelTemplates::Label(frame.body, "tip2", "", 28, {0, 0}, {400, 60},
                                                     Color::black());
        return frame.root;
    });
    // Points the panel's name at the bare template, so showUI builds it by the normal route.
    UseOwnBundle({{"ScanCodePanel", "ScanCodeBare"}});
    // Cleared before showing, so an error logged while opening is caught and older lines are not.
    ClearLog();
    mgr().showUI(vantrel::PanelDefined::ScanCodePanel);
    Settle(1.f);
    EXPECT_TRUE(mgr().IsOpened(vantrel::PanelDefined::ScanCodePanel));
    EXPECT_EQ(TextAt("ScanCodePanel/UI/Body/tip2"),
              vantrel::CommFun::ConverMinganStr(vantrel::Language::G_TIPS_18()));
    EXPECT_FALSE(Logged("OnCommError"));
}

TEST_F(ScanCodePanelTest, ScreenshotShowsTheCodeInBothBundles) {
    ASSERT_TRUE(engine::Display::Init(true));
    Storage::setString("IC", "K7Q2X9");
    // Level 8 is stored as 1600. It stays in Storage for both passes, while the bands that give it
    // meaning are set again in each one.
    StoreLevel(8);
    for (bool review : {false, true}) {
        SCOPED_TRACE(review);
        // The two passes flip IsOpenRedBag and isScoreModel in opposite directions. Reload follows
        // the new configuration and comes before opening, so the panel is shown under the settings
        // of this pass.
        UseLevels({{"IsOpenRedBag", review ? 0 : 1},
                   {"isScoreModel", review ? 1 : 0},
                   {"DownLoadJumpUrl", "https://kovakova.example/download"}});
        Reload();
        ASSERT_NE(Open(), nullptr);
        // Two more frames are run after opening, before the surface is saved.
        Step(2);
        // Each pass has its own file name, so the second picture does not overwrite the first.
        const std::filesystem::path path =
            std::filesystem::path(KOVA_TEST_BIN_DIR) /
            (review ? "scancode-panel-score.png" : "scancode-panel.png");
        ASSERT_TRUE(engine::Display::SaveScreenshot(path.string()));
        engine::TexturePtr shot = engine::Texture::Load(path.string());
        ASSERT_TRUE(shot);
        // Pixels by design position: origin at the surface's centre, y up.
        auto at = [&](int x, int y) { return shot->GetPixel(360 + x, 640 + y); };
        // This is pixel (20, 1240), close to the top left corner and well outside the card. It
        // must be dark: a sum below 0.9 out of 3.
        const Color mask = at(-340, 600);
        EXPECT_LT(mask.r + mask.g + mask.b, 0.9f);
        const Color card = at(-160, 110);  // the white card's margin left of the code
        EXPECT_GT(card.r + card.g + card.b, 2.7f);
        // Level 8 draws the code in pink: its top-left finder pattern is a dark module.
        const Color finder = at(-112, 220);
        // For #eb01b7 red is about 0.92 and green almost 0, so the difference clears 0.5. White
        // and black both give a difference of 0 and would fail.
        EXPECT_GT(finder.r, finder.g + 0.5f);
        // Hidden and settled before the next pass changes the configuration and reloads.
        mgr().getExistUI(vantrel::PanelDefined::ScanCodePanel)->hide(false);
        Settle();
    }
    engine::Display::Shutdown();
}

}  // namespace
