// A level won on the board pays out: the board's end of a won level asks for the level
// reward, the reward envelope opens, its double video multiplies, the credit lands in the
// HUD's balance button and on the server, and the win screen's callback runs after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/BoardScene.h"
#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "board/levelBean.h"
#include "board/levelInfo.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/RewardRedBagCompt.h"
#include "sdk/rewards/YuanText.h"
#include "tests/board/BoardTestState.h"
#include "tests/sdk/rewards/PopupFixture.h"

namespace {

using vantrel::PanelDefined;
using vantrel::PanelMgr;
using vantrel::RewardRedBagCompt;

// A level of colour-1 goals on an empty map: enough for the board's end of a level.
std::shared_ptr<levelBean> GoalLevel() {
    auto bean = std::make_shared<levelBean>();
    LevelDB& db = bean->LevelDB;
    db.Movement = "20";
    db.Star1Time = "1000";
    db.Star2Time = "2000";
    db.Star3Time = "3000";
    db.ConditionTargetFoodID0 = "1";
    db.ConditionComplete0 = "10";
    db.ConditionTargetFoodID1 = "-1";
    db.ConditionTargetFoodID2 = "-1";
    std::string text;
    for (int i = 0; i < 81; ++i) text += (i ? "," : "") + std::string("0");
    db.MapValue = text;
    db.dropconfig1 = "1:10;2:10;3:10;4:10;5:10;6:10";
    return bean;
}

class WonLevelTest : public rewards_test::PopupFixture {
  protected:
    void SetUp() override {
        PopupFixture::SetUp();
        board_tests::ResetBoardState();
        level list;
        ListlevelInfo& sheet = list.table.emplace_back();
        for (int id = 1; id <= 3; ++id) sheet.list.push_back({id, id, 0});
        list.Install();
        for (int id = 1; id <= 3; ++id) gameConstData::SetLevelData(id, GoalLevel());
        board_ = BuildBoardObjects();
        ASSERT_NE(board_.controller, nullptr);
        Step(1);
    }
    void TearDown() override {
        board_tests::ResetBoardState();
        PopupFixture::TearDown();
    }
    BoardObjects board_;
};

TEST_F(WonLevelTest, TheWinPaysThroughTheEnvelopeIntoTheHudAndTheServer) {
    Cash({{"LevelRewardUseDaZhuanPanRate", -1},
          {"LevelRewardUseCloseRedbagRate", -1},
          {"RewardRBRatio", "0,2,双倍领取"}});
    engine::GameObject* button = HudButton();
    auto balanceText = [button] {
        return button->transform()
            ->Find("Lb_Balance")
            ->gameObject()
            ->GetComponent<engine::Text>()
            ->text();
    };
    GameControll* gc = board_.controller;
    gc->StartLevel(1);
    Step(2);
    gc->GameOver(true);
    Seconds(0.6f);
    auto* envelope = PanelMgr::ins().getExistUI<RewardRedBagCompt>(PanelDefined::RewardRedBagPanel);
    ASSERT_NE(envelope, nullptr);
    ASSERT_TRUE(PanelMgr::ins().IsOpened(PanelDefined::RewardRedBagPanel));
    const int drawn = envelope->amount();
    ASSERT_GT(drawn, 0);
    Click("RewardRedBagPanel/UI/Body/LayerContent/Btn_DoubleBtn");
    FinishVideo(/*toTheEnd=*/true);
    EXPECT_EQ(Bag().Balance(), drawn * 2);
    Seconds(3.f);
    EXPECT_FALSE(PanelMgr::ins().IsOpened(PanelDefined::RewardRedBagPanel));
    EXPECT_EQ(balanceText(), vantrel::YuanText(drawn * 2));
    EXPECT_EQ(LastEventAttribute("pb_gk_tg_res", "Rst"), "1");
    // The level push and the balance push.
    ASSERT_TRUE(WaitForRequests("syn", 2));
    bool balancePushed = false;
    for (const auto& r : server_->Requests("syn"))
        balancePushed = balancePushed || r.Form("balance") == std::to_string(drawn * 2);
    EXPECT_TRUE(balancePushed);
}

}  // namespace
