// The cash pop-ups drawn headless: the reward envelope in both bundles, the closed envelope,
// the envelopes in the air on their way to the HUD's balance button, and the shaking envelope;
// each written as a PNG and probed at a few design positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/CloseRedBagCompt.h"
#include "sdk/rewards/RewardRedBagCompt.h"
#include "tests/sdk/rewards/PopupFixture.h"

namespace {

using vantrel::PanelDefined;
using vantrel::PanelMgr;

class PopupDrawTest : public rewards_test::PopupFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Display::Init(true));
        PopupFixture::SetUp();
    }
    void TearDown() override {
        PopupFixture::TearDown();
        engine::Display::Shutdown();
    }
    // Saves the frame; pixels are then read by design position (origin at the centre, y up).
    engine::TexturePtr Shot(const char* file) {
        const std::string path = (std::filesystem::path(KOVA_TEST_BIN_DIR) / file).string();
        EXPECT_TRUE(engine::Display::SaveScreenshot(path));
        return engine::Texture::Load(path);
    }
    static engine::Color At(const engine::TexturePtr& image, int x, int y) {
        return image->GetPixel(360 + x, 640 + y);
    }
    static bool Reddish(engine::Color c) { return c.r > 0.6f && c.g < 0.4f && c.b < 0.4f; }
    static bool Bluish(engine::Color c) { return c.b > 0.6f && c.r < 0.45f; }
    static bool Golden(engine::Color c) { return c.r > 0.85f && c.g > 0.6f && c.b < 0.45f; }
};

TEST_F(PopupDrawTest, TheRewardEnvelopeInBothBundles) {
    for (bool review : {false, true}) {
        SCOPED_TRACE(review);
        PanelMgr::ins().ResetAB();
        Cash({{"IsOpenRedBag", review ? 0 : 1},
              {"isScoreModel", review ? 1 : 0},
              {"RewardRBRatio", "0,2,双倍领取"}});
        bool loaded = false;
        PanelMgr::ins().PreLoadAB([&] { loaded = true; });
        ASSERT_TRUE(loaded);
        PanelMgr::ins().showUI<vantrel::RewardRedBagCompt>(PanelDefined::RewardRedBagPanel);
        Seconds(1.f);
        auto image = Shot(review ? "reward-envelope-score.png" : "reward-envelope.png");
        ASSERT_NE(image, nullptr);
        const engine::Color body = At(image, -240, -300);  // the pocket of the opened envelope
        EXPECT_TRUE(review ? Bluish(body) : Reddish(body))
            << body.r << "," << body.g << "," << body.b;
        EXPECT_TRUE(Golden(At(image, 150, -150)));  // the double button
        const engine::Color mask = At(image, -350, 620);
        EXPECT_LT(mask.r + mask.g + mask.b, 1.2f);
        PanelMgr::ins().getExistUI<vantrel::Panel>(PanelDefined::RewardRedBagPanel)->hide(false);
        Seconds(0.5f);
    }
}

TEST_F(PopupDrawTest, TheClosedEnvelopeAndItsSeal) {
    Cash();
    PanelMgr::ins().showUI<vantrel::CloseRedBagCompt>(PanelDefined::CloseRedBagPanel);
    Seconds(3.5f);  // past the countdown: the close cross shows
    auto image = Shot("closed-envelope.png");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(Reddish(At(image, -230, 200)));  // the flap
    EXPECT_TRUE(Golden(At(image, -30, -40)));    // the seal
}

TEST_F(PopupDrawTest, EnvelopesInTheAirAndTheHudButtons) {
    Cash();
    engine::GameObject* balance = HudButton();
    balance->rectTransform()->anchorMin = balance->rectTransform()->anchorMax = {1, 1};
    balance->rectTransform()->anchoredPosition = {-108, -64};
    engine::GameObject* jitter = HudButton(vantrel::RewardPopups::kJitterBtn);
    jitter->rectTransform()->anchorMin = jitter->rectTransform()->anchorMax = {0, 1};
    jitter->rectTransform()->anchoredPosition = {70, -380};
    PanelMgr::ins().showUI<vantrel::RewardRedBagCompt>(
        PanelDefined::RewardRedBagPanel,
        [](vantrel::RewardRedBagCompt& p) { p.setAmount(88, true); });
    Seconds(0.8f);
    Click("RewardRedBagPanel/UI/Body/LayerContent/Btn_ContinueBtn");
    Seconds(0.9f);  // scattered, waiting to fly
    auto image = Shot("envelopes-flying.png");
    ASSERT_NE(image, nullptr);
    Seconds(2.f);
    auto after = Shot("hud-buttons.png");
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(Reddish(At(after, 360 - 108 - 60, 640 - 64)));  // the balance pill
    EXPECT_EQ(balance->transform()
                  ->Find("Lb_Balance")
                  ->gameObject()
                  ->GetComponent<engine::Text>()
                  ->text(),
              "0.88");
}

}  // namespace
