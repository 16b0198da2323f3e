// Every packaged level played to its end by a bot that takes the best move the game's own move
// search offers: each level is won within its moves from at least one seed, every hinted swap is
// accepted, every move comes to rest, and no level ends but by a win, by running out of moves or
// by a reshuffle that finds no board.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/board/PlayFixture.h"

namespace board_tests {
namespace {

constexpr unsigned kSeeds[] = {1000, 1007, 1014, 1021, 1028};
constexpr float kStep = 1.f / 30.f;
constexpr int kRestBudget = 900;  // 30 s of game time for one move to come to rest
constexpr int kReshuffles = 20;   // reshuffles in a row before the board counts as stuck

enum class End {
    Won,
    OutOfMoves,
    NoBoardLeft,
    LostWithMovesLeft,
    NoRest,
    HintRefused,
    StuckReshuffling
};

const char* Name(End e) {
    switch (e) {
        case End::Won:
            return "won";
        case End::OutOfMoves:
            return "out of moves";
        case End::NoBoardLeft:
            return "no board left to reshuffle";
        case End::LostWithMovesLeft:
            return "lost with moves left and a move on the board";
        case End::NoRest:
            return "never came to rest";
        case End::HintRefused:
            return "the hinted swap was refused";
        case End::StuckReshuffling:
            return "reshuffled without end";
    }
    return "?";
}

struct Outcome {
    End end = End::NoRest;
    int movesPlayed = 0;
    std::string detail;
};

class LevelPlay : public PlayFixture, public testing::WithParamInterface<int> {
  protected:
    // At rest and ready for a touch, or over; false when neither comes within the budget.
    bool WaitForTurn() {
        int quietFrames = 0;
        for (int i = 0; i < kRestBudget; ++i) {
            if (gc->isOver()) return true;
            const bool ready = AtRest() && !gc->isRefresh && gc->m_state != STATE_REFRESHGRID;
            quietFrames = ready ? quietFrames + 1 : 0;
            if (quietFrames >= 2) return true;
            Step(1, kStep);
        }
        return false;
    }

    // What the special a move makes is worth to the bot: the rainbow first, then the bomb,
    // the rockets and the butterfly; 0 for a move that makes none.
    int Worth(const tipGrid& move) {
        gridControll* g = At(move.posFrom);
        if (!g) return 0;
        g->isChecked = true;  // the mover does not count itself, as in the search
        const std::vector<gridControll*> group = gc->arrangementList(
            gc->getColSameListByPos(g, move.posTo), gc->getRowSameListByPos(g, move.posTo), g);
        g->isChecked = false;
        switch (gc->getCreateSkill(group, move.posTo)) {
            case SKILL_RAINBOW:
                return 4;
            case SKILL_BOOM:
                return 3;
            case SKILL_VLINE:
            case SKILL_HLINE:
                return 2;
            case SKILL_FIRE:
                return 1;
            default:
                return 0;
        }
    }

    // From the search's best bucket, the move that makes the strongest special; ties drawn
    // from the bot's own random source, so the scan order does not keep it on the left.
    tipGrid BestMove(std::mt19937& choose) {
        for (const std::vector<tipGrid>& bucket : gc->tipPosPriority) {
            if (bucket.empty()) continue;
            std::vector<tipGrid> best;
            int bestWorth = -1;
            for (const tipGrid& move : bucket) {
                const int worth = Worth(move);
                if (worth > bestWorth) best.clear();
                if (worth >= bestWorth) {
                    bestWorth = worth;
                    best.push_back(move);
                }
            }
            return best[choose() % best.size()];
        }
        return {};
    }

    std::string BusyPieces() const {
        std::string text;
        for (int layer = 0; layer < kGridLayerCount; ++layer)
            for (const auto& [cell, ref] : gc->mapGridData[layer])
                if (const gridControll* p = ref.get();
                    p && (p->isMoveing || p->isClearning || p->willBeClearn || p->isMoveLastTime))
                    text += " " + p->m_pos.ToString() + " layer " + std::to_string(layer);
        return text;
    }

    Outcome Play(int level, unsigned seed) {
        Outcome out;
        StartPackaged(level, seed);
        if (HasFatalFailure()) return out;
        int reshufflesInARow = 0;
        std::mt19937 choose(seed);
        for (;;) {
            if (!WaitForTurn()) {
                out.end = End::NoRest;
                out.detail = Counters() + (gc->isRefresh ? ", reshuffling" : "") + "\n" +
                             BoardText() + "busy pieces:" + BusyPieces();
                return out;
            }
            if (gc->isOver()) {
                if (gc->_panelGame->checkAllGoalComplete())
                    out.end = End::Won;
                else if (gc->moveStep == 0)
                    out.end = End::OutOfMoves;
                else if (!gc->clearnTipWithPriority(true, true))
                    out.end = End::NoBoardLeft;
                else {
                    out.end = End::LostWithMovesLeft;
                    out.detail = BoardText();
                }
                return out;
            }
            // The loop reshuffles a board without moves before it comes to rest, so the search
            // finds one here; when it does not, it starts a reshuffle itself.
            if (!gc->clearnTipWithPriority(false, true)) {
                if (++reshufflesInARow > kReshuffles) {
                    out.end = End::StuckReshuffling;
                    return out;
                }
                continue;
            }
            reshufflesInARow = 0;
            if (std::all_of(gc->tipPosPriority.begin(), gc->tipPosPriority.end(),
                            [](const std::vector<tipGrid>& bucket) { return bucket.empty(); })) {
                // No swap: the hint shows the special that a tap fires.
                gridControll* special = gc->tipGridFirst.get();
                if (!special) {
                    out.end = End::HintRefused;
                    out.detail = "a hint without a move\n" + BoardText();
                    return out;
                }
                const GridPos at = special->m_pos;
                gc->stopTipGridClearn();
                const int before = gc->moveStep;
                gc->setClickGrid(true, Touch(at), false, false);
                gc->setClickGrid(false, Touch(at), false, /*isMouseUp=*/true);
                if (gc->moveStep != before - 1) {
                    out.end = End::HintRefused;
                    out.detail = "the hinted special did not fire at " + at.ToString();
                    return out;
                }
                ++out.movesPlayed;
                continue;
            }
            const tipGrid best = BestMove(choose);
            gc->stopTipGridClearn();
            const int before = gc->moveStep;
            const std::string board = BoardText();
            SwapByTouch(best.posFrom, best.posTo);
            if (gc->moveStep != before - 1) {
                out.end = End::HintRefused;
                out.detail = best.posFrom.ToString() + "-" + best.posTo.ToString() + "\n" + board;
                return out;
            }
            ++out.movesPlayed;
        }
    }
};

TEST_P(LevelPlay, IsWonByTheHintFromSomeSeedAndEndsOnlyByTheRules) {
    const int level = GetParam();
    bool won = false;
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        const Outcome o = Play(level, seed);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(o.end == End::Won || o.end == End::OutOfMoves || o.end == End::NoBoardLeft)
            << Name(o.end) << " after " << o.movesPlayed << " moves: " << o.detail;
        if (o.end == End::Won) {
            won = true;
            break;
        }
    }
    EXPECT_TRUE(won) << "level " << level << " was lost from every seed";
}

// The level table lists exactly the levels played here and by the random replays.
using LevelPlayList = BoardFixture;
TEST_F(LevelPlayList, CoversEveryPackagedLevel) {
    EXPECT_EQ(levelInfo::GetAllInfo(1).size(), static_cast<size_t>(kPackagedLevels));
}

INSTANTIATE_TEST_SUITE_P(PackagedLevels, LevelPlay, testing::Range(1, kPackagedLevels + 1),
                         [](const testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace board_tests
