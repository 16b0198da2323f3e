// The referral panels against the local API server: a master bound through the panel, the
// apprentices, their apprentices and the income shown, a tier withdrawn; and the tier flow's
// outcomes (video closed early, refused by the server, paid) with the server's balance.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/Constants.h"
#include "sdk/core/Language.h"
#include "sdk/core/UserInfo.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/ApprenticeCompt.h"
#include "sdk/rewards/ApprenticeTxCompt.h"
#include "sdk/rewards/RewardClients.h"
#include "server/LocalApiServer.h"
#include "server/ServedConfig.h"
#include "tests/sdk/rewards/ReferralFixture.h"

namespace {

using kova_server::LocalApiServer;
using rewards_test::Json;
using rewards_test::Outcome;
using vantrel::ApprenticeCompt;
using vantrel::ApprenticeToggle;
using vantrel::ApprenticeTxCompt;

// The first number of each tier is its amount in fen, so a balance of 150 covers the first tier
// but not the second.
constexpr const char* kTiers = "100,st,1;200,st,2;500,st,3";

// Each test runs its own server and sets up users there with Edit. The panels then fetch and
// change that data through the real clients, and the result is checked on both sides: in what the
// panel shows and in the server's copy of the user. Only the rewarded videos stay scripted.
class ReferralServerFlowTest : public rewards_test::ReferralFixture {
  protected:
    // The order matters. The base set-up puts in scripted clients, which Install later replaces,
    // and the host must be known before anything is asked of the server.
    void SetUp() override {
        ReferralFixture::SetUp();
        ApprenticeCompt::_resetForTests();
        vantrel::VantrelSDK::InvitChildrenData.reset();
        std::string why;
        std::optional<LocalApiServer::Options> options =
            kova_server::PackagedOptions(KOVA_ASSETS_DIR, "", why);
        ASSERT_TRUE(options) << why;
        options->config["apprentice_content"] = kTiers;
        options->seed = 5;
        // The panels and the server share one configuration, tiers included. It is read here
        // because the options are moved into the server on the next line.
        UseConfig(options->config);
        server_ = std::make_unique<LocalApiServer>(std::move(*options));
        // Port 0 lets the system pick a free port, so the address can be read only after the
        // start.
        ASSERT_TRUE(server_->Start(0));
        vantrel::Constants::set_MainHost(server_->BaseUrl());
        // The real clients, keeping the fixture's scripted videos.
        vantrel::RewardClients::Install();
        Reload();
    }
    // Undone in reverse: the server goes first, then the host that points to it. The withdrawal
    // modules are replaced as a whole, so that none of the real clients reaches the next test.
    void TearDown() override {
        server_.reset();
        vantrel::Constants::set_MainHost("");
        vantrel::VantrelSDK::withdrawModules() = vantrel::WithdrawModules{};
        ApprenticeCompt::_resetForTests();
        ReferralFixture::TearDown();
    }
    std::string Me() { return vantrel::UserInfo::ins().userID(); }
    // An unknown user gives an empty object, so the tests' value() calls fall back to their
    // defaults, such as -1, and fail the comparison instead of throwing.
    Json ServerUser(const std::string& id) {
        return server_->Snapshot(id).value_or(Json::object());
    }
    // Frames, videos answered, until the condition holds or 10 s of real time passed.
    bool Until(const std::function<bool()>& done) {
        // Server answers arrive in real time, not in simulated frames, so the limit is real time
        // as well. Each round runs one frame and answers the videos asked for, without which a
        // withdrawal could not go on.
        return StepUntilReal(
            [&] {
                Pump(1);
                return done();
            },
            10);
    }
    // The panel may be missing or of another type, so callers check the result before using it.
    template <class T>
    T* Opened(std::string_view name) {
        mgr().showUI(name);
        Settle(1.f);
        return mgr().getExistUI<T>(name);
    }
    // The text must contain "%s"; without it, replace would throw. The result goes through the
    // same conversion as the label it is compared with.
    static std::string Fill(std::string text, const std::string& value) {
        text.replace(text.find("%s"), 2, value);
        return vantrel::CommFun::ConverMinganStr(text);
    }

    std::unique_ptr<LocalApiServer> server_;
};

TEST_F(ReferralServerFlowTest, APlayerBindsAMasterSeesApprenticesAndIncomeAndWithdrawsATier) {
    server_->Edit("master-1", [](Json& u) { u = Json{{"ic", "MCODE1"}, {"Name", "师傅"}}; });
    // The single child listed here is what the panel later shows as this apprentice's own count of
    // 1.
    server_->Edit("kid-1", [](Json& u) {
        u = Json{{"Name", "小黑"}, {"parent", "me"}, {"children", Json::array({"gk-1"})}};
    });
    server_->Edit("kid-2", [](Json& u) { u = Json{{"Name", "小白"}}; });
    server_->Edit("gk-1", [](Json& u) { u = Json{{"Name", "小灰"}}; });
    const std::string me = Me();
    // The same money appears in two units: the balance of 150 is in fen and shows as 1.5, while
    // the log's amount of 1.5 is in yuan and is read back as 150 fen.
    server_->Edit(me, [](Json& u) {
        u["Name"] = "我";
        u["children"] = Json::array({"kid-1", "kid-2"});
        u["invitBalanceFen"] = 150;
        u["invitRewardsFen"] = 300;
        u["invitLogs"] = Json::array({Json{{"id", "x"},
                                           {"time", 1'767'000'000},
                                           {"type", 1},
                                           {"amount", 1.5},
                                           {"fid", "kid-1"},
                                           {"FName", "小黑"},
                                           {"FHead", ""}}});
    });

    ApprenticeCompt* panel = Opened<ApprenticeCompt>(vantrel::PanelDefined::ApprenticePanel);
    ASSERT_NE(panel, nullptr);
    // The summary arrives some frames after the panel opens, so the label means nothing before
    // this.
    ASSERT_TRUE(Until([&] { return vantrel::VantrelSDK::ApprenticeData.has_value(); }));
    EXPECT_EQ(panel->balanceLabel->text(), Fill(vantrel::Language::G_BALANCE2(), "1.5"));
    EXPECT_FALSE(panel->masterInvitationCode->readOnly);

    // Binding the master by its code.
    panel->masterInvitationCode->set_text("MCODE1");
    // Setting the text does not submit it; ending the edit does, and the test raises that event
    // itself.
    panel->masterInvitationCode->onEndEdit.Invoke("MCODE1");
    // The field locks once the server has accepted the code, which makes it the sign to wait for.
    ASSERT_TRUE(Until([&] { return panel->masterInvitationCode->readOnly; }));
    // The two sides keep different things: the server links to the master's user id, the client
    // keeps the code that was typed.
    EXPECT_EQ(ServerUser(me).value("parent", ""), "master-1");
    EXPECT_EQ(vantrel::UserInfo::ins().pid(), "MCODE1");

    // The apprentices, then one apprentice's own.
    ASSERT_TRUE(Until([&] { return ApprenticeCompt::myApprenticeData.size() == 2; }));
    engine::Transform* tab =
        root_->transform()->Find("ApprenticePanel/UI/Body/toggleGroup/MyApprentice");
    tab->gameObject()->GetComponent<engine::Toggle>()->set_isOn(true);
    Settle();
    // The list holds the items by their base type, and the count of apprentices and the check
    // button need the derived one.
    auto* first = dynamic_cast<vantrel::MyApprenticeItem*>(
        panel->itemListDict[std::string(ApprenticeToggle::MyApprentice)][0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->userName->text(), "小黑");
    EXPECT_EQ(first->apprentice->text(), "他收徒：1人");
    first->checkBtn->onClick.Invoke();
    // The view changes only after the second-level apprentices have been fetched, so their list is
    // read after this wait.
    ASSERT_TRUE(Until([&] { return panel->curToggle == ApprenticeToggle::GrandsonApprentice; }));
    EXPECT_EQ(
        panel->itemListDict[std::string(ApprenticeToggle::GrandsonApprentice)][0]->userName->text(),
        "小灰");
    ASSERT_EQ(ApprenticeCompt::incomeBreakdownData.size(), 1u);
    EXPECT_EQ(ApprenticeCompt::incomeBreakdownData[0].amountFen, 150);

    // Withdrawing the first tier: the server pays it from the referral balance.
    Click("ApprenticePanel", "UI/Body/Btn_Tx");
    Settle();
    ASSERT_TRUE(mgr().IsOpened(vantrel::PanelDefined::ApprenticeTxPanel));
    // Queued before the tap, because a video without a scripted outcome counts as closed early.
    NextVideo(Outcome::Complete);
    Click("ApprenticeTxPanel", "UI/Body/Btn_Tier1");
    ASSERT_TRUE(Until([&] { return !mgr().IsOpened(vantrel::PanelDefined::ApprenticeTxPanel); }));
    // The first tier takes 100 of the 150 fen. The panel's own balance and the label of the panel
    // underneath must follow without being reopened.
    EXPECT_EQ(ServerUser(me).value("invitBalanceFen", -1), 50);
    EXPECT_EQ(ApprenticeTxCompt::balance(), 50);
    EXPECT_EQ(panel->balanceLabel->text(), Fill(vantrel::Language::G_BALANCE2(), "0.5"));
    ASSERT_FALSE(TxResults().empty());
    EXPECT_EQ(TxResults().back(), (std::pair<std::string, std::string>{"0", "100"}));
}

TEST_F(ReferralServerFlowTest, TierOutcomesFollowTheVideoAndTheServer) {
    const std::string me = Me();
    server_->Edit(me, [](Json& u) { u["invitBalanceFen"] = 150; });
    struct Case {
        const char* name;
        Outcome video;
        // The balance the panel holds: a stale, larger one lets the server do the refusing.
        double heldYuan;
        int tier;
        const char* rst;
        int serverBalanceAfter;
    };
    // The second row holds 5.0 yuan, or 500 fen, in the panel, which covers the 200 fen tier,
    // while the server has only 150 and refuses. The paid row comes last because it is the one
    // that changes the server's balance, from 150 to 50.
    const Case cases[] = {
        {"video closed early", Outcome::CloseEarly, 1.5, 0, "2", 150},
        {"refused by the server", Outcome::Complete, 5.0, 1, "3", 150},
        {"paid", Outcome::Complete, 1.5, 0, "0", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaced for each row before the panel opens, so that no row works with the balance left
        // by the one before.
        HoldSummary({{"result", 0}, {"invitBalance", c.heldYuan}});
        ApprenticeTxCompt* panel =
            Opened<ApprenticeTxCompt>(vantrel::PanelDefined::ApprenticeTxPanel);
        ASSERT_NE(panel, nullptr);
        const std::size_t before = TxResults().size();
        NextVideo(c.video);
        // Tiers count from 0 in the table and from 1 in the button names.
        Click("ApprenticeTxPanel", "UI/Body/Btn_Tier" + std::to_string(c.tier + 1));
        // Waits for a new report, as the list still holds those of earlier rows and its last entry
        // would otherwise be an old outcome.
        ASSERT_TRUE(Until([&] { return TxResults().size() > before; }));
        EXPECT_EQ(TxResults().back().first, c.rst);
        // After a failure as after a payment, the panel must be free to take another withdrawal.
        EXPECT_FALSE(panel->isTxing());
        EXPECT_EQ(ServerUser(me).value("invitBalanceFen", -1), c.serverBalanceAfter);
        if (mgr().IsOpened(vantrel::PanelDefined::PromptPanel))
            mgr().getExistUI(vantrel::PanelDefined::PromptPanel)->hide(false);
        // A paid withdrawal closes the panel by itself, so it is looked up first and hidden only
        // if still open. The next row then starts with the panel closed.
        if (mgr().IsOpened(vantrel::PanelDefined::ApprenticeTxPanel)) panel->hide(false);
        Settle();
    }
}

}  // namespace
