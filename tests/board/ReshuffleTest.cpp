// The reshuffle of a board without moves: the board it leaves (a move, no ready line, every
// piece back at its cell), its replay from the same seed, the pieces it leaves alone, its line
// and match-breaking steps, and the lost level when the board cannot be reshuffled.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

using Cells = std::vector<std::pair<GridPos, std::string>>;

// Filler for cells a test does not name. A reshuffle neither moves it nor counts it as a movable
// piece, so a test that lists three cells has three pieces in play.
constexpr const char* kStone = "69";

// Start lays out a playable level, StartWithoutMoves also asserts that it is stuck, and Finish
// steps a running reshuffle to its end. Recorded sounds and the log serve as evidence of what ran
// in between.
class Reshuffle : public BoardFixture {
  protected:
    // The hook goes in after the base set-up and captures this, so it must not be called once the
    // fixture is gone.
    void SetUp() override {
        BoardFixture::SetUp();
        BoardServices::playSound = [this](std::string_view id) { sounds.emplace_back(id); };
    }

    // Can be called repeatedly within one test: the flags a lost level leaves behind are reset,
    // and the sounds and log are emptied last, so counts begin at zero for each layout.
    void Start(const Cells& cells, const std::string& fill = kStone) {
        UseColours(4);
        Build(Map(fill, cells));
        // Moves must be left, because a quiet frame with none left and an open goal ends the level
        // as lost before any reshuffle is considered.
        gc->moveStep = 10;
        gc->_panelGame->clearnGoalParent();
        gc->_panelGame->initGoalItem("5", 50, 0);  // never met here: the level goes on
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        gc->ChangeGameState(STATE_GAME);
        sounds.clear();
        ClearLog();
    }

    // Checks both preconditions: no line stands ready, and the tip search, used here as a yes or
    // no question, finds no move. A failed assertion leaves only this helper, and the calling test
    // runs on.
    void StartWithoutMoves(const Cells& extra = {}) {
        Start(BaseCells(extra));
        ASSERT_TRUE(ReadyMatches().empty());
        ASSERT_FALSE(gc->clearnTipWithPriority(true, true));
    }

    int Count(const std::string& sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }

    // Measures the shown position against the piece's own m_pos, not against the cell the caller
    // looked it up in. A test that cares about the board data has to compare m_pos with the cell
    // as well.
    void ExpectAtCell(gridControll* p) const {
        ASSERT_NE(p, nullptr);
        const engine::Vector3 want = GameControll::getPositionByPoint(p->m_pos.x, p->m_pos.y, 0);
        EXPECT_FLOAT_EQ(p->transform()->localPosition().x, want.x) << p->m_pos;
        EXPECT_FLOAT_EQ(p->transform()->localPosition().y, want.y) << p->m_pos;
        EXPECT_NEAR(p->transform()->localScale().x, 1.f, 1e-4f) << p->m_pos;
        EXPECT_FALSE(p->willBeClearn) << p->m_pos;
    }

    // Steps until the running reshuffle has let go of the board.
    void Finish() {
        // Both conditions are needed: the state returns to STATE_GAME while isRefresh still holds
        // the loop, so waiting for the state alone would stop too early.
        ASSERT_TRUE(StepUntil([&] { return !gc->isRefresh && gc->m_state == STATE_GAME; }, 300));
    }

    // Ids in the order they were played since the last Start.
    std::vector<std::string> sounds;
};

TEST_F(Reshuffle, ABoardWithoutMovesIsReshuffledIntoOneWithAMoveAndNoReadyLine) {
    StartWithoutMoves();
    const std::vector<int> before = Ids();
    // One quiet frame is enough for the loop to notice that there is no move and start the
    // reshuffle by itself; the other tests mostly call refreshGrid directly.
    Step(1);
    EXPECT_EQ(gc->m_state, STATE_REFRESHGRID);
    EXPECT_TRUE(gc->isRefresh);
    EXPECT_TRUE(gc->isOperation);
    EXPECT_EQ(Count("sound_shuaxin"), 1);
    EXPECT_TRUE(Logged("toast: "));
    // The board data changed at once; the pieces catch up through their animations.
    EXPECT_NE(Ids(), before);
    // Already true on the first frame, before any piece has arrived: the search and the match rule
    // read the board data, not the shown positions.
    EXPECT_TRUE(ReadyMatches().empty());
    EXPECT_TRUE(gc->clearnTipWithPriority(true, true));

    // The state goes back to play first, the hold on the loop ends after the shake.
    ASSERT_TRUE(StepUntil([&] { return gc->m_state == STATE_GAME; }, 60));
    EXPECT_TRUE(gc->isRefresh);
    Finish();

    EXPECT_FALSE(gc->isOver());
    EXPECT_TRUE(CountersZero());
    EXPECT_TRUE(ReadyMatches().empty());
    EXPECT_TRUE(gc->clearnTipWithPriority(true, true));
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            gridControll* p = At({x, y});
            ASSERT_NE(p, nullptr);
            // Compared first because ExpectAtCell trusts m_pos: a piece whose m_pos disagreed with
            // its map cell could still pass there.
            EXPECT_EQ(p->m_pos, (GridPos{x, y}));
            ExpectAtCell(p);
        }
    // Once is enough: the board now has a move.
    Step(120);
    EXPECT_EQ(Count("sound_shuaxin"), 1);
    EXPECT_TRUE(CountersZero());
}

TEST_F(Reshuffle, TheSameSeedGivesTheSameReshuffle) {
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        // Seeded before the board is built, so that random draws made during set-up are repeated
        // too.
        engine::Random::InitState(4242);
        StartWithoutMoves();
        gc->refreshGrid();
        if (run == 0)
            first = Ids();
        else
            EXPECT_EQ(Ids(), first);
        // Lets the animations and the hold run out before the next round builds a new board.
        Finish();
    }
    engine::Random::InitState(4243);
    StartWithoutMoves();
    gc->refreshGrid();
    EXPECT_NE(Ids(), first) << "another seed should shuffle differently";
    Finish();
}

TEST_F(Reshuffle, ABoardThatCannotBeReshuffledLosesTheLevel) {
    Cells scattered;  // single pieces with stones between them: no line of three cells
    // Even coordinates only, which gives 5 x 5 = 25 pieces, none of them next to another. Plenty
    // of pieces can be exchanged, yet no exchange can form a line.
    for (int x = 0; x < 9; x += 2)
        for (int y = 0; y < 9; y += 2) scattered.push_back({{x, y}, BaseKey(x, y)});
    // Two ways to lose. With fewer than three movable pieces the reshuffle gives up before
    // touching the board; with three or more it pairs them first and loses when no line fits. The
    // iced special is not counted, so that case has two pieces and belongs to the first kind.
    const struct {
        const char* name;
        Cells cells;
        bool paired;  // the pairing ran before the loss
    } cases[] = {
        {"two movable pieces", {{{0, 0}, "1"}, {{4, 4}, "2"}}, false},
        {"three movable pieces without a line",
         {{{0, 0}, "1"}, {{4, 4}, "2"}, {{8, 8}, "3"}},
         true},
        {"scattered pieces", scattered, true},
        {"a covered special does not count",
         {{{0, 0}, "1"}, {{4, 4}, "2"}, {{6, 6}, "17_16"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.cells);
        const std::vector<int> before = Ids();
        gc->refreshGrid();
        EXPECT_TRUE(Logged("toast: "));
        EXPECT_TRUE(gc->isOver());
        EXPECT_FALSE(gc->isRefresh);
        // The sound is played once the pairing goes ahead, so its count tells the two ways of
        // losing apart.
        EXPECT_EQ(Count("sound_shuaxin"), c.paired ? 1 : 0);
        if (!c.paired) {
            EXPECT_EQ(Ids(), before);
            EXPECT_EQ(gc->m_state, STATE_GAME);
        }
        // Whatever moved in the board data is shown at its cell.
        for (const auto& [pos, key] : c.cells)
            if (gridControll* p = At(pos); p && p->isBaseGrid()) ExpectAtCell(p);
        // Gives any leftover animation or delayed step time to show up in the busy counters or set
        // isRefresh again.
        Step(120);
        EXPECT_TRUE(CountersZero());
        EXPECT_FALSE(gc->isRefresh);
    }
}

// Three pieces make one pair: (0, 0) and (4, 4) trade places and (8, 8) stays. The pointers are
// compared, which shows that the pieces themselves move instead of being recoloured, and that
// m_pos follows the map. The level is lost afterwards, but the exchange remains.
TEST_F(Reshuffle, ThePairingExchangesTheFirstPieceWithTheSecond) {
    Start({{{0, 0}, "1"}, {{4, 4}, "2"}, {{8, 8}, "3"}});
    gridControll* first = At({0, 0});
    gridControll* second = At({4, 4});
    gridControll* third = At({8, 8});
    gc->refreshGrid();
    EXPECT_EQ(At({0, 0}), second);
    EXPECT_EQ(At({4, 4}), first);
    EXPECT_EQ(At({8, 8}), third);
    EXPECT_EQ(first->m_pos, (GridPos{4, 4}));
    EXPECT_EQ(second->m_pos, (GridPos{0, 0}));
}

// Two pieces would lose the level, as in the case of two plain ones, but an uncovered special can
// be used by clicking it and so counts as a move.
TEST_F(Reshuffle, AClickableSpecialKeepsTheLevelGoing) {
    Start({{{0, 0}, "1"}, {{4, 4}, "17"}});
    gc->refreshGrid();
    EXPECT_FALSE(gc->isOver());
    EXPECT_EQ(gc->m_state, STATE_REFRESHGRID);
    EXPECT_TRUE(gc->isRefresh);
    Finish();
    EXPECT_FALSE(gc->isOver());
    EXPECT_TRUE(CountersZero());
    ExpectAtCell(At({0, 0}));
    ExpectAtCell(At({4, 4}));
}

// Two neighbouring specials are a move only when the swap input takes both: with one of them
// under ice the pair is refused, so the board has no move and is reshuffled instead of waiting.
TEST_F(Reshuffle, ASpecialPairWithAPieceUnderIceIsNoMoveAndTheBoardIsReshuffled) {
    // The specials keep the colours of the layout's cells, so no line or square appears.
    StartWithoutMoves({{{0, 0}, "100" + BaseKey(0, 0)}, {{1, 0}, "300" + BaseKey(1, 0) + "_16"}});
    ASSERT_EQ(At({0, 0})->sKILL, SKILL_HLINE);
    ASSERT_EQ(At({1, 0})->sKILL, SKILL_BOOM);
    ASSERT_FALSE(At({1, 0})->CheckCanClick());

    // Centre of a cell as the touch point that setClickGrid takes.
    auto touch = [](GridPos p) {
        const engine::Vector3 c = GameControll::getPositionByPoint(p.x, p.y, 0);
        return engine::Vector2{c.x, c.y};
    };
    // The touch begins on the row special and is carried on to the iced bomb. An accepted swap
    // would spend a move and leave 9.
    gc->setClickGrid(true, touch({0, 0}), false, false);
    gc->setClickGrid(false, touch({1, 0}), false, false);
    EXPECT_EQ(gc->moveStep, 10) << "the swap input refuses the pair";

    // The search must refuse the pair just as the input does. If it counted the pair as a move,
    // this frame would start nothing and the player would be stuck.
    Step(1);
    EXPECT_EQ(gc->m_state, STATE_REFRESHGRID);
    EXPECT_TRUE(gc->isRefresh);
    EXPECT_EQ(Count("sound_shuaxin"), 1);
    Finish();
    EXPECT_FALSE(gc->isOver());
    EXPECT_TRUE(gc->clearnTipWithPriority(true, true));
    // The iced bomb stayed where it was.
    EXPECT_EQ(At({1, 0})->sKILL, SKILL_BOOM);
}

TEST_F(Reshuffle, CoveredAndFixedPiecesTakeNoPart) {
    // Candies under ice and stones on a board without moves.
    const Cells fixed = {{{2, 2}, BaseKey(2, 2) + "_16"},
                         {{6, 3}, BaseKey(6, 3) + "_16"},
                         {{4, 6}, kStone},
                         {{0, 8}, kStone}};
    StartWithoutMoves(fixed);
    std::vector<std::pair<GridPos, engine::Ref<gridControll>>> kept;
    for (const auto& [pos, key] : fixed) kept.push_back({pos, At(pos)});
    std::vector<engine::Vector3> places;
    for (const auto& [pos, ref] : kept) places.push_back(ref->transform()->position());

    gc->refreshGrid();
    // Stepped by hand instead of through Finish so that positions are compared after each frame: a
    // piece that left its cell and came back would pass a check made only at the end.
    for (int i = 0; i < 200 && (gc->isRefresh || gc->m_state != STATE_GAME); ++i) {
        Step(1);
        for (size_t k = 0; k < kept.size(); ++k) {
            const engine::Vector3 now = kept[k].second->transform()->position();
            ASSERT_FLOAT_EQ(now.x, places[k].x) << kept[k].first;
            ASSERT_FLOAT_EQ(now.y, places[k].y) << kept[k].first;
        }
    }
    // The loop also ends after 200 frames, so the release of the board is checked separately.
    EXPECT_FALSE(gc->isRefresh);
    for (const auto& [pos, ref] : kept) {
        EXPECT_EQ(At(pos), ref.get()) << pos;
        // A piece that was animated would carry this component even if it had ended where it
        // began.
        EXPECT_EQ(ref->gameObject()->GetComponent<engine::Animation>(), nullptr) << pos;
    }
}

TEST_F(Reshuffle, ARequestWhileOneRunsIsIgnored) {
    StartWithoutMoves();
    gc->refreshGrid();
    ASSERT_TRUE(gc->isRefresh);
    // Taken after the first request, whose changes to the board data are immediate; the second
    // request must leave exactly these ids.
    const std::vector<int> shuffled = Ids();
    gc->refreshGrid();
    EXPECT_TRUE(gc->isRefresh);
    EXPECT_EQ(gc->m_state, STATE_REFRESHGRID);
    EXPECT_EQ(Ids(), shuffled);
    EXPECT_TRUE(Logged("a reshuffle is already running"));
    EXPECT_EQ(Count("sound_shuaxin"), 1);
    Finish();
    EXPECT_TRUE(CountersZero());
}

// The end of the reshuffle may return to STATE_GAME only from its own state, or it would pull the
// player back out of STATE_LVL. The hold is still released. Finish cannot be used here, since it
// waits for STATE_GAME.
TEST_F(Reshuffle, ALevelLeftDuringTheReshuffleKeepsItsState) {
    StartWithoutMoves();
    gc->refreshGrid();
    gc->ChangeGameState(STATE_LVL);
    Step(120);
    EXPECT_EQ(gc->m_state, STATE_LVL);
    EXPECT_FALSE(gc->isRefresh);
}

// Two questions about one cell. The line lists the cells that would join it, without the cell
// itself; satisfying also takes a further piece that can bring in the last colour. Three in a row
// from (0, 0) has the line (1, 0), (2, 0) but no fourth piece, so it fails; in the T, (1, 2) is
// that fourth piece.
TEST_F(Reshuffle, ALineFitsThroughACellWhenThreeMoreCellsCanJoinIt) {
    const struct {
        const char* name;
        Cells cells;
        GridPos pos;
        bool satisfies;
        std::vector<GridPos> line;  // empty: none
    } cases[] = {
        {"four in a row",
         {{{0, 0}, "1"}, {{1, 0}, "2"}, {{2, 0}, "3"}, {{3, 0}, "4"}},
         {0, 0},
         true,
         {{1, 0}, {2, 0}, {3, 0}}},
        {"three in a row",
         {{{0, 0}, "1"}, {{1, 0}, "2"}, {{2, 0}, "3"}},
         {0, 0},
         false,
         {{1, 0}, {2, 0}}},
        {"three in a column",
         {{{4, 2}, "1"}, {{4, 3}, "2"}, {{4, 4}, "3"}},
         {4, 3},
         false,
         {{4, 2}, {4, 4}}},
        {"a T",
         {{{0, 1}, "1"}, {{1, 1}, "2"}, {{2, 1}, "3"}, {{1, 2}, "4"}},
         {1, 1},
         true,
         {{0, 1}, {2, 1}}},
        {"two below and one beside them",
         {{{0, 0}, "1"}, {{0, 1}, "2"}, {{0, 2}, "3"}, {{1, 1}, "4"}},
         {0, 0},
         true,
         {{0, 1}, {0, 2}}},
        {"a piece under ice breaks the row",
         {{{0, 0}, "1"}, {{1, 0}, "2_16"}, {{2, 0}, "3"}, {{3, 0}, "4"}},
         {0, 0},
         false,
         {}},
        {"a single piece", {{{4, 4}, "1"}}, {4, 4}, false, {}},
        {"off the board", {{{0, 0}, "1"}, {{1, 0}, "2"}, {{2, 0}, "3"}}, {-1, 0}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.cells);
        EXPECT_EQ(gc->canSatisfyRefresh(c.pos), c.satisfies);
        const std::optional<std::vector<GridPos>> line = gc->creatRandonGridForRefresh(c.pos, 0);
        // An empty list in the table stands for no value at all. In the other branch value_or
        // turns a missing line into a failed comparison instead of an access to an empty optional.
        if (c.line.empty())
            EXPECT_FALSE(line.has_value());
        else
            EXPECT_EQ(line.value_or(std::vector<GridPos>{}), c.line);
    }
}

// The length limits the whole list, not the cells added. With (8, 8) already in it and a length of
// 3, the walk adds (1, 0) and (2, 0) and stops, though (3, 0) and (4, 0) are free. The starting
// cell is not added, and a start off the board adds nothing even with a piece beside it.
TEST_F(Reshuffle, TheWalkStopsAtTheLengthCountingCellsAlreadyListed) {
    Start({{{0, 0}, "1"}, {{1, 0}, "2"}, {{2, 0}, "3"}, {{3, 0}, "4"}, {{4, 0}, "1"}});
    std::vector<GridPos> list = {{8, 8}};
    gc->getGridCanRefresh({0, 0}, GRID_RIGHT, list, 3);
    EXPECT_EQ(list, (std::vector<GridPos>{{8, 8}, {1, 0}, {2, 0}}));
    list.clear();
    gc->getGridCanRefresh({-1, 0}, GRID_RIGHT, list, 3);
    EXPECT_TRUE(list.empty());
}

TEST_F(Reshuffle, MatchBreakingLeavesNoReadyLine) {
    // A row of five red pieces on a board without moves.
    StartWithoutMoves();
    for (int x = 2; x <= 6; ++x) At({x, 4})->reSetGridInfo(1);
    ASSERT_FALSE(ReadyMatches().empty());
    std::vector<GridPos> all;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) all.push_back({x, y});
    // The counter is a member that carries over between calls and ends the work at 10, so it has
    // to be cleared before a fresh run.
    gc->loopTimesForRefreshElimate = 0;
    // False means that no line is left among the listed cells, true that the passes ran out with
    // one still standing.
    EXPECT_FALSE(gc->checkCanEliamte(all));
    EXPECT_TRUE(ReadyMatches().empty());
    // One pass cannot both break the line and confirm the result, and fewer than ten shows that it
    // finished by success and not at the limit.
    EXPECT_GE(gc->loopTimesForRefreshElimate, 2);
    EXPECT_LT(gc->loopTimesForRefreshElimate, 10);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) EXPECT_EQ(At({x, y})->m_pos, (GridPos{x, y}));
}

TEST_F(Reshuffle, MatchBreakingStopsAfterTenPassesOrAtOnce) {
    Start({{{0, 0}, "1"}, {{1, 0}, "1"}, {{2, 0}, "1"}, {{3, 0}, "2"}});
    gc->loopTimesForRefreshElimate = 0;
    // With nothing listed there is nothing to match, so it returns before counting a pass.
    EXPECT_FALSE(gc->checkCanEliamte({}));
    EXPECT_EQ(gc->loopTimesForRefreshElimate, 0);
    // Only the line itself is listed: nothing of another colour to exchange with.
    EXPECT_TRUE(gc->checkCanEliamte({{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(gc->loopTimesForRefreshElimate, 10);
}

// Rows are an id and a weight. When excluding the id leaves no usable weight, or the drawn row has
// id 0, the result is a plain colour from 1 to 6, and that may be the excluded id itself:
// excluding 3 from a table holding only 3 can still give 3.
TEST_F(Reshuffle, AWeightedDrawWithoutOneId) {
    const struct {
        const char* name;
        std::vector<dropPercent> table;
        int excluded;
        std::set<int> allowed;
    } cases[] = {
        {"the other of two", {{1, 1}, {2, 1}}, 1, {2}},
        {"every row excluded", {{3, 5}}, 3, {1, 2, 3, 4, 5, 6}},
        {"an id-0 row draws a plain colour", {{0, 5}, {2, 5}}, 2, {1, 2, 3, 4, 5, 6}},
        {"no rows", {}, 1, {1, 2, 3, 4, 5, 6}},
        {"zero weights", {{1, 0}, {2, 0}}, 1, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gc->dropList = c.table;
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            const int id = gc->getGridRandomIdNotClude(c.excluded);
            ASSERT_TRUE(c.allowed.count(id)) << id;
            seen.insert(id);
        }
        // Where several ids are allowed, 200 draws must show more than one, so a fallback that
        // returned a constant would fail.
        if (c.allowed.size() > 1) {
            EXPECT_GT(seen.size(), 1u);
        }
    }
}

TEST_F(Reshuffle, AShownPieceWithoutAnimationGoesToItsCellAtOnce) {
    Start({{{0, 0}, "1"}, {{1, 0}, "2"}});
    // Exchanges the two pieces in the board data only; their shown positions still belong to the
    // old cells.
    gc->reverSetGrid({0, 0}, {1, 0}, GRID_CENTER);
    // Set so that ExpectAtCell, which wants the mark gone, proves that showing the piece also
    // clears it.
    At({0, 0})->willBeClearn = true;
    gc->reverSetGridAndMove({0, 0}, false);
    ExpectAtCell(At({0, 0}));
    gc->reverSetGridAndMove({5, 5}, false);  // a stone cell: nothing to show, no harm
    gc->reverSetGridAndMove({-1, 5}, true);
}

TEST_F(Reshuffle, RecolouringAListLeavesOneCellFreeOfTheColour) {
    Start({{{0, 0}, "1"}, {{1, 0}, "2"}, {{2, 0}, "3"}, {{3, 0}, "1"}});
    // With id 1 excluded this table can give only 4, which makes the replacement colour
    // predictable.
    gc->dropList = {{1, 1}, {4, 1}};
    const std::vector<GridPos> list = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    gc->updateCreateListNewGrid({0, 0}, list, 1);
    // The drawn cell loses the colour when it had it (to the only other id) or keeps its own.
    int red = 0, blue = 0;
    for (GridPos p : list) {
        red += At(p)->Id() == 1;
        blue += At(p)->Id() == 4;
    }
    // If the drawn cell is (0, 0) or (3, 0), it turns from 1 to 4: three reds and one blue. If it
    // is (1, 0) or (2, 0), it keeps its 2 or 3: three reds and no blue. Either way the four cells
    // cannot all be red.
    EXPECT_EQ(red, 3);
    EXPECT_LE(blue, 1);
}

}  // namespace
}  // namespace board_tests
