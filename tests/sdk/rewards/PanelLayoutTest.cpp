// The SDK's panels drawn headless from the packaged bundle at the three window sizes of the
// phones we target: every shown text fits its box and its parent's, button captions stay on
// one line and no two buttons overlap. Each panel leaves one PNG per window size next to the
// test program.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/panels/PromptCompt.h"
#include "sdk/rewards/LadderPanels.h"
#include "sdk/rewards/RewardRedBagCompt.h"
#include "sdk/rewards/StepHelpCompt.h"
#include "sdk/rewards/TxOKCompt.h"
#include "tests/sdk/rewards/EventsFixture.h"
#include "tests/support/DrawnFixture.h"
#include "tests/support/LayoutCheck.h"

namespace {

using events_test::Json;

struct WindowSize {
    int width, height;
};
// All three have the ratio 9:16, so they differ in scale and rounding, not in shape. The first is
// also the size CheckAtEverySize returns to.
constexpr WindowSize kSizes[] = {{405, 720}, {360, 640}, {720, 1280}};

// The wheel's slots: key, kind, amount in yuan, description, label, languages, icon.
Json Awards() {
    // The position in this list becomes the slot's key, 0 to 7. Labels are handed over with their
    // "%s" unfilled.
    const std::vector<std::pair<int, std::pair<double, const char*>>> slots = {
        {4, {0.1, "%s元"}},     {10, {1, "锤子x1"}}, {4, {0.3, "%s元"}}, {11, {1, "十字耙x1"}},
        {6, {0.3, "%s元现金"}}, {12, {1, "篮子x1"}}, {4, {0.5, "%s元"}}, {13, {1, "魔法棒x1"}}};
    Json awards = Json::array();
    for (size_t k = 0; k < slots.size(); ++k)
        awards.push_back({{"k", k},
                          {"t", slots[k].first},
                          {"a", slots[k].second.first},
                          {"d", ""},
                          {"l", slots[k].second.second},
                          {"g", ""},
                          {"i", ""}});
    return awards;
}

// Opens a panel with enough configuration and state behind it to fill its rows and captions, then
// measures it at each window size. Open has to come before CheckAtEverySize, which looks the panel
// up by name and does not open it.
class PanelLayoutTest : public testing_support::Drawn<events_test::EventsFixture> {
  protected:
    void SetUp() override {
        Drawn::SetUp();
        // The real envelopes and ladders, from the packaged bundle that holds every panel.
        vantrel::RewardPopups::RegisterTemplates();
        vantrel::LadderPanels::Register();
        engine::Paths::SetAssetsDir("");
        // The event panels build their contents from these entries. Several entries per list put
        // repeated rows next to each other, which is where overlaps and overlong texts would show.
        Configure(
            {{"dzp_act_awards", Awards()},
             {"DzpDailyMaxContLimit", 5},
             {"wdb_content", "0,100,a,r,30,10;1,500,a,r,30,20;2,1000,a,r,30,40"},
             {"hourly_content", "0,1,30,a,r;1,3,100,a,r;2,7,500,a,r"},
             {"guog_content", "0,10,100,a,r;1,20,200,a,r;2,30,300,a,r;3,50,500,a,r"},
             {"DailyTasksConfig", "1,30,a,r;10,100,a,r;30,500,a,r"},
             {"DailyTasksFirstNeedTimes", 1},
             {"DailyTasksNeedTimes", 3},
             {"surprise_dailycount_limit", 2},
             {"MHShowMaxAmount", 88},
             {"HourlyBaseCount", 2},
             {"guog_kill_count_limit", 2},
             {"IsOpenFission", 1},
             {"IsOpenStepRB", 1},
             {"RedbagConfig", "3000;88;20;2500;172800;500,30,80;1500,10,30;2500,3,10;3000,1,3"},
             {"RedBagTasksConfig",
              "1,30,0,0,0,ladder,1,,0,0,0,1;2,50,3,1,5,ladder,2,,1,0,0,2;3,"
              "100,5,2,10,ladder,3,,2,1,0,3"},
             {"IsLadderFirstTXNeedAd", 0},
             {"IsLadderTxNeedAd", 1}});
        Reload();
        balance_ = 530;
        StorageMgr::Storage::setInt(vantrel::LOCALKEY::SHOW_AD_CT, 6);
    }
    // Puts each fault on an indented line of its own for the failure message; an empty list gives
    // an empty text.
    static std::string Faults(const std::vector<std::string>& faults) {
        std::string text;
        for (const std::string& f : faults) text += "\n  " + f;
        return text;
    }

  public:
    // An empty function opens the panel by its name alone; panels that need an amount or a text
    // bring their own opener. The wait matters because a panel still popping in would be measured
    // at a size it does not keep.
    void Open(const std::string& panel, const std::function<void()>& open) {
        if (open) {
            open();
        } else {
            mgr().showUI(panel);
        }
        Settle(3.5f);  // past the pop-in and the envelopes' close countdown
    }
    // The panel stays open while the window changes, so this also checks that an open panel lays
    // itself out anew, not only that it opens well at each size.
    void CheckAtEverySize(const std::string& panel) {
        for (const WindowSize& size : kSizes) {
            const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
            SCOPED_TRACE(tag);
            engine::Display::SetWindowSize(size.width, size.height);
            // Drawn after the resize and before the measuring, so the picture and the faults
            // belong to the same size. The file name is made of panel and size only, so two tests
            // of one panel write to the same files.
            ASSERT_TRUE(Capture("layout_" + panel + "_" + tag + ".png"));
            vantrel::Panel* shown = mgr().getExistUI(panel);
            ASSERT_NE(shown, nullptr) << panel << " did not open";
            const std::vector<std::string> faults =
                testing_support::LayoutFaults(shown->transform());
            // An expectation, not an assertion: a fault at one size does not keep the remaining
            // sizes from being checked.
            EXPECT_TRUE(faults.empty()) << panel << ":" << Faults(faults);
        }
        // The window size is shared by the whole process, so it is put back for the next test.
        engine::Display::SetWindowSize(405, 720);
    }
};

// A plain function pointer is enough because the openers capture nothing; an opener that needs a
// capture would not convert to it.
struct PanelCase {
    const char* panel;
    void (*open)();  // null: opened by name with no callbacks
};

// Long enough to need several lines in the prompt, which tests the height of the text box as well
// as its width.
constexpr const char* kDeviceText =
    "我们需要获取您Android-ID、IMEI等设备信息，用于验证用户身份保障账号安全。";

// Adds the parameter in a class of its own, so PanelLayoutTest stays usable for TEST_F, which has
// none to give.
class PanelLayoutCase : public PanelLayoutTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelLayoutCase, FitsAtEveryWindowSize) {
    const PanelCase c = GetParam();
    Open(c.panel, c.open ? std::function<void()>(c.open) : nullptr);
    CheckAtEverySize(c.panel);
}

// The last argument names each test after its panel. GoogleTest requires these names to be unique
// and made of letters, digits and underscores, so a second case for a panel already listed needs
// another name.
INSTANTIATE_TEST_SUITE_P(
    Panels, PanelLayoutCase,
    ::testing::Values(
        PanelCase{"PromptPanel",
                  [] {
                      vantrel::PanelMgr::ins().showUI<vantrel::PromptCompt>(
                          "PromptPanel", [](vantrel::PromptCompt& p) {
                              p.initPrompt(kDeviceText, 32, true, nullptr, nullptr);
                          });
                  }},
        PanelCase{"WxTipPanel", nullptr}, PanelCase{"RoulettePanel", nullptr},
        PanelCase{"CQGPanel", nullptr}, PanelCase{"SurpriseBoxPanel", nullptr},
        PanelCase{"HourlyKillEnterPanel", nullptr}, PanelCase{"HourlyKillPanel", nullptr},
        PanelCase{"GuogKillPanel", nullptr}, PanelCase{"GuogKillEnterPanel", nullptr},
        PanelCase{"GuogKillTxPanel", nullptr}, PanelCase{"SignInPanel", nullptr},
        PanelCase{"CloseRedBagPanel", nullptr},
        PanelCase{"RewardRedBagPanel",
                  [] {
                      // The amount is set while the panel is being shown; 88 fen reads as 0.88.
                      vantrel::PanelMgr::ins().showUI<vantrel::RewardRedBagCompt>(
                          "RewardRedBagPanel",
                          [](vantrel::RewardRedBagCompt& p) { p.setAmount(88, true); });
                  }},
        PanelCase{"RedBagBalanceNewPanel", nullptr}, PanelCase{"RedBagBalancePanel", nullptr},
        PanelCase{"TxOKPanel",
                  [] {
                      vantrel::PanelMgr::ins().showUI<vantrel::TxOKCompt>(
                          "TxOKPanel", [](vantrel::TxOKCompt& p) { p.setAmount(30); });
                  }},
        PanelCase{"StepHelpPanel", nullptr}),
    [](const ::testing::TestParamInfo<PanelCase>& c) { return std::string(c.param.panel); });

// The target-amount panel's invitation caption is the longest one ("还差一点就可以提现了"):
// it stays on one line inside its button.
TEST_F(PanelLayoutTest, TheLongestInvitationCaptionStaysOnOneLine) {
    Open("GuogKillPanel", nullptr);
    vantrel::Panel* panel = mgr().getExistUI("GuogKillPanel");
    ASSERT_NE(panel, nullptr);
    engine::Transform* caption = panel->transform()->Find("UI/Body/Btn_Share/Text");
    ASSERT_NE(caption, nullptr);
    auto* text = caption->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    // Guards the check below: if the configuration led to another, shorter caption, the layout
    // could pass without the longest one ever being measured.
    EXPECT_EQ(text->text(), "还差一点就可以提现了");
    CheckAtEverySize("GuogKillPanel");
}

}  // namespace
