// The HUD's goal widgets: keys with variants, reservations and landings across widgets of the
// same element, completion with its tick, and the in-flight count held while an icon flies.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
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
        hud->clearnGoalParent();
    }
    goalItemScreen* Goal(size_t i) {
        return dynamic_cast<goalItemScreen*>(hud->goalItemList.at(i).get());
    }
    static void Land(int id) { DispathMethod::dispathEvent("refreshGameGoalNum", id); }
};

TEST_F(GoalWidgets, KeysNameTheElementBeforeTheDotAndEmptyKeysMakeNoWidget) {
    hud->initGoalItem("", 5, 0);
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
    EXPECT_EQ(goal->tempGolaNum, 7);
    EXPECT_EQ(goal->numText->text(), "7");
    EXPECT_FALSE(hud->checkAllGoalComplete());

    hud->initGoalItem("999", 2, 1);
    EXPECT_TRUE(Logged("key 999 is null"));
}

TEST_F(GoalWidgets, DuplicateIdsReserveAndLandOnTheFirstOpenWidgetFirst) {
    hud->initGoalItem("1", 2, 0);
    hud->initGoalItem("1.1", 2, 1);
    goalItemScreen* first = Goal(0);
    goalItemScreen* second = Goal(1);

    EXPECT_TRUE(hud->checkCollect(1, true));
    EXPECT_TRUE(hud->checkCollect(1, true));
    EXPECT_EQ(first->tempGolaNum, 0);
    EXPECT_EQ(second->tempGolaNum, 2) << "the first widget is reserved in full first";
    EXPECT_TRUE(hud->checkCollect(1, false));
    EXPECT_EQ(second->tempGolaNum, 2) << "asking without numUpdate reserves nothing";
    EXPECT_TRUE(hud->checkCollect(1, true));
    EXPECT_EQ(second->tempGolaNum, 1);
    EXPECT_FALSE(hud->checkCollect(2, true)) << "no goal of that element";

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
    EXPECT_TRUE(hud->checkAllGoalComplete());
    Land(1);  // nothing open any more
    EXPECT_EQ(first->goalNum, 0);
    EXPECT_EQ(second->goalNum, 0);
}

TEST_F(GoalWidgets, IconsInFlightAreNotReservableAgain) {
    hud->initGoalItem("2", 2, 0);
    EXPECT_TRUE(hud->checkCollect(2, true));
    EXPECT_TRUE(hud->checkCollect(2, true));
    EXPECT_FALSE(hud->checkCollect(2, true)) << "count 2 shown, both icons on their way";
    EXPECT_EQ(Goal(0)->goalNum, 2);
}

TEST_F(GoalWidgets, AFlyingIconHoldsTheBoardBusyUntilItLands) {
    hud->initGoalItem("4", 3, 0);
    ASSERT_TRUE(hud->checkCollect(4, true));
    const engine::Vector3 from = gc->getWordPositionByPoint(4, 4, 0);
    DispathMethod::dispathEvent("goalItemEventGoal4", from);
    EXPECT_EQ(GameControll::GameCollectTarge(), 1);
    EXPECT_EQ(Goal(0)->goalNum, 3) << "the count drops when the icon lands, not before";
    ASSERT_TRUE(StepUntil([] { return GameControll::GameCollectTarge() == 0; }, 900));
    EXPECT_EQ(Goal(0)->goalNum, 2);
    EXPECT_EQ(Goal(0)->numText->text(), "2");
}

TEST_F(GoalWidgets, ANewLevelsWidgetsAloneHearTheirGoalsPieces) {
    hud->initGoalItem("5", 4, 0);
    engine::Ref<goalItem> old = hud->goalItemList[0];
    hud->clearnGoalParent();
    hud->initGoalItem("5", 4, 0);
    DispathMethod::dispathEvent("goalItemEventGoal5", engine::Vector3{0, 0, 0});
    EXPECT_EQ(GameControll::GameCollectTarge(), 1) << "one flight, from the new widget only";
    Step(2);
    EXPECT_FALSE(old) << "the old widget is destroyed";
}

}  // namespace
}  // namespace screens_tests
