// The move search read from a per-search view of the cells against the same rules asked of the
// pieces one by one: on packaged levels played by random moves, at every rest the quick answer
// to "is there a move" and the five buckets (their moves and their order) are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/board/PlayFixture.h"

namespace board_tests {
namespace {

constexpr unsigned kSeeds[] = {71, 72};
constexpr float kStep = 1.f / 30.f;
constexpr int kMoves = 12;
constexpr int kRestFrames = 900;

bool IsSpecial(const gridControll* g) {
    return g && g->sKILL >= SKILL_VLINE;
}

// Every move by the rules of the swap and the hint, each asked of the pieces themselves.
std::vector<std::vector<tipGrid>> ReferenceBuckets(GameControll& gc) {
    gc.reSetGridCheckState();
    std::vector<std::vector<tipGrid>> buckets(5);
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            const GridPos from{x, y};
            gridControll* g = gc.getMapGridData(from, GRID_CENTER);
            if (!GameControll::takesSwapTouch(g)) continue;
            g->isChecked = true;
            for (GRIDDIRECTION dir : {GRID_LEFT, GRID_RIGHT, GRID_UP, GRID_DOWN}) {
                const GridPos to = GameControll::getArrountPos(from, dir);
                gridControll* n = gc.getMapGridData(to, GRID_CENTER);
                const bool partner = GameControll::takesSwapTouch(n);
                const bool rainbowSwap =
                    g->sKILL == SKILL_RAINBOW && partner && gc.isCanExchange(g, n);
                const bool specialPair = IsSpecial(g) && IsSpecial(n) && partner;
                if (!rainbowSwap && !specialPair && !gc.getMoveToPointListCol(g, to)) continue;
                const tipGrid tip{from, to};
                if (specialPair) {
                    buckets[0].push_back(tip);
                } else if (rainbowSwap) {
                    buckets[2].insert(buckets[2].begin(), tip);
                } else {
                    const std::vector<gridControll*> group = gc.arrangementList(
                        gc.getColSameListByPos(g, to), gc.getRowSameListByPos(g, to), g);
                    if (gc.getCreateSkill(group, to) >= SKILL_VLINE) {
                        buckets[1].push_back(tip);
                    } else if (IsSpecial(g) || std::any_of(group.begin(), group.end(), IsSpecial)) {
                        const bool butterfly = std::any_of(
                            group.begin(), group.end(),
                            [](const gridControll* p) { return p && p->sKILL == SKILL_FIRE; });
                        const bool wanted = gc._panelGame->checkCollect(g->Id(), false);
                        buckets[butterfly && !wanted ? 4 : 2].push_back(tip);
                    } else {
                        buckets[3].push_back(tip);
                    }
                }
            }
            g->isChecked = false;
        }
    return buckets;
}

std::string Text(const std::vector<std::vector<tipGrid>>& buckets) {
    std::string s;
    for (size_t b = 0; b < buckets.size(); ++b) {
        s += std::to_string(b) + ":";
        for (const tipGrid& t : buckets[b]) s += " " + t.posFrom.ToString() + t.posTo.ToString();
        s += "\n";
    }
    return s;
}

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
            const std::vector<std::vector<tipGrid>> expected = ReferenceBuckets(*gc);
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
