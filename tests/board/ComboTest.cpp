// Pair combos: two specials swapped together, or a rainbow swapped with any piece, fire as one
// combo. Played headless by swaps on scripted boards: what each combo clears, the specials it
// consumes, the goals it counts, the one move it spends, and the board coming back to rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/Time.h"
#include "framework/ConfigSpeed.h"
#include "framework/ConfigTime.h"
#include "tests/board/BoardFixture.h"
#include "tests/board/SwapProbe.h"

namespace board_tests {
namespace {

using Cells = std::vector<std::pair<GridPos, std::string>>;
using Goals = std::vector<std::pair<std::string, int>>;
using Pieces = std::map<GridPos, engine::Ref<gridControll>>;

// No piece of element 6 is ever on these boards: the goal stays open and the level goes on.
const Goals kNeutralGoal = {{"6", 50}};

// Fixture for the combo tests: Start lays a scripted board, UntilTriggered and Taken split a combo
// into its trigger and its clearing, and ExpectRestsFull closes the run. The static set builders
// compute the cells a combo should clear, so a test compares whole sets, and a single extra or
// missing cell fails it.
class Combo : public BoardFixture {
  protected:
    // The fixed seed makes each run draw the same random numbers. Sounds go to a list instead of a
    // player; the callback captures this, so it must not be called once the fixture is gone.
    void SetUp() override {
        BoardFixture::SetUp();
        engine::Random::InitState(777);
        BoardServices::playSound = [this](std::string_view id) { sounds.emplace_back(id); };
    }

    // Table tests call this once per case. With lineLaid false the board must hold no ready match,
    // otherwise it would clear by itself and blur what the combo took. The ASSERT leaves only
    // Start, not the calling test. With play false the game state is not switched to STATE_GAME,
    // so a test can inspect the board before the loop acts on it.
    void Start(const Cells& cells, const Goals& goals = kNeutralGoal, bool play = true,
               bool lineLaid = false) {
        UseColours(4);
        Build(BaseMap(cells));
        if (!lineLaid) {
            ASSERT_TRUE(ReadyMatches().empty());
        }
        // Ten moves to begin with, so the tests read 9 after a played swap and 10 after a refused
        // one.
        gc->moveStep = 10;
        // The goals of the previous case are dropped first, so that GoalLeft finds the numbers
        // given here.
        gc->_panelGame->clearnGoalParent();
        for (size_t i = 0; i < goals.size(); ++i)
            gc->_panelGame->initGoalItem(goals[i].first, goals[i].second, static_cast<int>(i));
        // These flags are put back to false before the state changes, so that the level counts as
        // running when the loop starts.
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        if (play) gc->ChangeGameState(STATE_GAME);
        // Cleared last, so that Sounded counts nothing that was played while the board was being
        // built.
        sounds.clear();
    }

    // Drags the piece at `first` onto `second`.
    // Steps past the swap's wait: the pair has been handed to the combo.
    void UntilTriggered() {
        // Rounds the wait up to whole frames and adds one: a wait of 2.5 frames gives 3 + 1 = 4
        // steps. Stopping right after the trigger matters, because tests look at reserved pieces
        // and at the blast counter before the clearing has run.
        Step(static_cast<int>(std::ceil(ConfigCurve::i()->exchageTime / kFrame)) + 1);
    }

    // Steps until the combo has handed every piece it takes to the clearing (the blast
    // counter is back to 0, so nothing has fallen or refilled yet) and answers the cells of
    // `before` whose piece was taken: reserved, clearing or gone.
    std::set<GridPos> Taken(const Pieces& before) {
        // EXPECT and not ASSERT, since a gtest ASSERT can only be used in a function that returns
        // void. The limit of 3000 frames turns a blast counter that never falls back to 0 into a
        // failure instead of a hang.
        EXPECT_TRUE(StepUntil([] { return GameControll::GameBoomCount() == 0; }, 3000))
            << Counters();
        std::set<GridPos> out;
        // OnBoard is asked first, so a piece that has already left is counted without being
        // dereferenced. The result uses the cells of the snapshot, not the cells the pieces hold
        // now.
        for (const auto& [cell, piece] : before)
            if (!OnBoard(piece) || piece->GetWillBeClearn()) out.insert(cell);
        return out;
    }

    // Then the board comes to rest full, with nothing held, and every taken piece has left.
    void ExpectRestsFull(const Pieces& before = {}, const std::set<GridPos>& taken = {}) {
        // Settling comes first: until the falls and refills are over, empty cells and non-zero
        // counters are normal. Called without arguments, it checks only the full board and the
        // counters.
        Settle();
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) EXPECT_NE(At({x, y}), nullptr) << GridPos{x, y};
        EXPECT_TRUE(CountersZero()) << Counters();
        // Each taken cell must be a key of before, because at() throws on a missing one. The
        // snapshot's references are checked, so a new piece that has fallen into the same cell is
        // not mistaken for the old one.
        for (const GridPos& cell : taken) EXPECT_FALSE(OnBoard(before.at(cell))) << cell;
    }

    int Sounded(const std::string& id) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), id));
    }

    // Answers what is still to collect, so the number goes down: a goal of 20 reads 18 after two
    // counts. With no goal of that id the answer is -1, which cannot be confused with a finished
    // goal at 0.
    int GoalLeft(int id) const {
        for (const auto& goal : gc->_panelGame->goalItemList)
            if (goal && goal->goalId == id) return goal->goalNum;
        return -1;
    }

    // Does not clip y: a row off the board would yield nine cells that no snapshot holds. Callers
    // near the edge have to check y themselves.
    static std::set<GridPos> Row(int y) {
        std::set<GridPos> s;
        for (int x = 0; x < 9; ++x) s.insert({x, y});
        return s;
    }
    // Unlike Row, this clips: a column off the board gives an empty set, so Column(-1) can be
    // joined without harm.
    static std::set<GridPos> Column(int x) {
        std::set<GridPos> s;
        for (int y = 0; y < 9; ++y)
            if (x >= 0 && x < 9) s.insert({x, y});
        return s;
    }
    // Cells within r steps of c, counted along x plus y and clipped to the board. Around (4,4),
    // radius 2 gives 1 + 4 + 8 = 13 cells and radius 3 gives 25.
    static std::set<GridPos> Diamond(GridPos c, int r) {
        std::set<GridPos> s;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (std::abs(x - c.x) + std::abs(y - c.y) <= r) s.insert({x, y});
        return s;
    }
    // The first set is taken by value, so the union is built in a copy and the caller's set stays
    // as it was.
    static std::set<GridPos> Join(std::set<GridPos> a, const std::set<GridPos>& b) {
        a.insert(b.begin(), b.end());
        return a;
    }
    static std::string Describe(const std::set<GridPos>& cells) {
        std::string s;
        for (const GridPos& c : cells) s += c.ToString() + " ";
        return s;
    }

    // Ids in the order they were played, repeats included, since the tests check how often a sound
    // came.
    std::vector<std::string> sounds;
};

// ---------------------------------------------------------------------------- two rockets

struct RocketPair {
    const char* name;
    // Piece keys: first is laid at from and is the one dragged, second lies at onto.
    std::string first, second;
    // The cross is expected around onto, whichever direction the two rockets had.
    GridPos from, onto;
};

// All four pairings of directions must give the same cross of 9 + 9 - 1 = 17 cells, so the
// rockets' own directions do not matter. The drags also come from different sides.
TEST_F(Combo, TwoRocketsClearACrossAtTheDraggedRocketsNewCell) {
    const RocketPair cases[] = {
        {"row onto row", "1005", "1005", {3, 4}, {4, 4}},
        {"row onto column", "1005", "2005", {3, 4}, {4, 4}},
        {"column onto row", "2005", "1005", {4, 3}, {4, 4}},
        {"column onto column", "2005", "2005", {4, 5}, {4, 4}},
    };
    for (const RocketPair& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{c.from, c.first}, {c.onto, c.second}}, {{"74", 20}, {"6", 50}});
        const int score = gc->score;
        Swap(c.from, c.onto);
        EXPECT_EQ(gc->moveStep, 9) << "the combo spends one move";
        // Taken after the swap, when the board data is already exchanged: the dragged piece is
        // found under onto and its partner under from. A snapshot from before the swap would
        // attach the pieces to the wrong cells.
        const Pieces before = Snapshot();
        UntilTriggered();
        const std::set<GridPos> gone = Taken(before);
        EXPECT_EQ(gone, Join(Row(c.onto.y), Column(c.onto.x))) << Describe(gone);
        // Read before the board settles, because matches made by the refill would add scores of
        // their own.
        EXPECT_EQ(gc->score - score, 100 + 110) << "two line-and-line scores";
        ExpectRestsFull(before, gone);
        EXPECT_EQ(GoalLeft(74), 18) << "one vertical and one horizontal rocket";
        // Asked again at rest, to show that the cascades after the combo cost no move.
        EXPECT_EQ(gc->moveStep, 9);
    }
}

// ---------------------------------------------------------------------------- two bombs

TEST_F(Combo, TwoBombsClearTheRadiusThreeDiamondAndCountTheBombGoalTwice) {
    // The bomb goal starts at 10, so the two counts of the pair leave 8.
    Start({{{4, 3}, "3005"}, {{4, 4}, "3005"}}, {{"75", 10}, {"6", 50}});
    Swap({4, 3}, {4, 4});
    const Pieces before = Snapshot();
    UntilTriggered();
    // The goal is counted when the combo triggers, before any piece of the area has been cleared.
    EXPECT_EQ(GoalLeft(75), 8) << "the pair counts twice";
    EXPECT_EQ(Sounded("炸弹+炸弹"), 1);
    // The area waits, reserved, for the combo's delay.
    for (const GridPos& cell : Diamond({4, 4}, 3))
        EXPECT_TRUE(before.at(cell)->GetWillBeClearn()) << cell;
    // (4,0) is four steps from (4,4), one more than the radius.
    EXPECT_FALSE(before.at({4, 0})->GetWillBeClearn()) << "outside the diamond";
    const std::set<GridPos> gone = Taken(before);
    // One centre plus rings of 4, 8 and 12 cells; no side of the diamond is cut off by the edge.
    EXPECT_EQ(gone.size(), 25u);
    EXPECT_EQ(gone, Diamond({4, 4}, 3)) << Describe(gone);
    ExpectRestsFull(before, gone);
    EXPECT_EQ(gc->moveStep, 9);
}

TEST_F(Combo, WhileGrassIsAnOpenGoalACombosCellsGrowGrass) {
    struct GrassCase {
        const char* name;
        std::string key;
        std::set<GridPos> grown;
    };
    const GrassCase cases[] = {
        {"two rockets", "1005", Join(Row(4), Column(4))},
        {"two bombs", "3005", Diamond({4, 4}, 3)},
    };
    for (const GrassCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Grass is open as goal 51 with 60 to go, more than either combo can grow, so it cannot
        // run out during the case.
        Start({{{4, 3}, c.key}, {{4, 4}, c.key}}, {{"51", 60}, {"6", 50}});
        Swap({4, 3}, {4, 4});
        UntilTriggered();
        const Pieces before = Snapshot();
        // Called for its wait alone: once it returns, the combo's cells have been handled and
        // nothing has refilled yet. The set it answers is not needed here.
        Taken(before);
        std::set<GridPos> grass;
        // Grass lies on the bottom layer, so it is looked up there and not among the pieces. A
        // cell without anything on that layer gives null and is skipped.
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (gridControll* b = At({x, y}, GRID_BUTTOM); b && b->Id() == GRID_ID::ID_MEADOW)
                    grass.insert({x, y});
        EXPECT_EQ(grass, c.grown) << Describe(grass);
        // The cross leaves 60 - 17 = 43 and the diamond 60 - 25 = 35.
        EXPECT_EQ(GoalLeft(51), 60 - static_cast<int>(c.grown.size())) << "each new tuft counts";
        ExpectRestsFull();
    }
}

// ---------------------------------------------------------------------------- rocket and bomb

struct RocketBombCase {
    const char* name;
    std::string dragged, partner;
    GridPos from, onto;
};

// In the middle the area is 27 + 27 - 9 = 45 cells. In the corner one column and one row fall off
// the board, which leaves 18 + 18 - 4 = 32. The expected sets are built separately so that the
// order, columns before rows, can be checked too.
TEST_F(Combo, ARocketWithABombClearsThreeColumnsAndThenThreeRows) {
    const RocketBombCase cases[] = {
        {"bomb onto row rocket, middle", "3005", "1005", {3, 4}, {4, 4}},
        {"column rocket onto bomb, middle", "2005", "3005", {4, 5}, {4, 4}},
        {"bomb onto rocket in the corner", "3005", "2005", {1, 0}, {0, 0}},
        {"rocket onto bomb in the corner", "1005", "3005", {0, 1}, {0, 0}},
    };
    for (const RocketBombCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{c.from, c.dragged}, {c.onto, c.partner}}, {{"74", 20}, {"6", 50}});
        const int score = gc->score;
        Swap(c.from, c.onto);
        const Pieces before = Snapshot();
        const GridPos o = c.onto;
        std::set<GridPos> columns, rows;
        for (int d = -1; d <= 1; ++d) {
            columns = Join(columns, Column(o.x + d));
            // Row does not clip, so row -1 is left out here for the corner cases. No upper check
            // is needed: o.y is at most 4, so the highest row is 5.
            if (o.y + d >= 0) rows = Join(rows, Row(o.y + d));
        }
        // A cell of the rows outside the three columns, far from the centre.
        const GridPos rowOnly{o.x + 4, o.y};
        UntilTriggered();
        ASSERT_TRUE(StepUntil(
            [&] {
                // (o.x, 8) lies in the middle column and above the rows, which reach row 5 at
                // most, so its clearing can only come from the columns.
                return before.at({o.x, 8})->isClearning;
            },
            600))
            << "the columns go first";
        // Reserved but not yet clearing: the rows' pieces are held from the start, although their
        // blast comes later.
        EXPECT_TRUE(before.at(rowOnly)->GetWillBeClearn());
        EXPECT_FALSE(before.at(rowOnly)->isClearning) << "the rows wait";
        const std::set<GridPos> gone = Taken(before);
        EXPECT_EQ(gone, Join(columns, rows)) << Describe(gone);
        EXPECT_EQ(gc->score - score, 200) << "two line-and-bomb scores";
        // Six rocket animations, the ones beyond the edge included; counted before the refill,
        // whose cascades may fire rockets of their own.
        EXPECT_EQ(GoalLeft(74), 14);
        ExpectRestsFull(before, gone);
        EXPECT_EQ(Sounded("火箭+炸弹"), 1);
        EXPECT_EQ(gc->moveStep, 9);
    }
}

// ---------------------------------------------------------------------------- two rainbows

TEST_F(Combo, TwoRainbowsClearEveryPieceOfTheBoard) {
    // The rainbows take 81 pieces, themselves included; there is no colour left out and no cell
    // out of reach.
    Start({{{4, 3}, "17"}, {{4, 4}, "17"}});
    Swap({4, 3}, {4, 4});
    const Pieces before = Snapshot();
    UntilTriggered();
    EXPECT_EQ(Sounded("彩球+彩球"), 1);
    const std::set<GridPos> gone = Taken(before);
    EXPECT_EQ(gone.size(), 81u) << Describe(gone);
    ExpectRestsFull(before, gone);
    EXPECT_EQ(gc->moveStep, 9);
}

// Calls the wave directly, without a swap, to read the times it writes on the pieces. A piece dx
// and dy from the centre waits max(dx, dy) steps, plus one when dx equals dy: (6,5) waits 2, (5,5)
// waits 1 + 1 = 2 and (0,0) waits 4 + 1 = 5. The centre fits too, with 0 + 1 = 1.
TEST_F(Combo, TheTwoRainbowWaveRunsOutInSquareRingsWithTheDiagonalsOneStepLate) {
    Start({}, kNeutralGoal, false);
    gridControll* reserved = At({8, 8});
    // Reserving one corner by hand leaves 81 - 1 = 80 pieces for the wave to take.
    reserved->setWillBeClearn(true);
    const std::vector<gridControll*> list = gc->doubleRainboom({4, 4}, false);
    EXPECT_EQ(list.size(), 80u) << "a piece already reserved is not taken";
    EXPECT_EQ(std::count(list.begin(), list.end(), reserved), 0);
    const float step = ConfigSpeed::i()->DoubleRainJiangeTime;
    // The farthest ring is four cells from (4,4), hence four steps; the time an element takes
    // comes on top. This one moment applies to all pieces, however early their own animation
    // starts.
    const float removeAt = step * 4 + ConfigTime::i()->raniBoom_elementTime;
    struct Ring {
        GridPos cell;
        int steps;
    };
    const Ring rings[] = {{{4, 4}, 1}, {{5, 4}, 1}, {{4, 2}, 2}, {{5, 5}, 2},
                          {{6, 5}, 2}, {{3, 1}, 3}, {{2, 2}, 3}, {{0, 0}, 5}};
    for (const Ring& r : rings) {
        gridControll* p = At(r.cell);
        EXPECT_TRUE(p->GetWillBeClearn()) << r.cell;
        EXPECT_FLOAT_EQ(p->_playAniTime, step * static_cast<float>(r.steps)) << r.cell;
        EXPECT_FLOAT_EQ(p->_removeDataTime, removeAt) << "all leave together " << r.cell;
    }
    // doubleRainboom only prepared the pieces, so the list is now handed to the clearing. The
    // corner's reservation was made by this test and is lifted by it before the loop starts, so
    // that the board can come to rest.
    gc->clearnList(list, ELIMATE_DOUBLERAINBOOM);
    reserved->setWillBeClearn(false);
    gc->ChangeGameState(STATE_GAME);
    ExpectRestsFull();
}

// ---------------------------------------------------------------------------- rainbow and plain

TEST_F(Combo, ARainbowWithAPlainPieceClearsThatPiecesColour) {
    struct PlainCase {
        const char* name;
        GridPos from, onto;
    };
    // The rainbow at (4,4), a piece of colour 3 at (4,5).
    const PlainCase cases[] = {{"piece onto rainbow", {4, 5}, {4, 4}},
                               {"rainbow onto piece", {4, 4}, {4, 5}}};
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{{4, 4}, "17"}});
        // Read before the swap, because afterwards (4,5) holds the rainbow in both cases.
        const int colour = At({4, 5})->Id();
        const int score = gc->score;
        Swap(c.from, c.onto);
        EXPECT_EQ(gc->moveStep, 9);
        const Pieces before = Snapshot();
        std::set<GridPos> expected;
        // The expected cells come from the pieces themselves: all of the colour, the swapped one
        // included, and the rainbow.
        for (const auto& [cell, piece] : before)
            if (piece->Id() == colour || piece->Id() == GRID_ID::ID_RAINBOOM) expected.insert(cell);
        UntilTriggered();
        const std::set<GridPos> gone = Taken(before);
        EXPECT_EQ(gone, expected) << Describe(gone);
        EXPECT_EQ(gc->score, score) << "a fired rainbow scores nothing of its own";
        ExpectRestsFull(before, gone);
    }
}

// ---------------------------------------------------------------------------- rainbow and special

// Eleven pieces of colour 5 apart from each other, so none of them lines up.
Cells ColourFive() {
    // With the rocket that a test adds, this makes the twelve pieces of colour 5 that are counted
    // later.
    Cells out;
    for (GridPos p : {GridPos{0, 0},
                      {2, 0},
                      {4, 0},
                      {6, 0},
                      {8, 0},
                      {0, 2},
                      {2, 2},
                      {6, 2},
                      {8, 2},
                      {0, 8},
                      {8, 8}})
        out.push_back({p, "5"});
    return out;
}

// Follows the combo by phases: the trigger, the turning into rockets, the common strike, the
// partner's second shot and the refill. Each phase is waited for with a limit, so a phase that
// never comes fails at its own step.
TEST_F(Combo, ARainbowWithARocketTurnsItsColourIntoRocketsThatFireTogether) {
    Cells cells = ColourFive();
    cells.push_back({{4, 6}, "17"});
    cells.push_back({{4, 7}, "1005"});
    Start(cells, {{"74", 30}, {"6", 50}});
    Swap({4, 6}, {4, 7});
    EXPECT_EQ(gc->moveStep, 9);
    // The swap has already exchanged the data, so the dragged rainbow is now found at (4,7).
    engine::Ref<gridControll> rainbow = At({4, 7});
    // References are kept because the pieces are watched while they leave the board; the checks
    // below allow for one that has become null.
    std::vector<engine::Ref<gridControll>> colour;
    // Finds the eleven laid pieces and the rocket, whose element is 5 as well.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            if (At({x, y})->Id() == 5) colour.emplace_back(At({x, y}));
    ASSERT_EQ(colour.size(), 12u) << "the partner is one of them";
    UntilTriggered();
    EXPECT_EQ(Sounded("soundskill5cake2"), 1);

    // Every piece of the colour turns into a rocket, then all of them fire on one frame.
    ASSERT_TRUE(StepUntil(
        [&] {
            return std::all_of(colour.begin(), colour.end(), [](const auto& p) {
                return p && p->changToSkillAndClearn &&
                       (p->sKILL == SKILL_VLINE || p->sKILL == SKILL_HLINE);
            });
        },
        600));
    for (const auto& p : colour) EXPECT_TRUE(p->GetWillBeClearn());
    // The first frame on which each piece is seen clearing. The count() test keeps later frames
    // from overwriting it.
    std::map<gridControll*, int> firedAt;
    for (int frame = 0; frame < 600 && firedAt.size() < colour.size(); ++frame) {
        for (const auto& p : colour)
            if ((!p || p->isClearning) && !firedAt.count(p.get())) firedAt[p.get()] = frame;
        Step(1);
    }
    ASSERT_EQ(firedAt.size(), colour.size());
    std::set<int> frames;
    for (const auto& [piece, frame] : firedAt) frames.insert(frame);
    // One moment, up to the frame step: a strike asked with no delay still starts a frame on.
    EXPECT_LE(*frames.rbegin() - *frames.begin(), 1) << "the converted rockets fire together";
    // The partner fires once more as itself; then the board is free to refill.
    ASSERT_TRUE(StepUntil([] { return GameControll::GameBoomCount() == 0; }, 600));
    // The goal goes from 30 to 17. It is read once the blast counter is 0 and before the refill,
    // whose matches could count as well.
    EXPECT_EQ(GoalLeft(74), 30 - 13) << "twelve converted rockets and the partner again";

    ExpectRestsFull();
    for (const auto& p : colour) EXPECT_FALSE(OnBoard(p));
    EXPECT_FALSE(OnBoard(rainbow));
    EXPECT_EQ(gc->moveStep, 9);
}

// The converted bombs must go off in scan order, a fixed time apart. With the partner on (1,8)
// that order is (1,8), (4,7), (4,1), (7,4): columns from left to right, and within a column from
// the higher y down.
TEST_F(Combo, ARainbowWithABombSetsOffItsConvertedBombsOneAfterAnother) {
    // The partner ends on (1,8), the first piece of the colour in scan order.
    const Cells cells = {
        {{0, 8}, "3005"}, {{1, 8}, "17"}, {{4, 1}, "5"}, {{7, 4}, "5"}, {{4, 7}, "5"}};
    Start(cells, {{"75", 30}, {"6", 50}});
    // Collected before the swap, so the partner is still found at (0,8); its reference follows it
    // to (1,8).
    const std::vector<engine::Ref<gridControll>> order = {At({0, 8}), At({4, 7}), At({4, 1}),
                                                          At({7, 4})};
    Swap({0, 8}, {1, 8});
    ASSERT_EQ(order[0]->m_pos, (GridPos{1, 8}));
    UntilTriggered();
    ASSERT_TRUE(StepUntil(
        [&] {
            return std::all_of(order.begin(), order.end(),
                               [](const auto& p) { return p && p->changToSkillAndClearn; });
        },
        600));
    for (size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(order[k]->sKILL, SKILL_BOOM) << k;
        // Bombs 0 and 2 have their sound on, bombs 1 and 3 do not.
        EXPECT_EQ(order[k]->isPlaysound, k % 2 == 0) << "only every other bomb sounds " << k;
    }
    // -1 marks a bomb that has not fired yet, so the first moment seen is kept. A bomb counts as
    // fired when its triggerSkill is no longer set, or when it is gone.
    std::vector<float> firedAt(order.size(), -1.f);
    for (int frame = 0; frame < 600; ++frame) {
        for (size_t k = 0; k < order.size(); ++k)
            if (firedAt[k] < 0 && (!order[k] || !order[k]->triggerSkill))
                firedAt[k] = engine::Time::time();
        if (std::all_of(firedAt.begin(), firedAt.end(), [](float t) { return t >= 0; })) break;
        Step(1);
    }
    const float spacing = ConfigSpeed::i()->rainBoomJiangeTime + 0.03f;
    for (size_t k = 1; k < order.size(); ++k)
        EXPECT_NEAR(firedAt[k] - firedAt[k - 1], spacing, 1.5f * kFrame) << k;
    ExpectRestsFull();
    for (const auto& p : order) EXPECT_FALSE(OnBoard(p));
    EXPECT_EQ(gc->moveStep, 9);
}

// ---------------------------------------------------------------------------- butterflies

TEST_F(Combo, TwoButterfliesSendThreeButterfliesThatEachClearOnePiece) {
    Start({{{3, 4}, "4005"}, {{4, 4}, "4005"}});
    Swap({3, 4}, {4, 4});
    const Pieces before = Snapshot();
    UntilTriggered();
    // Each flight holds the blast counter until it is done, so the counter shows how many
    // butterflies set off.
    EXPECT_EQ(GameControll::GameBoomCount(), 3) << "three flights";
    const std::set<GridPos> gone = Taken(before);
    // 2 + 3 = 5 also proves that the three butterflies chose different targets, since cells in a
    // set are counted once.
    EXPECT_EQ(gone.size(), 5u) << "both butterflies and three targets: " << Describe(gone);
    EXPECT_TRUE(gone.count({3, 4}) && gone.count({4, 4}));
    ExpectRestsFull(before, gone);
    EXPECT_EQ(gc->moveStep, 9);
}

// The target is the butterfly's own choice, so the test does not predict it. It looks for a cell
// whose blast, joined with the pair, equals what was taken. If the partner fired as well, its own
// area would be added and, as a rule, no cell would fit.
TEST_F(Combo, AButterflyCarriesItsPartnersSpecialAndThePartnerDoesNotFire) {
    struct CarryCase {
        const char* name;
        std::string dragged, partner;
        bool bomb;  // else a column rocket
    };
    const CarryCase cases[] = {{"butterfly onto bomb", "4005", "3005", true},
                               {"column rocket onto butterfly", "2005", "4005", false}};
    for (const CarryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{{3, 4}, c.dragged}, {{4, 4}, c.partner}}, {{"75", 10}, {"6", 50}});
        Swap({3, 4}, {4, 4});
        const Pieces before = Snapshot();
        UntilTriggered();
        EXPECT_EQ(GameControll::GameBoomCount(), 1) << "one flight";
        const std::set<GridPos> gone = Taken(before);
        const std::set<GridPos> pair = {{3, 4}, {4, 4}};
        // What the carried special cleared around its target, whichever cell that was.
        bool found = false;
        for (int x = 0; x < 9 && !found; ++x)
            for (int y = 0; y < 9 && !found; ++y) {
                // A carried bomb clears the radius 2 diamond, smaller than the radius 3 of two
                // bombs together; a carried column rocket clears the target's column.
                const std::set<GridPos> blast = c.bomb ? Diamond({x, y}, 2) : Column(x);
                found = gone == Join(pair, blast);
            }
        EXPECT_TRUE(found) << Describe(gone);
        ExpectRestsFull(before, gone);
        if (c.bomb) {
            // From 10 to 9: a partner bomb going off on its own would have made it 8.
            EXPECT_EQ(GoalLeft(75), 9) << "only the carried bomb went off";
        }
        EXPECT_EQ(gc->moveStep, 9);
    }
}

// ---------------------------------------------------------------------------- refusal, probe

TEST_F(Combo, ARainbowWithAPieceThatCannotMatchBouncesAndSpendsNoMove) {
    // Board cells are scripted by text keys, so the numeric id is turned into one.
    const std::string trophy = std::to_string(GRID_ID::ID_TROPHY);
    // The loop stays off: a trophy on the board would be collected at once.
    Start({{{4, 4}, "17"}, {{4, 5}, trophy}}, kNeutralGoal, false);
    // Held from before the swap, to prove that the very same two pieces come back.
    engine::Ref<gridControll> rainbow = At({4, 4}), piece = At({4, 5});
    Swap({4, 4}, {4, 5});
    EXPECT_EQ(gc->moveStep, 10);
    EXPECT_EQ(At({4, 4}), rainbow.get()) << "the board data is exchanged back at once";
    EXPECT_EQ(At({4, 5}), piece.get());
    EXPECT_EQ(Sounded("SoundError"), 1);
    // The data is back at once, but the pieces still have to travel there and return; the counters
    // reach 0 when that is over.
    ASSERT_TRUE(StepUntil([] { return CountersZero(); }, 120));
    Step(2);
    for (const auto& p : {rainbow, piece}) {
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->GetWillBeClearn());
        // Compares the drawn position with the one that belongs to the piece's cell, so data and
        // picture must agree after the bounce.
        const engine::Vector3 home = GameControll::getPositionByPoint(p->m_pos.x, p->m_pos.y, 0);
        EXPECT_FLOAT_EQ(p->transform()->localPosition().x, home.x);
        EXPECT_FLOAT_EQ(p->transform()->localPosition().y, home.y);
    }
    EXPECT_EQ(rainbow->m_pos, (GridPos{4, 4}));
    EXPECT_EQ(gc->moveStep, 10);
}

// Keeps the probe and the board in step: the probe answers first, on the untouched board, and the
// same swap is then really played. A move left at 9 means that the board accepted it.
TEST_F(Combo, TheSwapProbeAcceptsExactlyThePairsTheBoardPlays) {
    struct ProbeCase {
        const char* name;
        Cells cells;
        bool accepted;
    };
    const std::string trophy = std::to_string(GRID_ID::ID_TROPHY);
    const ProbeCase cases[] = {
        {"rainbow and plain", {{{4, 4}, "17"}}, true},
        {"rainbow and trophy", {{{4, 4}, "17"}, {{4, 5}, trophy}}, false},
        {"two rockets", {{{4, 4}, "1005"}, {{4, 5}, "2005"}}, true},
        {"bomb and rainbow", {{{4, 4}, "3005"}, {{4, 5}, "17"}}, true},
        {"rocket and plain without a line", {{{4, 4}, "1005"}}, false},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.cells);
        EXPECT_EQ(board_probe::SwapMakesMatch(*gc, {4, 4}, {4, 5}), c.accepted);
        Swap({4, 4}, {4, 5});
        EXPECT_EQ(gc->moveStep == 9, c.accepted) << "the board agrees";
        // The swap or the bounce is finished before the next case builds its board.
        Settle();
    }
}

// When the pair fuses, the partner stays where it is drawn and the dragged piece comes to it; a
// rainbow with a rocket really trades places.
TEST_F(Combo, OnlyTheDraggedPieceMovesOntoAPartnerItFusesWith) {
    struct MoveCase {
        const char* name;
        std::string first, second;
        bool bothMove;
    };
    const MoveCase cases[] = {{"two rockets", "1005", "2005", false},
                              {"two rainbows", "17", "17", false},
                              {"rainbow and rocket", "17", "1005", true}};
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{{3, 4}, c.first}, {{4, 4}, c.second}});
        engine::Ref<gridControll> partner = At({4, 4});
        // Taken before the swap, as the place the partner must still be at if it does not move.
        const engine::Vector3 was = partner->transform()->localPosition();
        Swap({3, 4}, {4, 4});
        // Long enough for the move to finish, with two frames to spare. Both cells lie in row 4,
        // so comparing x is enough to tell them apart.
        Step(static_cast<int>(std::ceil(gc->gameSpeed / kFrame)) + 2);
        const engine::Vector3 now = partner->transform()->localPosition();
        const engine::Vector3 dest = GameControll::getPositionByPoint(3, 4, 0);
        if (c.bothMove) {
            EXPECT_FLOAT_EQ(now.x, dest.x);
        } else {
            EXPECT_FLOAT_EQ(now.x, was.x);
        }
        Settle();
    }
}

// ---------------------------------------------------------------------------- direct dispatch

TEST_F(Combo, APlainPieceWithASpecialClearsItsOwnLineAndFiresTheSpecial) {
    // Colour 5 at (3,4) lines up with (1,4) and (2,4); the row rocket at (4,4) is colour 2.
    Start({{{1, 4}, "5"}, {{2, 4}, "5"}, {{3, 4}, "5"}, {{4, 4}, "1002"}}, kNeutralGoal, true,
          true);
    const Pieces before = Snapshot();
    // Called directly, without a swap, so neither a move nor an exchange is involved. The line of
    // three covers (1,4) to (3,4) and the rocket at (4,4) covers the whole row, so together they
    // take the 9 cells of row 4.
    gc->triggerSkill(At({3, 4}), At({4, 4}));
    const std::set<GridPos> gone = Taken(before);
    EXPECT_EQ(gone, Row(4)) << Describe(gone);
    ExpectRestsFull(before, gone);
}

// A pair that cannot fire must not stay reserved, or its pieces would be held for good. Both ways
// out are checked: two pieces that have no combo with each other, and a pair with one piece gone.
TEST_F(Combo, APairWithoutACombosIsReleasedAndAGonePieceFiresNothing) {
    Start({});
    gridControll* a = At({4, 4});
    gridControll* b = At({4, 5});
    a->sKILL = b->sKILL = SKILL_ITEM1;
    // Reserved by hand, so that the release done by triggerSkill can be seen.
    a->setWillBeClearn(true);
    b->setWillBeClearn(true);
    gc->triggerSkill(a, b);
    EXPECT_FALSE(a->GetWillBeClearn());
    EXPECT_FALSE(b->GetWillBeClearn());
    EXPECT_TRUE(Logged("no combo"));
    // Back to plain pieces, so that the second half and the final rest are not affected by the
    // borrowed skill.
    a->sKILL = b->sKILL = SKILL_NORMAL;

    b->setWillBeClearn(true);
    // With the first piece null, the one that remains must still be released.
    gc->triggerSkill(nullptr, b);
    EXPECT_FALSE(b->GetWillBeClearn());
    EXPECT_TRUE(Logged("a piece of the pair is gone"));
    ExpectRestsFull();
}

}  // namespace
}  // namespace board_tests
