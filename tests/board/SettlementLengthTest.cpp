// How long a won level's settlement lasts in game time: every packaged level won at once with
// all of its moves left, and level 2 from several seeds with 16 moves left. Each move becomes
// a special that is fired before the level ends; specials that the settlement's own cascades
// make are not fired, so the settlement ends in seconds. Each row is printed as a table line.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/board/PlayFixture.h"

namespace board_tests {
namespace {

constexpr float kStep = 1.f / 30.f;
// Game time a settlement may take: the conversion (up to 35 moves at 0.1 s, a second for the
// banner) and one firing per special, each waiting for the board to come to rest.
constexpr float kBoundSeconds = 30.f;

class SettlementLength : public PlayFixture {
  protected:
    // Seconds from the won board to the end of the level; moves < 0 keeps the level's own.
    float Measure(int level, unsigned seed, int moves) {
        StartPackaged(level, seed);
        if (HasFatalFailure()) return -1;
        EXPECT_TRUE(ComeToRest(900, kStep)) << Counters();
        if (moves >= 0) gc->moveStep = moves;
        const int left = gc->moveStep;
        // Every goal met: the next quiet frame starts the settlement.
        gc->_panelGame->clearnGoalParent();
        const int budget = static_cast<int>(kBoundSeconds * 4 / kStep);
        int frames = 0;
        while (!gc->isStop && frames < budget) {
            Step(1, kStep);
            ++frames;
        }
        const float seconds = static_cast<float>(frames) * kStep;
        std::printf("settlement: level %2d, seed %u, %2d moves left: %5.1f s\n", level, seed, left,
                    seconds);
        EXPECT_TRUE(gc->isStop) << "the settlement never ended";
        EXPECT_TRUE(gc->isSettlementSecond);
        EXPECT_TRUE(gc->_panelGame->checkAllGoalComplete());
        return seconds;
    }
};

class EveryLevel : public SettlementLength, public testing::WithParamInterface<int> {};

TEST_P(EveryLevel, WithAllItsMovesLeftEndsWithinTheBound) {
    const int level = GetParam();
    const float seconds = Measure(level, 7000u + static_cast<unsigned>(level), -1);
    EXPECT_LE(seconds, kBoundSeconds) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(PackagedLevels, EveryLevel, testing::Range(1, kPackagedLevels + 1),
                         [](const testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

class LevelTwoSeeds : public SettlementLength, public testing::WithParamInterface<unsigned> {};

TEST_P(LevelTwoSeeds, WithSixteenMovesLeftEndsWithinTheBound) {
    EXPECT_LE(Measure(2, GetParam(), 16), kBoundSeconds);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LevelTwoSeeds, testing::Range(100u, 108u));

}  // namespace
}  // namespace board_tests
