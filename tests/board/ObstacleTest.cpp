// The obstacles' turn after a move (slime, top slime, bubbles, mouse holes, cat windows,
// rivers) and the obstacle views, on boards given as map text, headless and seeded.
#include <gtest/gtest.h>

#include <any>

#include "board/catWindow.h"
#include "board/colorJuiceBox.h"
#include "board/conjoinedBody.h"
#include "board/createMouth.h"
#include "board/feedingbottle.h"
#include "board/jellyControll.h"
#include "board/ufo.h"
#include "engine/tween/Tweens.h"
#include "framework/DispathMethod.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

using Cells = std::vector<std::pair<GridPos, std::string>>;

// Lines of three made by one swap each: bottom-left ((2,7) down) and bottom-right ((8,7) down).
const Cells kLeftLine = {{{0, 8}, "5"}, {{1, 8}, "5"}, {{2, 7}, "5"}};
// In each set two pieces lie on row 8 and the third waits one row above its place, so nothing
// matches until the downward swap. Swapping (8,7) with (8,8) makes 6, 6, 6 at columns 6 to 8.
// Columns 3 to 5 stay clear of both lines, so pieces tested there are not shifted by the refill.
const Cells kRightLine = {{{6, 8}, "6"}, {{7, 8}, "6"}, {{8, 7}, "6"}};

// Tests prepare a board in one of two ways. Lay just builds it, so a test can call a single
// obstacle step and look at the result at once. Start also puts the level in play, so a swap runs
// the match, the refill and the obstacles' turn, and Settle then waits for the end of it.
class Obstacles : public BoardFixture {
  protected:
    // A full board of base colours with the given cells laid over it.
    void Lay(const Cells& cells) {
        UseColours(4);
        Build(BaseMap(cells));
        // River cells are enrolled in map order, which need not be the order of the stream, so
        // they are sorted once the whole board stands.
        gc->sortRiverList();
    }

    // As Lay, then the level runs with an open goal that is never met.
    void Start(const Cells& cells, int moves = 10) {
        Lay(cells);
        // A match already on the board would clear without a swap and disturb the counts and
        // positions the tests rely on.
        ASSERT_TRUE(ReadyMatches().empty());
        gc->moveStep = moves;
        gc->_panelGame->clearnGoalParent();
        // The goal is fifty pieces of 5. The left line clears three of them, so the level cannot
        // be won in the middle of a test.
        gc->_panelGame->initGoalItem("5", 50, 0);
        // A test may call Start more than once, so the marks of a finished level are taken back
        // before play begins.
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        // The state changes last, when the moves, the goal and the end marks are already in place.
        gc->ChangeGameState(STATE_GAME);
    }

    // Zero counters alone do not mean rest: hadMove may still be set, or a centre piece may still
    // be reserved, clearing or just moved. Each of these keeps the board from counting as quiet.
    bool Quiet() const {
        if (!CountersZero() || gc->hadMove) return false;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (gridControll* p = At({x, y}); p && (!p->isNormal() || p->IsMoveLastTime()))
                    return false;
        return true;
    }

    // The limit is 1500 frames, 25 seconds at 60 frames a second. A failed ASSERT leaves this
    // helper and not the calling test, so the test's later checks still run and may fail as well.
    void Settle() {
        ASSERT_TRUE(StepUntil([&] { return Quiet(); }, 1500));
    }

    // Adding a half before the cut rounds to the nearest frame: 0.55 s gives 33.5 and so 33
    // frames. Without it a product just under a whole number would lose a frame.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.f + 0.5f)); }

    // Keeps the cell's base colour under the cover, so the layout below stays the one BaseMap
    // deals and gains no match from the cover.
    static std::string Covered(GridPos pos, const std::string& cover) {
        return std::to_string(BaseColour(pos.x, pos.y)) + "_" + cover;
    }

    // Runs the turn a spent move arms, outside the frame loop, and waits for its moves.
    void Turn() {
        // There must be a move left to spend, or a test that never set moveStep would have nothing
        // to arm the turn with.
        gc->moveStep = std::max(gc->moveStep, 1);
        gc->useMoves();
        gc->gameLogic();
        ASSERT_TRUE(StepUntil([] { return CountersZero(); }, 200));
        Step(2);
    }

    // An empty cell reads as 0, so a check against 0 means that the layer holds no piece there.
    int Id(GridPos pos, int layer = GRID_CENTER) const {
        gridControll* p = At(pos, layer);
        return p ? p->Id() : 0;
    }

    // Takes a pointer read before the move, which proves that the same piece travelled and not
    // that an equal one was made in its place. The board entry, the piece's own m_pos and its
    // drawn position must all agree, since a move has to update the three of them.
    void ExpectAt(gridControll* piece, GridPos pos, int layer) const {
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(At(pos, layer), piece) << pos;
        EXPECT_EQ(piece->m_pos, pos);
        const engine::Vector3 want = GameControll::getPositionByPoint(pos.x, pos.y, 0);
        EXPECT_FLOAT_EQ(piece->transform()->localPosition().x, want.x) << pos;
        EXPECT_FLOAT_EQ(piece->transform()->localPosition().y, want.y) << pos;
    }
};

// ---------------------------------------------------------------------------- slime

TEST_F(Obstacles, SlimeSpreadsUpAfterAMoveThatClearedNoSlime) {
    // Both lines are on row 8 and the slime is at (5,4), out of reach of their side hits. Two
    // moves can therefore be spent without clearing slime.
    Start([] {
        Cells c = kLeftLine;
        c.insert(c.end(), kRightLine.begin(), kRightLine.end());
        c.push_back({{5, 4}, "29"});
        return c;
    }());
    Swap({2, 7}, {2, 8});
    Settle();
    EXPECT_EQ(Id({5, 3}), GRID_ID::ID_SLIME) << "the first free neighbour, up";
    EXPECT_EQ(CountOf(GRID_ID::ID_SLIME), 2) << "one cell per turn";
    // The new slime is enrolled behind the old one. This order decides which cell is asked first
    // on the next turn.
    EXPECT_EQ(gc->yuniList, (std::vector<GridPos>{{5, 4}, {5, 3}}));
    EXPECT_FALSE(gc->isNeedCreateYuni);

    // The next move spreads again, from the cell enrolled first.
    Swap({8, 7}, {8, 8});
    // Start gave ten moves and two swaps were accepted.
    EXPECT_EQ(gc->moveStep, 8);
    Settle();
    EXPECT_EQ(CountOf(GRID_ID::ID_SLIME), 3);
    // (5,4) is still first in the list. Its upper neighbour (5,3) became slime last turn, so the
    // search goes on to the right, to (6,4).
    EXPECT_EQ(Id({6, 4}), GRID_ID::ID_SLIME) << "up is slime now: right";
}

// One cleared slime holds back the spread of the whole board, not just its own: the slime at (6,3)
// was not touched and still stays single.
TEST_F(Obstacles, AMoveThatClearsASlimeSpreadsNoSlimeAnywhere) {
    Cells cells = kLeftLine;
    cells.push_back({{3, 8}, "29"});  // beside the line: the match's side hit clears it
    cells.push_back({{6, 3}, "29"});
    Start(cells);
    Swap({2, 7}, {2, 8});
    Settle();
    // Whatever falls into the cell is up to the refill, so the check asks just that it is not
    // slime.
    EXPECT_EQ(Id({3, 8}) == GRID_ID::ID_SLIME, false) << "the side hit cleared that slime";
    EXPECT_EQ(CountOf(GRID_ID::ID_SLIME), 1) << "the other slime did not spread";
    EXPECT_EQ(Id({6, 3}), GRID_ID::ID_SLIME);
    EXPECT_TRUE(CountersZero());
}

// Calls createYuni directly, with no move before it. Rows count downward, so up is y - 1: from
// (4,4) the cells asked are (4,3), (5,4), (3,4) and (4,5). A stone or the board's edge passes the
// turn to the next direction.
TEST_F(Obstacles, SlimeTakesTheFirstFreeNeighbourInTheOrderUpRightLeftDown) {
    struct Case {
        const char* name;
        Cells cells;
        GridPos expected;
    };
    const Case cases[] = {
        {"up free", {{{4, 4}, "29"}}, {4, 3}},
        {"top row: right", {{{4, 0}, "29"}}, {5, 0}},
        {"up and right stone: left", {{{4, 4}, "29"}, {{4, 3}, "69"}, {{5, 4}, "69"}}, {3, 4}},
        {"only down", {{{4, 4}, "29"}, {{4, 3}, "69"}, {{5, 4}, "69"}, {{3, 4}, "69"}}, {4, 5}},
        // Enrolment follows the board scan: column 2 before column 6.
        {"first enrolled only", {{{6, 4}, "29"}, {{2, 6}, "29"}}, {2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.cells);
        // The last case starts with two slimes, so growth is measured against the count before: 2
        // must become 3, not 4.
        const int before = CountOf(GRID_ID::ID_SLIME);
        gc->createYuni();
        EXPECT_EQ(Id(c.expected), GRID_ID::ID_SLIME);
        EXPECT_EQ(CountOf(GRID_ID::ID_SLIME), before + 1);
    }
}

// In the corner, up and left are off the board while right and down are stone, so no direction is
// left and the call must change nothing.
TEST_F(Obstacles, SlimeWalledInOrOnAChangedCellDoesNotSpread) {
    Lay({{{0, 0}, "29"}, {{1, 0}, "69"}, {{0, 1}, "69"}});
    gc->createYuni();
    EXPECT_EQ(CountOf(GRID_ID::ID_SLIME), 1);

    // An enrolled cell whose slime has gone is skipped.
    Lay({{{4, 4}, "29"}});
    // The piece turns into colour 1 in place while its cell is still enrolled. Spreading from the
    // list without looking at the cell would grow slime out of a plain piece.
    At({4, 4})->reSetGridInfo(1);
    gc->createYuni();
    EXPECT_EQ(CountOf(GRID_ID::ID_SLIME), 0);
}

// The upper neighbour already carries a bubble and a cell holds one top cover, so the slime goes
// right to (5,4). The new cover starts with the two hits of its source, and both cells are then
// enrolled.
TEST_F(Obstacles, TopSlimeSpreadsOneCoverWithItsOwnHits) {
    Lay({{{4, 4}, "2_71.2"}, {{4, 3}, "1_67"}});
    gc->createYuniTop();
    EXPECT_EQ(Id({4, 3}, GRID_TOP), GRID_ID::ID_BUBBLE) << "a covered cell is passed over";
    ASSERT_EQ(Id({5, 4}, GRID_TOP), GRID_ID::ID_SLIME_TOP) << "next in order: right";
    EXPECT_EQ(At({5, 4}, GRID_TOP)->mBlood, 2);
    EXPECT_EQ(CountOf(GRID_ID::ID_SLIME_TOP, GRID_TOP), 2);
    EXPECT_EQ(gc->yuniTopList.size(), 2u);
}

// ---------------------------------------------------------------------------- bubbles

TEST_F(Obstacles, ABubbleRisesOneRowPerMoveWithThePieceUnderIt) {
    Cells cells = kLeftLine;
    cells.insert(cells.end(), kRightLine.begin(), kRightLine.end());
    cells.push_back({{4, 6}, Covered({4, 6}, "67")});
    Start(cells);
    // The three pieces are remembered before the swap. The bubble and the piece under it go up to
    // (4,5), and the piece that was there comes down to (4,6), so the column neither gains nor
    // loses a piece.
    gridControll* bubble = At({4, 6}, GRID_TOP);
    gridControll* carried = At({4, 6});
    gridControll* dropped = At({4, 5});
    Swap({2, 7}, {2, 8});
    Settle();
    ExpectAt(bubble, {4, 5}, GRID_TOP);
    ExpectAt(carried, {4, 5}, GRID_CENTER);
    ExpectAt(dropped, {4, 6}, GRID_CENTER);
    EXPECT_EQ(At({4, 6}, GRID_TOP), nullptr);

    Swap({8, 7}, {8, 8});
    Settle();
    ExpectAt(bubble, {4, 4}, GRID_TOP);
    ExpectAt(carried, {4, 4}, GRID_CENTER);
    EXPECT_TRUE(CountersZero());
}

// A rise is an exchange with the cell above, so it needs a row above and a piece there that can be
// clicked. A cat window blocks it as the piece itself, a top slime as the cover over a plain
// piece.
TEST_F(Obstacles, ABubbleStaysOnTheTopRowAndUnderAPieceThatCannotBeClicked) {
    struct Case {
        const char* name;
        Cells cells;
        GridPos bubble;
    };
    const Case cases[] = {
        {"top row", {{{3, 0}, "2_67"}}, {3, 0}},
        {"under a cat window", {{{3, 5}, "2_67"}, {{3, 4}, "68"}}, {3, 5}},
        {"under a top slime", {{{3, 5}, "2_67"}, {{3, 4}, "1_71"}}, {3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.cells);
        gridControll* bubble = At(c.bubble, GRID_TOP);
        gc->moveBubble();
        // Read straight after the call, before any frame: a rise that had begun would already be
        // counted.
        EXPECT_EQ(GameControll::GameMovingCount(), 0) << "nothing moves";
        ExpectAt(bubble, c.bubble, GRID_TOP);
    }
}

TEST_F(Obstacles, ABubbleOverAnEmptyCellStays) {
    // The key -1 leaves the centre empty while the bubble still lies on the top layer. The two
    // asserts below make sure the board really came out that way.
    Lay({{{3, 5}, "-1_67"}});
    gridControll* bubble = At({3, 5}, GRID_TOP);
    ASSERT_NE(bubble, nullptr);
    ASSERT_EQ(At({3, 5}), nullptr);
    gc->moveBubble();
    ExpectAt(bubble, {3, 5}, GRID_TOP);
    EXPECT_EQ(GameControll::GameMovingCount(), 0);
}

TEST_F(Obstacles, BubbleRiseHoldsTheMovingCounterUntilItsMovesEnd) {
    // Two bubbles stacked in one column both want to rise, so (3,4) is the target of one and the
    // start of the other.
    Lay({{{3, 5}, "2_67"}, {{3, 4}, "1_67"}});
    gc->moveBubble();
    EXPECT_GT(GameControll::GameMovingCount(), 0);
    ASSERT_TRUE(StepUntil([] { return GameControll::GameMovingCount() == 0; }, 60));
    // The cells that took part must be free again when the counter reaches zero. A piece left
    // reserved would not count as normal, and the board would never come to rest.
    for (GridPos p : {GridPos{3, 3}, GridPos{3, 4}, GridPos{3, 5}})
        if (gridControll* piece = At(p)) {
            EXPECT_FALSE(piece->GetWillBeClearn()) << p;
        }
}

TEST_F(Obstacles, NewBubblesAppearOnlyForTheBubbleRuleAndWithinItsDraws) {
    struct Case {
        const char* name;
        const char* id;
        const char* num;
        bool bottomFull;
        int most;  // bubbles created at most per turn
    };
    // The count is drawn from 0 up to, but not including, num: "1" can give just 0, and "5" gives
    // 0 to 4. With the bottom row full a draw may ask for bubbles, yet no cell can take one.
    const Case cases[] = {
        {"other rule", "3", "9", false, 0},
        {"count drawn from 0 to 0", "67", "1", false, 0},
        {"bottom row full of bubbles", "67", "9", true, 0},
        {"up to four", "67", "5", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int most = 0;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            // A fixed seed for each board makes the same draws on every run, and forty of them
            // give the largest count a fair chance to turn up.
            engine::Random::InitState(seed);
            Cells cells;
            if (c.bottomFull)
                for (int x = 0; x < 9; ++x) cells.push_back({{x, 8}, "1_67"});
            Lay(cells);
            auto bean = std::make_shared<levelBean>();
            bean->LevelDB.showMaxCountId = c.id;
            bean->LevelDB.showMaxCountNum = c.num;
            gc->_levelBean = bean;
            // The full bottom row already holds nine bubbles, so what the call made is the
            // difference.
            const int before = CountOf(GRID_ID::ID_BUBBLE, GRID_TOP);
            gc->randomBubble();
            const int made = CountOf(GRID_ID::ID_BUBBLE, GRID_TOP) - before;
            most = std::max(most, made);
            // Bubbles come only on the bottom row, and never in the leftmost column.
            for (int x = 0; x < 9; ++x)
                for (int y = 0; y < 8; ++y) EXPECT_EQ(Id({x, y}, GRID_TOP), 0) << GridPos{x, y};
            // In the full case the test itself put a bubble on (0,8), so the leftmost column can
            // be checked just in the others.
            if (!c.bottomFull) {
                EXPECT_EQ(Id({0, 8}, GRID_TOP), 0);
            }
        }
        // Equality checks both sides: no seed went over the limit, and at least one reached it.
        EXPECT_EQ(most, c.most);
    }
}

// The bubble starts one row below the hole. The first turn lifts it onto the hole and the second
// one takes it, so the player has one move in between.
TEST_F(Obstacles, AMouseHoleTakesABubbleTheTurnAfterItArrivesAndEndsTheLevel) {
    Cells cells = kLeftLine;
    cells.insert(cells.end(), kRightLine.begin(), kRightLine.end());
    cells.push_back({{4, 5}, "70_" + std::to_string(BaseColour(4, 5))});
    cells.push_back({{4, 6}, Covered({4, 6}, "67")});
    Start(cells);
    gridControll* hole = At({4, 5}, GRID_ALBUTTOM);
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(hole->view()->GetComponentInChildren<ufo>(true), nullptr);

    Swap({2, 7}, {2, 8});
    Settle();
    EXPECT_EQ(Id({4, 5}, GRID_TOP), GRID_ID::ID_BUBBLE) << "arrived on the hole";
    // Ninety frames are 1.5 seconds, longer than the hole's light, so a bubble taken on arrival
    // would have ended the level by now.
    Step(90);
    EXPECT_FALSE(gc->isOver()) << "not taken in the turn it arrived";
    EXPECT_EQ(gc->moveStep, 9);

    Swap({8, 7}, {8, 8});
    ASSERT_TRUE(StepUntil([&] { return gc->isOver(); }, 600));
    // Two swaps alone would leave 8 of the 10 moves. Taking the bubble drops the rest to zero,
    // which is how the level is lost.
    EXPECT_EQ(gc->moveStep, 0);
    ASSERT_TRUE(StepUntil([&] { return gc->isStop; }, 600)) << "the level ends: lost";
    EXPECT_TRUE(StepUntil([] { return CountersZero(); }, 600));
}

TEST_F(Obstacles, AMouseHoleWaitsForItsLightBeforeEnding) {
    Lay({{{4, 5}, "70_2_67"}});
    gc->moveStep = 5;
    gridControll* centre = At({4, 5});
    gc->arrivalsMouseHole();
    EXPECT_FALSE(gc->isOver());
    // 0.6 s falls between the end of the shrinking at 0.5 s and the end of the light at 1 s. The
    // second wait reaches 1.2 s, past both.
    StepSeconds(0.6f);
    EXPECT_NEAR(centre->transform()->localScale().x, 0.f, 1e-4f) << "shrunk in 0.5 s";
    EXPECT_FALSE(gc->isOver()) << "the light takes a second";
    StepSeconds(0.6f);
    EXPECT_TRUE(gc->isOver());
    EXPECT_EQ(gc->moveStep, 0);
    // Clearing the piece under the bubble hits the bubble first, as every clear does.
    EXPECT_TRUE(StepUntil([&] { return At({4, 5}, GRID_TOP) == nullptr; }, 200));
    EXPECT_TRUE(StepUntil([] { return CountersZero(); }, 200));
}

// The hole and the bubble must share a cell. Here they are neighbours on row 5, and the wait is
// long enough for the light to have ended the level had it started.
TEST_F(Obstacles, AHoleWithoutABubbleOrABubbleBesideAHoleTakesNothing) {
    Lay({{{4, 5}, "70_2"}, {{5, 5}, "3_67"}});
    gc->moveStep = 5;
    gc->arrivalsMouseHole();
    Step(90);
    EXPECT_FALSE(gc->isOver());
    EXPECT_EQ(gc->moveStep, 5);
}

// ---------------------------------------------------------------------------- cat windows

TEST_F(Obstacles, ACatWindowLeftAloneForAMoveRecoversItsSecondHit) {
    Lay({{{4, 4}, "68"}});
    gridControll* window = At({4, 4});
    ASSERT_EQ(window->mBlood, 2);
    catWindow* view = window->view()->GetComponentInChildren<catWindow>(true);
    ASSERT_NE(view, nullptr);

    // Hit once during the move: it keeps one hit through that move's turn.
    window->mBlood = 1;
    // The flag marks a window hit during this move. The turn takes the flag back instead of
    // healing, so the hits go 1, still 1, then 2 after a second turn with no hit.
    window->arroundElimate = true;
    view->showCloseImg();
    StepSeconds(0.3f);
    Turn();
    EXPECT_EQ(window->mBlood, 1);
    EXPECT_FALSE(window->arroundElimate);
    EXPECT_NEAR(view->showImg->localScale().x, 0.f, 1e-4f);

    // Left alone for the next move: back to two hits and a whole image.
    Turn();
    EXPECT_EQ(window->mBlood, 2);
    StepSeconds(0.3f);
    EXPECT_NEAR(view->showImg->localScale().x, 1.f, 1e-4f);
}

TEST_F(Obstacles, ACatWindowBusyOrUnhitDoesNotRecover) {
    Lay({{{4, 4}, "68"}});
    gridControll* window = At({4, 4});
    window->mBlood = 1;
    // The window has lost a hit and carries no hit mark, so it would recover in this turn. Being
    // reserved is the one thing that stops it.
    window->setWillBeClearn(true);
    Turn();
    EXPECT_EQ(window->mBlood, 1) << "a reserved window is not normal";
    window->setWillBeClearn(false);

    // A turn runs the windows once per spent move only.
    window->mBlood = 1;
    // The request is set by hand and gameLogic runs without useMoves before it. No move was spent,
    // so the window must not gain a hit.
    gc->isNeddReturnCatWindow = true;
    gc->gameLogic();
    EXPECT_EQ(window->mBlood, 1);
}

// ---------------------------------------------------------------------------- rivers

// Group 1 along row 2 (A, B, C sorted 1..3, enrolled in another order), group 2 down column 7.
const Cells kRivers = {
    {{5, 2}, "27.311_3"}, {{3, 2}, "27.111_51_1"}, {{4, 2}, "27.211_2"},
    {{7, 1}, "27.121_1"}, {{7, 2}, "27.221_2"},    {{7, 3}, "27.321_3"},
};

// Each piece goes one cell toward the start: C to B and B to A, while A jumps to C. The second
// group does the same down column 7. Starting from a list in the wrong order, this also shows that
// sortRiverList did its work.
TEST_F(Obstacles, ARiverCarriesItsPiecesTowardItsStartAndTheFirstJumpsToTheEnd) {
    Lay(kRivers);
    ASSERT_EQ(gc->DicRiver.size(), 2u);
    const GridPos a{3, 2}, b{4, 2}, c{5, 2};
    gridControll* pa = At(a);
    gridControll* pb = At(b);
    gridControll* pc = At(c);
    gridControll* grass = At(a, GRID_BUTTOM);
    ASSERT_NE(grass, nullptr);
    gridControll* top = At({7, 1});

    gc->moveRiver();
    EXPECT_GT(GameControll::GameBoomCount(), 0) << "gravity waits for the river";
    // The jump starts half a cell beyond the end (away from the start) and grows in.
    const engine::Vector3 cPos = GameControll::getPositionByPoint(c.x, c.y, 0);
    // Group 1 flows along a row, so the 35 is added to x.
    EXPECT_FLOAT_EQ(pa->transform()->localPosition().x, cPos.x + 35);
    EXPECT_FLOAT_EQ(pa->transform()->localScale().x, 0.f);
    // Group 2 runs down a column, so the same offset goes to y and x plays no part.
    const engine::Vector3 endPos = GameControll::getPositionByPoint(7, 3, 0);
    EXPECT_FLOAT_EQ(top->transform()->localPosition().y, endPos.y + 35) << "from above: up";
    EXPECT_EQ(At(a), pa) << "entries change when the moves end";

    // The boom counter is held for the whole shift. Once it is back at zero, entries, positions
    // and scale must all be final.
    ASSERT_TRUE(StepUntil([] { return GameControll::GameBoomCount() == 0; }, 60));
    ExpectAt(pa, c, GRID_CENTER);
    ExpectAt(pb, a, GRID_CENTER);
    ExpectAt(pc, b, GRID_CENTER);
    EXPECT_FLOAT_EQ(pa->transform()->localScale().x, 1.f);
    // The lower layer travels with its cell: the piece under A lands under C. B and C had none, so
    // A and B end up empty there.
    ExpectAt(grass, c, GRID_BUTTOM);
    EXPECT_EQ(At(a, GRID_BUTTOM), nullptr) << "an empty layer empties its target";
    EXPECT_EQ(At(b, GRID_BUTTOM), nullptr);
    ExpectAt(top, {7, 3}, GRID_CENTER);
    EXPECT_EQ(Id({7, 1}, GRID_ALBUTTOM), GRID_ID::ID_RIVER) << "the river itself stays";
    EXPECT_FALSE(pa->GetWillBeClearn());
    EXPECT_TRUE(CountersZero());
}

TEST_F(Obstacles, RiversShiftOncePerSpentMove) {
    Cells cells = kLeftLine;
    for (const auto& c : kRivers)
        if (c.first.x == 7) cells.push_back(c);
    Start(cells);
    // The cells hold 1, 2, 3, so one shift gives 2, 3, 1. A second shift would show as 3, 1, 2.
    const std::vector<int> before = {Id({7, 1}), Id({7, 2}), Id({7, 3})};
    Swap({2, 7}, {2, 8});
    Settle();
    EXPECT_EQ((std::vector<int>{Id({7, 1}), Id({7, 2}), Id({7, 3})}),
              (std::vector<int>{before[1], before[2], before[0]}));
    EXPECT_FALSE(gc->isMoveRiver);
    Step(30);
    EXPECT_EQ((std::vector<int>{Id({7, 1}), Id({7, 2}), Id({7, 3})}),
              (std::vector<int>{before[1], before[2], before[0]}))
        << "no second shift without a move";
}

// ---------------------------------------------------------------------------- keep-at-least

TEST_F(Obstacles, AMoveWhoseRefillForcedAPieceRunsNoTurn) {
    // The slime at (6,3) tells whether the obstacles had their turn: it stays single when the
    // refill was forced and spreads to two when it was not.
    for (const bool forced : {true, false}) {
        SCOPED_TRACE(forced ? "forced" : "not forced");
        Cells cells = kLeftLine;
        cells.push_back({{6, 3}, "29"});
        Start(cells);
        auto bean = std::make_shared<levelBean>();
        bean->LevelDB.showMaxCountId = "3";
        // One piece short: the refill forces exactly one, so no run of forced pieces forms.
        bean->LevelDB.showMaxCountNum =
            forced ? std::to_string(gc->currentBoardCountDic[3] + 1) : "1";
        // The rule is set after Start because its number comes from the pieces on the finished
        // board. With n pieces of 3 it asks for n + 1, while "1" is already met.
        gc->_levelBean = bean;
        Swap({2, 7}, {2, 8});
        Settle();
        EXPECT_EQ(CountOf(GRID_ID::ID_SLIME), forced ? 1 : 2);
        EXPECT_TRUE(CountersZero());
        // Takes the level out of play before the next pass builds its own board.
        gc->m_state = STATE_LVL;
    }
}

// ---------------------------------------------------------------------------- views

TEST_F(Obstacles, TheHoleLightPlaysAndCallsBackOnceAtItsEnd) {
    engine::GameObject* go = engine::GameObject::Create("hole");
    engine::GameObject* beam = engine::GameObject::Create("beam", go->transform());
    beam->transform()->set_localScale({1, 0, 1});
    // The beam starts flat, with a y scale of 0. It must be nearly full about halfway through and
    // flat again by 1.15 s, and the callback may come just at that end.
    auto* light = go->AddComponent<ufo>();
    light->lightImg = beam->transform();
    int calls = 0;
    light->showAni([&] { ++calls; });
    StepSeconds(0.55f);
    EXPECT_GT(beam->transform()->localScale().y, 0.8f);
    EXPECT_EQ(calls, 0);
    StepSeconds(0.6f);
    EXPECT_NEAR(beam->transform()->localScale().y, 0.f, 1e-4f);
    EXPECT_EQ(calls, 1);

    light->showAni({});  // no callback: plays all the same
    StepSeconds(0.55f);
    EXPECT_GT(beam->transform()->localScale().y, 0.8f);
    StepSeconds(0.6f);
    EXPECT_EQ(calls, 1);
}

// Two covers join when both id and hits are equal. A line shows toward each equal neighbour. Where
// two adjoining sides are equal, the corner between them shows its inner part if the diagonal is
// equal too, and its outer part if not. A diagonal of 14.2 beside 14.1 counts as different.
TEST_F(Obstacles, JoinedPiecesShowTheirBridgesByEqualNeighbours) {
    // Frosting covers (14) with 2 hits around (4,4).
    struct Case {
        const char* name;
        Cells cells;
        bool leftLine, upLine, innerLU, outLU, outRU;
    };
    const std::string same = "14.1";
    const Case cases[] = {
        {"alone", {}, false, false, false, false, false},
        {"left only", {{{3, 4}, same}}, true, false, false, false, false},
        {"left and up, no diagonal",
         {{{3, 4}, same}, {{4, 3}, same}},
         true,
         true,
         false,
         true,
         false},
        {"left, up and diagonal",
         {{{3, 4}, same}, {{4, 3}, same}, {{3, 3}, same}},
         true,
         true,
         true,
         false,
         false},
        {"up and right, other diagonal",
         {{{4, 3}, same}, {{5, 4}, same}, {{5, 3}, "14.2"}},
         false,
         true,
         false,
         false,
         true},
        {"left with other hits", {{{3, 4}, "14.2"}}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cells cells;
        for (const auto& [pos, key] : c.cells) cells.push_back({pos, Covered(pos, key)});
        cells.push_back({{4, 4}, Covered({4, 4}, same)});
        Lay(cells);
        for (const auto& cell : cells) ASSERT_EQ(Id(cell.first, GRID_TOP), 14) << cell.first;
        gridControll* piece = At({4, 4}, GRID_TOP);
        engine::GameObject* go = engine::GameObject::Create("joined");
        auto* body = go->AddComponent<conjoinedBody>();
        auto add = [&](GRIDDIRECTION d, objType t) {
            engine::GameObject* obj = engine::GameObject::Create("bridge", go->transform());
            // Each bridge starts hidden, so one found active was switched on by createConjoined.
            obj->SetActive(false);
            body->listObj.push_back({d, obj, t});
            return obj;
        };
        engine::GameObject* leftLine = add(GRID_LEFT, objType::LINE);
        engine::GameObject* upLine = add(GRID_UP, objType::LINE);
        engine::GameObject* innerLU = add(GRID_LEFT_UP, objType::INNER);
        engine::GameObject* outLU = add(GRID_LEFT_UP, objType::OUT);
        engine::GameObject* outRU = add(GRID_RIGHT_UP, objType::OUT);
        // The layer argument is one higher than the layer's index: GRID_TOP + 1 puts the bridges
        // on the root of GRID_TOP.
        body->createConjoined({4, 4}, GRID_TOP + 1, 14, piece->mBlood, true);
        EXPECT_EQ(leftLine->activeSelf(), c.leftLine);
        EXPECT_EQ(upLine->activeSelf(), c.upLine);
        EXPECT_EQ(innerLU->activeSelf(), c.innerLU);
        EXPECT_EQ(outLU->activeSelf(), c.outLU);
        EXPECT_EQ(outRU->activeSelf(), c.outRU);
        if (c.leftLine) {
            EXPECT_EQ(leftLine->transform()->parent(), gc->gridLayerControl[GRID_TOP]->transform())
                << "a shown bridge lies on the layer root";
        }
        // Shown bridges have moved to the layer root and are no longer children of this object.
        // Destroying the object would leave them behind for the next case, so they are cleared
        // first.
        body->clearnObj();
        EXPECT_TRUE(body->listObj.empty());
        engine::Object::Destroy(go);
        Step(1);
    }
}

TEST_F(Obstacles, JellyTemplateNamesFollowTheHitEntries) {
    engine::GameObject* go = engine::GameObject::Create("jelly");
    auto* jelly = go->AddComponent<jellyControll>();
    auto row = std::make_shared<elimateGridInfo>();
    row->objName = "own";
    row->typeExt = 1;
    row->strMore = "1,tplA;2,tplB;3";
    jelly->elimateGridInfo = row;
    struct Case {
        const char* parmas;
        std::string expected;
    };
    // Entries are split at semicolons, and each holds a hit count with an optional template. "2"
    // finds tplB. "3" has no template and "4" and "0" are not listed, so these fall back to the
    // row's own name. A text that is not a single number gives an empty name.
    const Case cases[] = {
        {"1", "tplA"}, {"2", "tplB"}, {"3", "own"},  // an entry without a template
        {"4", "own"},  {"0", "own"},  {"1,2", ""},  {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jelly->reloveConfigData(0, c.parmas), c.expected) << '"' << c.parmas << '"';
    // With typeExt 0 the entries are not consulted, so "2" gives the own name although tplB is
    // listed for it.
    row->typeExt = 0;
    EXPECT_EQ(jelly->reloveConfigData(0, "2"), "own");

    // Keys with an extension or unknown ids show nothing.
    engine::GameObject* image = engine::GameObject::Create("image", go->transform());
    jelly->imageObj = image;
    jelly->createTempObj("3.1");
    jelly->createTempObj("");
    jelly->createTempObj("9999");
    EXPECT_EQ(image->transform()->childCount(), 0);
    // A plain known id makes one child and replaces the jelly's config row, whose id is then 3.
    jelly->createTempObj("3");
    ASSERT_EQ(image->transform()->childCount(), 1);
    EXPECT_EQ(image->transform()->GetChild(0)->gameObject()->name(), "Grid");
    ASSERT_NE(jelly->elimateGridInfo, nullptr);
    EXPECT_EQ(jelly->elimateGridInfo->m_Id, 3);
}

TEST_F(Obstacles, JuiceBoxAndBottleLookupsMissNothingAndGuardTheirEnds) {
    engine::GameObject* go = engine::GameObject::Create("box");
    auto* box = go->AddComponent<colorJuiceBox>();
    // An empty box answers -1, so a caller must check for it before using the id as a colour.
    EXPECT_EQ(box->getRandomColorId(), -1);
    engine::GameObject* red = engine::GameObject::Create("red");
    red->transform()->set_position({5, 6, 0});
    engine::GameObject* blue = engine::GameObject::Create("blue");
    // Colour 1 is listed twice. Lookup and removal both work on the first match, so the position
    // comes from red at x = 5, and red2 stays after red is hidden. An unlisted colour gives the
    // zero position.
    box->colorData = {{1, red}, {4, blue}, {1, engine::GameObject::Create("red2")}};
    EXPECT_FLOAT_EQ(box->getObjListPosition(1).x, 5.f);
    EXPECT_FLOAT_EQ(box->getObjListPosition(9).x, 0.f);
    for (int i = 0; i < 20; ++i) {
        const int id = box->getRandomColorId();
        EXPECT_TRUE(id == 1 || id == 4) << id;
    }
    // The reference turns false once its object is destroyed, which shows that the part was really
    // removed and not just dropped from the list.
    const engine::Ref<engine::GameObject> redRef = red;
    box->hideColorGrid(1);
    box->hideColorGrid(7);
    ASSERT_EQ(box->colorData.size(), 2u);
    EXPECT_EQ(box->colorData[0].key, 4);
    EXPECT_EQ(box->colorData[1].key, 1);
    Step(1);
    EXPECT_FALSE(redRef) << "the first red part went";

    engine::GameObject* bottleObj = engine::GameObject::Create("bottle");
    bottleObj->transform()->set_position({1, 2, 0});
    auto* bottle = bottleObj->AddComponent<feedingbottle>();
    engine::GameObject* part = engine::GameObject::Create("part");
    part->transform()->set_position({3, 4, 0});
    bottle->objList = {part};
    EXPECT_FLOAT_EQ(bottle->getObjListPosition().x, 3.f);
    bottle->deleteListObjByIndex();
    bottle->deleteListObjByIndex();  // past the last part: nothing
    // numId is the index of the next part. It went from 0 to 1 with the single part and must not
    // run on, or later lookups would point ever further past the list.
    EXPECT_EQ(bottle->numId, 1);
    EXPECT_FLOAT_EQ(bottle->getObjListPosition().x, 1.f) << "past the end: the bottle itself";
}

TEST_F(Obstacles, DestroyingOneSpawnerViewLeavesTheOthersListening) {
    auto make = [] {
        engine::GameObject* go = engine::GameObject::Create("spawner");
        auto* p = go->AddComponent<engine::ParticleEmitter>();
        // With no start of its own, the emitter plays just when the event tells it to.
        p->playOnAwake = false;
        auto* view = go->AddComponent<createMouth>();
        view->particle = p;
        return view;
    };
    createMouth* a = make();
    createMouth* b = make();
    Step(1);
    engine::Object::Destroy(a->gameObject());
    Step(1);
    // The emitter is stopped first, so if it plays after the dispatch, the event must have reached
    // b. Had the end of a removed every listener of this event, b would stay still.
    b->particle->Stop();
    DispathMethod::dispathEvent(createMouth::CreateNewObjeact);
    EXPECT_TRUE(b->particle->isPlaying());
    engine::Object::Destroy(b->gameObject());
    Step(1);
}

}  // namespace
}  // namespace board_tests
