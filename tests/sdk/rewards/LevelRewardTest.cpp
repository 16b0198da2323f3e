// The level reward as a won level asks for it, end to end on the packaged UI bundle, the
// stand-in video and the fake API server: the routing to the two envelopes (a wheel drawn
// without a wheel in the bundle gives the reward envelope), and the whole way from the
// envelope through the double video to the credit, the balance on the HUD button, the "syn"
// push and the result report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Storage.h"
#include "sdk/core/Constants.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/Tools.h"
#include "sdk/core/UserInfo.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/RewardRedBagCompt.h"
#include "sdk/rewards/YuanText.h"
#include "server/LocalApiServer.h"
#include "server/ServedConfig.h"
#include "tests/sdk/rewards/PopupFixture.h"

namespace {

using vantrel::PanelDefined;
using vantrel::PanelMgr;
using vantrel::RewardRedBagCompt;
using vantrel::SDKManager;

class LevelRewardTest : public rewards_test::PopupFixture {
  protected:
    // A seed of the SDK's generator whose next draw from 0 to 100 is `wanted`.
    static void SeedForDraw(int wanted) {
        for (std::uint64_t seed = 1; seed < 1000000; ++seed) {
            vantrel::Tools::r().Seed(seed);
            if (vantrel::Tools::rangeInt(0, 100) == wanted) {
                vantrel::Tools::r().Seed(seed);
                return;
            }
        }
        FAIL() << "no seed draws " << wanted;
    }
    std::string HudBalance() const {
        engine::Transform* label =
            hudButton_ ? hudButton_->transform()->Find("Lb_Balance") : nullptr;
        return label ? label->gameObject()->GetComponent<engine::Text>()->text() : "<none>";
    }
    engine::GameObject* hudButton_ = nullptr;
};

TEST_F(LevelRewardTest, RoutesToTheEnvelopes) {
    struct Case {
        const char* name;
        int wheelRate, closeRate, draw;
        std::string_view panel;
        const char* type;
    };
    const std::vector<Case> cases = {
        {"the wheel drawn, none in the bundle", 60, 30, 10, PanelDefined::RewardRedBagPanel, "3"},
        {"the closed envelope drawn", -1, 50, 20, PanelDefined::CloseRedBagPanel, "2"},
        {"the reward envelope drawn", -1, 10, 70, PanelDefined::RewardRedBagPanel, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cash({{"LevelRewardUseDaZhuanPanRate", c.wheelRate},
              {"LevelRewardUseCloseRedbagRate", c.closeRate}});
        SeedForDraw(c.draw);
        int won = 0;
        SDKManager::LevelReward(
            nullptr, [&] { ++won; }, 0);
        Seconds(0.6f);
        ASSERT_TRUE(PanelMgr::ins().IsOpened(c.panel));
        EXPECT_EQ(LastEventAttribute("pb_gk_tg_enter", "Type"), c.type);
        PanelMgr::ins().getExistUI<vantrel::Panel>(c.panel)->hide(false);
        Seconds(0.6f);
        EXPECT_EQ(won, 1);
    }
}

TEST_F(LevelRewardTest, AWonLevelPaysIntoTheHudButtonAndTheServer) {
    Cash({{"LevelRewardUseDaZhuanPanRate", -1},
          {"LevelRewardUseCloseRedbagRate", -1},
          {"RewardRBRatio", "0,2,双倍领取"}});
    hudButton_ = HudButton();
    EXPECT_EQ(HudBalance(), "0.00");
    std::vector<std::string> flow;
    SDKManager::LevelReward([&] { flow.push_back("show"); }, [&] { flow.push_back("win screen"); },
                            0);
    Seconds(0.6f);
    auto* envelope = PanelMgr::ins().getExistUI<RewardRedBagCompt>(PanelDefined::RewardRedBagPanel);
    ASSERT_NE(envelope, nullptr);
    ASSERT_TRUE(PanelMgr::ins().IsOpened(PanelDefined::RewardRedBagPanel));
    const int drawn = envelope->amount();
    ASSERT_GT(drawn, 0);
    Click("RewardRedBagPanel/UI/Body/LayerContent/Btn_DoubleBtn");
    FinishVideo(/*toTheEnd=*/true);
    // Credited when the video was rewarded; the HUD shows it once the envelopes landed.
    EXPECT_EQ(StorageMgr::Storage::getInt(vantrel::LOCALKEY::RED_BALANCE, -1), drawn * 2);
    EXPECT_EQ(HudBalance(), "0.00");
    Seconds(1.f);
    EXPECT_EQ(HudBalance(), "0.00");  // in the air
    Seconds(2.f);
    EXPECT_EQ(HudBalance(), vantrel::YuanText(drawn * 2));
    EXPECT_FALSE(PanelMgr::ins().IsOpened(PanelDefined::RewardRedBagPanel));
    EXPECT_EQ(flow, (std::vector<std::string>{"show", "win screen"}));
    EXPECT_EQ(Bag().Balance(), drawn * 2);
    EXPECT_EQ(PushedBalances(1), std::vector<std::string>{std::to_string(drawn * 2)});
    EXPECT_EQ(LastEventAttribute("pb_gk_tg_res", "Type"), "3");
    EXPECT_EQ(LastEventAttribute("pb_gk_tg_res", "Rst"), "1");
    Settle();
    EXPECT_EQ(server_->RequestCount("syn"), 1u);
}

// The same way against the local API server the game is played with: its served
// configuration, and the balance it keeps for the user from the "syn" push.
TEST_F(LevelRewardTest, AgainstTheLocalServerItKeepsThePushedBalance) {
    std::string why;
    std::optional<kova_server::LocalApiServer::Options> options =
        kova_server::PackagedOptions(KOVA_ASSETS_DIR, "", why);
    ASSERT_TRUE(options) << why;
    options->seed = 7;
    kova_server::LocalApiServer local(*options);
    ASSERT_TRUE(local.Open(why)) << why;
    ASSERT_TRUE(local.Start());
    vantrel::Constants::set_MainHost(local.BaseUrl());
    Json config = options->config;
    config["LevelRewardUseDaZhuanPanRate"] = -1;
    config["LevelRewardUseCloseRedbagRate"] = -1;
    config["RewardRBRatio"] = "0,3,三倍领取";
    config["VideoRewardCfg"] = "1,0";
    UseConfig(config);
    hudButton_ = HudButton();
    ASSERT_TRUE(hudButton_->activeSelf());

    int won = 0;
    SDKManager::LevelReward(
        nullptr, [&] { ++won; }, 0);
    Seconds(0.6f);
    auto* envelope = PanelMgr::ins().getExistUI<RewardRedBagCompt>(PanelDefined::RewardRedBagPanel);
    ASSERT_NE(envelope, nullptr);
    const int drawn = envelope->amount();
    ASSERT_GE(drawn, 30);  // the served bands: 30 to 80 fen below 5 yuan
    ASSERT_LE(drawn, 80);
    Click("RewardRedBagPanel/UI/Body/LayerContent/Btn_DoubleBtn");
    FinishVideo(/*toTheEnd=*/true);
    Seconds(3.f);
    EXPECT_EQ(won, 1);
    EXPECT_EQ(HudBalance(), vantrel::YuanText(drawn * 3));
    const std::string userId = vantrel::UserInfo::ins().userID();
    ASSERT_FALSE(userId.empty());
    EXPECT_TRUE(PumpUntil([&] {
        const kova_server::LocalApiServer::Json* user = local.FindUser(userId);
        return user && user->value("balance", -1) == drawn * 3;
    }));
    EXPECT_EQ(local.Requests("syn").size(), 1u);
    local.Stop();
    vantrel::Constants::set_MainHost(server_->BaseUrl());
}

}  // namespace
