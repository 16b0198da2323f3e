// The level-start goal board on a stepped clock: its icons, close ignored while it comes in,
// the exit at 2.8 s with the buttons switched on only then, and the free-moves video that
// revives only the level that asked while it is still played.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "screens/NeedPlaneScreen.h"
#include "screens/goalItemScreen.h"
#include "tests/screens/ScreensFixture.h"

namespace screens_tests {
namespace {

class GoalBoard : public ScreensFixture {
  protected:
    // Searches the scene on every call and gives null when no board is up. Tests that check a
    // board's end hold a Ref instead, which turns false when the board is destroyed.
    NeedPlaneScreen* Board() const { return engine::FindObjectOfType<NeedPlaneScreen>(); }
    // Both the HUD's flag and the button itself must be on, so a false result means that at least
    // one of them is off.
    bool ButtonsOn() const { return hud->pauseButtonEnabled && hud->pauseBtn->interactable(); }
    // Starts level 1 with the hammer unlocked and stocked, so the bar's gate can be seen.
    void StartLevel(int level = 1) {
        // The unlock and the stock are saved before checkLock, which would otherwise have nothing
        // to switch on, and all of it comes before the level start.
        LocalData::SetBool(skillButton::LockKey(1), true);
        LocalData::SetInt(skillButton::CountKey(1), 1);
        Booster(1)->checkLock();
        gc->StartLevel(level);
    }
};

TEST_F(GoalBoard, ShowsTheHudsGoalsAndSwitchesTheButtonsOffWhileItIsUp) {
    StartLevel();
    NeedPlaneScreen* board = Board();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->m_goalItemList.size(), hud->goalItemList.size());
    ASSERT_FALSE(board->m_goalItemList.empty());
    auto* icon = board->m_goalItemList[0]->GetComponent<goalItemScreen>();
    EXPECT_EQ(icon->goalId, hud->goalItemList[0]->goalId);
    EXPECT_EQ(icon->goalNum, hud->goalItemList[0]->goalNum);
    EXPECT_FALSE(ButtonsOn());
    EXPECT_FALSE(Booster(1)->skillBtn->interactable())
        << "the lock check at level start keeps the bar off";
    // No frame has run yet, so the icon is still at the zero scale from which it pops.
    EXPECT_EQ(board->m_goalItemList[0]->transform()->localScale().x, 0.f);
    // One second is past the pop but well before the 2.8 s exit. The settled scale depends on how
    // many icons share the board, so it is computed from the list.
    StepSeconds(1);
    EXPECT_NEAR(board->m_goalItemList[0]->transform()->localScale().x,
                NeedPlaneScreen::PopScale(static_cast<int>(board->m_goalItemList.size())), 1e-3)
        << "icons have popped and settled";
}

TEST_F(GoalBoard, LeftAloneItLeavesAt2_8SecondsAndThenHandsOver) {
    StartLevel();
    engine::Ref<NeedPlaneScreen> board = Board();
    Step(1);
    // The resting height is read after one frame. The board does not move vertically before its
    // exit, which makes any rise the sign that it is leaving.
    const float y0 = board->moveTran->localPosition().y;
    StepSeconds(2.7f);
    EXPECT_FLOAT_EQ(board->moveTran->localPosition().y, y0) << "still shown";
    EXPECT_FALSE(ButtonsOn());
    // The clock passes from about 2.7 s to 2.9 s, on either side of the exit at 2.8 s.
    StepSeconds(0.2f);
    EXPECT_GT(board->moveTran->localPosition().y, y0) << "the hop has begun";
    EXPECT_TRUE(board->isMoveing);
    StepSeconds(0.7f);  // 3.6 s
    EXPECT_TRUE(board) << "the exit takes 0.85 s";
    // The exit ends at 2.8 + 0.85 = 3.65 s, between the last check at 3.6 s and this one at 3.7 s.
    StepSeconds(0.1f);
    EXPECT_FALSE(board);
    EXPECT_TRUE(ButtonsOn());
    EXPECT_TRUE(Booster(1)->skillBtn->interactable());
    EXPECT_EQ(gc->m_state, STATE_GAME);
}

TEST_F(GoalBoard, CloseIsIgnoredWhileComingInAndLeavesAtOnceAfterwards) {
    StartLevel();
    engine::Ref<NeedPlaneScreen> board = Board();
    StepSeconds(0.3f);
    board->OnClose();
    StepSeconds(0.1f);
    EXPECT_TRUE(board->isMoveing) << "still coming in";
    StepSeconds(0.6f);  // 1 s
    // A close accepted at 0.3 s would keep the board moving until 1.15 s, so a board at rest here
    // proves that the early press was dropped and not queued.
    EXPECT_FALSE(board->isMoveing);
    board->OnClose();
    // The checks at 0.8 s and 0.9 s after the press bracket the 0.85 s exit. The buttons must stay
    // off until the board is really gone.
    StepSeconds(0.8f);
    EXPECT_TRUE(board);
    EXPECT_FALSE(ButtonsOn());
    StepSeconds(0.1f);
    EXPECT_FALSE(board) << "gone 0.85 s after the close";
    EXPECT_TRUE(ButtonsOn());
}

TEST_F(GoalBoard, FreeMovesVideoGrantsThreeMovesOnceAndMovesTheExitForward) {
    CashMode();
    StartLevel();
    engine::Ref<NeedPlaneScreen> board = Board();
    const int moves = gc->moveStep;
    StepSeconds(1);
    board->OnBtnFree();
    board->OnBtnFree();
    ASSERT_EQ(videoScenes, (std::vector<int>{10021})) << "one request for two presses";
    // At 0.25 s the board is still inside its 0.3 s wait; the next second carries it past the end
    // of the exit at 1.15 s.
    StepSeconds(0.25f);
    EXPECT_TRUE(board);
    StepSeconds(1.f);
    EXPECT_FALSE(board) << "left 0.3 s + 0.85 s after the press, whatever the video does";
    // The answer comes after the board has been destroyed, so the grant must not depend on the
    // board being alive.
    AnswerVideo(true);
    EXPECT_EQ(gc->moveStep, moves + NeedPlaneScreen::kFreeMoves);
    // The moves are added at once, but the number on the HUD needs time to reach them.
    StepSeconds(2);
    EXPECT_EQ(hud->shownMoves, moves + NeedPlaneScreen::kFreeMoves) << "the counter counts up";
}

TEST_F(GoalBoard, AFailedOrLateVideoGivesNothing) {
    CashMode();
    StartLevel();
    const int moves = gc->moveStep;
    StepSeconds(1);
    Board()->OnBtnFree();
    AnswerVideo(false);
    EXPECT_EQ(gc->moveStep, moves);
    // Long enough for the 0.3 s wait and the 0.85 s exit, so a failed video does not keep the
    // board up.
    StepSeconds(1.5f);
    ASSERT_EQ(Board(), nullptr);

    gc->replayGame();  // the level starts again with a new goal board
    StepSeconds(1);
    Board()->OnBtnFree();
    gc->isOver(true);  // the level ended meanwhile
    // The board is gone by now, and only the pending request is left to be answered.
    StepSeconds(3);
    AnswerVideo(true);
    EXPECT_EQ(gc->moveStep, moves);
    EXPECT_TRUE(gc->isOver()) << "an ended level is not revived";

    gc->StartLevel(1);
    StepSeconds(1);
    Board()->OnBtnFree();
    gc->StartLevel(2);  // another level began before the answer
    // Read after the new level has begun, since its moves need not equal those of the first level.
    const int secondLevelMoves = gc->moveStep;
    AnswerVideo(true);
    EXPECT_EQ(gc->moveStep, secondLevelMoves) << "the grant belonged to the level before";
}

}  // namespace
}  // namespace screens_tests
