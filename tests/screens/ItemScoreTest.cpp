// The board's score pop-up: its timeline (visible at 0.3 s, gone at 1.1 s), the pooled
// pop-up shown again before its fade-out, and the points it shows when the board scores.
#include <gtest/gtest.h>

#include <string>
#include "board/EffectManager.h"

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "screens/ItemScoreScreen.h"
#include "tests/screens/ScreensFixture.h"

namespace screens_tests {
namespace {

class ScorePopUp : public ScreensFixture {
  protected:
    // Takes the path the board takes: the effect comes from EffectManager, then init sets the
    // points and starts the showing. Null means that the effect or its component could not be had,
    // so callers assert before use.
    ItemScoreScreen* Show(int points, engine::Vector3 at = {0, 0, 0}) {
        engine::GameObject* go = EffectManager::PlayEffectByPosition("ItemScore", at);
        if (!go) return nullptr;
        auto* pop = go->GetComponentInChildren<ItemScoreScreen>(true);
        if (pop) pop->init(points);
        return pop;
    }
    static float Alpha(ItemScoreScreen* pop) { return pop->scoreText->color().a; }
    static float Scale(ItemScoreScreen* pop) { return pop->scoreText->transform()->localScale().x; }
};

TEST_F(ScorePopUp, FortyPointsShowAndLeaveOnTime) {
    ItemScoreScreen* pop = Show(40);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->scoreText->text(), "40");
    // No frame has run yet, so the label must start invisible and at zero size, or it would flash
    // before its fade-in.
    EXPECT_FLOAT_EQ(Alpha(pop), 0.f);
    EXPECT_FLOAT_EQ(Scale(pop), 0.f);
    auto* canvas = pop->GetComponentInChildren<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::RenderMode::WorldSpace);
    EXPECT_TRUE(canvas->drawsInWorld());
    // Over every piece and cover view: the top layer's last cell draws at 1761.
    EXPECT_GT(canvas->sortingOrder, 1761);

    StepSeconds(0.3f);
    EXPECT_NEAR(Alpha(pop), 1.f, 1e-3f);
    EXPECT_NEAR(Scale(pop), ItemScoreScreen::kShownScale, 1e-3f);
    const engine::Color c = pop->scoreText->color();
    // The channels add up to 3 only when red, green and blue are all at 1.
    EXPECT_FLOAT_EQ(c.r + c.g + c.b, 3.f) << "white";
    // The waits add up: 0.3 + 0.45 = 0.75 s, then 0.35 more makes 1.1 s.
    StepSeconds(0.45f);
    EXPECT_NEAR(Alpha(pop), 1.f, 1e-3f) << "still shown at 0.75 s";
    StepSeconds(0.35f);
    EXPECT_NEAR(Alpha(pop), 0.f, 1e-3f) << "gone at 1.1 s";
}

TEST_F(ScorePopUp, AShowingAgainOwnsTheLabelUntilItsOwnFadeOut) {
    ItemScoreScreen* pop = Show(40);
    ASSERT_NE(pop, nullptr);
    StepSeconds(0.5f);
    // The same object is shown again at 0.5 s. The first fade-out would end at 1.1 s, only 0.6 s
    // into the second showing, so init has to stop it.
    pop->init(60);
    EXPECT_EQ(pop->scoreText->text(), "60");
    StepSeconds(0.6f);  // 1.1 s after the first showing
    EXPECT_NEAR(Alpha(pop), 1.f, 1e-3f) << "the first showing's fade-out reached the second";
    StepSeconds(0.6f);  // 1.2 s after the second
    EXPECT_NEAR(Alpha(pop), 0.f, 1e-3f);
}

TEST_F(ScorePopUp, TheBoardShowsItsGainsWhereTheyWereMade) {
    const engine::Vector3 at{0.5f, -1.f, 0};
    const int points = gc->AddScoreByType(SCORE_TYPE::Normal, at);
    ASSERT_GT(points, 0);
    ItemScoreScreen* shown = nullptr;
    // The pop-up is found by its points, as AddScoreByType returns only the number. Without a
    // match the pointer stays null and the assertion below stops the test.
    for (ItemScoreScreen* pop : engine::FindObjectsOfType<ItemScoreScreen>())
        if (pop->points == points) shown = pop;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->scoreText->text(), std::to_string(points));
    // No frame has run since the score was added, so the pop-up must be placed at once. Only x and
    // y are compared.
    const engine::Vector3 p = shown->transform()->position();
    EXPECT_NEAR(p.x, at.x, 1e-4f);
    EXPECT_NEAR(p.y, at.y, 1e-4f);
}

}  // namespace
}  // namespace screens_tests
