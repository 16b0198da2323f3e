// Gravity, refill and piece motion: falls over holes, diagonal slides around blockers, gaps
// without tiles, portals and spawners, the drop weights and the keep-at-least rule, and the
// automatic clears. The board rules are driven pass by pass with the per-frame loop held.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>

#include "board/ConfigCurve.h"
#include "engine/anim/Animation.h"
#include "engine/core/Time.h"
#include "framework/CommonFunction.h"
#include "framework/ConfigSpeed.h"
#include "framework/DispathMethod.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

// Cells are laid as text: parts joined by an underscore share one cell on different layers, as in
// "2_43.101", a piece with a portal on it. This one serves as the blocker that neither falls nor
// lets anything through.
constexpr const char* kStone = "69.2";
// Both this marker and kGap stay in the board entry as ids -2 and -3, so At() on such a cell is
// not null. Here a column stops, and the cell below has to be fed from the sides, while through
// kGap pieces drop straight on to the next free cell.
constexpr const char* kHole = "-2";
constexpr const char* kGap = "-3";
constexpr const char* kEmpty = "-1";
constexpr int kRefillColour = 6;  // never on the laid board: a refill makes no match

using Cells = std::vector<std::pair<GridPos, std::string>>;

// Shared by the fall, weight and landing tests, and the base of Motion. A usual test lays a board,
// takes piece pointers before the pass because the entries shift during it, runs fillDown() by
// hand, and then checks the entries at once or after the frames have played.
class Gravity : public BoardFixture {
  protected:
    // The hook is static and the tests set it to lambdas that capture their locals by reference,
    // so it must be gone before the next test, also when an ASSERT leaves a test early. An event
    // newly listened to by a test in this file belongs in this list too.
    void TearDown() override {
        GameControll::showFlyRedBag = nullptr;
        DispathMethod::removeEvent("HongBaoUIAddHongBao");
        DispathMethod::removeEvent("createMouthNewCreateNewObjeact");
        BoardFixture::TearDown();
    }

    // The base board with `cells` laid over it; the per-frame loop is held so that each
    // test runs the passes itself.
    void Lay(const Cells& cells) {
        // Refills are drawn from this single entry, so its weight and the total have to agree: 10
        // of 10 makes each unforced refill colour 6, and tests can tell a refill by its id.
        gc->dropList = {{kRefillColour, 10}};
        gc->TotalDropPercent = 10;
        Build(BaseMap(cells));
        // This state is what holds the loop. AForcedRefillSkipsThatMovesObstacleTurn goes to
        // STATE_GAME to let it run and comes back here afterwards.
        gc->m_state = STATE_LVL;
    }

    // Plays frames without running a pass, so the pieces come to a stop but keep their
    // IsMoveLastTime() mark until the test calls fillDown() again. The ASSERT leaves only this
    // helper: on a timeout the calling test goes on with its failure recorded.
    void Arrive() {
        ASSERT_TRUE(StepUntil([] { return GameControll::GameMovingCount() == 0; }, 600));
    }

    // A piece that has stopped still owes its landing. The moving count is already 0 at that
    // point, so the count alone cannot tell a resting board from one that waits for the landing
    // pass.
    bool AnyUnlanded() const {
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (gridControll* p = At({x, y}); p && p->IsMoveLastTime()) return true;
        return false;
    }

    // Passes and frames until a pass finds nothing to move or land.
    void Settle() {
        // The test for rest comes right after the pass, before a frame is played: a count of 0
        // then means that this pass started nothing, and no mark left means that it had nothing
        // more to land. Checking after Step() instead could stop between arrival and landing.
        for (int i = 0; i < 600; ++i) {
            gc->fillDown();
            if (GameControll::GameMovingCount() == 0 && !AnyUnlanded()) return;
            Step(1);
        }
        FAIL() << "the board never came to rest";
    }

    // Rows off the board are allowed: CentreY({4, -1}) is the height one row above the top, where
    // refills start.
    static float CentreY(GridPos p) { return GameControll::getPositionByPoint(p.x, p.y, 0).y; }

    // A piece's place is held three times: in the board entry, in its own m_pos and in its
    // transform. A pass updates the first two at once, while the transform catches up over the
    // frames, so this check is meant for pieces that have arrived.
    void ExpectOnCell(gridControll* p, GridPos cell) const {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(At(cell), p) << cell;
        EXPECT_EQ(p->m_pos, cell);
        const engine::Vector3 want = GameControll::getPositionByPoint(cell.x, cell.y, 0);
        EXPECT_FLOAT_EQ(p->transform()->localPosition().x, want.x) << cell;
        EXPECT_FLOAT_EQ(p->transform()->localPosition().y, want.y) << cell;
    }

    // Returns an index into counters_, which stays valid when further counters are added. The
    // callback shares ownership of its number, so the number lives as long as either the callback
    // or the fixture needs it.
    int Count(const std::string& event) {
        auto counter = std::make_shared<int>(0);
        counters_.push_back(counter);
        DispathMethod::registerEvent(
            event, DispathMethod::MethodDelgate::Owned(gc->gameObject(),
                                                       [counter](const std::any&) { ++*counter; }));
        return static_cast<int>(counters_.size()) - 1;
    }
    int Counted(int handle) const { return *counters_[static_cast<size_t>(handle)]; }

    std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(Gravity, AColumnOverAHoleFallsOneCellInOnePassAndTheTopRefills) {
    Lay({{{4, 8}, kEmpty}});
    std::vector<gridControll*> column;
    // Element y is the piece that starts in row y, so after the pass it is expected in row y + 1.
    for (int y = 0; y < 8; ++y) column.push_back(At({4, y}));

    gc->fillDown();
    for (int y = 0; y < 8; ++y) {
        gridControll* p = column[static_cast<size_t>(y)];
        EXPECT_EQ(At({4, y + 1}), p) << y;
        EXPECT_EQ(p->m_pos, (GridPos{4, y + 1}));
        EXPECT_TRUE(p->getIsMoving());
    }
    gridControll* fresh = At({4, 0});
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Id(), kRefillColour);
    // The entry already names the new piece as the owner of (4,0), yet its transform still stands
    // in row -1, so it falls one cell like the eight others.
    EXPECT_FLOAT_EQ(fresh->transform()->localPosition().y, CentreY({4, -1}));
    EXPECT_EQ(GameControll::GameMovingCount(), 9) << "one count per moving piece";
    // One less than the moving count: eight pieces fell from rows 0 to 7, and the ninth mover is
    // the refill.
    EXPECT_EQ(gc->dropGridList.size(), 8u);

    Arrive();
    for (int y = 0; y < 8; ++y) ExpectOnCell(column[static_cast<size_t>(y)], {4, y + 1});
    ExpectOnCell(fresh, {4, 0});
    EXPECT_TRUE(column[0]->IsMoveLastTime()) << "landed, not yet bounced";
    gc->fillDown();  // the landing pass
    for (gridControll* p : column) EXPECT_FALSE(p->IsMoveLastTime());
    EXPECT_EQ(GameControll::GameMovingCount(), 0);
}

// The base board around the listed cells is full, so only the cells named in a case can be open or
// blocked. A want equal to the start cell means that P must stay.
struct SlideCase {
    const char* name;
    Cells cells;   // around the piece P at (4,7)
    GridPos want;  // where P goes in the first pass
    bool clearSpawners = false;
};

// A diagonal hole is left alone when its own column can still fill it. In the second case column 3
// is open in rows 7 and 8 and will be fed from above, so P must not take (3,8); on the right the
// stone at (5,7) cuts (5,8) off, and P goes there.
TEST_F(Gravity, APieceSlidesDiagonallyOnlyWhereNothingCanReachTheHole) {
    const GridPos from{4, 7};
    const SlideCase cases[] = {
        {"hole below, stone on the left, a falling piece on the right",
         {{{4, 8}, kHole}, {{2, 7}, kStone}, {{3, 7}, kStone}, {{3, 8}, kEmpty}, {{5, 8}, kEmpty}},
         {3, 8}},
        {"left hole reachable from above, right side blocked above",
         {{{4, 8}, kStone}, {{3, 7}, kEmpty}, {{3, 8}, kEmpty}, {{5, 7}, kStone}, {{5, 8}, kEmpty}},
         {5, 8}},
        {"both holes reachable from above: the piece waits",
         {{{4, 8}, kStone}, {{3, 7}, kEmpty}, {{3, 8}, kEmpty}, {{5, 7}, kEmpty}, {{5, 8}, kEmpty}},
         from},
        {"no slide into a spawner cell",
         {{{4, 8}, kStone}, {{3, 7}, kStone}, {{3, 8}, "42.1"}, {{5, 7}, kStone}, {{5, 8}, kStone}},
         from,
         true},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.cells);
        if (c.clearSpawners) gc->createList.clear();  // keep the spawner from filling itself
        gridControll* p = At(from);
        ASSERT_NE(p, nullptr);
        // Only in the first case is this the plain piece that should drop into (5,8). It has to be
        // read before the pass, which moves it.
        gridControll* right = At({5, 7});
        gc->fillDown();
        EXPECT_EQ(At(c.want), p);
        EXPECT_EQ(p->m_pos, c.want);
        EXPECT_EQ(p->getIsMoving(), c.want != from);
        // Staying for one pass could be mere delay. Once the neighbours have arrived a second pass
        // runs, and P must not have used the change around it to slide.
        if (c.want == from) {
            Arrive();
            gc->fillDown();
            EXPECT_EQ(At(from), p) << "still waiting after the first pass";
        }
        // The extra check is picked by this phrase in the case's name, so the two texts have to be
        // changed together.
        if (std::string(c.name).find("falling piece on the right") != std::string::npos) {
            EXPECT_EQ(At({5, 8}), right) << "the piece beside the hole falls into it itself";
        }
        // The case may end with pieces in flight. The busy counters are static and outlast the
        // board, so they are put back to zero before the next one is laid.
        GameControll::ResetBusyCounters();
    }
}

TEST_F(Gravity, WithBothSidesOpenEachSideIsTakenAboutHalfTheTime) {
    // Eight slide sites per board, in row pairs: a piece P over a stone, stones beside it,
    // both lower diagonals open, and walls two cells out so that nothing else reaches them.
    std::vector<GridPos> sites;
    Cells cells;
    // For row 0 and x = 2 this gives a piece at (2,0), a stone under it at (2,1) and holes at
    // (1,1) and (3,1), with stones over both holes. The same happens at x = 6, and four row pairs
    // with two sites each make the eight.
    for (int row : {0, 2, 4, 6})
        for (int x = 0; x < 9; ++x) {
            if (x != 2 && x != 6) {
                cells.push_back({{x, row}, kStone});
                continue;
            }
            sites.push_back({x, row});
            cells.push_back({{x, row + 1}, kStone});
            cells.push_back({{x - 1, row + 1}, kEmpty});
            cells.push_back({{x + 1, row + 1}, kEmpty});
        }
    // Fair odds give 200 ± 10 a side in 400 slides; one side in three (133 of 400) lies far
    // below the bound.
    constexpr int kBoards = 50;
    // Three standard deviations under the mean: 200 - 3 * 10. As the two sides add up to 400, the
    // same bound also keeps each side from going above 230.
    constexpr int kLeast = 170;
    int left = 0, right = 0;
    for (uint64_t seed = 1; seed <= kBoards; ++seed) {
        // A seed for each board makes the whole count repeatable, so the test cannot pass on one
        // run and fail on another, while the boards still differ in their draws.
        engine::Random::InitState(seed);
        Lay(cells);
        std::vector<gridControll*> pieces;
        // Kept in the order of sites, since the count below pairs pieces[i] with sites[i].
        for (GridPos site : sites) pieces.push_back(At(site));
        gc->fillDown();
        for (size_t i = 0; i < sites.size(); ++i) {
            const GridPos site = sites[i];
            if (At({site.x - 1, site.y + 1}) == pieces[i]) ++left;
            if (At({site.x + 1, site.y + 1}) == pieces[i]) ++right;
        }
        GameControll::ResetBusyCounters();
    }
    EXPECT_EQ(left + right, kBoards * static_cast<int>(sites.size())) << "every piece slid";
    EXPECT_GE(left, kLeast);
    EXPECT_GE(right, kLeast);
}

TEST_F(Gravity, ACellUnderAHoleWithoutTileIsFedDiagonally) {
    Lay({{{2, 0}, kHole}, {{2, 1}, kEmpty}});
    gridControll* l = At({1, 0});
    gridControll* r = At({3, 0});
    gc->fillDown();
    gridControll* fed = At({2, 1});
    // With both neighbours free to slide the side is drawn at random, so either piece is right.
    EXPECT_TRUE(fed == l || fed == r);
    ASSERT_NE(At({2, 0}), nullptr);
    EXPECT_EQ(At({2, 0})->Id(), -2) << "the hole keeps its marker and gets no refill";
    Settle();
    EXPECT_EQ(At({2, 0})->Id(), -2);
    // Whichever neighbour slid left its top cell empty, and that cell must have been refilled.
    // Both are checked because the side is not known.
    ASSERT_NE(At({1, 0}), nullptr);
    ASSERT_NE(At({3, 0}), nullptr);
}

TEST_F(Gravity, APieceAboveAGapPassesThroughToTheCellBelow) {
    // Stones beside the gap keep the neighbours from sliding into the cell below it.
    Lay({{{4, 5}, kGap},
         {{4, 6}, kEmpty},
         {{4, 7}, kStone},
         {{4, 8}, kStone},
         {{3, 5}, kStone},
         {{5, 5}, kStone}});
    // P goes two rows down in one pass, from row 4 over the gap in row 5 to row 6, which frees row
    // 4 for the piece above within that same pass.
    gridControll* p = At({4, 4});
    gridControll* above = At({4, 3});
    gc->fillDown();
    EXPECT_EQ(At({4, 6}), p);
    EXPECT_EQ(p->m_pos, (GridPos{4, 6}));
    EXPECT_EQ(At({4, 4}), above) << "the piece above follows in the same pass";
    ASSERT_NE(At({4, 5}), nullptr);
    EXPECT_EQ(At({4, 5})->Id(), -3) << "the gap keeps its marker";
    ASSERT_EQ(p->posMoveList.size(), 3u) << "start, the gap, the landing cell";

    // Two segments take twice as long as the one-cell fall of the piece above.
    float lastY = p->transform()->localPosition().y;
    bool stillMovingWhenAboveArrived = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            const float y = p->transform()->localPosition().y;
            // The y coordinate shrinks as the row number grows, so falling means that y does not
            // rise from frame to frame. The small margin absorbs float rounding.
            EXPECT_LE(y, lastY + 0.001f) << "always downward";
            lastY = y;
            // Both pieces start in the same pass, so seeing this once proves that the longer path
            // took more time than the single cell.
            if (!above->getIsMoving() && p->getIsMoving()) stillMovingWhenAboveArrived = true;
            return !p->getIsMoving();
        },
        600));
    EXPECT_TRUE(stillMovingWhenAboveArrived);
    ExpectOnCell(p, {4, 6});
}

TEST_F(Gravity, APassThroughPathNeverEndsOnAGap) {
    Lay({{{4, 5}, kGap},
         {{4, 6}, kEmpty},
         {{4, 7}, kGap},
         {{4, 8}, kStone},
         {{3, 5}, kStone},
         {{5, 5}, kStone}});
    gridControll* p = At({4, 4});
    std::vector<GridPos> path;
    // Only asks for the path and moves nothing. The list leaves out the start cell, unlike
    // posMoveList, which begins with it. The gap in row 7 could be entered, but the stone in row 8
    // leaves no landing cell behind it, so the path ends in row 6.
    ASSERT_TRUE(gc->fliidownForPass({4, 4}, path));
    EXPECT_EQ(path, (std::vector<GridPos>{{4, 5}, {4, 6}}));
    Settle();
    ExpectOnCell(p, {4, 6});
    EXPECT_EQ(At({4, 7})->Id(), -3);
}

TEST_F(Gravity, APortalEntrancePieceDropsOutOfTheExitFromOneRowAbove) {
    const GridPos entrance{4, 3}, exit{4, 6};
    // The two holes cut the column between the portals, so a piece from row 3 can reach row 6 only
    // through the portal.
    Lay({{entrance, "2_43.101"}, {{4, 4}, kHole}, {{4, 5}, kHole}, {exit, "43.102"}});
    gridControll* p = At(entrance);
    gridControll* above = At({4, 2});
    ASSERT_NE(p, nullptr);
    // Entrances are filed under the portal's number, 1 here, the same number that the next test
    // passes to checkPortaInCanDropByOutPoint().
    ASSERT_EQ(gc->PortalInDic.at(1), entrance);
    // The exit waits for its entrance and takes nothing from above or the sides.
    EXPECT_FALSE(gc->checkIsCanSupplement(exit, true));
    // The same cell gives the opposite answer with the flag off: the flag decides whether waiting
    // for the entrance counts.
    EXPECT_TRUE(gc->checkIsCanSupplement(exit, false));

    gc->fillDown();
    EXPECT_EQ(At(exit), p);
    EXPECT_EQ(p->m_pos, exit);
    EXPECT_EQ(At(entrance), above) << "the column above the entrance follows";
    ASSERT_FALSE(p->posMoveList.empty());
    // The move starts at row 5, directly above the exit, and not at the entrance in row 3.
    // Otherwise the piece would be seen sliding across the holes.
    EXPECT_FLOAT_EQ(p->posMoveList.front().y, CentreY({4, 5}));
    Settle();
    ExpectOnCell(p, exit);
    ExpectOnCell(above, entrance);
    // The portal lies on its own layer and must still be there after a piece has come to rest in
    // the same cell.
    EXPECT_EQ(At(exit, GRID_ALTOP)->Id(), 43);
}

TEST_F(Gravity, AnExitWhoseEntranceCannotBeFedFillsFromAbove) {
    // The entrance is empty and walled in: nothing will ever come through the portal.
    const GridPos entrance{1, 4}, exit{6, 6};
    // The three stones close each way into (1,4): straight from above and both diagonals. With
    // only one of them missing a piece could still come, and the exit would have to wait.
    Lay({{entrance, "43.101"},
         {{1, 3}, kStone},
         {{0, 3}, kStone},
         {{2, 3}, kStone},
         {exit, "43.102"}});
    EXPECT_FALSE(gc->checkPortaInCanDropByOutPoint(1));
    EXPECT_TRUE(gc->checkIsCanSupplement(exit, true));
    gridControll* above = At({6, 5});
    gc->fillDown();
    EXPECT_EQ(At(exit), above);
}

TEST_F(Gravity, ASpawnerEmitsOnlyWhenNothingCanReachTheCellAboveIt) {
    // Counts over both blocks: the first block raises it to 1, and the second expects it to stay
    // at 1.
    const int emitted = Count("createMouthNewCreateNewObjeact");
    {
        SCOPED_TRACE("blocked above");
        Lay({{{4, 3}, kStone}, {{4, 4}, "42.1"}});
        gc->fillDown();
        gridControll* made = At({4, 4});
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Counted(emitted), 1);
        // The new piece starts at the height of the stone above it, just as a top refill starts
        // one row over the board.
        EXPECT_FLOAT_EQ(made->posMoveList.front().y, CentreY({4, 3}));
        Settle();
        ExpectOnCell(made, {4, 4});
        GameControll::ResetBusyCounters();
    }
    {
        SCOPED_TRACE("fed from above");
        // Two cells are open here, the spawner's and the one above it. The count is read after the
        // first pass and again at rest, as the spawner could also emit too early while the piece
        // is still on its way.
        Lay({{{4, 3}, kEmpty}, {{4, 4}, "42.1"}});
        gridControll* fromAbove = At({4, 2});
        gc->fillDown();
        EXPECT_EQ(Counted(emitted), 1) << "no new emission";
        Settle();
        EXPECT_EQ(Counted(emitted), 1);
        ExpectOnCell(fromAbove, {4, 4});
    }
}

TEST_F(Gravity, CanDropIsDecidedByTheCoversAndTheKindItself) {
    Lay({{{1, 1}, "2_14.1"}, {{2, 2}, "2_67"}, {{3, 3}, "13.2"}, {{4, 4}, "2_43.101"}});
    EXPECT_TRUE(gc->isCanDrop({0, 0}, GRID_CENTER)) << "a plain piece";
    EXPECT_FALSE(gc->isCanDrop({1, 1}, GRID_CENTER)) << "under frosting";
    EXPECT_TRUE(gc->isCanDrop({2, 2}, GRID_CENTER)) << "under a bubble";
    EXPECT_FALSE(gc->isCanDrop({3, 3}, GRID_CENTER)) << "sand holds itself";
    EXPECT_TRUE(gc->isCanDrop({4, 4}, GRID_CENTER)) << "on a portal";
    EXPECT_TRUE(gc->isObstacle({1, 1}));
    EXPECT_FALSE(gc->isObstacle({2, 2}));
    EXPECT_TRUE(gc->isObstacle({3, 3}));
    // A place off the board counts as an obstacle, so the question may be asked for neighbours of
    // edge cells.
    EXPECT_TRUE(gc->isObstacle({-1, 0}));
}

// ---------------------------------------------------------------------------- drop weights

struct WeightCase {
    // A table is a list of id:weight entries separated by semicolons, and share is weight over
    // total: 10, 30 and 60 of 100 give 0.1, 0.3 and 0.6. Entries that are skipped add nothing to
    // the total. A null log means that no message is looked for.
    const char* name;
    const char* table;
    int dropId;
    std::map<int, double> share;  // expected share of each id
    const char* log = nullptr;
};

TEST_F(Gravity, SpawnerDrawsFollowTheirDropWeights) {
    const std::map<int, double> uniform = {{1, 1 / 6.}, {2, 1 / 6.}, {3, 1 / 6.},
                                           {4, 1 / 6.}, {5, 1 / 6.}, {6, 1 / 6.}};
    const WeightCase cases[] = {
        {"weighted", "1:10;2:30;3:60", 2, {{1, 0.1}, {2, 0.3}, {3, 0.6}}},
        {"id 0 is any colour", "0:1", 3, uniform},
        {"empty table", "", 4, uniform},
        {"zero weight dropped", "4:0;5:1", 5, {{5, 1.0}}},
        {"trailing separator", "5:1;", 1, {{5, 1.0}}},
        {"malformed entry skipped", "abc;5:2", 1, {{5, 1.0}}, "refill entry 'abc' skipped"},
        {"negative weight skipped", "6:-3;5:1", 1, {{5, 1.0}}, "negative weight"},
    };
    constexpr int kDraws = 6000;
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bean = std::make_shared<levelBean>();
        // All five tables get the case's text, so the expected shares do not depend on which one
        // the drop id reads.
        bean->LevelDB.dropconfig1 = bean->LevelDB.dropconfig2 = bean->LevelDB.dropconfig3 =
            bean->LevelDB.dropconfig4 = bean->LevelDB.dropconfig5 = c.table;
        gc->_levelBean = bean;
        // The keep-at-least rule acts only after a spent move, so with the flag down it cannot mix
        // forced ids into the draws.
        gc->hadMove = false;
        engine::Random::InitState(4242);
        std::map<int, int> seen;
        for (int i = 0; i < kDraws; ++i) ++seen[gc->getCreateGridRandomIdByDropId(c.dropId)];
        for (const auto& [id, n] : seen) EXPECT_TRUE(c.share.count(id)) << "unexpected id " << id;
        // An expected id that was not drawn is added here with count 0 and then fails the
        // comparison. The margin of 0.03 is more than four standard deviations for 6000 draws,
        // about 0.0063 at a share of 0.6.
        for (const auto& [id, share] : c.share)
            EXPECT_NEAR(static_cast<double>(seen[id]) / kDraws, share, 0.03) << "id " << id;
        if (c.log) {
            EXPECT_TRUE(Logged(c.log));
        }
    }
}

TEST_F(Gravity, AnUnknownSpawnerTableGivesAnyColour) {
    auto bean = std::make_shared<levelBean>();
    bean->LevelDB.dropconfig1 = "5:1";
    gc->_levelBean = bean;
    std::map<int, int> seen;
    // The tables are numbered 1 to 5, so 7 matches none, and the 5:1 in the first must not be used
    // in its place. In 600 fair draws the chance of missing a colour is negligible; six ids
    // between 1 and 6 are exactly the six colours.
    for (int i = 0; i < 600; ++i) ++seen[gc->getCreateGridRandomIdByDropId(7)];
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 6);
}

TEST_F(Gravity, TopRowDrawsFollowTheRefillTable) {
    gc->dropList = {{2, 25}, {0, 75}};  // a quarter colour 2, the rest any colour
    gc->TotalDropPercent = 100;
    engine::Random::InitState(99);
    constexpr int kDraws = 6000;
    std::map<int, int> seen;
    for (int i = 0; i < kDraws; ++i) ++seen[gc->getCreateGridRandomId()];
    // Colour 2 comes from two sources: its own quarter, and a sixth of the 75 draws in 100 that
    // fall on id 0. That is 0.25 + 0.125 = 0.375; the five others get 0.125 each, and together
    // they make 1.
    EXPECT_NEAR(seen[2] / double(kDraws), 0.25 + 0.75 / 6, 0.03);
    for (int id : {1, 3, 4, 5, 6}) EXPECT_NEAR(seen[id] / double(kDraws), 0.75 / 6, 0.03) << id;
}

// ---------------------------------------------------------------------------- keep at least

struct KeepCase {
    // The top row and the spawners apply the rule differently, so each has its own expectation. A
    // missing count entry forces only the top row, and bubbles are forced only by spawners.
    const char* name;
    const char* id;
    const char* num;
    int boardCount;  // -1: no entry in the count table
    bool hadMove;
    bool topForces;
    bool spawnerForces;
};

TEST_F(Gravity, TheKeepAtLeastRuleForcesOnePieceAndClearsTheMoveFlag) {
    const KeepCase cases[] = {
        {"below the minimum", "3", "2", 1, true, true, true},
        {"no count entry: only the top row", "3", "2", -1, true, true, false},
        {"at the minimum", "3", "2", 2, true, false, false},
        {"no move spent", "3", "2", 1, false, false, false},
        {"bubbles: only spawners", "67", "2", 1, true, false, true},
        {"id 0 is off", "0", "2", 1, true, false, false},
        {"empty id is off", "", "2", 1, true, false, false},
        {"minimum 0 is off for the top row", "3", "0", -1, true, false, false},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Lay({{{4, 0}, kEmpty}});
        auto bean = std::make_shared<levelBean>();
        bean->LevelDB.showMaxCountId = c.id;
        bean->LevelDB.showMaxCountNum = c.num;
        bean->LevelDB.dropconfig1 = "5:1";
        gc->_levelBean = bean;
        const int forcedId = CommonFunction::ConvertInt(c.id);
        // Run before each of the two draws, so that a piece made by the first cannot change the
        // count the second one sees. A missing entry is a case of its own, different from a count
        // of 0, hence the erase.
        auto setCount = [&] {
            gc->currentBoardCountDic.erase(forcedId);
            if (c.boardCount >= 0) gc->currentBoardCountDic[forcedId] = c.boardCount;
        };

        setCount();
        gc->hadMove = c.hadMove;
        // The point given is the start above the board; the piece is entered one row lower, in the
        // empty cell (4,0). Unforced, it takes the refill colour 6, so id 3 there can only come
        // from the rule.
        gc->createNewGridByPoint("0", {4, -1}, GRID_CENTER);
        ASSERT_NE(At({4, 0}), nullptr);
        EXPECT_EQ(At({4, 0})->Id(), c.topForces ? forcedId : kRefillColour);
        // The flag goes down only when a piece was forced, which limits the rule to one piece per
        // move. If the rule did not act, the flag keeps the value it had.
        EXPECT_EQ(gc->hadMove, c.hadMove && !c.topForces);

        setCount();
        // Set again, because a forced top-row piece has just cleared it.
        gc->hadMove = c.hadMove;
        EXPECT_EQ(gc->getCreateGridRandomIdByDropId(1), c.spawnerForces ? forcedId : 5);
        EXPECT_EQ(gc->hadMove, c.hadMove && !c.spawnerForces);
        GameControll::ResetBusyCounters();
    }
}

TEST_F(Gravity, AForcedRefillSkipsThatMovesObstacleTurn) {
    for (const bool forced : {true, false}) {
        SCOPED_TRACE(forced ? "forced" : "not forced");
        Lay({});
        auto bean = std::make_shared<levelBean>();
        bean->LevelDB.showMaxCountId = "3";
        // A minimum of 99 is more than the 81 cells of the board, so the count is short of it
        // whatever the board holds. A minimum of 1 should already be met, and the refill stays
        // unforced.
        bean->LevelDB.showMaxCountNum = forced ? "99" : "1";
        gc->_levelBean = bean;
        gc->moveStep = 10;
        gc->_panelGame->clearnGoalParent();
        gc->_panelGame->initGoalItem("5", 5, 0);  // an open goal: the level goes on
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        gc->ChangeGameState(STATE_GAME);
        // The goal board holds the move search: this board has no move and is not reshuffled.
        gc->isTarget = true;
        gc->isNeedCreateYuni = true;  // cleared by the obstacles' turn when it runs
        gc->hadMove = true;

        // The old top piece only moves down to (4,1). Comparing pointers shows that (4,0) holds
        // the refill, where a check for a filled cell would pass before anything had fallen.
        gridControll* oldTop = At({4, 0});
        At({4, 8})->setWillBeClearn(true);
        At({4, 8})->clearnSelfObj(ELIMATE_NORMAL, false);
        // Quiet again only once the column has fallen and the refill has landed.
        ASSERT_TRUE(StepUntil(
            [&] {
                return GameControll::GameMovingCount() == 0 &&
                       GameControll::GameClearningCount() == 0 && At({4, 0}) &&
                       At({4, 0}) != oldTop && !AnyUnlanded();
            },
            1200));
        // The loop acts on the quiet board only in a later frame, so it gets two before the
        // results are read.
        Step(2);
        EXPECT_EQ(At({4, 0})->Id() == 3, forced);
        // Down in both runs, so this flag cannot tell them apart. Whether the obstacles had their
        // turn shows only in isNeedCreateYuni.
        EXPECT_FALSE(gc->hadMove);
        EXPECT_EQ(gc->isNeedCreateYuni, forced) << "the obstacles' turn runs only unforced";
        // Holds the loop again before the next board is laid.
        gc->m_state = STATE_LVL;
        GameControll::ResetBusyCounters();
    }
}

// ---------------------------------------------------------------------------- landings

TEST_F(Gravity, ALandingWithoutMatchBouncesAndOffersAFloatingEnvelopeFromLevelTwo) {
    struct Case {
        int level;
        bool testPasses;
        int events;
    };
    for (const Case c : {Case{1, true, 0}, Case{2, true, 1}, Case{2, false, 0}, Case{5, true, 1}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Lay({{{4, 8}, kEmpty}});  // column 4 falls a cell: nine landings, none matching
        int asked = 0;
        GameControll::showFlyRedBag = [&] {
            ++asked;
            return c.testPasses;
        };
        auto where = std::make_shared<std::vector<engine::Vector3>>();
        // Drops the listener of the round before, so that only this round's list is fed.
        DispathMethod::removeEvent("HongBaoUIAddHongBao");
        DispathMethod::registerEvent(
            "HongBaoUIAddHongBao",
            DispathMethod::MethodDelgate::Owned(gc->gameObject(), [where](const std::any& payload) {
                if (auto* v = std::any_cast<engine::Vector3>(&payload)) where->push_back(*v);
            }));
        gc->mPlayLevelId = c.level;
        gc->fillDown();
        Arrive();
        // Questions asked before the landing pass do not count: the expectation of nine is for
        // that pass alone.
        asked = 0;
        gc->fillDown();  // the landing pass
        EXPECT_EQ(asked, 9) << "the test is asked on every level";
        // From level 2 on each passed test sends one event, nine in all. On level 1, or when the
        // test says no, none is sent although the question is still asked nine times.
        ASSERT_EQ(static_cast<int>(where->size()), c.events * asked);
        if (!where->empty()) {
            gridControll* landed = At({4, 8});
            ASSERT_NE(landed, nullptr);
            // The first event belongs to the bottom cell, so the landing pass works upwards from
            // row 8. The payload is the world position, not the local one that the cell checks
            // use.
            EXPECT_FLOAT_EQ(where->front().x, landed->transform()->position().x);
            EXPECT_FLOAT_EQ(where->front().y, landed->transform()->position().y);
        }
        GameControll::showFlyRedBag = nullptr;
        GameControll::ResetBusyCounters();
    }
}

TEST_F(Gravity, ALandingThatCompletesALineClearsInsteadOfBouncing) {
    // Colour 5 at (3,8) and (5,8); the 5 above the hole at (4,8) falls between them.
    Lay({{{3, 8}, "5"}, {{5, 8}, "5"}, {{4, 8}, kEmpty}, {{4, 7}, "5"}});
    int asked = 0;
    GameControll::showFlyRedBag = [&] {
        ++asked;
        return true;
    };
    gc->mPlayLevelId = 3;
    gridControll* p = At({4, 7});
    gc->fillDown();
    Arrive();
    asked = 0;
    gc->fillDown();
    EXPECT_TRUE(p->GetWillBeClearn());
    EXPECT_TRUE(At({3, 8})->GetWillBeClearn());
    EXPECT_TRUE(At({5, 8})->GetWillBeClearn());
    // Nine pieces land, and the one that completes the line is marked for clearing instead, which
    // leaves eight.
    EXPECT_EQ(asked, 8) << "the seven pieces above and the refill ask; the matched piece not";
}

// ---------------------------------------------------------------------------- motion

class Motion : public Gravity {
  protected:
    void SetUp() override {
        Gravity::SetUp();
        // The speed settings are shared by all tests and one test here sets this value to 0, so it
        // is saved now and put back in TearDown(). It also serves as the expected time per cell
        // and must be above 0.
        oneGrid_ = ConfigSpeed::i()->dropOneGridTime;
        ASSERT_GT(oneGrid_, 0.f);
        Lay({});
    }
    void TearDown() override {
        ConfigSpeed::i()->dropOneGridTime = oneGrid_;
        Gravity::TearDown();
    }
    // Frames until `p` stops moving.
    int FramesToArrive(gridControll* p) {
        // Returns 0 for a piece that already stands, and gives up after 600 frames instead of
        // hanging the run.
        int frames = 0;
        while (p->getIsMoving() && frames < 600) {
            Step(1);
            ++frames;
        }
        return frames;
    }
    // Motion alone does not touch the board entries: only the piece is checked.
    static void ExpectOnCellPosition(gridControll* p, GridPos cell) {
        EXPECT_EQ(p->m_pos, cell);
        const engine::Vector3 want = GameControll::getPositionByPoint(cell.x, cell.y, 0);
        EXPECT_FLOAT_EQ(p->transform()->localPosition().x, want.x) << cell;
        EXPECT_FLOAT_EQ(p->transform()->localPosition().y, want.y) << cell;
    }
    float oneGrid_ = 0;
};

TEST_F(Motion, EverySegmentTakesOneGridTimeWhateverItsLength) {
    gridControll* hop = At({1, 1});
    gridControll* far = At({3, 1});
    gridControll* path = At({5, 1});
    hop->doMoveToPosition({1, 2}, 0);
    far->doMoveToPosition({3, 4}, 0);
    path->doMoveByList({{5, 2}, {5, 3}, {5, 4}});
    EXPECT_EQ(GameControll::GameMovingCount(), 3);
    const int hopFrames = FramesToArrive(hop);
    EXPECT_FALSE(far->getIsMoving()) << "a long hop ends with the short one";
    // All three moves began together, so the frames already played for the short hop count for the
    // path as well.
    const int pathFrames = hopFrames + FramesToArrive(path);
    const float perCell = oneGrid_ / EngineFixture::kFrame;
    // Arrival is noticed only on whole frames, hence the margin of one. A move to a far cell is
    // one segment and takes one grid time; the path has three and takes three.
    EXPECT_NEAR(hopFrames, perCell, 1.f);
    EXPECT_NEAR(pathFrames, 3 * perCell, 1.f);
    EXPECT_EQ(GameControll::GameMovingCount(), 0);
    ExpectOnCellPosition(hop, {1, 2});
    ExpectOnCellPosition(far, {3, 4});
    ExpectOnCellPosition(path, {5, 4});
}

TEST_F(Motion, AMoveThatCannotStepEndsAtOnce) {
    gridControll* still = At({2, 2});
    still->doMoveToPosition({2, 2}, 0);  // already there: no length
    EXPECT_FALSE(still->getIsMoving());
    // Even a move without length leaves the landing mark, so the piece still gets its landing in
    // the next pass.
    EXPECT_TRUE(still->IsMoveLastTime());
    EXPECT_EQ(GameControll::GameMovingCount(), 0);

    ConfigSpeed::i()->dropOneGridTime = 0;  // no time per cell: instant
    gridControll* p = At({6, 2});
    p->doMoveToPosition({6, 5}, 0);
    EXPECT_FALSE(p->getIsMoving());
    EXPECT_EQ(GameControll::GameMovingCount(), 0);
    ExpectOnCellPosition(p, {6, 5});

    // An empty list must not raise the moving count, since no arrival would follow to lower it
    // again. The call only logs, and the text has to match the message word for word.
    p->doMoveByList({});
    EXPECT_TRUE(Logged("移动数组为0 无法移动"));
    EXPECT_EQ(GameControll::GameMovingCount(), 0);
}

TEST_F(Motion, AcceleratedDistanceUsesTheMotionSettingsDropSpeeds) {
    gridControll* p = At({4, 4});
    p->moveSpeed = 1;
    Step(150);  // game time to look back on
    const float twoSecondsAgo = engine::Time::time() - 2.f;
    struct Case {
        float acc, max, distance;
    };
    // From 1 at 4 per second squared: the cap of 7 is reached after 1.5 s (6 covered), then
    // 0.5 s at 7. Without acceleration the start speed holds; a far cap is never reached.
    for (const Case c : {Case{4, 7, 9.5f}, Case{0, 7, 2}, Case{4, 100, 10}}) {
        ConfigCurve::i()->dropAddSpeed = c.acc;
        ConfigCurve::i()->dropmaxSpeed = c.max;
        // The other two by hand: without acceleration 1 * 2 = 2, and with the cap at 100 it is 1 *
        // 2 + 4 * 2 * 2 / 2 = 10, with a final speed of 9 that stays under the cap.
        EXPECT_NEAR(p->DistanceBySpeedAccTime(twoSecondsAgo), c.distance, 1e-3f)
            << "acc " << c.acc << ", max " << c.max;
    }
    EXPECT_FLOAT_EQ(p->DistanceBySpeedAccTime(engine::Time::time() + 5.f), 0.f)
        << "a start still to come covers nothing";
}

TEST_F(Motion, ADestroyedPieceGivesBackItsMovingCount) {
    gridControll* p = At({4, 4});
    p->doMoveToPosition({4, 6}, 0);
    EXPECT_EQ(GameControll::GameMovingCount(), 1);
    Step(1);
    // The piece is destroyed in mid-fall and will not arrive. If its count were kept, each wait
    // for GameMovingCount() to reach 0, such as Arrive(), would run into its limit.
    engine::Object::Destroy(p->gameObject());
    Step(2);
    EXPECT_EQ(GameControll::GameMovingCount(), 0);
}

TEST_F(Motion, TheFallAndTheLandingPlayTheirClips) {
    gridControll* p = At({4, 4});
    p->doMoveToPosition({4, 5}, 0);
    // The fall clip plays on the piece's own object, the bounce on its view, so two different
    // Animation components are looked up.
    auto* animation = p->gameObject()->GetComponent<engine::Animation>();
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsPlaying("element_fall"));
    FramesToArrive(p);
    ASSERT_NE(p->view(), nullptr);
    p->playDropAni();
    EXPECT_FALSE(p->IsMoveLastTime());
    auto* bounce = p->view()->GetComponent<engine::Animation>();
    ASSERT_NE(bounce, nullptr);
    EXPECT_TRUE(bounce->IsPlaying("element_bounce"));

    // Without a view the landing still ends.
    gridControll* q = At({2, 2});
    engine::Object::DestroyImmediate(q->view());
    // This piece has not moved, so the mark is set by hand to give playDropAni() something to
    // clear.
    q->IsMoveLastTime(true);
    q->playDropAni();
    EXPECT_FALSE(q->IsMoveLastTime());
}

// ---------------------------------------------------------------------------- automatic clears

TEST_F(Gravity, TheAutomaticPassClearsIdleTrophiesAndCollectedPopsicles) {
    struct Case {
        const char* name;
        Cells cells;
        GridPos cell;
        // The layer of the piece that is checked: the popsicle lies on GRID_ALBUTTOM, under the
        // cell's ordinary piece. That piece does not count as a cover, so "1_60.1" clears, but the
        // added 66 does.
        int layer;
        bool clears;
    };
    const Case cases[] = {
        {"idle trophy", {{{4, 4}, "65"}}, {4, 4}, GRID_CENTER, true},
        {"trophy under frosting", {{{4, 4}, "65_14.1"}}, {4, 4}, GRID_CENTER, false},
        {"plain piece", {}, {4, 4}, GRID_CENTER, false},
        {"uncovered popsicle", {{{4, 4}, "1_60.1"}}, {4, 4}, GRID_ALBUTTOM, true},
        {"covered popsicle", {{{4, 4}, "1_60.1_66"}}, {4, 4}, GRID_ALBUTTOM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.cells);
        gridControll* p = At(c.cell, c.layer);
        ASSERT_NE(p, nullptr);
        gc->autoCheckeAlbuttomElimate();
        EXPECT_EQ(p->GetWillBeClearn(), c.clears);
        GameControll::ResetBusyCounters();
    }
}

TEST_F(Gravity, AMovingTrophyIsNotClearedUntilItRests) {
    Lay({{{4, 4}, "65"}});
    gridControll* trophy = At({4, 4});
    // Only the moving state is set; the trophy stays in its cell. The first pass must skip it
    // without marking it, and the same call after it has come to rest must still find it.
    trophy->setIsMoving(true);
    gc->autoCheckeAlbuttomElimate();
    EXPECT_FALSE(trophy->GetWillBeClearn());
    trophy->setIsMoving(false);
    gc->autoCheckeAlbuttomElimate();
    EXPECT_TRUE(trophy->GetWillBeClearn());
}

}  // namespace
}  // namespace board_tests
