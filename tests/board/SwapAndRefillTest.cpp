// A level played move after move: swaps, clears, gravity, refill and cascades, headless with
// a fixed frame step and the fixture's seeded random.
#include <gtest/gtest.h>

#include <map>

#include "framework/LocalData.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

class Play : public BoardFixture {
  protected:
    void Start(const std::vector<std::pair<GridPos, std::string>>& cells, int moves = 10) {
        UseColours(4);  // refills never bring back colours 5 and 6
        Build(BaseMap(cells));
        ASSERT_TRUE(ReadyMatches().empty());
        gc->moveStep = moves;
        gc->_panelGame->clearnGoalParent();
        gc->_panelGame->initGoalItem("5", 5, 0);  // open, never met here: the level goes on
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        gc->ChangeGameState(STATE_GAME);
    }

    // Every piece sits on its own cell: board entry, m_pos and position agree.
    void ExpectConsistent() const {
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                gridControll* p = At({x, y});
                ASSERT_NE(p, nullptr) << GridPos{x, y};
                EXPECT_EQ(p->m_pos, (GridPos{x, y}));
                const engine::Vector3 want = GameControll::getPositionByPoint(x, y, 0);
                EXPECT_FLOAT_EQ(p->transform()->localPosition().x, want.x) << GridPos{x, y};
                EXPECT_FLOAT_EQ(p->transform()->localPosition().y, want.y) << GridPos{x, y};
            }
    }
};

// A line of three made by moving (2,7) down into row 8.
const std::vector<std::pair<GridPos, std::string>> kLine = {
    {{0, 8}, "5"}, {{1, 8}, "5"}, {{2, 7}, "5"}};

TEST_F(Play, ASwapThatMakesALineClearsItAndTheColumnsFallAndRefill) {
    Start(kLine);
    gridControll* above = At({0, 7});
    gridControll* moved = At({2, 8});  // goes up to (2,7) and stays
    Swap({2, 7}, {2, 8});
    EXPECT_EQ(gc->moveStep, 9);
    EXPECT_GT(GameControll::GameMovingCount(), 0);
    EXPECT_EQ(At({2, 7}), moved);
    Settle();

    EXPECT_EQ(CountOf(5), 0);
    EXPECT_EQ(gc->moveStep, 9);
    EXPECT_GE(gc->score, 1);
    // Column 0 lost its bottom piece: everything above moved down one cell.
    EXPECT_EQ(At({0, 8}), above);
    // The swapped-up piece fell back into the cleared bottom cell.
    EXPECT_EQ(At({2, 8}), moved);
    // Three goal pieces of colour 5 were taken from the open goal.
    EXPECT_EQ(gc->_panelGame->goalItemList.at(0)->tempGolaNum, 2);
    ExpectConsistent();
    EXPECT_TRUE(ReadyMatches().empty());
}

TEST_F(Play, TheSameSeedRefillsTheSameBoard) {
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        engine::Random::InitState(777);
        Start(kLine);
        Swap({2, 7}, {2, 8});
        Settle();
        if (run == 0)
            first = Ids();
        else
            EXPECT_EQ(Ids(), first);
    }
    engine::Random::InitState(778);
    Start(kLine);
    Swap({2, 7}, {2, 8});
    Settle();
    EXPECT_NE(Ids(), first) << "a different seed should refill differently";
}

TEST_F(Play, ASwapWithoutALineSlidesBackAndCostsNoMove) {
    Start({});
    const std::vector<int> before = Ids();
    gridControll* a = At({4, 4});
    gridControll* b = At({5, 4});
    Swap({4, 4}, {5, 4});
    EXPECT_EQ(gc->moveStep, 10);
    EXPECT_EQ(At({4, 4}), a) << "the board is swapped back at once";
    EXPECT_EQ(GameControll::GameMovingCount(), 1);  // the swap animation; the slide back follows
    Settle();
    EXPECT_EQ(gc->moveStep, 10);
    EXPECT_EQ(Ids(), before);
    EXPECT_FALSE(a->GetWillBeClearn());
    EXPECT_FALSE(b->GetWillBeClearn());
    EXPECT_EQ(gc->comboNum, 0);
    ExpectConsistent();
}

TEST_F(Play, TheFirstAcceptedSwapOfTheFirstLevelOpensTheRewardEnvelope) {
    Start(kLine);
    gc->mPlayLevelId = 1;
    Swap({4, 4}, {5, 4});
    EXPECT_FALSE(LocalData::GetBool("IsOpenRewardRedBag", false)) << "a refused swap";
    Settle();
    Swap({2, 7}, {2, 8});
    EXPECT_TRUE(LocalData::GetBool("IsOpenRewardRedBag", false));
    Settle();
}

TEST_F(Play, ALineThatTouchesGrassSpreadsItOverTheWholeLine) {
    // The 5 at (2,7) moves down into row 8 and lines up with (0,8) and (1,8).
    struct GrassCase {
        const char* name;
        GridPos grass;
    };
    const GrassCase cases[] = {
        {"grass under a piece of the line", {0, 8}},
        {"grass only under the cell the swapped piece moved onto", {2, 8}},
    };
    for (const GrassCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<GridPos, std::string>> cells = {{{0, 8}, "5"}, {{1, 8}, "5"},
                                                              {{2, 7}, "5"}, {{6, 8}, "6"},
                                                              {{7, 8}, "6"}, {{8, 7}, "6"}};
        const GridPos g = c.grass;
        if (g == GridPos{0, 8})
            cells[0].second = "51_5";
        else
            cells.push_back({g, "51_" + BaseKey(g.x, g.y)});
        Start(cells);
        Swap({2, 7}, {2, 8});
        Settle();
        for (int x = 0; x < 3; ++x) {
            gridControll* grass = At({x, 8}, GRID_BUTTOM);
            ASSERT_NE(grass, nullptr) << x;
            EXPECT_EQ(grass->Id(), 51);
        }
        EXPECT_EQ(At({3, 8}, GRID_BUTTOM), nullptr) << "only the line's cells";
        EXPECT_EQ(At({2, 7}, GRID_BUTTOM), nullptr)
            << "the swapped piece's old cell is not in the line";

        // A line off the grass grows none.
        Swap({8, 7}, {8, 8});
        Settle();
        for (int x = 6; x < 9; ++x) EXPECT_EQ(At({x, 8}, GRID_BUTTOM), nullptr) << x;
    }
}

TEST_F(Play, ACascadeWhosePivotAloneStandsOnGrassSpreadsItOverItsLine) {
    // A line of 6 laid ready, grass under its left end only; the check that starts from a
    // piece makes it the pivot.
    Build(BaseMap({{{0, 8}, "51_6"}, {{1, 8}, "6"}, {{2, 8}, "6"}}));
    gc->m_state = STATE_LVL;  // the per-frame loop held: this test runs the check itself
    gridControll* pivot = At({0, 8});
    ASSERT_TRUE(pivot->isMEADOW());
    ASSERT_FALSE(At({1, 8})->isMEADOW());
    ASSERT_TRUE(gc->checkElimateByOne(pivot, false));
    for (int x = 0; x < 3; ++x) {
        gridControll* grass = At({x, 8}, GRID_BUTTOM);
        ASSERT_NE(grass, nullptr) << x;
        EXPECT_EQ(grass->Id(), 51) << x;
    }
    EXPECT_EQ(At({3, 8}, GRID_BUTTOM), nullptr) << "only the line's cells";
    GameControll::ResetBusyCounters();
}

TEST_F(Play, SwapsOfLaterLevelsOpenNoRewardEnvelope) {
    Start(kLine);
    gc->mPlayLevelId = 2;
    Swap({2, 7}, {2, 8});
    EXPECT_EQ(gc->moveStep, 9);
    EXPECT_FALSE(LocalData::GetBool("IsOpenRewardRedBag", false));
    Settle();
}

TEST_F(Play, ACascadeClearsTheLineThatTheFallMakes) {
    // Moving the 5 at (3,8) left makes 5-5-5; the fall then lines up 6-6-6 in row 8.
    Start(
        {{{0, 8}, "5"}, {{1, 8}, "5"}, {{2, 8}, "6"}, {{3, 8}, "5"}, {{1, 7}, "6"}, {{2, 7}, "6"}});
    Swap({3, 8}, {2, 8});
    EXPECT_EQ(gc->moveStep, 9);
    Settle();
    EXPECT_EQ(CountOf(5), 0);
    EXPECT_EQ(CountOf(6), 0);
    EXPECT_EQ(gc->moveStep, 9);
    ExpectConsistent();
}

TEST_F(Play, TouchesFormTheSwapOnlyBetweenNeighbours) {
    Start(kLine);
    auto at = [](GridPos p) {
        const engine::Vector3 c = GameControll::getPositionByPoint(p.x, p.y, 0);
        return engine::Vector2{c.x, c.y};
    };
    gc->setClickGrid(true, at({2, 7}), false, false);
    ASSERT_EQ(gc->firstClick.get(), At({2, 7}));
    gc->setClickGrid(false, at({4, 7}), false, false);  // not a neighbour: nothing
    EXPECT_EQ(gc->moveStep, 10);
    gc->setClickGrid(false, at({2, 8}), false, false);
    EXPECT_EQ(gc->moveStep, 9);
    Settle();
    EXPECT_EQ(CountOf(5), 0);
}

TEST_F(Play, TouchesAreIgnoredWithoutMovesLeft) {
    Start(kLine, 0);
    gc->firstClick.reset();
    const engine::Vector3 c = GameControll::getPositionByPoint(2, 7, 0);
    gc->setClickGrid(true, {c.x, c.y}, false, false);
    EXPECT_FALSE(gc->firstClick);
}

TEST_F(Play, APieceFallsOneCellPerStepAndHoldsOneMovingCount) {
    Start({});
    std::vector<gridControll*> column;
    for (int y = 0; y < 8; ++y) column.push_back(At({4, y}));
    At({4, 8})->setWillBeClearn(true);
    At({4, 8})->clearnSelfObj(ELIMATE_NORMAL, false);
    EXPECT_EQ(GameControll::GameClearningCount(), 1);
    Settle();
    for (int y = 0; y < 8; ++y) EXPECT_EQ(At({4, y + 1}), column[static_cast<size_t>(y)]);
    EXPECT_NE(At({4, 0}), nullptr);
    ExpectConsistent();
}

TEST_F(Play, AMoveRequestDuringAMoveIsIgnored) {
    Start({});
    gridControll* p = At({4, 4});
    p->doMoveToPosition({4, 5}, 0);
    EXPECT_EQ(GameControll::GameMovingCount(), 1);
    p->doMoveToPosition({4, 6}, 0);
    EXPECT_EQ(GameControll::GameMovingCount(), 1);
    EXPECT_EQ(p->m_pos, (GridPos{4, 5}));
    gc->m_state = STATE_LVL;  // keep the board rules out of this piece's way
    ASSERT_TRUE(StepUntil([&] { return GameControll::GameMovingCount() == 0; }));
    const engine::Vector3 want = GameControll::getPositionByPoint(4, 5, 0);
    EXPECT_FLOAT_EQ(p->transform()->localPosition().y, want.y);
    EXPECT_FALSE(p->getIsMoving());
}

struct ShapeCase {
    const char* name;
    std::vector<std::pair<GridPos, std::string>> cells;
    GridPos first, second;  // first moves onto second's cell, which gets the special
    GridPos settled;        // where the special rests once the columns have fallen
    SKILL_TYPE special;
    int element;
};

class Shapes : public Play, public testing::WithParamInterface<ShapeCase> {};

TEST_P(Shapes, TheSwappedPieceBecomesTheSpecialOfItsShape) {
    const ShapeCase& c = GetParam();
    Start(c.cells);
    Swap(c.first, c.second);
    Settle();
    gridControll* made = At(c.settled);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sKILL, c.special);
    EXPECT_EQ(made->Id(), c.element);
    EXPECT_FALSE(made->isCreateSkill);
    EXPECT_EQ(CountOf(5), c.element == 5 ? 1 : 0) << "the other members are gone";
    EXPECT_EQ(gc->moveStep, 9);
    ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(
    Board, Shapes,
    testing::Values(
        // Four in row 8: (2,7) moves down into the gap of 5-5-_-5.
        ShapeCase{"FourInARow",
                  {{{0, 8}, "5"}, {{1, 8}, "5"}, {{3, 8}, "5"}, {{2, 7}, "5"}},
                  {2, 7},
                  {2, 8},
                  {2, 8},
                  SKILL_VLINE,
                  5},
        // Four in column 0: (1,7) moves left into the gap; the special then falls one cell.
        ShapeCase{"FourInAColumn",
                  {{{0, 5}, "5"}, {{0, 6}, "5"}, {{0, 8}, "5"}, {{1, 7}, "5"}},
                  {1, 7},
                  {0, 7},
                  {0, 8},
                  SKILL_HLINE,
                  5},
        // An L with its corner at (2,8): two above it and two to its right.
        ShapeCase{"LShape",
                  {{{2, 6}, "5"}, {{2, 7}, "5"}, {{3, 8}, "5"}, {{4, 8}, "5"}, {{1, 8}, "5"}},
                  {1, 8},
                  {2, 8},
                  {2, 8},
                  SKILL_BOOM,
                  5},
        // Five in row 8 make the rainbow element.
        ShapeCase{"FiveInARow",
                  {{{0, 8}, "5"}, {{1, 8}, "5"}, {{3, 8}, "5"}, {{4, 8}, "5"}, {{2, 7}, "5"}},
                  {2, 7},
                  {2, 8},
                  {2, 8},
                  SKILL_RAINBOW,
                  17}),
    [](const testing::TestParamInfo<ShapeCase>& test) { return std::string(test.param.name); });

TEST_F(Play, ALineOfThreeMakesNoSpecial) {
    Start(kLine);
    Swap({2, 7}, {2, 8});
    Settle();
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) EXPECT_EQ(At({x, y})->sKILL, SKILL_NORMAL) << GridPos{x, y};
}

}  // namespace
}  // namespace board_tests
