// The shaking envelope on a stepped clock: ready after the start-up, the shake bursts and the
// red dot, the press (video, reward envelope with the prepared amount), the drawn cool-down
// with its label, presses while cooling, no cool-down configured, and a critical balance
// without a wheel to spin.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/JitterBtnCompt.h"
#include "sdk/rewards/RewardRedBagCompt.h"
#include "sdk/rewards/YuanText.h"
#include "tests/sdk/rewards/PopupFixture.h"

namespace {

using vantrel::JitterBtnCompt;
using vantrel::PanelDefined;
using vantrel::PanelMgr;
using vantrel::RewardPopups;
using vantrel::RewardRedBagCompt;

class JitterBtnTest : public rewards_test::PopupFixture {
  protected:
    JitterBtnCompt* Button(const Json& extra = Json::object()) {
        Json config = {{"DDHB_CDTimer", "60,60"}};
        for (const auto& [k, v] : extra.items()) config[k] = v;
        Cash(config);
        HudButton();  // the envelopes land on it
        engine::GameObject* go = HudButton(RewardPopups::kJitterBtn);
        return go->GetComponent<JitterBtnCompt>();
    }
    std::string Label(JitterBtnCompt* b, const char* child) const {
        engine::Transform* t = b->transform()->Find(child);
        if (!t || !t->gameObject()->activeSelf()) return "hidden";
        return t->gameObject()->GetComponent<engine::Text>()->text();
    }
    // Presses, watches the video to its end and closes the reward envelope that follows.
    void Redeem(JitterBtnCompt* b) {
        b->onOpen();
        FinishVideo(/*toTheEnd=*/true);
        ASSERT_TRUE(PanelMgr::ins().IsOpened(PanelDefined::RewardRedBagPanel));
        Click("RewardRedBagPanel/UI/Body/LayerContent/Btn_ContinueBtn");
        Seconds(2.5f);
        ASSERT_FALSE(PanelMgr::ins().IsOpened(PanelDefined::RewardRedBagPanel));
    }
    static bool Shaking(JitterBtnCompt* b) {
        auto* animator = b->GetComponent<engine::Animator>();
        return animator && animator->enabled();
    }
};

TEST_F(JitterBtnTest, ReadyAfterTheStartUpItShakesInBurstsAndLightsItsDot) {
    JitterBtnCompt* b = Button();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_TRUE(b->isCanEnter());
    EXPECT_GT(b->amount(), 0);
    EXPECT_NE(Label(b, "Lb_Amount").find(vantrel::YuanText(b->amount())), std::string::npos);
    EXPECT_FALSE(Shaking(b));
    Seconds(3.1f);
    EXPECT_TRUE(Shaking(b));
    EXPECT_FALSE(b->transform()->Find("RedPoint")->gameObject()->activeSelf());
    Seconds(3 * 0.6f);  // three shakes
    EXPECT_FALSE(Shaking(b));
    EXPECT_TRUE(b->transform()->Find("RedPoint")->gameObject()->activeSelf());
    EXPECT_EQ(b->transform()->localEulerAngles().z, 0.f);
    Seconds(3.1f);  // the next burst after the rest
    EXPECT_TRUE(Shaking(b));
}

TEST_F(JitterBtnTest, ADrawnCoolDownEndsOneSecondEarly) {
    JitterBtnCompt* b = Button({{"DDHB_CDTimer", "60,60"}});
    const int prepared = b->amount();
    b->onOpen();
    FinishVideo(/*toTheEnd=*/true);
    Click("RewardRedBagPanel/UI/Body/LayerContent/Btn_ContinueBtn");
    // The cool-down starts when the reward envelope has hidden, with its first tick at once.
    ASSERT_TRUE(StepUntil([&] { return !b->isCanEnter(); }, 300));
    EXPECT_EQ(Bag().Balance(), prepared);
    EXPECT_EQ(Label(b, "Lb_CountDown"), "00:59");
    EXPECT_EQ(b->cdProgress(), 59);
    EXPECT_NE(Label(b, "Lb_Amount"), "hidden");  // a new amount is prepared
    Seconds(57.5f);
    EXPECT_FALSE(b->isCanEnter());
    EXPECT_EQ(Label(b, "Lb_CountDown"), "00:02");
    Seconds(1.7f);
    EXPECT_TRUE(b->isCanEnter());
    EXPECT_EQ(Label(b, "Lb_CountDown"), "hidden");
}

TEST_F(JitterBtnTest, PressesWhileCoolingOnlyClickAndReport) {
    JitterBtnCompt* b = Button();
    Redeem(b);
    ASSERT_FALSE(b->isCanEnter());
    const auto clicks = std::count(sounds_.begin(), sounds_.end(), 104);
    const int reports = CountEvents("pb_gk_ddhb_icon");
    b->onOpen();
    Seconds(1.f);
    EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), 104), clicks + 1);
    EXPECT_EQ(CountEvents("pb_gk_ddhb_icon"), reports + 1);
    EXPECT_EQ(Video(), nullptr);
}

TEST_F(JitterBtnTest, ShortOrMissingCoolDownsLeaveItReadyButStill) {
    for (const char* timer : {"1,1", "", "45"}) {
        SCOPED_TRACE(timer);
        JitterBtnCompt* b = Button({{"DDHB_CDTimer", timer}});
        Redeem(b);
        EXPECT_TRUE(b->isCanEnter());
        Seconds(5.f);
        EXPECT_FALSE(Shaking(b));
        engine::Object::Destroy(b->gameObject());
        Step();
    }
}

TEST_F(JitterBtnTest, ACriticalBalanceWithoutAWheelStillGetsTheEnvelope) {
    JitterBtnCompt* b = Button();
    ASSERT_EQ(Bag().AddBalance(600), 600);  // the critical amount of the bands
    ASSERT_TRUE(Bag().IsCritical());
    b->onOpen();
    ASSERT_TRUE(WaitForVideo());
    EXPECT_EQ(StorageMgr::Storage::getString(vantrel::LOCALKEY::RWAD_LP, ""), "DDHB");
    FinishVideo(/*toTheEnd=*/true);
    EXPECT_TRUE(PanelMgr::ins().IsOpened(PanelDefined::RewardRedBagPanel));
    Click("RewardRedBagPanel/UI/Body/LayerContent/Btn_ContinueBtn");
    Seconds(2.5f);
    EXPECT_GT(Bag().Balance(), 600);
    EXPECT_EQ(Label(b, "Lb_Amount"), "hidden");
}

}  // namespace
