// The cell component: predicates, conversions and the view pool.
#include <gtest/gtest.h>

#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

using Cells = BoardFixture;

// One board holds a cell for each row of the table, and the row says which layer's piece answers.
// Cells {4,0} and {5,0} are asked at GRID_ALBUTTOM; asking their centre would not reach the 60
// under test.
TEST_F(Cells, PredicatesReadTheKindTheFlagsAndTheCoversOfTheCell) {
    UseColours(6);
    // A key stacks pieces from the lower layer to the upper one, joined by underscores: in 60.1_66
    // the 60 lies under the 66. The number after a dot depends on the kind and is no plain hit
    // count: 13.2 gives two hits, and so does 14.1.
    Build(Map("-1", {{{0, 0}, "1"},
                     {{1, 0}, "1_16"},
                     {{2, 0}, "1_14.1"},
                     {{3, 0}, "51_1"},
                     {{4, 0}, "60.1"},
                     {{5, 0}, "60.1_66"},
                     {{6, 0}, "65"},
                     {{7, 0}, "13.2"},
                     {{8, 0}, "1_67"},
                     {{0, 1}, "17"},
                     {{1, 1}, "1_43.231"}}));
    struct Case {
        GridPos pos;
        int layer;
        // The rows below fill these flags by position, so their order matters. canMatch is
        // compared with two predicates, which agree as long as no check state is set. bottom is
        // compared with checkHadTopGrid, true for the centre of 51_1 and for the 60 under the 66.
        bool normal, click, canMatch, baseId, base, drop, stopped, meadow, bottom, popsicle, auto1;
    };
    // Rows that differ by one piece show what that piece changes: 60.1 alone has popsicle true and
    // bottom false, while 60.1_66 has them the other way round.
    const Case cases[] = {
        {{0, 0},
         GRID_CENTER,
         true,
         true,
         true,
         true,
         true,
         true,
         false,
         false,
         false,
         false,
         false},
        // An ice cover locks the candy but lets it match.
        {{1, 0},
         GRID_CENTER,
         true,
         false,
         true,
         true,
         true,
         true,
         false,
         false,
         false,
         false,
         false},
        // Frosting stops the candy under it from matching.
        {{2, 0},
         GRID_CENTER,
         true,
         false,
         false,
         true,
         true,
         true,
         true,
         false,
         false,
         false,
         false},
        {{3, 0}, GRID_CENTER, true, true, true, true, true, true, false, true, true, false, false},
        {{4, 0},
         GRID_ALBUTTOM,
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         true,
         false},
        {{5, 0},
         GRID_ALBUTTOM,
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         true,
         false,
         false},
        {{6, 0},
         GRID_CENTER,
         true,
         true,
         false,
         false,
         false,
         true,
         false,
         false,
         false,
         false,
         true},
        {{7, 0},
         GRID_CENTER,
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false},
        // A bubble on top does not lock the cell.
        {{8, 0},
         GRID_CENTER,
         true,
         true,
         true,
         true,
         true,
         true,
         false,
         false,
         false,
         false,
         false},
        {{0, 1},
         GRID_CENTER,
         true,
         true,
         false,
         false,
         false,
         true,
         false,
         false,
         false,
         false,
         false},
        // A portal over the cell keeps it clickable.
        {{1, 1},
         GRID_CENTER,
         true,
         true,
         true,
         true,
         true,
         true,
         false,
         false,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos.ToString());
        gridControll* p = At(c.pos, c.layer);
        // Ends the test on a missing piece, because the checks below dereference it.
        ASSERT_TRUE(p);
        EXPECT_EQ(p->isNormal(), c.normal);
        EXPECT_EQ(p->CheckCanClick(), c.click);
        EXPECT_EQ(p->isCanGetToElimate(), c.canMatch);
        EXPECT_EQ(p->isCanCheckElimate(), c.canMatch);
        EXPECT_EQ(p->isIdBaseGrid(), c.baseId);
        EXPECT_EQ(p->isBaseGrid(), c.base);
        EXPECT_EQ(p->isCanDrop(), c.drop);
        EXPECT_EQ(p->CheckTopStopElimate(), c.stopped);
        EXPECT_EQ(p->isMEADOW(), c.meadow);
        EXPECT_EQ(p->checkHadTopGrid(), c.bottom);
        EXPECT_EQ(p->isPopsicleCanElimate(), c.popsicle);
        EXPECT_EQ(p->isCanAutoElimate(), c.auto1);
    }

    // Every activity flag takes a piece out of play.
    gridControll* p = At({0, 0});
    // Each flag is raised alone and lowered again in the same pass, so a failure belongs to one
    // flag and the piece is idle again for the checks after the loop.
    for (bool gridControll::*flag :
         {&gridControll::willBeClearn, &gridControll::isClearning, &gridControll::isMoveing}) {
        p->*flag = true;
        EXPECT_FALSE(p->isNormal());
        EXPECT_FALSE(p->isCanGetToElimate());
        p->*flag = false;
    }
    // The check state is what separates the two match predicates: it blocks isCanCheckElimate and
    // leaves isCanGetToElimate alone.
    p->setCheckState(true);
    EXPECT_TRUE(p->isCanGetToElimate());
    EXPECT_FALSE(p->isCanCheckElimate());
    // The query names a kind. The top piece is a 43 and answers 3; for 72, which it is not, the
    // answer is -1.
    EXPECT_EQ(At({1, 1}, GRID_ALTOP)->getGridDirction(43), 3);
    EXPECT_EQ(At({1, 1}, GRID_ALTOP)->getGridDirction(72), -1);
    // Markers are not usable pieces.
    Build(Map("-3"));
    EXPECT_FALSE(At({0, 0})->isNormal());
}

// A change of special or element swaps the view and the counts but keeps the same piece object in
// its cell.
TEST_F(Cells, TurningIntoASpecialKeepsTheCountAndPoolsTheView) {
    UseColours(6);
    Build(Map("-1", {{{0, 0}, "1"}, {{1, 0}, "2"}}));
    gridControll* p = At({0, 0});
    ASSERT_TRUE(p->view());
    // The pool may already hold idle views, so the checks compare against this number instead of a
    // fixed one.
    const int idleBefore = EffectManager::IdleCount("candy_red");
    p->changeToSkill(SKILL_HLINE, 0.5f, false, true);
    EXPECT_EQ(p->sKILL, SKILL_HLINE);
    EXPECT_EQ(p->selfSkill, SKILL_HLINE);
    EXPECT_EQ(p->goal_objName, "candy_red_H");
    // The piece is still element 1, so becoming a special leaves its count at 1.
    EXPECT_EQ(gc->currentBoardCountDic[1], 1);
    EXPECT_EQ(EffectManager::IdleCount("candy_red"), idleBefore + 1);
    EXPECT_EQ(At({0, 0}), p);

    // Another element: the count moves from the old id to the new.
    p->reSetGridInfo(5);
    EXPECT_EQ(p->Id(), 5);
    EXPECT_EQ(gc->currentBoardCountDic[1], 0);
    EXPECT_EQ(gc->currentBoardCountDic[5], 1);
    EXPECT_EQ(p->goal_objName, "candy_purple");
    // The next view of a name comes from the pool.
    p->reSetGridInfo(1);
    // The red view given back by the first change is taken out again, which brings the idle count
    // from one above the start back to the start.
    EXPECT_EQ(EffectManager::IdleCount("candy_red"), idleBefore);

    // After the end of the level nothing changes.
    gc->isStop = true;
    p->changeToSkill(SKILL_BOOM, 0, false, true);
    // SKILL_HLINE dates from the first change and has outlived both element resets, so finding it
    // here shows that SKILL_BOOM was refused.
    EXPECT_EQ(p->sKILL, SKILL_HLINE);
    gc->isStop = false;

    // A piece without a view leaves the board and gives its counts back.
    gridControll* q = At({1, 0});
    // The view goes back to its pool before the piece lets go of it. Afterwards setElementCount
    // takes a hold on the clearing counter, so the failed change has both a board count and a hold
    // to return.
    EffectManager::addGameObjPool(q->goal_objName, q->view());
    q->mofan.reset();
    q->setElementCount();
    ASSERT_EQ(GameControll::GameClearningCount(), 1);
    q->changeToSkill(SKILL_VLINE, 0, false, true);
    EXPECT_EQ(At({1, 0}), nullptr);
    EXPECT_EQ(gc->currentBoardCountDic[2], 0);
    EXPECT_EQ(GameControll::GameClearningCount(), 0);
}

// With true as the third argument the special is reserved within the call. No time is stepped
// here, so this is the state before it fires.
TEST_F(Cells, ASpecialMadeToFireIsReservedUntilItFires) {
    UseColours(6);
    Build(Map("-1", {{{0, 0}, "3"}}));
    gridControll* p = At({0, 0});
    p->changeToSkill(SKILL_BOOM, 0.5f, true, true);
    EXPECT_TRUE(p->willBeClearn);
    EXPECT_EQ(p->sKILL, SKILL_BOOM);
    EXPECT_FALSE(p->isCreateSkill);
}

// The queue gives its texts in the order they were added, and -2 stands for an empty queue.
TEST_F(Cells, TextQueueAndViewNamesByHits) {
    UseColours(6);
    Build(Map("-1", {{{0, 0}, "1"}}));
    gridControll* p = At({0, 0});
    EXPECT_EQ(p->getwaitList(), "-2");
    p->updateStepMountNum("a");
    p->updateStepMountNum("b");
    EXPECT_EQ(p->getwaitList(), "a");
    EXPECT_TRUE(p->isCantains("b"));
    p->deductionWaitList();
    EXPECT_EQ(p->getwaitList(), "b");
    p->deductionWaitList();
    // Two texts were added and this is the third removal, so it runs on an empty queue and must
    // leave it empty.
    p->deductionWaitList();
    EXPECT_EQ(p->getwaitList(), "-2");

    // The list holds key,name pairs split by semicolons. Key 2 finds b; key 3 is present without a
    // name and key 4 is absent, and both give an empty string.
    EXPECT_EQ(gridControll::GetObjNameByKey("2", "1,a;2,b;3"), "b");
    EXPECT_EQ(gridControll::GetObjNameByKey("3", "1,a;2,b;3"), "");
    EXPECT_EQ(gridControll::GetObjNameByKey("4", "1,a"), "");

    Build(Map("-1", {{{0, 0}, "14.1"}}));
    gridControll* frosting = At({0, 0}, GRID_TOP);
    // For kind 14 the hits are one more than the value: 2 gives three hits and the view
    // frosting_3. A value with a comma, as in the next call, yields no name and leaves the hits at
    // 3.
    EXPECT_EQ(frosting->reloveConfigData(14, "2"), "frosting_3");
    EXPECT_EQ(frosting->mBlood, 3);
    EXPECT_EQ(frosting->reloveConfigData(14, "1,2"), "");
    EXPECT_EQ(frosting->mBlood, 3);
}

}  // namespace
}  // namespace board_tests
