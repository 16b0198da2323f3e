// Tweens that belong to pieces end with them: a level played by moves that make and fire
// specials leaves no tween running for pieces that are gone or views back in the pool.
#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "tests/board/PlayFixture.h"

namespace board_tests {
namespace {

constexpr unsigned kSeed = 4242;
constexpr int kLevel = 2;
constexpr int kMoves = 40;
constexpr int kRestFrames = 1800;
constexpr float kStep = 1.f / 30.f;
constexpr int kSettleFrames = 90;

class TweenLifetime : public PlayFixture {
  protected:
    // Live tweens once the board is at rest and the short motions of its last move are over,
    // with no hint playing.
    int TweensAtRest() {
        EXPECT_TRUE(ComeToRest(kRestFrames, kStep)) << Counters();
        for (int i = 0; i < kSettleFrames; ++i) {
            gc->resetTipTime();
            Step(1, kStep);
        }
        gc->stopTipGridClearn();
        return engine::Tweens::ActiveCount();
    }
};

TEST_F(TweenLifetime, ARestartedLevelRunsNoTweensLeftFromThePiecesOfTheLastOne) {
    StartPackaged(kLevel, kSeed);
    if (HasFatalFailure()) return;
    const int before = TweensAtRest();
    // The level must not end before the moves are played.
    gc->moveStep = kMoves + 1;
    for (const auto& goal : gc->_panelGame->goalItemList) goal->goalNum = goal->tempGolaNum = 9999;

    int specialMoves = 0;
    for (int move = 0; move < kMoves && !gc->isOver(); ++move) {
        ASSERT_TRUE(ComeToRest(kRestFrames, kStep)) << "move " << move << ": " << Counters();
        if (!gc->clearnTipWithPriority(false, true)) {
            Step(60);  // a reshuffle
            continue;
        }
        // The search's best bucket, first in scan order: firing and making specials first.
        for (size_t bucket = 0; bucket < gc->tipPosPriority.size(); ++bucket) {
            if (gc->tipPosPriority[bucket].empty()) continue;
            if (bucket <= 1) ++specialMoves;
            const tipGrid tip = gc->tipPosPriority[bucket].front();
            gc->stopTipGridClearn();
            SwapByTouch(tip.posFrom, tip.posTo);
            break;
        }
    }
    ASSERT_GE(specialMoves, 10) << "the play must make and fire specials";
    // Only the specials still on the board may keep their pulse.
    const int atRest = TweensAtRest();
    int specialsLeft = 0;
    for (const auto& [cell, ref] : gc->mapGridData[GRID_CENTER])
        if (const gridControll* p = ref.get(); p && p->sKILL > SKILL_NORMAL) ++specialsLeft;
    EXPECT_LE(atRest, before + specialsLeft) << BoardText();

    StartPackaged(kLevel, kSeed);
    if (HasFatalFailure()) return;
    EXPECT_EQ(TweensAtRest(), before);
}

}  // namespace
}  // namespace board_tests
