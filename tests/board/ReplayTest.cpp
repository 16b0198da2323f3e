// Packaged levels played end to end, headless with a fixed frame step and a seeded random
// source: a scripted sequence of swaps that replays identically from the same seed, and random
// accepted swaps on every level that must always let the board come to rest without a match
// left standing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/board/PlayFixture.h"
#include "tests/board/SwapProbe.h"

namespace board_tests {
namespace {

using board_probe::Edge;

class Replay : public PlayFixture {
  protected:
    void SwapByTouch(const Edge& e) { PlayFixture::SwapByTouch(e.first, e.second); }

    // A piece that the board's own match rule would clear: its match list has two or more.
    std::vector<GridPos> MatchesLeft() const {
        std::vector<GridPos> cells;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                gridControll* p = At({x, y});
                if (!p || !p->isCanGetToElimate()) continue;
                if (gc->arrangementList(gc->getColSameList(p), gc->getRowSameList(p), p).size() >=
                    2)
                    cells.push_back({x, y});
            }
        return cells;
    }
};

struct MoveRecord {
    Edge swap;
    std::string board;
    int score = 0;
    std::vector<int> goals;
};

class ScriptedReplay : public Replay {
  protected:
    // The script: the first accepted swap in the board's scan order, move after move.
    std::vector<MoveRecord> Play(unsigned seed, int moves) {
        std::vector<MoveRecord> out;
        StartPackaged(2, seed);
        if (HasFatalFailure()) return out;
        const int startMoves = gc->moveStep;
        int score = gc->score;
        std::vector<int> goals = GoalsLeft();
        EXPECT_TRUE(MatchesLeft().empty());
        for (int k = 0; k < moves; ++k) {
            SCOPED_TRACE("move " + std::to_string(k + 1));
            const std::vector<Edge> swaps = board_probe::ValidSwaps(*gc);
            EXPECT_FALSE(swaps.empty()) << BoardText();
            if (swaps.empty()) break;
            SwapByTouch(swaps.front());
            EXPECT_EQ(gc->moveStep, startMoves - k - 1) << "one move per accepted swap";
            EXPECT_TRUE(ComeToRest(1800)) << Counters() << "\n" << BoardText();

            EXPECT_TRUE(CountersZero()) << Counters();
            EXPECT_EQ(gc->moveStep, startMoves - k - 1);
            EXPECT_GT(gc->score, score) << "every match scores";
            EXPECT_EQ(gc->comboNum, 0) << "a quiet frame closes the combo";
            EXPECT_TRUE(MatchesLeft().empty()) << BoardText();
            // Level 2 is a full board: every cell holds an idle piece on its own cell.
            for (int x = 0; x < 9; ++x)
                for (int y = 0; y < 9; ++y) {
                    gridControll* p = At({x, y});
                    EXPECT_TRUE(p && p->isNormal()) << GridPos{x, y};
                    if (!p) continue;
                    EXPECT_EQ(p->m_pos, (GridPos{x, y}));
                    const engine::Vector3 want = GameControll::getPositionByPoint(x, y, 0);
                    EXPECT_FLOAT_EQ(p->transform()->localPosition().x, want.x) << GridPos{x, y};
                    EXPECT_FLOAT_EQ(p->transform()->localPosition().y, want.y) << GridPos{x, y};
                }
            const std::vector<int> nowGoals = GoalsLeft();
            EXPECT_EQ(nowGoals.size(), goals.size());
            for (size_t g = 0; g < std::min(goals.size(), nowGoals.size()); ++g)
                EXPECT_LE(nowGoals[g], goals[g]) << "goal counts only go down";
            EXPECT_FALSE(gc->isOver()) << "the level goes on";
            score = gc->score;
            goals = nowGoals;
            out.push_back({swaps.front(), BoardText(), gc->score, nowGoals});
        }
        return out;
    }
};

TEST_F(ScriptedReplay, SwapsOnLevelTwoSettleAndTheSameSeedReplaysEveryMove) {
    constexpr int kMoves = 6;
    // A seed whose first six moves leave the level open.
    constexpr unsigned kSeed = 4245;
    const std::vector<MoveRecord> first = Play(kSeed, kMoves);
    ASSERT_EQ(first.size(), static_cast<size_t>(kMoves));
    const std::vector<MoveRecord> again = Play(kSeed, kMoves);
    ASSERT_EQ(again.size(), first.size());
    for (size_t k = 0; k < first.size(); ++k) {
        SCOPED_TRACE("move " + std::to_string(k + 1));
        EXPECT_EQ(again[k].swap, first[k].swap);
        EXPECT_EQ(again[k].board, first[k].board);
        EXPECT_EQ(again[k].score, first[k].score);
        EXPECT_EQ(again[k].goals, first[k].goals);
    }
    // Another seed deals another game.
    const std::vector<MoveRecord> other = Play(kSeed + 1, 1);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_NE(other[0].board, first[0].board);
}

// Random accepted swaps on every packaged level, one test per level. Each move must come to rest
// within the frame budget and leave no match standing; a level stops early when it ends or no
// swap is left. Played at 30 frames a second, a rate phones fall back to; it also halves the
// frames stepped.
class RandomReplay : public Replay, public testing::WithParamInterface<int> {};

TEST_P(RandomReplay, RandomSwapsAlwaysComeToRest) {
    constexpr int kMoves = 6;
    constexpr float kStep = 1.f / 30.f;
    constexpr int kFrameBudget = 900;        // 30 s of game time per move
    constexpr int kSettlementBudget = 5400;  // 3 min more for a settlement
    const int level = GetParam();
    const unsigned seed = 9000u + static_cast<unsigned>(level);
    SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
    StartPackaged(level, seed);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ComeToRest(kFrameBudget, kStep))
        << "the level does not start at rest: " << Counters();
    EXPECT_TRUE(MatchesLeft().empty()) << BoardText();
    std::mt19937 choose(seed);
    for (int move = 1; move <= kMoves && !gc->isOver() && gc->moveStep > 0; ++move) {
        const std::vector<Edge> swaps = board_probe::ValidSwaps(*gc);
        if (swaps.empty()) break;  // the reshuffle is not played yet
        const Edge swap = swaps[choose() % swaps.size()];
        SCOPED_TRACE("move " + std::to_string(move) + " swap " + swap.first.ToString() + "-" +
                     swap.second.ToString());
        const int before = gc->moveStep;
        const std::string board = BoardText();
        SwapByTouch(swap);
        EXPECT_EQ(gc->moveStep, before - 1) << "an accepted swap spends a move\n" << board;
        bool rested = ComeToRest(kFrameBudget, kStep);
        // A won level's settlement fires its specials one per quiet frame: it may take
        // longer than a move.
        if (!rested && gc->isSettlement) rested = ComeToRest(kSettlementBudget, kStep);
        if (!rested) {
            ADD_FAILURE() << "no rest within " << kFrameBudget << " frames: " << Counters()
                          << "\nbefore the swap\n"
                          << board << "now\n"
                          << BoardText();
            break;
        }
        if (!gc->isOver()) {
            EXPECT_TRUE(MatchesLeft().empty()) << BoardText();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PackagedLevels, RandomReplay, testing::Range(1, kPackagedLevels + 1),
                         [](const testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace board_tests
