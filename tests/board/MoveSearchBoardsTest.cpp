// The move search on random boards against the same rules asked of the pieces one by one:
// specials, rainbows, ice, frosting, top slime, bubbles, stones, trophies, holes and empty cells,
// with pieces caught moving, clearing or reserved, on the whole board and on narrower ones. Every
// bucket's moves in order, the first-move search and the quick "is there a move" must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/board/BoardFixture.h"
#include "tests/board/ReferenceMoves.h"

namespace board_tests {
namespace {

constexpr int kBoardsPerSeed = 40;

using board_reference::Text;
using Found = board_reference::Move;

class MoveSearchBoards : public BoardFixture, public testing::WithParamInterface<unsigned> {
  protected:
    void TearDown() override {
        gameConstData::gridSizeW = gameConstData::gridSizeH = 9;
        BoardFixture::TearDown();
    }

    // One cell's keys: mostly the four colours, then specials, rainbows, blockers, holes, and
    // covers laid over a centre piece.
    static std::string RandomCell(std::mt19937& rng) {
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int colour = 1 + pick(4);
        const int roll = pick(100);
        std::string centre;
        if (roll < 62)
            centre = std::to_string(colour);
        else if (roll < 72)
            centre = std::to_string(1000 * (1 + pick(4)) + colour);  // a coloured special
        else if (roll < 75)
            centre = std::to_string(8 + pick(4));  // a colourless rocket, bomb or butterfly
        else if (roll < 80)
            centre = "17";
        else if (roll < 90) {
            static const char* const kBlockers[] = {"69", "13.1", "23", "29", "65", "68"};
            centre = kBlockers[pick(6)];
        } else if (roll < 95) {
            static const char* const kGaps[] = {"-1", "-2", "-3"};
            return kGaps[pick(3)];
        } else {
            centre = std::to_string(colour);
        }
        const int cover = pick(100);
        if (cover < 10) return centre + "_16";    // ice: no touch, still matches
        if (cover < 15) return centre + "_14.1";  // frosting: no touch, no match
        if (cover < 18) return centre + "_71.1";  // top slime
        if (cover < 21) return centre + "_67";    // a bubble: touch and match go through
        return centre;
    }

    void BuildRandom(std::mt19937& rng) {
        std::vector<std::pair<GridPos, std::string>> cells;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) cells.push_back({{x, y}, RandomCell(rng)});
        UseColours(4);
        Build(Map("1", cells));
        gc->_panelGame->clearnGoalParent();
        gc->_panelGame->initGoalItem(std::to_string(1 + rng() % 5), 50, 0);
        // Pieces caught in motion, in a clear or reserved by one.
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                gridControll* p = At({x, y});
                if (!p) continue;
                const unsigned roll = rng() % 100;
                p->isMoveing = roll < 4;
                p->willBeClearn = roll >= 4 && roll < 7;
                p->isClearning = roll == 7;
            }
    }

    // The search's buckets, its first-move answer and hasMove against the reference.
    void Compare(const std::string& board) {
        const std::vector<Found> moves = board_reference::Moves(*gc);
        const std::vector<std::vector<tipGrid>> expected = board_reference::Buckets(moves);
        const bool any = !moves.empty();
        SCOPED_TRACE(board);

        EXPECT_EQ(gc->hasMove(), any);

        gc->reSetGridCheckState();
        EXPECT_EQ(gc->searchMoves(/*firstOnly=*/false), any);
        EXPECT_EQ(Text(gc->tipPosPriority), Text(expected));

        std::vector<std::vector<tipGrid>> first(5);
        if (any) first[static_cast<size_t>(moves.front().bucket)].push_back(moves.front().tip);
        gc->reSetGridCheckState();
        EXPECT_EQ(gc->searchMoves(/*firstOnly=*/true), any);
        EXPECT_EQ(Text(gc->tipPosPriority), Text(first));
    }

    std::string Describe(unsigned seed, int board) const {
        std::string s = "seed " + std::to_string(seed) + " board " + std::to_string(board) +
                        " size " + std::to_string(gameConstData::gridSizeW) + "x" +
                        std::to_string(gameConstData::gridSizeH) + "\n";
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                const gridControll* p = At({x, y});
                const gridControll* top = At({x, y}, GRID_TOP);
                std::string c = p ? std::to_string(p->Id()) + "." + std::to_string(p->sKILL) : "-";
                if (p && !p->isNormal()) c += "!";
                if (top) c += "^" + std::to_string(top->Id());
                c.resize(std::max<size_t>(c.size(), 11), ' ');
                s += c;
            }
            s += "\n";
        }
        return s;
    }
};

TEST_P(MoveSearchBoards, EveryBucketHoldsTheSameMovesInTheSameOrder) {
    const unsigned seed = GetParam();
    std::mt19937 rng(seed);
    int withMoves = 0, specials = 0, rainbows = 0;
    for (int board = 0; board < kBoardsPerSeed; ++board) {
        engine::Random::InitState(seed * 1000 + static_cast<unsigned>(board));
        BuildRandom(rng);
        if (HasFatalFailure()) return;
        // The whole board, narrower ones (the search must not read past the board's edge),
        // and one larger than the pieces stored, its far cells empty.
        for (auto [w, h] : {std::pair{9, 9}, {6, 9}, {9, 5}, {4, 3}, {12, 11}, {9, 9}}) {
            gameConstData::gridSizeW = w;
            gameConstData::gridSizeH = h;
            Compare(Describe(seed, board));
        }
        gameConstData::gridSizeW = gameConstData::gridSizeH = 9;
        const std::vector<Found> moves = board_reference::Moves(*gc);
        withMoves += !moves.empty();
        for (const Found& m : moves) {
            specials += m.bucket == 0;
            rainbows += m.inFront;
        }
    }
    // The boards are worth comparing: they have moves, special pairs and rainbow swaps.
    EXPECT_GT(withMoves, kBoardsPerSeed / 2);
    EXPECT_GT(specials, 0);
    EXPECT_GT(rainbows, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MoveSearchBoards, testing::Range(1u, 9u),
                         [](const testing::TestParamInfo<unsigned>& param) {
                             return "Seed" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace board_tests
