// The panel opening transition: scale and opacity over fixed unscaled steps, marked children
// counter-scaled, reopening, and the closing transition on a scaled panel.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "screens/AniTransition.h"
#include "screens/AniTransitionClose.h"
#include "screens/IgnoreTransition.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class AniTransitionTest : public testing_support::EngineFixture {
  protected:
    // The time scale is global and tests here set it to 0. It is put back in TearDown because that
    // runs even when an ASSERT ends a test early.
    void TearDown() override {
        Time::set_timeScale(1);
        EngineFixture::TearDown();
    }
    // A panel with a canvas group and a marked child of scale 2, built inactive.
    GameObject* MakePanel() {
        auto* panel = GameObject::Create("Panel", nullptr, true);
        panel->SetActive(false);
        panel->AddComponent<CanvasGroup>();
        auto* badge = GameObject::Create("Badge", panel->transform(), true);
        badge->AddComponent<IgnoreTransition>();
        badge->transform()->set_localScale({2, 2, 1});
        // Added while the panel is inactive, so the opening waits for SetActive(true) and a test
        // can change the time scale first. On an active object the component acts at once, as the
        // bare panel further down shows.
        panel->AddComponent<AniTransition>();
        return panel;
    }
    float Alpha(GameObject* panel) const { return panel->GetComponent<CanvasGroup>()->alpha(); }
};

TEST_F(AniTransitionTest, OpensWithAnOvershootOnUnscaledTime) {
    GameObject* panel = MakePanel();
    Transform* badge = panel->transform()->Find("Badge");
    auto* open = panel->GetComponent<AniTransition>();
    Time::set_timeScale(0);  // a paused game still opens its panels
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 0.7f);
    EXPECT_FLOAT_EQ(Alpha(panel), 0.f);
    // The child is counter-scaled in the activation itself, before any step: 2 / 0.7 is about
    // 2.857. Otherwise it would show one frame at the wrong size.
    EXPECT_NEAR(badge->localScale().x, 2 / 0.7f, 1e-4f);

    // Rising at 1.5 a second, then back at a quarter of that; opacity 5 a second.
    struct Row {
        int frames;  // since the opening
        float scale;
        float alpha;
    };
    // At 60 frames a second: frame 6 gives 0.7 + 1.5 * 0.1 = 0.85, frame 14 reaches 1.05, and the
    // return at 0.375 a second gives 1.05 - 0.0375 = 1.0125 at frame 20 and 1 at frame 22. The
    // last row checks that nothing moves afterwards. A leg that starts a frame late on the way
    // down is off by 0.00625, within the tolerance.
    const Row rows[] = {{6, 0.85f, 0.5f},   {12, 1.f, 1.f}, {14, 1.05f, 1.f},
                        {20, 1.0125f, 1.f}, {22, 1.f, 1.f}, {40, 1.f, 1.f}};
    int stepped = 0;
    float peak = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frames);
        for (; stepped < row.frames; ++stepped) {
            Step(1);
            // Sampled on every frame, since a scale above 1.05 between two rows would otherwise go
            // unseen.
            peak = std::max(peak, panel->transform()->localScale().x);
        }
        EXPECT_NEAR(panel->transform()->localScale().x, row.scale, 0.02f);
        EXPECT_NEAR(Alpha(panel), row.alpha, 1e-3f);
        EXPECT_NEAR(badge->localScale().x * panel->transform()->localScale().x, 2.f, 1e-3f)
            << "the marked child keeps its size on screen";
    }
    EXPECT_FLOAT_EQ(peak, 1.05f) << "the overshoot is capped at 1.05";
    EXPECT_FALSE(open->isUpdate);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(badge->localScale().x, 2.f);
}

TEST_F(AniTransitionTest, ReopeningRestartsAndRecordsTheChildrensOwnScales) {
    GameObject* panel = MakePanel();
    Transform* badge = panel->transform()->Find("Badge");
    auto* open = panel->GetComponent<AniTransition>();
    panel->SetActive(true);
    // After 5 frames the panel is at 0.7 + 1.5 * 5 / 60 = 0.825 and the badge at 2 / 0.825, about
    // 2.42. Recording that as its own scale would make the badge grow with each interrupted
    // opening, so the record must still say 2.
    Step(5);  // cut short while the badge is counter-scaled
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 0.7f);
    EXPECT_FLOAT_EQ(Alpha(panel), 0.f);
    ASSERT_EQ(open->m_baseScales.size(), 1u) << "one record per marked child, not one per opening";
    EXPECT_FLOAT_EQ(open->m_baseScales[0].x, 2.f);

    // A child marked after the first opening joins the record at the next one.
    auto* star = GameObject::Create("Star", panel->transform(), true);
    star->AddComponent<IgnoreTransition>();
    star->transform()->set_localScale({0.5f, 0.5f, 1});
    // The running opening ends first, so both children are at their own scales when the next one
    // starts.
    ASSERT_TRUE(StepUntil([&] { return !open->isUpdate; }, 60));
    panel->SetActive(false);
    panel->SetActive(true);
    ASSERT_EQ(open->m_baseScales.size(), 2u);
    EXPECT_NEAR(star->transform()->localScale().x, 0.5f / 0.7f, 1e-4f);
    ASSERT_TRUE(StepUntil([&] { return !open->isUpdate; }, 60));
    EXPECT_FLOAT_EQ(badge->localScale().x, 2.f);
    EXPECT_FLOAT_EQ(star->transform()->localScale().x, 0.5f);
}

TEST_F(AniTransitionTest, AShrinkingOpeningAndNoCanvasGroup) {
    GameObject* panel = MakePanel();
    auto* open = panel->GetComponent<AniTransition>();
    panel->SetActive(true);
    open->Open(1.5f, 1.f, 0.5f);  // falling: the overshoot is below the target
    // inShowMid turns true when the first leg ends. Coming down from 1.5, the scale then stands at
    // exactly 1.05, and the second leg takes it to 1.
    ASSERT_TRUE(StepUntil([&] { return open->inShowMid; }, 60));
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1.05f);
    ASSERT_TRUE(StepUntil([&] { return !open->isUpdate; }, 60));
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1.f);

    GameObject* bare = GameObject::Create("Bare", nullptr, true);
    // This object is already active, so the message is expected right after the component is
    // added, without a step.
    bare->AddComponent<AniTransition>();
    EXPECT_TRUE(Logged("has no canvas group"));
    Step(10);
    EXPECT_EQ(bare->transform()->localScale().x, 1.f) << "shown as it is";
}

TEST_F(AniTransitionTest, ClosingAScaledPanelShrinksFromItsOwnScale) {
    Ref<GameObject> panel = GameObject::Create("Panel", nullptr, true);
    panel->AddComponent<CanvasGroup>();
    panel->transform()->set_localScale({1.5f, 1.5f, 1});
    Time::set_timeScale(0);
    auto* close = panel->AddComponent<AniTransitionClose>();
    close->Close(1, 0.7f, 0.2f);
    Step(6);
    // The close values are factors on the panel's own scale: 1.5 * 0.85 = 1.275 halfway, and 1.5 *
    // 0.7 = 1.05 at the end.
    EXPECT_NEAR(panel->transform()->localScale().x, 1.5f * 0.85f, 1e-3f);
    ASSERT_TRUE(StepUntil([&] { return !close->isUpdate; }, 10));
    ASSERT_TRUE(panel);
    EXPECT_NEAR(panel->transform()->localScale().x, 1.05f, 1e-4f);
    EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha(), 0.f);
    Step(1);
    EXPECT_FALSE(panel) << "destroyed the frame after";
}

}  // namespace
