// The panels drawn headless with the bundles' art: the dark mask over the surface, the framed
// body and the confirm button in each bundle's colours, the texts inside the surface.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "sdk/panels/PromptCompt.h"
#include "tests/sdk/panels/PanelFixture.h"
#include "tests/support/DrawnFixture.h"

namespace {

using vantrel::PromptCompt;

class PanelDrawTest : public testing_support::Drawn<panels_test::PackagedPanelFixture> {
  protected:
    static bool Light(engine::Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.75f; }
    static bool Dark(engine::Color c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.3f; }
};

TEST_F(PanelDrawTest, ThePromptDrawsItsFrameAndButtonInEachBundlesColours) {
    struct Case {
        const char* file;
        nlohmann::ordered_json config;
        bool warmButton;  // the normal bundle's confirm button is orange, the review one green
    };
    const std::vector<Case> cases = {
        {"prompt_wz.png", {{"IsOpenRedBag", 1}}, true},
        {"prompt_jf.png", {{"IsOpenRedBag", 0}, {"isScoreModel", 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        UseConfig(c.config);
        Reload();
        mgr().ShowPromptDialog("网络不给力，请稍后再试", nullptr, true);
        StepSeconds(1.f);
        engine::TexturePtr frame = Capture(c.file);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(Dark(At(frame, -340, 600)));   // the mask's corner
        EXPECT_TRUE(Light(At(frame, -250, 200)));  // the body, left of the text
        const engine::Color button = At(frame, -90, -190);
        if (c.warmButton) {
            EXPECT_GT(button.r, button.b + 0.3f);
        } else {
            EXPECT_GT(button.g, button.r + 0.2f);
        }
        mgr().getExistUI("PromptPanel")->hide(false);
        StepSeconds(0.5f);
    }
}

TEST_F(PanelDrawTest, TheConsentPanelDrawsOverTheGame) {
    mgr().showUI("YSPanel");
    StepSeconds(1.f);
    engine::TexturePtr frame = Capture("consent_wz.png");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Dark(At(frame, 0, 600)));
    EXPECT_TRUE(Light(At(frame, -280, 0)));
    // Its root is the SDK root's canvas, sorted over the game's.
    EXPECT_EQ(root_->GetComponent<engine::Canvas>()->sortingOrder,
              vantrel::PanelMgr::kRootSortingOrder);
}

}  // namespace
