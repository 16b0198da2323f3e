// The developer panel and the shop drawn headless: the developer board's dark frame with its
// password dialog and then its buttons, the shop's rows in each bundle's colours.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "engine/ui/InputField.h"
#include "sdk/panels/GMPanel.h"
#include "tests/sdk/panels/PanelFixture.h"
#include "tests/support/DrawnFixture.h"

namespace {

class GMShopDrawTest : public testing_support::Drawn<panels_test::PackagedPanelFixture> {
  protected:
    static bool Light(engine::Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.7f; }
    static bool Dark(engine::Color c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.35f; }
    static bool Blue(engine::Color c) { return c.b > c.r + 0.25f; }
};

TEST_F(GMShopDrawTest, TheDeveloperPanelDrawsItsDialogThenItsBoard) {
    if (!vantrel::GMPanel::kInBuild) GTEST_SKIP() << "release build: no developer panel";
    vantrel::GMPanel::Open();
    StepSeconds(1.5f);
    engine::TexturePtr locked = Capture("gm_password.png");
    ASSERT_TRUE(locked);
    EXPECT_TRUE(Dark(At(locked, -300, 300)));  // the board's dark frame, no buttons yet
    EXPECT_TRUE(Blue(At(locked, 0, -186)));    // the dialog's confirm button

    engine::Transform* input =
        root_->transform()->Find("GMPanel/UI/Body/PasswordDialog/InputField");
    ASSERT_TRUE(input);
    input->gameObject()->GetComponent<engine::InputField>()->set_text(
        vantrel::VaAppConfig::Ins().GMPassword);
    Click("GMPanel", "UI/Body/PasswordDialog/btn_confirm");
    StepSeconds(0.3f);
    engine::TexturePtr board = Capture("gm_board.png");
    ASSERT_TRUE(board);
    EXPECT_TRUE(Blue(At(board, -222, 150)));  // a button of the board's first rows
}

TEST_F(GMShopDrawTest, TheShopDrawsItsRowsInEachBundlesColours) {
    struct Case {
        const char* file;
        nlohmann::ordered_json config;
    };
    const std::string pag = "10,1,11,2,300;12,2,13,1,600";
    const std::string items = "10,1,100;11,2,180;12,1,120;13,1,150;100,1,500";
    const std::vector<Case> cases = {
        {"shop_wz.png", {{"IsOpenRedBag", 1}, {"shopPag", pag}, {"shopcfg", items}}},
        {"shop_jf.png",
         {{"IsOpenRedBag", 0}, {"isScoreModel", 1}, {"shopPag", pag}, {"shopcfg", items}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        mgr()._reset();
        engine::Object::DestroyImmediate(root_);
        root_ = engine::GameObject::Create("VantrelSDK", nullptr, true);
        UseConfig(c.config);
        Reload();
        vantrel::VantrelSDK::OpenShop();
        StepSeconds(1.f);
        engine::TexturePtr frame = Capture(c.file);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(Dark(At(frame, -350, 630)));   // the mask's corner
        EXPECT_TRUE(Light(At(frame, -200, 300)));  // inside the first package row
    }
}

}  // namespace
