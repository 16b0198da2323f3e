// The move search against the swap on packaged levels: whenever the touch layer would pass a
// drag on, every move the search offers is accepted when dragged on that same frame, and a
// neighbouring pair the search does not offer is swapped back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/board/PlayFixture.h"

namespace board_tests {
namespace {

constexpr unsigned kSeeds[] = {31, 32, 33};
constexpr float kStep = 1.f / 30.f;
constexpr int kTouchBudget = 900;  // 30 s of game time before the board takes a touch again
constexpr int kTurns = 400;        // searches per game, refused drags included

using Pair = std::pair<GridPos, GridPos>;

class HintSwapAgreement : public PlayFixture,
                          public testing::WithParamInterface<std::tuple<int, unsigned>> {
  protected:
    // The board takes a drag as the touch layer passes it on: nothing moves or clears (a
    // blast may still run), no reshuffle, moves left; or the level is over.
    bool WaitForTouch() {
        for (int i = 0; i < kTouchBudget; ++i) {
            if (gc->isOver()) return true;
            if (GameControll::isClearn() && GameControll::isDrop() && !gc->isRefresh &&
                gc->m_state == STATE_GAME && gc->moveStep > 0)
                return true;
            Step(1, kStep);
        }
        return false;
    }

    // A piece that is not normal, marked "!" and m(oving), c(learing), w(reserved).
    static std::string Busy(const gridControll& g) {
        if (g.isNormal()) return {};
        return std::string("!") + (g.isMoveing ? "m" : "") + (g.isClearning ? "c" : "") +
               (g.willBeClearn ? "w" : "");
    }
    // Every layer of a cell: layer:id.special.
    std::string CellText(GridPos p) const {
        std::string s = p.ToString() + "[";
        for (int layer = 0; layer < kGridLayerCount; ++layer)
            if (const gridControll* g = At(p, layer))
                s += std::to_string(layer) + ":" + std::to_string(g->Id()) + "." +
                     std::to_string(g->sKILL) + Busy(*g) + " ";
        return s + "]";
    }

    // Dragged from `from` onto `to`; true when the board took the swap (it spent a move).
    bool Drag(GridPos from, GridPos to) {
        const int before = gc->moveStep;
        SwapByTouch(from, to);
        return gc->moveStep == before - 1;
    }

    static bool Offered(const std::set<Pair>& offered, GridPos a, GridPos b) {
        return offered.count({a, b}) || offered.count({b, a});
    }

    // Plays `level` from `seed` to its end or `kTurns` searches; the offered moves the board
    // swaps back go to `refused`, the pairs it takes without an offer to `missed`.
    void Play(int level, unsigned seed, std::vector<std::string>& refused,
              std::vector<std::string>& missed) {
        StartPackaged(level, seed);
        if (HasFatalFailure()) return;
        std::mt19937 choose(seed);
        std::set<Pair> triedThisTurn;
        const std::string game =
            "level " + std::to_string(level) + " seed " + std::to_string(seed) + ": ";
        for (int turn = 0; turn < kTurns; ++turn) {
            ASSERT_TRUE(WaitForTouch()) << game << "no touch taken\n" << Counters();
            if (gc->isOver()) return;
            // With no move the loop reshuffles by itself once the board is at rest.
            if (!gc->clearnTipWithPriority(true, true)) {
                Step(1, kStep);
                continue;
            }
            ASSERT_TRUE(gc->clearnTipWithPriority(false, true));
            gc->stopTipGridClearn();
            std::vector<std::pair<int, tipGrid>> moves;
            std::set<Pair> offered;
            for (size_t b = 0; b < gc->tipPosPriority.size(); ++b)
                for (const tipGrid& t : gc->tipPosPriority[b]) {
                    offered.insert({t.posFrom, t.posTo});
                    if (!triedThisTurn.count({t.posFrom, t.posTo}))
                        moves.push_back({static_cast<int>(b), t});
                }

            // One pair the search leaves out, dragged on the same frame: swapped back.
            std::vector<Pair> others;
            for (int x = 0; x < gameConstData::gridSizeW; ++x)
                for (int y = 0; y < gameConstData::gridSizeH; ++y)
                    for (GridPos n : {GridPos{x + 1, y}, GridPos{x, y + 1}})
                        if (!GameControll::isPosCrossBorder(n) && At({x, y}) && At(n) &&
                            !Offered(offered, {x, y}, n))
                            others.push_back({{x, y}, n});
            if (!others.empty() && choose() % 2 == 0) {
                const Pair p = others[choose() % others.size()];
                const std::string text = CellText(p.first) + " - " + CellText(p.second);
                if (Drag(p.first, p.second)) {
                    missed.push_back(game + text);
                    triedThisTurn.clear();
                }
                continue;
            }

            if (moves.empty()) {
                // Every move offered this turn was swapped back: let the board go on.
                Step(1, kStep);
                triedThisTurn.clear();
                continue;
            }
            const auto& [bucket, move] = moves[choose() % moves.size()];
            const std::string text = "bucket " + std::to_string(bucket) + " " +
                                     CellText(move.posFrom) + " -> " + CellText(move.posTo);
            if (Drag(move.posFrom, move.posTo)) {
                triedThisTurn.clear();
            } else {
                refused.push_back(game + text);
                triedThisTurn.insert({move.posFrom, move.posTo});
            }
        }
    }
};

TEST_P(HintSwapAgreement, EveryOfferedMoveIsTakenAndEveryTakenPairWasOffered) {
    const auto [level, seed] = GetParam();
    std::vector<std::string> refused, missed;
    Play(level, seed, refused, missed);
    ASSERT_FALSE(HasFatalFailure());
    std::string text;
    for (const std::string& r : refused) text += "\n  offered, swapped back: " + r;
    for (const std::string& m : missed) text += "\n  taken, not offered: " + m;
    EXPECT_TRUE(refused.empty() && missed.empty()) << text;
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, HintSwapAgreement,
                         testing::Combine(testing::Range(1, 11), testing::ValuesIn(kSeeds)),
                         [](const testing::TestParamInfo<std::tuple<int, unsigned>>& param) {
                             return "Level" + std::to_string(std::get<0>(param.param)) + "Seed" +
                                    std::to_string(std::get<1>(param.param));
                         });

}  // namespace
}  // namespace board_tests
