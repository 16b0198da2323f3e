// The move search read from a per-search view of the cells against the same rules asked of the
// pieces one by one: on packaged levels played by random moves, at every rest the quick answer
// to "is there a move" and the five buckets (their moves and their order) are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/board/PlayFixture.h"
#include "tests/board/ReferenceMoves.h"

namespace board_tests {
namespace {

constexpr unsigned kSeeds[] = {71, 72};
constexpr float kStep = 1.f / 30.f;
constexpr int kMoves = 12;
constexpr int kRestFrames = 900;

using board_reference::Text;

class MoveSearch : public PlayFixture, public testing::WithParamInterface<int> {};

TEST_P(MoveSearch, TheQuickSearchFindsTheSameMovesInTheSameOrder) {
    const int level = GetParam();
    int compared = 0;
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        StartPackaged(level, seed);
        if (HasFatalFailure()) return;
        std::mt19937 choose(seed);
        for (int move = 0; move < kMoves && !gc->isOver(); ++move) {
            if (!ComeToRest(kRestFrames, kStep)) break;  // the level plays on elsewhere
            const std::vector<std::vector<tipGrid>> expected =
                board_reference::Buckets(board_reference::Moves(*gc));
            const bool any = std::any_of(expected.begin(), expected.end(),
                                         [](const auto& b) { return !b.empty(); });
            EXPECT_EQ(gc->hasMove(), any) << BoardText();
            EXPECT_EQ(gc->clearnTipWithPriority(true, true), any) << BoardText();
            const bool shown = gc->clearnTipWithPriority(false, true);
            gc->stopTipGridClearn();
            ASSERT_EQ(Text(gc->tipPosPriority), Text(expected)) << BoardText();
            ++compared;
            if (!shown) {
                Step(60, kStep);  // the reshuffle
                continue;
            }
            std::vector<tipGrid> all;
            for (const auto& b : expected) all.insert(all.end(), b.begin(), b.end());
            const tipGrid pick = all[choose() % all.size()];
            SwapByTouch(pick.posFrom, pick.posTo);
        }
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(PackagedLevels, MoveSearch, testing::Range(1, kPackagedLevels + 1),
                         [](const testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace board_tests
