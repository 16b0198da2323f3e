// Which swaps make a match, checked on every internal edge of small hand-written boards: the
// swaps the board accepts through touches, and the side-effect-free probe the other board
// tests use, must both equal the set written by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "tests/board/BoardFixture.h"
#include "tests/board/SwapProbe.h"

namespace board_tests {
namespace {

using board_probe::Edge;

// One board: rows of cells from the top, cells separated by spaces. A digit is a candy of that
// colour; a trailing "f" puts a frosting cover over it (stops matching and touches), a trailing
// "i" an ice cover (stops touches only); "S" is a stone, "#" a hole. Every cell outside the
// text is a hole. Expected swaps are in the text's own coordinates.
struct DetectCase {
    const char* name;
    GridPos origin;
    const char* text;
    std::vector<Edge> expected;
};

std::string KeyOf(const std::string& token) {
    if (token == "#") return "-2";
    if (token == "S") return "69.2";
    const std::string colour = token.substr(0, 1);
    if (token.size() == 2 && token[1] == 'f') return colour + "_14.1";
    if (token.size() == 2 && token[1] == 'i') return colour + "_16";
    return colour;
}

class Detect : public BoardFixture {
  protected:
    void Load(const DetectCase& c) {
        std::vector<std::pair<GridPos, std::string>> cells;
        std::istringstream rows(c.text);
        std::string row;
        int y = 0;
        width_ = height_ = 0;
        while (std::getline(rows, row)) {
            std::istringstream tokens(row);
            std::string token;
            int x = 0;
            while (tokens >> token) cells.push_back({Cell({x++, y}, c.origin), KeyOf(token)});
            if (x == 0) continue;
            width_ = std::max(width_, x);
            ++y;
        }
        height_ = y;
        origin_ = c.origin;
        UseColours(4);
        Build(Map("-2", cells));
        gc->moveStep = 50;
        gc->_panelGame->clearnGoalParent();
        gc->_panelGame->initGoalItem("6", 5, 0);  // open, never met: the level goes on
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        // As a level set-up: a reshuffle of the previous board (left without a move) ends.
        gc->isRefresh = false;
        // Quick motions: only which swaps are accepted matters here.
        gc->gameSpeed = 0.05f;
        ConfigCurve::i()->exchageTime = 0.1f;
        gc->ChangeGameState(STATE_GAME);
    }

    static GridPos Cell(GridPos local, GridPos origin) {
        return {local.x + origin.x, local.y + origin.y};
    }

    // Every neighbour pair inside the text, upper or left cell first.
    std::vector<Edge> Edges() const {
        std::vector<Edge> out;
        for (int x = 0; x < width_; ++x)
            for (int y = 0; y < height_; ++y) {
                if (y + 1 < height_)
                    out.push_back({Cell({x, y}, origin_), Cell({x, y + 1}, origin_)});
                if (x + 1 < width_)
                    out.push_back({Cell({x, y}, origin_), Cell({x + 1, y}, origin_)});
            }
        return out;
    }

    static engine::Vector2 Touch(GridPos p) {
        const engine::Vector3 c = GameControll::getPositionByPoint(p.x, p.y, 0);
        return {c.x, c.y};
    }

    // Press on `a`, release on `b`: true when the board spent a move on it.
    bool SwapByTouch(GridPos a, GridPos b) {
        const int before = gc->moveStep;
        gc->setClickGrid(true, Touch(a), false, false);
        gc->setClickGrid(false, Touch(b), false, false);
        return gc->moveStep == before - 1;
    }

    bool Settled() const {
        if (GameControll::GameMovingCount() || GameControll::GameClearningCount() ||
            GameControll::GameBoomCount() || GameControll::GameCollectTarge())
            return false;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (gridControll* p = At({x, y});
                    p && (p->isMoveing || p->isClearning || p->willBeClearn))
                    return false;
        return true;
    }

    std::string BoardText() const {
        std::string s;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                const gridControll* p = At({x, y});
                s += p ? std::to_string(p->Id()) : "-";
                s += ' ';
            }
            s += '\n';
        }
        return s;
    }

    GridPos origin_;
    int width_ = 0, height_ = 0;
};

std::set<Edge> Shifted(const std::vector<Edge>& local, GridPos o) {
    std::set<Edge> out;
    for (const auto& [a, b] : local) out.insert({{a.x + o.x, a.y + o.y}, {b.x + o.x, b.y + o.y}});
    return out;
}

std::string Describe(const std::set<Edge>& edges) {
    std::string s;
    for (const auto& [a, b] : edges) s += a.ToString() + "-" + b.ToString() + " ";
    return s.empty() ? "none" : s;
}

const DetectCase kCases[] = {
    {"LineOfThreeWithTheMoverAtAnEndOrInTheMiddle",
     {0, 0},
     "1 1 2 1\n"
     "2 3 1 3\n"
     "3 2 3 2",
     {{{2, 0}, {3, 0}}, {{2, 0}, {2, 1}}, {{1, 1}, {1, 2}}, {{2, 1}, {2, 2}}}},
    // Each square below is completable only through the 2 x 2 test by moving the 1 from
    // (2,1) or (0,1) into the middle; the other accepted swaps make lines.
    {"SquareWithThePivotAtItsLowerRight",
     {3, 0},
     "1 1 3\n"
     "1 2 1\n"
     "3 4 3",
     {{{1, 0}, {1, 1}}, {{2, 0}, {2, 1}}, {{1, 1}, {2, 1}}}},
    {"SquareWithThePivotAtItsLowerLeft",
     {0, 0},
     "3 1 1\n"
     "1 2 1\n"
     "3 4 3",
     {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{0, 1}, {1, 1}}}},
    {"SquareWithThePivotAtItsUpperLeft",
     {2, 0},
     "3 4 3\n"
     "1 2 1\n"
     "3 1 1",
     {{{0, 1}, {1, 1}}, {{0, 1}, {0, 2}}, {{1, 1}, {1, 2}}}},
    {"SquareWithThePivotAtItsUpperRight",
     {0, 0},
     "3 4 3\n"
     "1 2 1\n"
     "1 1 3",
     {{{1, 1}, {2, 1}}, {{1, 1}, {1, 2}}, {{2, 1}, {2, 2}}}},
    // A frosted corner cannot complete the square; the line through the middle still works.
    {"FrostedSquareCornerMakesNoSquare",
     {0, 0},
     "1f 1 3\n"
     "1 2 1\n"
     "3 4 3",
     {{{1, 0}, {1, 1}}}},
    {"IcedSquareCornerStillCounts",
     {0, 0},
     "1i 1 3\n"
     "1 2 1\n"
     "3 4 3",
     {{{1, 0}, {1, 1}}, {{2, 0}, {2, 1}}, {{1, 1}, {2, 1}}}},
    // Ice leaves its candy in the runs but the candy itself cannot be moved.
    {"IcedCandyJoinsALine",
     {0, 0},
     "1 1i 2 1\n"
     "2 3 1 3",
     {{{2, 0}, {3, 0}}, {{2, 0}, {2, 1}}}},
    {"FrostedCandyBreaksTheRun",
     {0, 0},
     "1 1f 2 1\n"
     "2 3 1 3",
     {}},
    {"StonesAndHolesBreakRunsAndCannotBeSwapped",
     {0, 0},
     "1 S 1 1\n"
     "2 1 # 2\n"
     "1 2 1 3",
     {{{0, 1}, {1, 1}}, {{1, 1}, {1, 2}}}},
    // Lines cross here; one swap completes a square.
    {"CrossingLines",
     {0, 0},
     "1 2 1 2\n"
     "1 2 2 1\n"
     "2 1 1 2\n"
     "1 2 2 1",
     {{{2, 0}, {3, 0}},
      {{2, 0}, {2, 1}},
      {{3, 0}, {3, 1}},
      {{0, 1}, {0, 2}},
      {{2, 1}, {3, 1}},
      {{3, 1}, {3, 2}},
      {{0, 2}, {1, 2}},
      {{0, 2}, {0, 3}},
      {{1, 2}, {1, 3}},
      {{2, 2}, {3, 2}},
      {{3, 2}, {3, 3}}}},
    // In the board's lower right corner: runs that end at the right and the bottom edges.
    {"RunsEndingAtTheBoardEdges",
     {5, 6},
     "1 2 1 3\n"
     "3 2 1 1\n"
     "1 1 2 1",
     {{{2, 0}, {3, 0}}, {{1, 1}, {1, 2}}, {{2, 1}, {2, 2}}, {{1, 2}, {2, 2}}, {{2, 2}, {3, 2}}}},
};

class Detection : public Detect, public testing::WithParamInterface<DetectCase> {};

TEST_P(Detection, TheProbeFindsExactlyTheSwapsWrittenByHandAndLeavesTheBoardAlone) {
    const DetectCase& c = GetParam();
    Load(c);
    ASSERT_TRUE(ReadyMatches().empty()) << BoardText();
    const std::string before = BoardText();
    std::set<Edge> found;
    for (const Edge& e : Edges())
        if (board_probe::SwapMakesMatch(*gc, e.first, e.second)) found.insert(e);
    const std::set<Edge> expected = Shifted(c.expected, c.origin);
    EXPECT_EQ(found, expected) << "found " << Describe(found) << "\nexpected " << Describe(expected)
                               << "\n"
                               << before;
    EXPECT_EQ(BoardText(), before);
    // The whole-board scan agrees with the edge walk: nothing outside the text is a swap.
    const std::vector<Edge> all = board_probe::ValidSwaps(*gc);
    EXPECT_EQ(std::set<Edge>(all.begin(), all.end()), expected);
}

TEST_P(Detection, TheBoardAcceptsExactlyTheSwapsWrittenByHand) {
    const DetectCase& c = GetParam();
    Load(c);
    ASSERT_TRUE(ReadyMatches().empty());
    std::set<Edge> accepted;
    for (const Edge& e : Edges()) {
        const std::string before = BoardText();
        const bool spent = SwapByTouch(e.first, e.second);
        if (spent) {
            accepted.insert(e);
        } else {
            // A refused swap is undone on the board at once.
            EXPECT_EQ(BoardText(), before) << e.first << "-" << e.second;
        }
        ASSERT_TRUE(StepUntil([&] { return Settled(); }, 600)) << e.first << "-" << e.second << "\n"
                                                               << BoardText();
        if (spent) {
            Load(c);  // the next edge is tried on the written board again
        } else {
            EXPECT_EQ(BoardText(), before) << "the slide back restores the board";
        }
    }
    const std::set<Edge> expected = Shifted(c.expected, c.origin);
    EXPECT_EQ(accepted, expected) << "accepted " << Describe(accepted) << "\nexpected "
                                  << Describe(expected);
}

INSTANTIATE_TEST_SUITE_P(Boards, Detection, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DetectCase>& test) {
                             return std::string(test.param.name);
                         });

}  // namespace
}  // namespace board_tests
