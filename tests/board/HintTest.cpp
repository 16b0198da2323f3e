// The move search and its hint: which move the hint shows on hand-written boards, the idle
// time before it shows, its animation on the two pieces and its end on a swap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

using Cells = std::vector<std::pair<GridPos, std::string>>;

// Stones everywhere: they neither move nor take part in a move, so only the listed pieces do.
constexpr const char* kStone = "69";

class Hint : public BoardFixture {
  protected:
    void Start(const Cells& cells, const std::string& goal = "5") {
        UseColours(4);
        Build(Map(kStone, cells));
        gc->moveStep = 10;
        gc->_panelGame->clearnGoalParent();
        gc->_panelGame->initGoalItem(goal, 50, 0);  // never met here: the level goes on
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        gc->ChangeGameState(STATE_GAME);
    }

    // The cells of the hint being shown, or (-1,-1) pairs when none is.
    std::pair<GridPos, GridPos> Shown() const {
        const GridPos none{-1, -1};
        return {gc->tipGridFirst ? gc->tipGridFirst->m_pos : none,
                gc->tipGridSecrond ? gc->tipGridSecrond->m_pos : none};
    }

    int FirstNonEmptyBucket() const {
        for (size_t i = 0; i < gc->tipPosPriority.size(); ++i)
            if (!gc->tipPosPriority[i].empty()) return static_cast<int>(i);
        return -1;
    }

    void ExpectAtCell(gridControll* p) const {
        ASSERT_NE(p, nullptr);
        const engine::Vector3 want = GameControll::getPositionByPoint(p->m_pos.x, p->m_pos.y, 0);
        EXPECT_FLOAT_EQ(p->transform()->localPosition().x, want.x) << p->m_pos;
        EXPECT_FLOAT_EQ(p->transform()->localPosition().y, want.y) << p->m_pos;
        EXPECT_FLOAT_EQ(p->transform()->localScale().x, 1.f) << p->m_pos;
        EXPECT_FALSE(p->willBeClearn) << p->m_pos;
    }
};

// A plain line of three: (2,1) moves up next to (0,0) and (1,0).
const Cells kPlain = {{{0, 0}, "1"}, {{1, 0}, "1"}, {{2, 0}, "2"}, {{2, 1}, "1"}};
// Four in a row when (6,6) moves up: a line special.
const Cells kFour = {{{4, 5}, "3"}, {{5, 5}, "3"}, {{6, 5}, "4"}, {{7, 5}, "3"}, {{6, 6}, "3"}};
// A red row rocket next to a yellow bomb.
const Cells kSpecialPair = {{{0, 8}, "1001"}, {{1, 8}, "3002"}};
// A rainbow with plain pieces left and right that line up with nothing.
const Cells kRainbow = {{{3, 4}, "1"}, {{4, 4}, "17"}, {{5, 4}, "2"}};
// A line of three that holds a red butterfly when (2,4) moves up.
const Cells kButterfly = {{{0, 3}, "1"}, {{1, 3}, "4001"}, {{2, 3}, "2"}, {{2, 4}, "1"}};

Cells Join(std::initializer_list<Cells> parts) {
    Cells all;
    for (const Cells& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(Hint, TheHintShowsTheFirstMoveOfTheBestBucket) {
    const struct {
        const char* name;
        Cells cells;
        std::string goal;
        int bucket;
        GridPos from, to;
    } cases[] = {
        {"plain match", kPlain, "5", 3, {2, 1}, {2, 0}},
        {"a special beats a plain match found earlier",
         Join({kPlain, kFour}),
         "5",
         1,
         {6, 6},
         {6, 5}},
        {"two specials beat everything",
         Join({kPlain, kFour, kSpecialPair}),
         "5",
         0,
         {0, 8},
         {1, 8}},
        // Both rainbow swaps count; the one found last stands first.
        {"rainbow with any plain piece", kRainbow, "5", 2, {4, 4}, {5, 4}},
        {"rainbow beats a plain match", Join({kPlain, kRainbow}), "5", 2, {4, 4}, {5, 4}},
        {"butterfly of a colour no goal wants", kButterfly, "5", 4, {2, 4}, {2, 3}},
        {"butterfly of a wanted colour", kButterfly, "1", 2, {2, 4}, {2, 3}},
        {"an unwanted butterfly only when nothing else exists",
         Join({kButterfly, kPlain}),
         "5",
         3,
         {2, 1},
         {2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.cells, c.goal);
        ASSERT_TRUE(gc->clearnTipWithPriority(true, true));
        EXPECT_TRUE(gc->clearnTipWithPriority(false, true));
        EXPECT_EQ(FirstNonEmptyBucket(), c.bucket);
        EXPECT_EQ(Shown(), std::make_pair(c.from, c.to));
        EXPECT_TRUE(gc->_panelGame->fingerShown);
        gc->stopTipGridClearn();
    }
}

TEST_F(Hint, BucketsHoldEverySwapInScanOrder) {
    Start(Join({kPlain, kFour}));
    gc->clearnTipWithPriority(false, true);
    ASSERT_EQ(gc->tipPosPriority.size(), 5u);
    // (7,5) moving left lines up with (4,5) and (5,5) only: a plain match.
    const std::vector<std::pair<GridPos, GridPos>> plain = {{{2, 1}, {2, 0}}, {{7, 5}, {6, 5}}};
    std::vector<std::pair<GridPos, GridPos>> got;
    for (const tipGrid& t : gc->tipPosPriority[3]) got.push_back({t.posFrom, t.posTo});
    EXPECT_EQ(got, plain);
    ASSERT_EQ(gc->tipPosPriority[1].size(), 1u);
    EXPECT_EQ(gc->tipPosPriority[1][0].posFrom, (GridPos{6, 6}));
    EXPECT_TRUE(gc->tipPosPriority[0].empty());
    EXPECT_TRUE(gc->tipPosPriority[2].empty());
    EXPECT_TRUE(gc->tipPosPriority[4].empty());
    // The search leaves no piece marked.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            if (gridControll* p = At({x, y})) {
                EXPECT_FALSE(p->isChecked) << GridPos{x, y};
            }
}

TEST_F(Hint, TheTutorialHintShowsTheTwelfthEntryOrTheLast) {
    // Rainbows with plain neighbours of four different colours: four rainbow swaps each and
    // nothing else.
    auto rainbow = [](GridPos at) {
        return Cells{{at, "17"},
                     {{at.x - 1, at.y}, "1"},
                     {{at.x + 1, at.y}, "2"},
                     {{at.x, at.y - 1}, "3"},
                     {{at.x, at.y + 1}, "4"}};
    };
    const struct {
        const char* name;
        Cells cells;
        size_t count;
        GridPos from, to;            // shown by the tutorial's call
        GridPos firstFrom, firstTo;  // shown by the loop's call
    } cases[] = {
        {"five entries",
         Join({rainbow({1, 1}), Cells{{{5, 5}, "17"}, {{4, 5}, "1"}}}),
         5,
         {1, 1},
         {0, 1},
         {5, 5},
         {4, 5}},
        {"twenty entries",
         Join(
             {rainbow({1, 1}), rainbow({1, 5}), rainbow({5, 1}), rainbow({5, 5}), rainbow({7, 7})}),
         20,
         {5, 1},
         {4, 1},
         {7, 7},
         {7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.cells);
        EXPECT_TRUE(gc->clearnTip(false, false));
        ASSERT_EQ(FirstNonEmptyBucket(), 2);
        ASSERT_EQ(gc->tipPosPriority[2].size(), c.count);
        EXPECT_EQ(Shown(), std::make_pair(c.from, c.to));
        EXPECT_TRUE(gc->clearnTipWithPriority(false, true));
        EXPECT_EQ(Shown(), std::make_pair(c.firstFrom, c.firstTo));
        gc->stopTipGridClearn();
    }
}

TEST_F(Hint, ASquareMoveNeedsTheCornerOfItsColour) {
    // (5,7) moving left into (4,7) meets (3,7) in its row and (4,6) in its column; the square
    // closes at (3,6).
    const struct {
        const char* corner;
        bool move;
    } cases[] = {{"5", true}, {"6", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corner);
        Start({{{3, 6}, c.corner}, {{4, 6}, "5"}, {{3, 7}, "5"}, {{4, 7}, "2"}, {{5, 7}, "5"}});
        gridControll* g = At({5, 7});
        g->isChecked = true;
        EXPECT_EQ(gc->getMoveToPointListCol(g, {4, 7}), c.move);
        g->isChecked = false;
    }
}

// The search offers a pair exactly when a drag of it is taken: a piece a running blast has
// reserved, or one still moving or clearing, takes no touch, and the swap refuses a rainbow
// with a plain piece that cannot match.
TEST_F(Hint, APairIsAMoveExactlyWhenTheDragIsTaken) {
    const Cells rainbowWith8 = {{{4, 4}, "17"}, {{5, 4}, "8"}};
    const Cells rainbowWithTrophy = {{{4, 4}, "17"}, {{5, 4}, "65"}};
    const Cells rainbowWithCandy = {{{4, 4}, "17"}, {{5, 4}, "2"}};
    const struct {
        const char* name;
        Cells cells;
        GridPos busy;  // off the board: none
        bool gridControll::*flag;
        GridPos from, to;
        bool move;
    } cases[] = {
        {"a plain line", kPlain, {-1, -1}, nullptr, {2, 1}, {2, 0}, true},
        {"a plain line whose partner a blast reserved",
         kPlain,
         {2, 0},
         &gridControll::willBeClearn,
         {2, 1},
         {2, 0},
         false},
        {"a plain line whose mover is still falling",
         kPlain,
         {2, 1},
         &gridControll::isMoveing,
         {2, 1},
         {2, 0},
         false},
        {"two specials", kSpecialPair, {-1, -1}, nullptr, {0, 8}, {1, 8}, true},
        {"two specials, one reserved by a blast",
         kSpecialPair,
         {1, 8},
         &gridControll::willBeClearn,
         {0, 8},
         {1, 8},
         false},
        {"a rainbow with a candy", rainbowWithCandy, {-1, -1}, nullptr, {4, 4}, {5, 4}, true},
        {"a rainbow with a clearing candy",
         rainbowWithCandy,
         {5, 4},
         &gridControll::isClearning,
         {4, 4},
         {5, 4},
         false},
        {"a rainbow with a colourless row rocket",
         rainbowWith8,
         {-1, -1},
         nullptr,
         {4, 4},
         {5, 4},
         false},
        {"a rainbow with a trophy", rainbowWithTrophy, {-1, -1}, nullptr, {4, 4}, {5, 4}, false},
    };
    auto touch = [](GridPos p) {
        const engine::Vector3 c = GameControll::getPositionByPoint(p.x, p.y, 0);
        return engine::Vector2{c.x, c.y};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.cells);
        gridControll* busy = c.flag ? At(c.busy) : nullptr;
        if (busy) busy->*c.flag = true;
        EXPECT_EQ(gc->clearnTipWithPriority(true, true), c.move);
        const int moves = gc->moveStep;
        gc->setClickGrid(true, touch(c.from), false, false);
        gc->setClickGrid(false, touch(c.to), false, false);
        EXPECT_EQ(gc->moveStep, c.move ? moves - 1 : moves) << "the drag";
        if (busy) busy->*c.flag = false;
        // The next board is built once this one has played out.
        ASSERT_TRUE(StepUntil([] { return CountersZero(); }, 1200)) << Counters();
    }
}

TEST_F(Hint, NoMoveIsReportedWithoutShowingAnything) {
    Start({{{0, 0}, "1"}, {{1, 0}, "2"}, {{2, 0}, "1"}, {{4, 4}, "3003"}});
    EXPECT_FALSE(gc->clearnTipWithPriority(true, true));
    EXPECT_EQ(Shown().first, (GridPos{-1, -1}));
    EXPECT_FALSE(gc->_panelGame->fingerShown);
    EXPECT_FALSE(gc->isRefresh);
    EXPECT_EQ(gc->m_state, STATE_GAME);
}

TEST_F(Hint, AnArmedBoosterStillFindsTheMoveButShowsNoHint) {
    Start(kPlain);
    gc->isUserSkill = true;
    EXPECT_TRUE(gc->clearnTipWithPriority(true, true));
    EXPECT_TRUE(gc->clearnTipWithPriority(false, true));
    EXPECT_EQ(Shown().first, (GridPos{-1, -1}));
    EXPECT_FALSE(gc->_panelGame->fingerShown);
    EXPECT_FALSE(gc->tipSequenceFrom.IsActive());
}

TEST_F(Hint, ThePiecesLeanTowardsEachOtherAndEndAtTheirCells) {
    const struct {
        const char* name;
        GridPos from, to;
        float dx, dy;  // direction the first piece leans in
    } cases[] = {
        {"right", {3, 3}, {4, 3}, 1, 0},
        {"left", {4, 3}, {3, 3}, -1, 0},
        {"up", {3, 4}, {3, 3}, 0, 1},
        {"down", {3, 3}, {3, 4}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{{3, 3}, "1"}, {{4, 3}, "2"}, {{3, 4}, "3"}});
        gc->isTarget = true;  // the loop neither searches nor reshuffles this moveless board
        gridControll* a = At(c.from);
        gridControll* b = At(c.to);
        const engine::Vector3 a0 = a->transform()->localPosition();
        const engine::Vector3 b0 = b->transform()->localPosition();
        gc->tipAnimation(c.from, c.to);
        EXPECT_TRUE(gc->_panelGame->fingerShown);
        Step(24);  // 0.4 s: the first lean is complete
        const engine::Vector3 a1 = a->transform()->localPosition();
        const engine::Vector3 b1 = b->transform()->localPosition();
        EXPECT_NEAR(a1.x - a0.x, 8 * c.dx, 0.5f);
        EXPECT_NEAR(a1.y - a0.y, 8 * c.dy, 0.5f);
        EXPECT_NEAR(b1.x - b0.x, -8 * c.dx, 0.5f);
        EXPECT_NEAR(b1.y - b0.y, -8 * c.dy, 0.5f);
        // Seven leans over 5.6 s, then both are back and forgotten.
        ASSERT_TRUE(StepUntil([&] { return !gc->tipGridFirst && !gc->tipGridSecrond; }, 400));
        EXPECT_NEAR(a->transform()->localPosition().x, a0.x, 1e-3f);
        EXPECT_NEAR(a->transform()->localPosition().y, a0.y, 1e-3f);
        EXPECT_NEAR(b->transform()->localPosition().x, b0.x, 1e-3f);
        EXPECT_NEAR(b->transform()->localPosition().y, b0.y, 1e-3f);
    }
}

TEST_F(Hint, AHintOnOneCellPulsesOnce) {
    Start(kPlain);
    gc->isTarget = true;  // no hint of the loop's own
    gridControll* a = At({2, 1});
    gc->tipAnimation({2, 1}, {2, 1});
    Step(12);  // 0.2 s: at its largest
    EXPECT_NEAR(a->transform()->localScale().x, 1.2f, 0.02f);
    ASSERT_TRUE(StepUntil([&] { return !gc->tipGridFirst; }, 120));
    EXPECT_NEAR(a->transform()->localScale().x, 1.f, 1e-3f);
    EXPECT_FALSE(gc->_panelGame->fingerShown);
}

TEST_F(Hint, AHintNeedsTwoNormalPieces) {
    Start(kPlain);
    At({2, 0})->willBeClearn = true;
    gc->tipAnimation({2, 1}, {2, 0});
    EXPECT_EQ(Shown().first, (GridPos{-1, -1}));
    gc->tipAnimation({2, 1}, {-1, 0});  // off the board
    EXPECT_EQ(Shown().first, (GridPos{-1, -1}));
    EXPECT_FALSE(gc->_panelGame->fingerShown);
}

TEST_F(Hint, ItShowsAfterTheIdleTimeAndStopsOnASwap) {
    Start(Join({kPlain, Cells{{{5, 7}, "3"}, {{6, 7}, "4"}}}));
    gc->isOperation = false;
    gc->tempTipTime = 0;
    Step(150);  // 2.5 s: not yet
    EXPECT_EQ(Shown().first, (GridPos{-1, -1}));
    EXPECT_FALSE(gc->_panelGame->fingerShown);
    ASSERT_TRUE(StepUntil([&] { return gc->tipGridFirst.get() != nullptr; }, 60));
    EXPECT_EQ(Shown(), std::make_pair(GridPos{2, 1}, GridPos{2, 0}));
    EXPECT_TRUE(gc->_panelGame->fingerShown);
    EXPECT_EQ(gc->tempTipTime, 0.f);
    gridControll* a = At({2, 1});
    gridControll* b = At({2, 0});
    Step(10);  // in the middle of a lean

    // A swap elsewhere (that slides back) stops the hint.
    gc->firstClick = At({5, 7});
    gc->secrondClick = At({6, 7});
    gc->slideEnd();
    ExpectAtCell(a);
    ExpectAtCell(b);
    EXPECT_FALSE(gc->_panelGame->fingerShown);
    EXPECT_FALSE(gc->tipSequenceFrom.IsActive());
    EXPECT_FALSE(gc->tipSequenceTo.IsActive());
    EXPECT_EQ(gc->tempTipTime, 0.f);
    Step(60);
    ExpectAtCell(a);
    ExpectAtCell(b);
    EXPECT_EQ(GameControll::GameMovingCount(), 0);
    EXPECT_EQ(GameControll::GameClearningCount(), 0);
    EXPECT_EQ(GameControll::GameBoomCount(), 0);
}

TEST_F(Hint, AStoppedHintLeavesItsPiecesAloneAfterwards) {
    Start(kPlain);
    gc->isTarget = true;  // no hint of the loop's own
    gc->tipAnimation({2, 1}, {2, 0});
    Step(10);
    gc->stopTipGridClearn();
    gridControll* a = At({2, 1});
    ExpectAtCell(a);
    // Reserved by something else later: the next stop must not release it.
    a->willBeClearn = true;
    gc->stopTipGridClearn();
    EXPECT_TRUE(a->willBeClearn);
    a->willBeClearn = false;
}

TEST_F(Hint, TheHintWaitsWhileTheBoardIsBusy) {
    Start(kPlain);
    GameControll::GameBoomCount(1);
    Step(300);
    EXPECT_EQ(Shown().first, (GridPos{-1, -1}));
    EXPECT_EQ(gc->tempTipTime, 0.f);
    GameControll::GameBoomCount(-1);
    ASSERT_TRUE(StepUntil([&] { return gc->tipGridFirst.get() != nullptr; }, 240));
}

TEST_F(Hint, ResetTipTimeRestartsTheIdleCount) {
    Start(kPlain);
    gc->tempTipTime = 2.f;
    gc->isOperation = false;
    gc->resetTipTime();
    EXPECT_EQ(gc->tempTipTime, 0.f);
    EXPECT_TRUE(gc->isOperation);
}

}  // namespace
}  // namespace board_tests
