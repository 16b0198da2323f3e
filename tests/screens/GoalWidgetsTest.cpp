// The HUD's goal widgets: keys with variants, reservations and landings across widgets of the
// same element, completion with its tick, the in-flight count held while an icon flies, and
// the flight itself from a board cell into its widget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/ConfigCurve.h"
#include "board/MoveImage.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/DispathMethod.h"
#include "screens/goalItemScreen.h"
#include "tests/screens/ScreensFixture.h"

namespace screens_tests {
namespace {

class GoalWidgets : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The base set-up must run first because it provides the HUD. Clearing the widgets
        // afterwards makes index 0 the first goal that a test adds.
        hud->clearnGoalParent();
    }
    // An index past the list throws from at, and a widget of another type comes back as null, so a
    // test that is unsure should check the result.
    goalItemScreen* Goal(size_t i) {
        return dynamic_cast<goalItemScreen*>(hud->goalItemList.at(i).get());
    }
    // Reports a landing without any flight, which lets the counts be tested apart from the
    // animation.
    static void Land(int id) { DispathMethod::dispathEvent("refreshGameGoalNum", id); }
};

TEST_F(GoalWidgets, KeysNameTheElementBeforeTheDotAndEmptyKeysMakeNoWidget) {
    hud->initGoalItem("", 5, 0);
    // Zero counts as no goal, just as the empty key does.
    hud->initGoalItem("0", 5, 0);
    EXPECT_TRUE(hud->goalItemList.empty());
    EXPECT_TRUE(hud->checkAllGoalComplete()) << "no goals: nothing left to do";

    hud->initGoalItem("3.2", 7, 0);
    ASSERT_EQ(hud->goalItemList.size(), 1u);
    goalItemScreen* goal = Goal(0);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->goalId, 3);
    EXPECT_EQ(goal->objName, "candy_blue");
    EXPECT_EQ(goal->goalNum, 7);
    // Two counters start equal: tempGolaNum falls when a piece is reserved, goalNum when its icon
    // lands.
    EXPECT_EQ(goal->tempGolaNum, 7);
    EXPECT_EQ(goal->numText->text(), "7");
    EXPECT_FALSE(hud->checkAllGoalComplete());

    hud->initGoalItem("999", 2, 1);
    EXPECT_TRUE(Logged("key 999 is null"));
}

TEST_F(GoalWidgets, DuplicateIdsReserveAndLandOnTheFirstOpenWidgetFirst) {
    // Both keys name element 1, so the two widgets share its pieces in the order in which they
    // were added.
    hud->initGoalItem("1", 2, 0);
    hud->initGoalItem("1.1", 2, 1);
    goalItemScreen* first = Goal(0);
    goalItemScreen* second = Goal(1);

    // Two reservations take the first widget from 2 to 0, so the third that counts, further down,
    // falls to the second widget and leaves it at 1.
    EXPECT_TRUE(hud->checkCollect(1, true));
    EXPECT_TRUE(hud->checkCollect(1, true));
    EXPECT_EQ(first->tempGolaNum, 0);
    EXPECT_EQ(second->tempGolaNum, 2) << "the first widget is reserved in full first";
    EXPECT_TRUE(hud->checkCollect(1, false));
    EXPECT_EQ(second->tempGolaNum, 2) << "asking without numUpdate reserves nothing";
    EXPECT_TRUE(hud->checkCollect(1, true));
    EXPECT_EQ(second->tempGolaNum, 1);
    EXPECT_FALSE(hud->checkCollect(2, true)) << "no goal of that element";

    // Landings fill the widgets in the same order: the first goes 2, 1, 0 and shows its tick, and
    // only then does the second begin.
    Land(1);
    EXPECT_EQ(first->goalNum, 1);
    EXPECT_EQ(second->goalNum, 2);
    Land(1);
    EXPECT_TRUE(first->isComplete);
    EXPECT_TRUE(first->imageGou->activeSelf()) << "the tick shows";
    EXPECT_FALSE(first->numText->gameObject()->activeSelf());
    Land(1);
    Land(1);
    EXPECT_EQ(second->goalNum, 0);
    // Four icons have landed although only three were reserved, so completion follows the landed
    // count and not the reservations.
    EXPECT_TRUE(hud->checkAllGoalComplete());
    // A surplus landing must not push a finished count below zero.
    Land(1);  // nothing open any more
    EXPECT_EQ(first->goalNum, 0);
    EXPECT_EQ(second->goalNum, 0);
}

TEST_F(GoalWidgets, IconsInFlightAreNotReservableAgain) {
    hud->initGoalItem("2", 2, 0);
    EXPECT_TRUE(hud->checkCollect(2, true));
    EXPECT_TRUE(hud->checkCollect(2, true));
    EXPECT_FALSE(hud->checkCollect(2, true)) << "count 2 shown, both icons on their way";
    // Reservations leave the shown count alone; it still waits for the two icons.
    EXPECT_EQ(Goal(0)->goalNum, 2);
}

TEST_F(GoalWidgets, AFlyingIconHoldsTheBoardBusyUntilItLands) {
    hud->initGoalItem("4", 3, 0);
    // The piece is reserved before its event is sent, as the flight itself is only the second half
    // of a collection.
    ASSERT_TRUE(hud->checkCollect(4, true));
    const engine::Vector3 from = gc->getWordPositionByPoint(4, 4, 0);
    DispathMethod::dispathEvent("goalItemEventGoal4", from);
    // The flight is counted within the event call, before any frame runs, so the board has no
    // moment in which it looks idle.
    EXPECT_EQ(GameControll::GameCollectTarge(), 1);
    EXPECT_EQ(Goal(0)->goalNum, 3) << "the count drops when the icon lands, not before";
    // The limit of 900 frames turns an icon that never lands into a failed test instead of an
    // endless loop.
    ASSERT_TRUE(StepUntil([] { return GameControll::GameCollectTarge() == 0; }, 900));
    EXPECT_EQ(Goal(0)->goalNum, 2);
    EXPECT_EQ(Goal(0)->numText->text(), "2");
}

TEST_F(GoalWidgets, ANewLevelsWidgetsAloneHearTheirGoalsPieces) {
    hud->initGoalItem("5", 4, 0);
    engine::Ref<goalItem> old = hud->goalItemList[0];
    hud->clearnGoalParent();
    hud->initGoalItem("5", 4, 0);
    // No frame has run since the clearing, so the old widget may still exist. If it still listened
    // for this event, a second icon would set off and the count would be 2.
    DispathMethod::dispathEvent("goalItemEventGoal5", engine::Vector3{0, 0, 0});
    EXPECT_EQ(GameControll::GameCollectTarge(), 1) << "one flight, from the new widget only";
    Step(2);
    EXPECT_FALSE(old) << "the old widget is destroyed";
}

// Distance of `p` from the line through `a` and `b`, in x and y.
float OffLine(engine::Vector3 p, engine::Vector3 a, engine::Vector3 b) {
    // The cross product of the line and the offset to the point, divided by the line's length,
    // gives the distance. For a line from (0, 0) to (4, 0) and the point (2, 3) that is 12 / 4 =
    // 3. Two equal ends have no direction and give 0.
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::hypot(dx, dy);
    return len > 0 ? std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len : 0.f;
}

TEST_F(GoalWidgets, ACollectedIconFliesOnACurveIntoItsWidgetAndPopsIt) {
    hud->initGoalItem("4", 3, 0);
    goalItemScreen* goal = Goal(0);
    ASSERT_TRUE(hud->checkCollect(4, true));
    // The widget's position is read before any frame has run, so the layout must be brought up to
    // date here or the target would be stale.
    engine::Canvas::ForceUpdateCanvases();
    const engine::Vector3 from = gc->getWordPositionByPoint(4, 7, 0);
    const engine::Vector3 widget = goal->transform()->position();
    DispathMethod::dispathEvent("goalItemEventGoal4", from);
    auto* flier = engine::FindObjectOfType<MoveImage>();
    ASSERT_NE(flier, nullptr);
    EXPECT_EQ(flier->m_Image->sprite, engine::Sprites::Find("board/" + goal->objName))
        << "the flier carries the goal's icon";
    EXPECT_FLOAT_EQ(flier->m_MoveSystem->MoveSpeed, ConfigCurve::i()->collectSpeed);

    // The path starts with the flier's position before its first step.
    std::vector<engine::Vector3> path{flier->transform()->position()};
    int frames = 0;
    while (GameControll::GameCollectTarge() > 0 && frames < 300) {
        Step(1);
        ++frames;
        // The flier is read only while the flight is still counted, because it need not outlive
        // its landing.
        if (GameControll::GameCollectTarge() > 0) path.push_back(flier->transform()->position());
    }
    ASSERT_EQ(GameControll::GameCollectTarge(), 0) << "the icon landed";
    const float seconds = frames * kFrame;
    float lowest = path.front().y, farOff = 0;
    for (const engine::Vector3& p : path) {
        lowest = std::min(lowest, p.y);
        farOff = std::max(farOff, OffLine(p, from, widget));
    }
    // Both gaps are measured in the widget's own space. Only their ratio is tested, so the canvas
    // scale does not matter.
    const float startGap = goal->transform()->InverseTransformPoint(path.front()).magnitude();
    const float lastGap = goal->transform()->InverseTransformPoint(path.back()).magnitude();
    EXPECT_GE(seconds, 0.3f) << "a flight the player can follow";
    EXPECT_LE(seconds, ConfigCurve::kCollectSeconds) << "within its curves' time";
    EXPECT_LT(lowest, from.y - 0.2f) << "it first drifts down from the piece";
    // Every point of a straight flight would lie on the line and give about 0.
    EXPECT_GT(farOff, 0.5f) << "then swings round: no straight line";
    EXPECT_LT(lastGap, startGap * 0.3f) << "its last frame in the air is close to the widget";
    EXPECT_EQ(goal->goalNum, 2) << "the icon landed on its widget";

    // The landing pops the widget's icon through its collect clip.
    auto* player = goal->GetComponent<engine::Animation>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsPlaying("collectionFX_ani"));
    engine::Transform* icon = goal->transform()->Find("IconBox");
    ASSERT_NE(icon, nullptr);
    // The clip is sampled twice: near its swell after 6 frames, and after 30 more, when the icon
    // must be back at its normal size.
    Step(6);
    EXPECT_GT(icon->localScale().x, 1.1f);
    Step(30);
    EXPECT_NEAR(icon->localScale().x, 1.f, 1e-3f) << "and settles back";
}

}  // namespace
}  // namespace screens_tests
