// Specials fired by their clear: rockets sweep a row or a column, a bomb clears the diamond
// around it, and a special reached by a blast fires in turn. Played headless on a scripted board.
#include <gtest/gtest.h>

#include <set>

#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

// Lays specials over a base board that has no match, fires one of them by a swap or by its own
// clear, and checks which pieces the blast took. Start brings the level into play and can be
// called again for the next case. Where ExpectCleared is used, it gets a Snapshot taken around the
// firing and a set of cells built with Row, Column, Diamond and Join. Pieces are followed by
// identity, not by cell, since survivors may fall once the cells below them empty.
class Blast : public BoardFixture {
  protected:
    void Start(const std::vector<std::pair<GridPos, std::string>>& cells) {
        UseColours(4);
        Build(BaseMap(cells));
        // The laid cells must not complete a line by themselves: such a match would clear without
        // the test firing anything. A failure here ends Start only, not the calling test.
        ASSERT_TRUE(ReadyMatches().empty());
        gc->moveStep = 10;
        gc->_panelGame->clearnGoalParent();
        gc->_panelGame->initGoalItem("5", 50, 0);  // open, never met here: the level goes on
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        gc->ChangeGameState(STATE_GAME);
    }

    // Runs the blast to its end: the pieces of `gone` are cleared or clearing, every other
    // piece of the snapshot is still on the board (it may have fallen). Then the board settles
    // full.
    void ExpectCleared(const std::map<GridPos, engine::Ref<gridControll>>& before,
                       const std::set<GridPos>& gone) {
        // Waits for the blast and the clears, not for falling pieces. The survivors have to be
        // checked at this point, because the refill can form new matches that clear them as well.
        ASSERT_TRUE(StepUntil(
            [] {
                return GameControll::GameBoomCount() == 0 &&
                       GameControll::GameClearningCount() == 0;
            },
            2400));
        for (const auto& [cell, piece] : before) {
            // A piece that still stands but is marked for clearing counts as cleared, so the check
            // does not depend on how far its removal has come.
            const bool untouched = OnBoard(piece) && !piece->GetWillBeClearn();
            if (gone.count(cell))
                EXPECT_FALSE(untouched) << "should be cleared: " << cell;
            else
                EXPECT_TRUE(untouched) << "should stay: " << cell;
        }
        Settle();
        for (const auto& [cell, piece] : before)
            if (gone.count(cell)) {
                EXPECT_FALSE(OnBoard(piece)) << "should be gone: " << cell;
            }
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) EXPECT_NE(At({x, y}), nullptr) << GridPos{x, y};
    }

    static std::set<GridPos> Row(int y) {
        std::set<GridPos> s;
        for (int x = 0; x < 9; ++x) s.insert({x, y});
        return s;
    }
    static std::set<GridPos> Column(int x) {
        std::set<GridPos> s;
        for (int y = 0; y < 9; ++y) s.insert({x, y});
        return s;
    }
    // Cells at most r steps from c, counted along rows and columns and cut at the board's edge.
    // With r = 2 that is 13 cells round (4, 4), 9 round (8, 5) and 6 round (0, 0).
    static std::set<GridPos> Diamond(GridPos c, int r) {
        std::set<GridPos> s;
        for (int x = c.x - r; x <= c.x + r; ++x)
            for (int y = c.y - r; y <= c.y + r; ++y)
                if (x >= 0 && x < 9 && y >= 0 && y < 9 &&
                    std::abs(x - c.x) + std::abs(y - c.y) <= r)
                    s.insert({x, y});
        return s;
    }
    // Takes `a` by value, so the caller's set is untouched, and cells in both sets count once:
    // Row(8) with kMatch stays at 9 cells, Column(0) with kMatch gives 11.
    static std::set<GridPos> Join(std::set<GridPos> a, const std::set<GridPos>& b) {
        a.insert(b.begin(), b.end());
        return a;
    }

    // Fires the special at `cell` through its own clear, as a match would.
    void ClearAt(GridPos cell) {
        gridControll* p = At(cell);
        ASSERT_NE(p, nullptr);
        // The mark comes before the clear; ExpectCleared later reads the same mark.
        p->setWillBeClearn(true);
        p->clearnSelfObj(ELIMATE_NORMAL, false);
    }
};

// The match: (0,8), (1,8) and (2,8) after (2,7) moves down; (0,8) carries the special.
std::vector<std::pair<GridPos, std::string>> LineWith(const std::string& first) {
    // Colour 5 is neither on the base board nor in the refill table of Start, which both use 1 to
    // 4, so these three pieces are the only ones that can match in it.
    return {{{0, 8}, first}, {{1, 8}, "5"}, {{2, 7}, "5"}};
}
const std::set<GridPos> kMatch = {{0, 8}, {1, 8}, {2, 8}};

struct LineCase {
    const char* name;
    std::string key;
    SKILL_TYPE skill;
    std::set<GridPos> swept;
};

TEST_F(Blast, ALineSpecialClearedInAMatchClearsItsWholeRowOrColumnAndTheBoardRefills) {
    const LineCase cases[] = {
        {"row rocket", "1005", SKILL_HLINE, Row(8)},
        {"column rocket", "2005", SKILL_VLINE, Column(0)},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(LineWith(c.key));
        ASSERT_EQ(At({0, 8})->selfSkill, c.skill);
        const int scoreBefore = gc->score;
        Swap({2, 7}, {2, 8});
        // Taken after the swap, so that (2, 8) names the 5 that moved in. The 3 that stood there
        // is now at (2, 7) and has to survive the column rocket.
        const auto before = Snapshot();
        engine::Ref<gridControll> rocket = At({0, 8});
        // A rocket that is already destroyed also ends the wait, since its flag can no longer be
        // read.
        ASSERT_TRUE(StepUntil([&] { return !rocket || !rocket->triggerSkill; }, 600))
            << "the match should fire the rocket";
        ExpectCleared(before, Join(c.swept, kMatch));
        EXPECT_GE(gc->score - scoreBefore, 100) << "the fired rocket scores its use";
    }
}

TEST_F(Blast, ASweepGrowsGrassWhileGrassIsAnOpenGoalAndNotOtherwise) {
    for (const bool grassGoal : {true, false}) {
        SCOPED_TRACE(grassGoal ? "grass goal open" : "no grass goal");
        Start(LineWith("1005"));  // a row rocket in a line along row 8
        // Has to follow Start, which clears the goals and opens only its own.
        if (grassGoal) gc->_panelGame->initGoalItem("51", 80, 0);
        Swap({2, 7}, {2, 8});
        Settle();
        // The rocket's cell and every piece the sweep takes; the other two of the match were
        // already clearing, so the sweep does not take them.
        for (int x = 0; x < 9; ++x) {
            gridControll* g = At({x, 8}, GRID_BUTTOM);
            // With the goal open this gives grass at x = 0 and at 3 to 8, seven cells; 1 and 2 are
            // the other two of the match.
            const bool swept = x == 0 || x >= 3;
            EXPECT_EQ(g && g->Id() == 51, grassGoal && swept) << x;
        }
        EXPECT_EQ(At({4, 4}, GRID_BUTTOM), nullptr) << "nowhere off the sweep";
    }
}

TEST_F(Blast, ASweepHoldsTheClearUntilItsFarthestCellAndOnlyOnePlainPieceSounds) {
    Start({{{4, 3}, "1003"}});  // base colour of (4,3) is 3
    gridControll* rocket = At({4, 3});
    ClearAt({4, 3});
    EXPECT_FALSE(rocket->triggerSkill) << "a fired special does not fire again";
    int sounding = 0;
    for (int x = 0; x < 9; ++x) {
        gridControll* p = At({x, 3});
        ASSERT_NE(p, nullptr);
        if (p == rocket) continue;
        EXPECT_TRUE(p->GetWillBeClearn()) << x;
        // The distance from the rocket's column: 4 at either end of the row, 1 at x = 3 and x = 5.
        // No frame has been stepped since ClearAt, so these values are set at the moment of
        // firing.
        EXPECT_EQ(p->mH_dis, std::abs(x - 4)) << x;
        EXPECT_EQ(p->triggerSkillPos, (GridPos{4, 3})) << x;
        if (p->isPlaysound) ++sounding;
    }
    EXPECT_EQ(sounding, 1);
    EXPECT_FALSE(At({4, 2})->GetWillBeClearn()) << "the sweep stays in its row";
    Settle();
}

struct BombCase {
    const char* name;
    GridPos at;
};

TEST_F(Blast, ABombClearsTheDiamondAroundItAndSkipsCellsBeyondTheEdge) {
    const BombCase cases[] = {{"middle", {4, 4}}, {"corner", {0, 0}}, {"edge", {8, 5}}};
    for (const BombCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The special keeps the base colour of its cell, so laying it forms no line: (4, 4) gives
        // 3001 and (8, 5) gives 3003.
        const std::string colour = BaseKey(c.at.x, c.at.y);
        Start({{c.at, "300" + colour}});
        const auto before = Snapshot();
        ClearAt(c.at);
        // Without a held counter, the wait in ExpectCleared could end before the blast had begun.
        EXPECT_GE(GameControll::GameBoomCount(), 1) << "the bomb holds the board";
        const std::set<GridPos> area = Diamond(c.at, 2);
        if (c.at == GridPos{4, 4}) {
            EXPECT_EQ(area.size(), 13u);
        }
        ExpectCleared(before, area);
    }
}

TEST_F(Blast, ABlastThatReachesAnotherSpecialFiresItToo) {
    struct ChainCase {
        const char* name;
        std::vector<std::pair<GridPos, std::string>> cells;
        GridPos first;
        std::set<GridPos> gone;
    };
    // Only `first` is fired by the test; the other special lies inside its reach. Shared cells
    // count once: the rockets clear 9 + 9 - 1 = 17, the bomb and the row 13 + 9 - 3 = 19, the
    // column and the bomb 9 + 13 - 5 = 17.
    const ChainCase cases[] = {
        {"row rocket fires a column rocket",
         {{{4, 3}, "1003"}, {{7, 3}, "2002"}},
         {4, 3},
         Join(Row(3), Column(7))},
        {"bomb fires a row rocket",
         {{{4, 4}, "3001"}, {{4, 5}, "1003"}},
         {4, 4},
         Join(Diamond({4, 4}, 2), Row(5))},
        {"column rocket fires a bomb",
         {{{2, 1}, "2001"}, {{2, 6}, "3003"}},
         {2, 1},
         Join(Column(2), Diamond({2, 6}, 2))},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.cells);
        const auto before = Snapshot();
        ClearAt(c.first);
        ExpectCleared(before, c.gone);
    }
}

TEST_F(Blast, SpecialQueriesFindPiecesByTheirSpecial) {
    Start({{{4, 3}, "1003"}, {{7, 3}, "2002"}, {{1, 1}, "3004"}});
    const auto lines = gc->getSkillGridAll(SKILL_HLINE);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], At({4, 3}));
    // Strictly greater: the row rocket itself is left out, and so is the column rocket at (7, 3),
    // because SKILL_VLINE ranks below SKILL_HLINE. Only the bomb at (1, 1) ranks above.
    const auto greater = gc->getSkillGridGreaterAll(SKILL_HLINE);
    ASSERT_EQ(greater.size(), 1u);
    EXPECT_EQ(greater[0], At({1, 1}));
    const std::vector<gridControll*> some = {At({0, 0}), At({7, 3})};
    EXPECT_TRUE(GameControll::hasSkillGrid(some, SKILL_VLINE));
    EXPECT_FALSE(GameControll::hasSkillGrid(some, SKILL_HLINE));
    EXPECT_TRUE(GameControll::hasSkillGridGreater(some, SKILL_NORMAL));
    EXPECT_FALSE(GameControll::hasSkillGridGreater(some, SKILL_VLINE));
}

TEST_F(Blast, ARainbowClearsEveryPieceOfOneColourAndThenItself) {
    struct RainCase {
        const char* name;
        bool withPartner;
    };
    const RainCase cases[] = {{"colour of its partner", true}, {"a colour on the board", false}};
    for (const RainCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{{4, 4}, "17"}});
        engine::Ref<gridControll> rain = At({4, 4});
        ASSERT_EQ(rain->selfSkill, SKILL_RAINBOW);
        const auto before = Snapshot();
        if (c.withPartner)
            gc->doSkillElimate(rain.get(), At({0, 0}), ELIMATE_NORMAL, true, false);
        else
            ClearAt({4, 4});
        EXPECT_FALSE(rain->triggerSkill);
        EXPECT_GE(GameControll::GameBoomCount(), 1) << "the rainbow holds the board";
        int colour = -1;
        std::set<GridPos> gone = {{4, 4}};
        for (const auto& [cell, piece] : before)
            if (piece && piece != rain && piece->GetWillBeClearn()) {
                // The first marked piece sets the colour and the later ones must agree, so the
                // test needs no knowledge of which colour the rainbow picks without a partner.
                if (colour < 0) colour = piece->Id();
                EXPECT_EQ(piece->Id(), colour) << cell;
                gone.insert(cell);
            }
        if (c.withPartner) {
            EXPECT_EQ(colour, before.at({0, 0})->Id());
        }
        // Still -1 if the rainbow marked nothing, which would make the checks below empty.
        ASSERT_GT(colour, 0);
        // The reverse of the loop above: no piece of the colour may be left unmarked. With the
        // partner at (0, 0) the colour is 1, which stands on 22 cells besides (4, 4), so `gone`
        // holds 23.
        for (const auto& [cell, piece] : before)
            if (piece && piece->Id() == colour) {
                EXPECT_TRUE(gone.count(cell)) << cell;
            }
        // At the end of its blast the rainbow and its targets are cleared, nothing else.
        ASSERT_TRUE(StepUntil([&] { return !rain || rain->isClearning || !OnBoard(rain); }, 600));
        for (const auto& [cell, piece] : before)
            if (!gone.count(cell)) {
                EXPECT_TRUE(OnBoard(piece) && piece->isNormal()) << cell;
            }
        Settle();
        for (const GridPos& cell : gone) EXPECT_FALSE(OnBoard(before.at(cell))) << cell;
    }
}

}  // namespace
}  // namespace board_tests
