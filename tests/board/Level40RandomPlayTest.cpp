// Level 40 played by a random player from many seeds. Slime seals its top rows and the board can
// drain until no colour has three pieces; whatever the board comes to, the level must end or offer
// the player a move within a bounded time, and never reshuffle again with nothing changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/board/PlayFixture.h"
#include "tests/board/SwapProbe.h"

namespace board_tests {
namespace {

constexpr int kLevel = 40;
// 10 minutes of game time: a level of this many moves ends in far less; the old endless
// reshuffle (one each ~1.3 s) runs through it.
constexpr int kFrameBound = 60 * 60 * 10;
// A turn that does not come within this many frames leaves the player waiting for ever.
constexpr int kTurnBudget = 60 * 30;

enum class Player {
    ValidSwaps,  // a random accepted swap each turn
    AnyDrags,    // half the turns a random drag between neighbours, which may be refused
};

struct Record {
    int swaps = 0;    // accepted moves: swaps and taps
    int refused = 0;  // drags the board sent back
    int reshuffles = 0;
    int unchangedReshuffles = 0;  // reshuffles of the very board the previous one dealt
    int reshufflesInARow = 0;     // reshuffles with no move since the previous one
    bool ended = false;
    bool stalled = false;  // no turn came and the level did not end
    int frames = 0;
    std::string lastBoard;
    std::string firstUnchanged;
};

class Level40RandomPlay : public PlayFixture,
                          public testing::WithParamInterface<std::tuple<unsigned, Player>> {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        BoardServices::playSound = [this](std::string_view id) {
            if (id == "sound_shuaxin") reshuffleStarted = true;
        };
    }

    // One frame; a reshuffle that starts from the board the previous one dealt is counted.
    void Frame() {
        reshuffleStarted = false;
        const std::string board = BoardText();
        Step(1);
        ++rec.frames;
        if (!reshuffleStarted) return;
        ++rec.reshuffles;
        if (movedSinceReshuffle == 0 && rec.reshuffles > 1) ++rec.reshufflesInARow;
        if (board == lastDealt) {
            ++rec.unchangedReshuffles;
            if (rec.firstUnchanged.empty()) rec.firstUnchanged = board;
        }
        movedSinceReshuffle = 0;
        lastDealt = BoardText();  // the board data is final once the reshuffle has begun
    }

    bool Ready() const { return AtRest() && !gc->isRefresh && gc->m_state != STATE_REFRESHGRID; }

    // Ready on two frames in a row, or over; false when neither comes within the budget.
    bool WaitForTurn() {
        int quiet = 0;
        for (int i = 0; i < kTurnBudget && rec.frames < kFrameBound; ++i) {
            if (gc->isOver()) return true;
            quiet = Ready() ? quiet + 1 : 0;
            if (quiet >= 2) return true;
            Frame();
        }
        return false;
    }

    std::vector<GridPos> Specials() const {
        std::vector<GridPos> out;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (const gridControll* p = At({x, y}); p && p->sKILL > SKILL_NORMAL)
                    out.push_back({x, y});
        return out;
    }

    // One turn of the player; true when the board took it as a move.
    bool Turn(Player player, std::mt19937& choose) {
        const int before = gc->moveStep;
        gc->stopTipGridClearn();
        if (player == Player::AnyDrags && choose() % 2 == 0) {
            const GridPos a{static_cast<int>(choose() % 9), static_cast<int>(choose() % 9)};
            const GridPos steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            const GridPos d = steps[choose() % 4];
            const GridPos b{a.x + d.x, a.y + d.y};
            if (GameControll::isPosCrossBorder(b)) return false;
            SwapByTouch(a, b);
            if (gc->moveStep != before) return true;
            ++rec.refused;
            return false;
        }
        const std::vector<board_probe::Edge> swaps = board_probe::ValidSwaps(*gc);
        if (!swaps.empty()) {
            const board_probe::Edge& e = swaps[choose() % swaps.size()];
            SwapByTouch(e.first, e.second);
            return gc->moveStep != before;
        }
        // No swap: a player taps a special, the one the hint shows when there is one.
        GridPos at{-1, -1};
        if (const gridControll* shown = gc->tipGridFirst.get())
            at = shown->m_pos;
        else if (const std::vector<GridPos> specials = Specials(); !specials.empty())
            at = specials[choose() % specials.size()];
        if (at.x < 0) return false;
        gc->setClickGrid(true, Touch(at), false, false);
        gc->setClickGrid(false, Touch(at), false, /*isMouseUp=*/true);
        return gc->moveStep != before;
    }

    void Play(unsigned seed, Player player) {
        StartPackaged(kLevel, seed);
        if (HasFatalFailure()) return;
        std::mt19937 choose(seed);
        while (rec.frames < kFrameBound) {
            if (!WaitForTurn()) {
                rec.stalled = rec.frames < kFrameBound;
                break;
            }
            if (gc->isOver()) {
                rec.ended = true;
                break;
            }
            if (Turn(player, choose)) {
                ++rec.swaps;
                ++movedSinceReshuffle;
            }
            Frame();
        }
        rec.lastBoard = BoardText();
    }

    Record rec;
    int movedSinceReshuffle = 0;
    std::string lastDealt;
    bool reshuffleStarted = false;
};

TEST_P(Level40RandomPlay, EndsWithinBoundAndNeverReshufflesUnchanged) {
    const auto [seed, player] = GetParam();
    Play(seed, player);
    if (HasFatalFailure()) return;
    const char* how = !rec.ended                               ? ""
                      : gc->_panelGame->checkAllGoalComplete() ? " (won)"
                      : gc->moveStep == 0                      ? " (out of moves)"
                                                               : " (lost with moves left)";
    std::printf(
        "level40 seed %2u %-11s swaps %2d refused %3d reshuffles %3d in a row %3d unchanged %3d %s "
        "frames %5d"
        " moves left %d%s\n",
        seed, player == Player::ValidSwaps ? "valid-swaps" : "any-drags", rec.swaps, rec.refused,
        rec.reshuffles, rec.reshufflesInARow, rec.unchangedReshuffles,
        rec.ended ? "ended  " : (rec.stalled ? "stalled" : "running"), rec.frames, gc->moveStep,
        how);
    EXPECT_EQ(rec.unchangedReshuffles, 0) << "the same board was reshuffled twice\n"
                                          << rec.firstUnchanged;
    EXPECT_FALSE(rec.stalled) << "no turn came\n" << Counters() << "\n" << rec.lastBoard;
    EXPECT_TRUE(rec.ended) << "still playing after " << rec.frames << " frames, " << rec.reshuffles
                           << " reshuffles, " << gc->moveStep << " moves left\n"
                           << rec.lastBoard;
}

std::string Name(const testing::TestParamInfo<std::tuple<unsigned, Player>>& info) {
    return std::string(std::get<1>(info.param) == Player::ValidSwaps ? "ValidSwaps" : "AnyDrags") +
           "Seed" + std::to_string(std::get<0>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Level40RandomPlay,
                         testing::Combine(testing::Range(1u, 31u),
                                          testing::Values(Player::ValidSwaps, Player::AnyDrags)),
                         Name);

}  // namespace
}  // namespace board_tests
