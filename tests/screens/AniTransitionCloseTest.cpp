/*
 * Steps the engine in fixed frames to check how a panel closes. Close shrinks the panel and fades
 * its canvas group over a given time, a child marked IgnoreTransition is enlarged by the inverse
 * factor, and the panel is destroyed the frame after isUpdate falls. The same component can be
 * reached through PanelClose once it is installed, and does nothing but log when the canvas group
 * is absent.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "framework/MyComponent.h"
#include "screens/AniTransitionClose.h"
#include "screens/IgnoreTransition.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {
struct Panel : MyComponent {};

class AniTransitionCloseTest : public testing_support::EngineFixture {
  protected:
    GameObject* MakePanel() {
        auto* panel = GameObject::Create("Panel", nullptr, true);
        panel->AddComponent<CanvasGroup>();
        auto* child = GameObject::Create("Badge", panel->transform(), true);
        child->AddComponent<IgnoreTransition>();
        // Scale 2 rather than 1 shows whether the child's own scale is kept: 2 / 0.85 is expected,
        // not 1 / 0.85.
        child->transform()->set_localScale({2, 2, 1});
        return panel;
    }
};
}  // namespace

TEST_F(AniTransitionCloseTest, ShrinksFadesInUnscaledTimeThenDestroysThePanel) {
    Ref<GameObject> panel = MakePanel();
    Transform* badge = panel->transform()->Find("Badge");
    auto* close = panel->AddComponent<AniTransitionClose>();
    // From scale 1 to 0.7 in 0.2 s: at 0.1 s the scale is 1 - 0.3 / 2 = 0.85 and the opacity 0.5.
    close->Close(1, 0.7f, 0.2f);
    Time::set_timeScale(0);  // closing also runs while the game is paused
    Step(6);                 // 0.1 s
    EXPECT_NEAR(panel->transform()->localScale().x, 0.85f, 1e-3);
    EXPECT_NEAR(panel->GetComponent<CanvasGroup>()->alpha(), 0.5f, 1e-3);
    EXPECT_NEAR(badge->localScale().x, 2 / 0.85f, 1e-3) << "marked children keep their size";
    // Reaches the target after 0.2 s (a frame later when float steps land just short).
    ASSERT_TRUE(StepUntil([&] { return !close->isUpdate; }, 8));
    ASSERT_TRUE(panel);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 0.7f) << "no overshoot";
    EXPECT_NEAR(badge->localScale().x, 2 / 0.7f, 1e-3);
    Step(1);
    EXPECT_FALSE(panel) << "gone one frame after the transition ends";
}

TEST_F(AniTransitionCloseTest, PanelCloseUsesTheInstalledTransition) {
    AniTransitionClose::InstallAsPanelCloser();
    Ref<GameObject> panel = MakePanel();
    panel->AddComponent<Panel>()->PanelClose();
    EXPECT_NE(panel->GetComponent<AniTransitionClose>(), nullptr);
    Step(20);
    EXPECT_FALSE(panel);
}

TEST_F(AniTransitionCloseTest, WithoutACanvasGroupNothingStarts) {
    Ref<GameObject> panel = GameObject::Create("Bare", nullptr, true);
    panel->AddComponent<AniTransitionClose>()->Close(1, 0.7f, 0.2f);
    // 30 frames are 0.5 s, over twice the requested time, so a close that had started would have
    // destroyed the panel by now.
    Step(30);
    EXPECT_TRUE(panel);
    EXPECT_TRUE(Logged("has no canvas group"));
}
