// The referral withdrawal panel: tiers from the configuration, greyed and refused from whole
// fen of the referral balance, one attempt at a time, the video and withdrawal outcomes with
// their reports, a refused login that still frees the buttons, and a screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Display.h"
#include "engine/text/Strings.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/UIGray.h"
#include "sdk/rewards/ApprenticeTxCompt.h"
#include "tests/sdk/rewards/ReferralFixture.h"

namespace {

using rewards_test::Json;
using rewards_test::Outcome;
using vantrel::ApprenticeTxCompt;
using Results = std::vector<std::pair<std::string, std::string>>;

// Drives the panel through its buttons and checks what comes out of it: reported pairs of result
// and amount, recorded client calls, the toast, and which panels are open. A press on an
// affordable tier leads to a video, whose outcome NextVideo sets beforehand; a completed video
// leads to a client call, which stays pending until Answer completes it. Configuration and summary
// are put in place before Open. The rows of kTiers hold a price in fen, an activity id and a
// reward id, so its prices show as 0.3, 1.0 and 5.0 yuan.
constexpr const char* kTiers = "30,act1,rw1;100,act2,rw2;500,act3,rw3";

class ApprenticeTxPanelTest : public rewards_test::ReferralFixture {
  protected:
    // Null when the panel did not open, so callers assert on the result first. After a hide,
    // another Open brings back the same component, which the label test relies on.
    ApprenticeTxCompt* Open() {
        mgr().showUI(vantrel::PanelDefined::ApprenticeTxPanel);
        Settle(1.f);
        return mgr().getExistUI<ApprenticeTxCompt>(vantrel::PanelDefined::ApprenticeTxPanel);
    }
    // Tiers count from 0 here and from 1 in the node names: Press(1) clicks Btn_Tier2, the 100 fen
    // row of kTiers.
    void Press(int tier) {
        Click("ApprenticeTxPanel", "UI/Body/Btn_Tier" + std::to_string(tier + 1));
    }
    std::string Toast() const { return TextAt("ToastTip/Lb_Tips"); }
    // Expected texts go through the conversion that the panel's labels also show, so a comparison
    // holds whatever the conversion replaces.
    static std::string Word(const std::string& text) {
        return vantrel::CommFun::ConverMinganStr(text);
    }
    // The answer the client got last, given now.
    void Answer(vantrel::InviteTXResp resp) {
        // Calling back() on an empty vector is undefined behaviour, hence the check. A fatal
        // assertion leaves only this helper; the calling test runs on.
        ASSERT_FALSE(calls_->empty());
        calls_->back().onComplete(resp);
        Settle();
    }
};

TEST_F(ApprenticeTxPanelTest, TiersAreComparedInWholeFen) {
    struct Case {
        const char* name;
        std::optional<Json> balance;  // the summary's invitBalance; none: no summary held
        int tierFen;
        bool affordable;
    };
    // 0.29 is the telling amount: 0.29 * 100 in doubles is 28.999999999999996, which plain
    // truncation would turn into 28 fen and refuse. The single-precision value gives about
    // 28.9999992 and must still count as 29, while neither may be lifted to 30.
    const std::vector<Case> cases = {
        {"0.3 yuan covers 30 fen", Json(0.3), 30, true},
        {"0.29 yuan covers 29 fen", Json(0.29), 29, true},
        {"0.29 yuan does not cover 30 fen", Json(0.29), 30, false},
        {"1.00 yuan covers 100 fen", Json(1.0), 100, true},
        {"1.00 yuan does not cover 101 fen", Json(1.0), 101, false},
        {"a single-precision 0.29 still covers 29 fen", Json(static_cast<double>(0.29f)), 29, true},
        {"no summary covers a free tier", std::nullopt, 0, true},
        {"no summary does not cover 30 fen", std::nullopt, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A single row per case, so the tier under test is always Btn_Tier1 and Press(0) reaches
        // it.
        UseCash({{"apprentice_content", std::to_string(c.tierFen) + ",act,rw"}});
        if (c.balance) {
            HoldSummary({{"result", 0}, {"invitBalance", *c.balance}});
        } else {
            // The summary is static and would otherwise still hold the balance of the case before.
            vantrel::VantrelSDK::ApprenticeData.reset();
        }
        ApprenticeTxCompt* panel = Open();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->uiGraybuttons[0]->isGray(), !c.affordable);
        // Reports pile up across the cases, so each case counts from where it began.
        const std::size_t before = TxResults().size();
        // Closing the video early ends an affordable attempt before the client is asked, so no
        // pending withdrawal carries over into the next case.
        NextVideo(Outcome::CloseEarly);
        Press(0);
        Pump();
        const Results results = TxResults();
        ASSERT_EQ(results.size(), before + 1);
        // Affordable tiers reach the video (closed early here: 2); the others report 1.
        EXPECT_EQ(results.back(), (std::pair<std::string, std::string>{c.affordable ? "2" : "1",
                                                                       std::to_string(c.tierFen)}));
        if (!c.affordable) {
            EXPECT_EQ(Toast(), vantrel::Language::G_INSUFFICIENT_BALANCE());
        }
        // Hidden so that the next Open shows the panel with the next case's tier and balance.
        panel->hide(false);
        Settle();
    }
}

TEST_F(ApprenticeTxPanelTest, TheLabelsShowTiersAndBalanceInYuan) {
    UseCash({{"apprentice_content", kTiers}});
    HoldSummary({{"invitBalance", 1.5}});
    ApprenticeTxCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    const std::string tier = vantrel::Language::G_HOURLY_APPRENTICE_REWARD();
    // Fills the number in before converting, so the whole finished text is converted. A template
    // without "%s" would make replace throw and fail the test.
    auto shown = [&](const std::string& number) {
        std::string text = tier;
        text.replace(text.find("%s"), 2, number);
        return Word(text);
    };
    // Two decimals with one trailing zero dropped.
    EXPECT_EQ(panel->Lbs_rewardCount[0]->text(), shown("0.3"));
    // 100 fen is 1.00 yuan and loses only its last zero: "1.0", not "1".
    EXPECT_EQ(panel->Lbs_rewardCount[1]->text(), shown("1.0"));
    EXPECT_EQ(panel->Lbs_rewardCount[2]->text(), shown("5.0"));
    std::string balance = vantrel::Language::G_BALANCE2();
    balance.replace(balance.find("%s"), 2, "1.5");
    EXPECT_EQ(panel->balanceLabel->text(), Word(balance));
    // The balance of 1.5 yuan is 150 fen: enough for the second tier's 100, short of the third's
    // 500.
    EXPECT_FALSE(panel->uiGraybuttons[1]->isGray());
    EXPECT_TRUE(panel->uiGraybuttons[2]->isGray());
    EXPECT_EQ(panel->titleLabel->text(), Word(vantrel::Language::G_TITLE_APPRENTICE_TX()));
    // One language string carries both tips, parted by a bar; the size check guards the two
    // indexed reads below.
    const std::vector<std::string> tips = engine::Split(vantrel::Language::G_TIPS_27(), "|");
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(panel->threeTipLabel1->text(), Word(tips[0]));
    EXPECT_EQ(panel->threeTipLabel2->text(), Word(tips[1]));
    for (const auto& icon : panel->AdIcons) EXPECT_TRUE(icon->activeSelf());

    panel->hide(false);
    Settle();
    UseCash({{"apprentice_content", kTiers}, {"IsHideVideoIcon", 1}});
    // The same component comes back, so the icon switch has to be read on each opening and not
    // just when the panel is built.
    ASSERT_EQ(Open(), panel);
    for (const auto& icon : panel->AdIcons) EXPECT_FALSE(icon->activeSelf());
}

TEST_F(ApprenticeTxPanelTest, AnEmptyFirstRowLeavesTierZeroOutAndKeepsThePositions) {
    // The leading semicolon makes the first row empty. With 10 yuan, 1000 fen, both remaining
    // tiers are affordable, so the balance plays no part here.
    UseCash({{"apprentice_content", ";100,act2,rw2;500,act3,rw3"}});
    HoldSummary({{"invitBalance", 10}});
    ApprenticeTxCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Shown("ApprenticeTxPanel/UI/Body/Btn_Tier1"));
    EXPECT_TRUE(Shown("ApprenticeTxPanel/UI/Body/Btn_Tier2"));
    // Goes past the hidden button straight to its handler, so the handler's own check is what gets
    // tested.
    panel->onClick1();  // a stray press on the missing tier does nothing
    Pump(5);
    EXPECT_TRUE(TxResults().empty());
    EXPECT_FALSE(panel->isTxing());
    NextVideo(Outcome::Complete);
    Press(1);
    Pump();
    ASSERT_EQ(calls_->size(), 1u);
    EXPECT_EQ(videoFroms_, std::vector<int>{10001});
    // Had the empty row been dropped instead of kept, the second button would now stand for act3
    // and rw3.
    EXPECT_EQ(calls_->back().actId, "act2");
    EXPECT_EQ(calls_->back().rewardId, "rw2");
    EXPECT_EQ(calls_->back().amount, 100);
    EXPECT_EQ(calls_->back().token, "");
}

TEST_F(ApprenticeTxPanelTest, EachOutcomeReportsItsResult) {
    struct Case {
        const char* name;
        Outcome video;
        std::optional<vantrel::InviteTXResp> answer;  // none: the client is never asked
        const char* rst;
        bool closes;
    };
    vantrel::InviteTXResp refused;
    refused.err = "2";
    // An answer whose err is left at its default counts as a success.
    vantrel::InviteTXResp ok;
    ok.inviteBalance = 0.7f;
    // The same balance in both units; the fen value is the one compared at the end of the loop.
    ok.inviteBalanceFen = 70;
    const std::vector<Case> cases = {
        {"video closed early", Outcome::CloseEarly, std::nullopt, "2", false},
        {"withdrawal refused", Outcome::Complete, refused, "3", false},
        {"withdrawn", Outcome::Complete, ok, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCash({{"apprentice_content", kTiers}});
        HoldSummary({{"invitBalance", 1.0}});
        // Emptied so that the size check below counts this case's calls alone.
        calls_->clear();
        ApprenticeTxCompt* panel = Open();
        ASSERT_NE(panel, nullptr);
        int updates = 0;
        // The handler writes to a local of this iteration, so it has to be unregistered, with the
        // same object, before the iteration ends.
        const vantrel::EventHandler count([&updates](const vantrel::EventParam*) { ++updates; });
        vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::UPDATE_APPRENTICE_BALANCE, count);
        const std::size_t before = TxResults().size();
        NextVideo(c.video);
        Press(1);
        Pump();
        // The client is asked after a completed video and not at all after one closed early.
        ASSERT_EQ(calls_->size(), c.answer ? 1u : 0u);
        if (c.answer) {
            // The attempt stays open until the client answers, whatever the answer is.
            EXPECT_TRUE(panel->isTxing());
            EXPECT_EQ(calls_->back().amount, 100);
            Answer(*c.answer);
        }
        EXPECT_FALSE(panel->isTxing());
        const Results results = TxResults();
        ASSERT_EQ(results.size(), before + 1);
        EXPECT_EQ(results.back(), (std::pair<std::string, std::string>{c.rst, "100"}));
        EXPECT_EQ(mgr().IsOpened(vantrel::PanelDefined::ApprenticeTxPanel), !c.closes);
        // A failure shows the withdrawal-failure prompt over the panel.
        EXPECT_EQ(mgr().IsOpened(vantrel::PanelDefined::PromptPanel), !c.closes);
        EXPECT_EQ(updates, c.closes ? 1 : 0);
        // The new balance is taken from the answer, 70 fen, not worked out as 100 - 100 = 0. A
        // failed attempt leaves the 100 fen alone.
        EXPECT_EQ(vantrel::ApprenticeTxCompt::balance(), c.closes ? 70 : 100);
        // The prompt lies over the panel and is closed first; after a success neither is open.
        if (mgr().IsOpened(vantrel::PanelDefined::PromptPanel))
            mgr().getExistUI(vantrel::PanelDefined::PromptPanel)->hide(false);
        if (mgr().IsOpened(vantrel::PanelDefined::ApprenticeTxPanel)) panel->hide(false);
        Settle();
        vantrel::EventMgr::ins().unRegister(vantrel::EVENT_KEY::UPDATE_APPRENTICE_BALANCE, count);
    }
}

TEST_F(ApprenticeTxPanelTest, ASecondPressDuringAWithdrawalOnlyShowsATip) {
    UseCash({{"apprentice_content", kTiers}});
    HoldSummary({{"invitBalance", 5}});
    ApprenticeTxCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    // This withdrawal is never answered, which keeps it under way for the rest of the test.
    NextVideo(Outcome::Complete);
    Press(0);
    Pump();
    ASSERT_EQ(calls_->size(), 1u);
    ASSERT_TRUE(panel->isTxing());
    const std::size_t before = TxResults().size();
    const std::size_t shows = videoFroms_.size();
    // 5 yuan is exactly the 500 fen of this tier, so the balance would allow it; the running
    // attempt alone holds it back.
    Press(2);
    Pump();
    EXPECT_EQ(Toast(), Word(vantrel::Language::G_TIPS_12()));
    EXPECT_EQ(TxResults().size(), before);  // nothing reported
    EXPECT_EQ(calls_->size(), 1u);
    EXPECT_EQ(videoFroms_.size(), shows);
}

TEST_F(ApprenticeTxPanelTest, ARefusedLoginAnswersThePanelSoItsButtonsWorkAgain) {
    UseCash({{"apprentice_content", kTiers}});
    HoldSummary({{"invitBalance", 5}});
    // Without this id a withdrawal has to log in first, and the next line makes that login fail.
    vantrel::UserInfo::ins().vivoID.clear();
    loginSucceeds_ = false;
    ApprenticeTxCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    NextVideo(Outcome::Complete);
    Press(0);
    Pump();
    EXPECT_TRUE(calls_->empty());  // nothing was sent without a login
    // Left set, this flag would turn every later press into the "under way" tip.
    EXPECT_FALSE(panel->isTxing());
    ASSERT_FALSE(TxResults().empty());
    // The same result as for a withdrawal the client refuses.
    EXPECT_EQ(TxResults().back().first, "3");
    mgr().getExistUI(vantrel::PanelDefined::PromptPanel)->hide(false);
    Settle();
    // The next press is a new attempt, not the "under way" tip.
    loginSucceeds_ = true;
    NextVideo(Outcome::Complete);
    Press(0);
    Pump();
    // One call in all: the first attempt ended at the login, so this is the second's.
    EXPECT_EQ(calls_->size(), 1u);
}

TEST_F(ApprenticeTxPanelTest, ScreenshotShowsTheTiers) {
    ASSERT_TRUE(engine::Display::Init(true));
    UseCash({{"apprentice_content", kTiers}});
    // 120 fen covers the tiers at 30 and 100 but not the one at 500, which gives the picture both
    // looks.
    HoldSummary({{"invitBalance", 1.2}});
    ASSERT_NE(Open(), nullptr);
    Step(2);
    const std::filesystem::path path =
        std::filesystem::path(KOVA_TEST_BIN_DIR) / "apprentice-tx-panel.png";
    ASSERT_TRUE(engine::Display::SaveScreenshot(path.string()));
    engine::TexturePtr shot = engine::Texture::Load(path.string());
    ASSERT_TRUE(shot);
    // Offsets are taken from the centre of a 720 by 1280 picture: (-190, -106) reads pixel (170,
    // 534).
    auto at = [&](int x, int y) { return shot->GetPixel(360 + x, 640 + y); };
    // The affordable tiers' orange bands, the unaffordable third one greyed.
    const engine::Color first = at(-190, -106), third = at(190, -106);
    // Orange has far more red than blue, while in grey the two nearly match; comparing channels
    // leaves room for small shifts in shade.
    EXPECT_GT(first.r, first.b + 0.4f);
    EXPECT_LT(std::abs(third.r - third.b), 0.15f);
    engine::Display::Shutdown();
}

}  // namespace
