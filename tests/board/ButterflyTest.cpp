// The butterfly: the ranking of target cells by the level's goals, the flights to the chosen
// cells with their hits, carried rockets and bombs, the fallback flight when no cell
// qualifies, the busy counter each flight holds, and the Bezier flight component.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <set>

#include "board/tianxiaoMove.h"
#include "board/useItemSpine.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/core/Time.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

using Cells = std::vector<std::pair<GridPos, std::string>>;
using Goals = std::vector<std::pair<std::string, int>>;

// The colour the base map has at this cell, so that a layer can be added without changing the
// colours around it: Base(p) + "_16" lays a cover over the piece and "39_" + Base(p) puts a floor
// under it.
std::string Base(GridPos p) {
    return BaseKey(p.x, p.y);
}

// No piece of element 6 is ever on these boards: the goal stays open and decides nothing.
const Goals kNeutralGoal = {{"6", 50}};

// Most tests here call tianXiaoSkill() directly and follow a flight through the boom counter,
// which rises when the flight is launched and falls when it lands. With `play` off the board loop
// is not started, so reserved pieces and gaps stay as the test left them.
class Butterfly : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        BoardServices::playSound = [this](std::string_view id) { sounds.emplace_back(id); };
    }

    // The colour board with `cells` laid over it and the given goals; the loop runs when
    // `play` is set.
    void Start(const Cells& cells, const Goals& goals = kNeutralGoal, bool play = true,
               const std::string& fill = "") {
        UseColours(4);
        // An empty `fill` gives the colour board; otherwise the key fills the cells that `cells`
        // does not name, as "-2" does for a board of holes.
        Build(fill.empty() ? BaseMap(cells) : Map(fill, cells));
        gc->moveStep = 10;
        gc->_panelGame->clearnGoalParent();
        // The index becomes the goal's slot, so a test can read its second goal at
        // goalItemList.at(1).
        for (size_t i = 0; i < goals.size(); ++i)
            gc->_panelGame->initGoalItem(goals[i].first, goals[i].second, static_cast<int>(i));
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        if (play) gc->ChangeGameState(STATE_GAME);
    }

    static int Boom() { return GameControll::GameBoomCount(); }

    // Rest for a butterfly's flight: the counters alone (its cells may stay empty).
    bool Quiet() const { return CountersZero(); }

    // The butterflies in flight (the burst hands its object back at once).
    static std::vector<engine::GameObject*> Flyers() {
        // Other effects may use the same component, so the object's name decides what counts as a
        // butterfly.
        std::vector<engine::GameObject*> out;
        for (useItemSpine* s : engine::FindObjectsOfType<useItemSpine>())
            if (s->gameObject()->name() == "ButterflySpine") out.push_back(s->gameObject());
        return out;
    }

    int Sounded(const std::string& id) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), id));
    }

    // Frames until the flights land; -1 when they do not within `maxFrames`.
    int FramesUntilLanded(int maxFrames = 300) {
        // Steps before it looks, so the result is at least 1 even when no flight was in the air.
        // Tests therefore check Boom() before they call this.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Step(1);
            if (Boom() == 0) return frame;
        }
        return -1;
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
    // Cells within r steps of c, counted along rows and columns and clipped to the board. Around
    // (4, 4) with r = 2 these are 13 cells.
    static std::set<GridPos> Diamond(GridPos c, int r) {
        std::set<GridPos> s;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (std::abs(x - c.x) + std::abs(y - c.y) <= r) s.insert({x, y});
        return s;
    }

    std::vector<std::string> sounds;
};

// ---------------------------------------------------------------------------- ranking

struct RankCase {
    const char* name;
    Cells cells;
    Goals goals;
    // Only the best group is compared: its priority and its cells, in board order.
    int topPriority;
    std::vector<GridPos> topCells;
};

TEST_F(Butterfly, TargetsRankByTheOpenGoalsThenByTheWeightsOfCoversAndFloors) {
    // Covers 16 and 14 weigh 2 and floor 39 weighs 1. In the first case the two covered cells
    // reach 1 + 2 = 3, the floored cell reaches 1 + 1 = 2 and plain cells stay at 1, so only the
    // covered pair is on top.
    const RankCase cases[] = {
        {"no goal decides: 1 plus the weights of the top and bottom pieces",
         {{{2, 3}, Base({2, 3}) + "_16"},
          {{5, 5}, Base({5, 5}) + "_14"},
          {{7, 1}, "39_" + Base({7, 1})}},
         kNeutralGoal,
         1 + 2,
         {{2, 3}, {5, 5}}},
        {"a goal piece ranks 6 plus its weights", {{{5, 5}, "2_14"}}, {{"2", 50}}, 6 + 2, {{5, 5}}},
        {"a goal cover over a piece ranks 6 plus its weight",
         {{{2, 3}, Base({2, 3}) + "_16"}, {{7, 1}, "39_" + Base({7, 1})}},
         {{"16", 5}},
         6 + 2,
         {{2, 3}}},
        {"a goal floor under a piece ranks 6 plus its weight",
         {{{7, 1}, "39_" + Base({7, 1})}},
         {{"39", 5}},
         6 + 1,
         {{7, 1}}},
        {"a self-clearing goal piece under a removable cover comes first",
         {{{4, 2}, "65_16"}},
         {{"65", 1}},
         21,
         {{4, 2}}},
        {"without a cover the piece below the goal piece is the target",
         {{{4, 2}, "65"}},
         {{"65", 1}},
         11,
         {{4, 3}}},
        {"the look downward passes empty tiled cells and passable gaps",
         {{{4, 2}, "65"}, {{4, 3}, "-1"}, {{4, 4}, "-3"}},
         {{"65", 1}},
         11,
         {{4, 5}}},
        {"a hole stops the look downward: the goal piece itself ranks 6",
         {{{4, 2}, "65"}, {{4, 3}, "-2"}},
         {{"65", 1}},
         6,
         {{4, 2}}},
    };
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop stays off because the ranking is read from the board exactly as it was laid
        // out.
        Start(c.cells, c.goals, false);
        const GameControll::TianXiaoTargets targets = gc->getTianXiaoTarget();
        ASSERT_FALSE(targets.empty());
        // The container is ordered with the highest priority first, so begin() is the group a
        // butterfly draws from.
        EXPECT_EQ(targets.begin()->first, c.topPriority);
        EXPECT_EQ(targets.begin()->second, c.topCells);
    }
}

// The tiers hold only while a cell's cover and floor weigh less than the gap between them.
TEST_F(Butterfly, ThePackagedWeightsKeepTheTiersApart) {
    elimateGridInfo::Reslove();
    int top = 0, bottom = 0;
    // Takes the heaviest cover and the heaviest floor even if they come from different rows, since
    // one cell can carry both at once.
    for (const auto& sheet : elimateGridInfo::ListDic)
        for (const auto& [id, row] : sheet) {
            // The table counts layers from one more than the enum does, hence the + 1.
            if (row->layerIndex == GRID_TOP + 1) top = std::max(top, row->TianxiaoCore);
            if (row->layerIndex == GRID_BUTTOM + 1) bottom = std::max(bottom, row->TianxiaoCore);
        }
    // Both limits come down to top + bottom < 5. With weights of 2 and 1, for example, a goal cell
    // reaches 9 and stays below 11, and an ordinary cell reaches 4 and stays below 6.
    EXPECT_LT(6 + top + bottom, 11) << "a goal cell must rank below the piece under a goal";
    EXPECT_LT(1 + top + bottom, 6) << "any cell must rank below a goal cell";
}

TEST_F(Butterfly, AGrassGoalRanksEveryCellWithoutABottomPiece) {
    Start({{{3, 3}, "51_" + Base({3, 3})}}, {{"51", 10}}, false);
    const GameControll::TianXiaoTargets targets = gc->getTianXiaoTarget();
    ASSERT_TRUE(targets.count(6));
    // Of the 81 cells only (3, 3) already has grass, which leaves 80 where grass can still be
    // spread.
    EXPECT_EQ(targets.at(6).size(), 80u);
    for (const GridPos& p : targets.at(6)) EXPECT_NE(p, (GridPos{3, 3}));
    // The grass cell is decided by no goal: 1 plus the grass row's weight.
    const int weight = elimateGridInfo::GetInfoById(GRID_ID::ID_MEADOW)->TianxiaoCore;
    ASSERT_TRUE(targets.count(1 + weight));
    EXPECT_EQ(targets.at(1 + weight), (std::vector<GridPos>{{3, 3}}));
}

TEST_F(Butterfly, ReservedAndNonTargetPiecesAreNeverCandidatesAndCellsKeepBoardOrder) {
    Start({}, kNeutralGoal, false);
    // Reserving the piece takes its cell out of the candidates, so 80 of 81 remain and the list
    // starts at (0, 1) instead of (0, 0).
    At({0, 0})->setWillBeClearn(true);
    const GameControll::TianXiaoTargets targets = gc->getTianXiaoTarget();
    ASSERT_EQ(targets.size(), 1u);
    const std::vector<GridPos>& cells = targets.at(1);
    ASSERT_EQ(cells.size(), 80u);
    EXPECT_EQ(cells.front(), (GridPos{0, 1})) << "columns from the left, each from the top";
    // The order of GridPos compares x before y, so a sorted list runs down one column before it
    // goes on to the next.
    EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end()));
}

TEST_F(Butterfly, TakingATargetDrawsFromTheHighestPriorityAndRemovesTheCell) {
    GameControll::TianXiaoTargets empty;
    // (-1, -1) is the answer when there is nothing to take, and callers have to test for it before
    // using the cell.
    EXPECT_EQ(GameControll::getTianxiaoTargetPosByDic(empty), (GridPos{-1, -1}));

    GameControll::TianXiaoTargets targets;
    targets[1] = {{0, 0}};
    targets[21] = {{1, 1}, {2, 2}, {3, 3}};
    std::set<GridPos> drawn;
    // The draw within one priority is random, so the cells are collected in a set. Three draws
    // that give three different cells also prove that a drawn cell is removed.
    for (int i = 0; i < 3; ++i) drawn.insert(GameControll::getTianxiaoTargetPosByDic(targets));
    EXPECT_EQ(drawn, (std::set<GridPos>{{1, 1}, {2, 2}, {3, 3}}));
    ASSERT_EQ(targets.size(), 1u) << "the emptied priority is removed";
    // Priority 1 is reached only once 21 is used up; taking its single cell then empties the whole
    // container.
    EXPECT_EQ(GameControll::getTianxiaoTargetPosByDic(targets), (GridPos{0, 0}));
    EXPECT_TRUE(targets.empty());
}

// ---------------------------------------------------------------------------- flights

TEST_F(Butterfly, AButterflyInAMatchFliesToTheBestCellAndHitsIt) {
    // The match: (0,8), (1,8) and (2,8) after (2,7) moves down; (0,8) is the butterfly.
    const GridPos best{6, 2};
    // The cover lifts `best` to 1 + 2 = 3 while the other cells stay at 1, so the random draw has
    // just one cell to choose from.
    Start({{{0, 8}, "4005"}, {{1, 8}, "5"}, {{2, 7}, "5"}, {best, Base(best) + "_16"}});
    ASSERT_EQ(At({0, 8})->selfSkill, SKILL_FIRE);
    engine::Ref<gridControll> candy = At(best);
    engine::Ref<gridControll> ice = At(best, GRID_TOP);
    const int scoreBefore = gc->score;

    // Sets both ends of the swap and finishes it directly, without going through touch positions.
    gc->firstClick = At({2, 7});
    gc->secrondClick = At({2, 8});
    gc->slideEnd();
    ASSERT_TRUE(StepUntil([&] { return !Flyers().empty(); }, 600)) << "the butterfly takes off";
    EXPECT_EQ(Boom(), 1);
    EXPECT_GE(gc->score - scoreBefore, 100) << "the fired butterfly scores its use";
    // The reservation keeps a second butterfly from choosing the same cell while this one is still
    // in the air.
    EXPECT_TRUE(candy->GetWillBeClearn()) << "the target is reserved during the flight";
    auto* spine = Flyers().front()->GetComponent<useItemSpine>();
    EXPECT_EQ(spine->currentSkin, "block_5_Fly");
    EXPECT_EQ(spine->currentAnimation, "fei");
    EXPECT_TRUE(spine->looping);
    // useItemSpine only tells which skin and animation were asked for. The skeleton below it is
    // checked as well, since that is what gets drawn.
    auto* skeleton = Flyers().front()->GetComponentInChildren<engine::SkeletonPlayer>();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_TRUE(skeleton->valid());
    EXPECT_EQ(skeleton->skinName(), "block_5_Fly") << "the skeleton shows the colour's skin";
    EXPECT_EQ(skeleton->currentAnimationName(), "fei");

    const int frames = FramesUntilLanded();
    ASSERT_GT(frames, 0) << "the flight lands and gives its count back";
    // Three frames of slack, because the landing is only noticed on whole frames.
    EXPECT_NEAR(frames * kFrame, GameControll::kTianXiaoFlyTime, 3 * kFrame);
    EXPECT_EQ(candy->eliType, ELIAATE_FIRE_TARGET);
    EXPECT_GE(Sounded("sound_skillT_2"), 1);
    ASSERT_TRUE(StepUntil([&] { return Quiet(); }, 2400));
    EXPECT_FALSE(OnBoard(ice, GRID_TOP)) << "the cover took the butterfly's hit";
    EXPECT_TRUE(OnBoard(candy)) << "and spared the piece under it";
    EXPECT_TRUE(candy->isNormal());
}

TEST_F(Butterfly, TwoButterfliesTogetherSendThreeToThreeCellsInRankOrder) {
    // The first two cells carry covers and rank 3, the third stands on a floor and ranks 2, and
    // the rest rank 1. Three flights therefore have to take exactly these three, whatever order
    // the random draw gives.
    const GridPos first{5, 5}, second{2, 3}, third{7, 1};
    Start({{first, Base(first) + "_14"},
           {second, Base(second) + "_16"},
           {third, "39_" + Base(third)}});
    const engine::Ref<gridControll> covers[] = {At(first, GRID_TOP), At(second, GRID_TOP)};
    engine::Ref<gridControll> floored = At(third);
    // With SKILL_FIRE as the carried skill one call launches three flights, and the counter shows
    // all three before a frame has passed.
    gc->tianXiaoSkill({0, 0}, SKILL_FIRE, ELIMATE_NONE, true, false, "");
    EXPECT_EQ(Boom(), 3);
    for (GridPos p : {first, second, third}) EXPECT_TRUE(At(p)->GetWillBeClearn()) << p;
    Step(2);
    EXPECT_EQ(Flyers().size(), 3u);
    ASSERT_GT(FramesUntilLanded(), 0);
    EXPECT_EQ(Sounded("sound_skillT_2"), 3);
    ASSERT_TRUE(StepUntil([&] { return Quiet(); }, 2400));
    // A cover takes the hit for its piece. The third cell has only a floor, so there the piece
    // itself is cleared.
    for (const auto& cover : covers) EXPECT_FALSE(OnBoard(cover, GRID_TOP));
    EXPECT_FALSE(OnBoard(floored)) << "the uncovered piece is cleared";
}

TEST_F(Butterfly, WithNoCellToTargetTheButterflyBurstsOnARandomTiledCellAndClearsNothing) {
    Start({}, kNeutralGoal, false);
    const auto before = Snapshot();
    // With all pieces reserved the ranking comes out empty, which forces the fallback flight.
    for (const auto& [cell, piece] : before) piece->setWillBeClearn(true);
    gc->tianXiaoSkill({4, 4}, SKILL_NORMAL, ELIMATE_NONE, true, false, "");
    EXPECT_EQ(Boom(), 1);
    ASSERT_GT(FramesUntilLanded(), 0);
    EXPECT_EQ(Sounded("sound_skillT_2"), 1);
    for (const auto& [cell, piece] : before) {
        EXPECT_TRUE(OnBoard(piece)) << cell;
        EXPECT_FALSE(piece->isClearning) << cell;
    }
    // The burst played on a tiled cell: its object goes back to the pool there once the
    // burst animation has ended.
    ASSERT_TRUE(StepUntil([] { return EffectManager::IdleCount("ButterflySpine") == 1; }, 120));
    // The pooled object still has the position where it burst, so the landing place can be read
    // after the effect is over.
    const engine::Vector3 at = EffectManager::_instance->mGameObjPool.at("ButterflySpine")
                                   .front()
                                   ->transform()
                                   ->position();
    // The landing cell is random, so the position is compared with the tiled cells one by one; the
    // small distance allows for rounding.
    bool onATile = false;
    for (const GridPos& p : gc->gridDiIsNotNullList)
        onATile = onATile || engine::Vector3::Distance(
                                 at, gc->getPositionByPointOfParentGg(p.x, p.y, 0)) < 1e-3f;
    EXPECT_TRUE(onATile);
}

TEST_F(Butterfly, ButterfliesBeyondTheCandidatesFlyToRandomCells) {
    Start({}, kNeutralGoal, false);
    const GridPos only{3, 6};
    const auto before = Snapshot();
    // One candidate is left for three butterflies: one has to hit it and the other two fly to
    // random cells without clearing anything there.
    for (const auto& [cell, piece] : before)
        if (cell != only) piece->setWillBeClearn(true);
    engine::Ref<gridControll> target = At(only);
    gc->tianXiaoSkill({4, 4}, SKILL_FIRE, ELIMATE_NONE, false, false, "");
    EXPECT_EQ(Boom(), 3) << "every butterfly holds a count, hit or miss";
    ASSERT_GT(FramesUntilLanded(), 0);
    EXPECT_EQ(Sounded("sound_skillT_2"), 0) << "silent when asked";
    // A hit piece may be destroyed, still playing its clearing or already off the board, depending
    // on the frame, so any of the three counts as a hit.
    EXPECT_TRUE(!target || target->isClearning || !OnBoard(target));
    for (const auto& [cell, piece] : before)
        if (cell != only) {
            EXPECT_FALSE(piece->isClearning) << cell;
        }
}

TEST_F(Butterfly, ABoardWithoutTilesLaunchesNoFlight) {
    // Holes everywhere leave no tiled cell even for the fallback. No count may be taken then,
    // since no landing would give it back.
    Start({}, kNeutralGoal, false, "-2");
    gc->tianXiaoSkill({4, 4}, SKILL_FIRE, ELIMATE_NONE, true, false, "");
    EXPECT_EQ(Boom(), 0);
    EXPECT_TRUE(Logged("no tiled cell"));
}

TEST_F(Butterfly, AFlightGivesItsCountBackWhenItsTargetOrItsViewIsGone) {
    struct GoneCase {
        const char* name;
        bool destroyTarget;
    };
    // Both cases remove an object the flight relies on while it is in the air. The flight has to
    // end all the same, because a count that is not given back would keep the board busy.
    for (const GoneCase c :
         {GoneCase{"target destroyed", true}, GoneCase{"view destroyed", false}}) {
        SCOPED_TRACE(c.name);
        const GridPos best{5, 5};
        Start({{best, "39_" + Base(best)}}, kNeutralGoal, false);
        const auto before = Snapshot();
        engine::Ref<gridControll> target = At(best);
        gc->tianXiaoSkill({0, 0}, SKILL_NORMAL, ELIMATE_NONE, true, false, "");
        // Half a second into the flight: it has started and its count is still held, so the object
        // disappears midway.
        Step(30);
        ASSERT_EQ(Boom(), 1);
        if (c.destroyTarget) {
            engine::Object::DestroyImmediate(target->gameObject());
        } else {
            ASSERT_EQ(Flyers().size(), 1u);
            engine::Object::DestroyImmediate(Flyers().front());
        }
        ASSERT_GT(FramesUntilLanded(), 0);
        EXPECT_GE(Sounded("sound_skillT_2"), 1) << "the burst still plays";
        for (const auto& [cell, piece] : before) {
            if (cell == best) continue;
            EXPECT_TRUE(OnBoard(piece) && !piece->isClearning) << cell;
        }
        // The hit belongs to the flight and not to the visible object, so the target is cleared
        // even when nothing is left to show the butterfly.
        if (!c.destroyTarget) {
            EXPECT_TRUE(!target || target->isClearning || !OnBoard(target))
                << "the target is hit without the view";
        }
        // Lets the remaining clears run out, then zeroes the counters and the sounds so that the
        // second case starts from nothing.
        Step(60);
        GameControll::ResetBusyCounters();
        sounds.clear();
    }
}

struct CarryCase {
    const char* name;
    SKILL_TYPE carried;
    // The full area the carried skill must clear from the target: nine cells for a rocket, 13 for
    // the bomb.
    std::set<GridPos> cleared;
    const char* sound;
};

TEST_F(Butterfly, AButterflyCarryingARocketOrABombSetsItOffAtItsTarget) {
    const GridPos best{4, 4};
    const CarryCase cases[] = {
        {"column rocket", SKILL_VLINE, Column(4), "sound_skill4_2"},
        {"row rocket", SKILL_HLINE, Row(4), "sound_skill4_2"},
        {"bomb", SKILL_BOOM, Diamond(best, 2), "sound_skillT_2"},
    };
    for (const CarryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Start() leaves the recorded sounds alone, so without this the counts of one case would
        // run into the next.
        sounds.clear();
        Start({{best, "39_" + Base(best)}}, {{"6", 50}, {"75", 3}});
        const auto before = Snapshot();
        // The butterfly's own arrival is kept silent. The bomb uses the same sound id, so the one
        // entry expected for it has to come from the bomb.
        gc->tianXiaoSkill({0, 0}, c.carried, ELIMATE_NONE, false, false, "");
        ASSERT_EQ(Boom(), 1);
        ASSERT_TRUE(StepUntil(
            [&] { return Boom() == 0 && GameControll::GameClearningCount() == 0; }, 2400));
        EXPECT_EQ(Sounded(c.sound), 1);
        for (const auto& [cell, piece] : before) {
            // A reserved piece counts as touched even if it is still in place. The comparison runs
            // both ways: a missed cell inside the area fails, and so does a cleared one outside
            // it.
            const bool untouched = OnBoard(piece) && !piece->GetWillBeClearn();
            EXPECT_EQ(untouched, !c.cleared.count(cell)) << cell;
        }
        ASSERT_TRUE(StepUntil([&] { return Quiet(); }, 2400));
        // Slot 1 holds the goal "75" at 3: the bomb brings it to 2 and the two rockets leave it at
        // 3.
        const goalItem* bombGoal = gc->_panelGame->goalItemList.at(1).get();
        EXPECT_EQ(bombGoal->goalNum, c.carried == SKILL_BOOM ? 2 : 3)
            << "a carried bomb counts the bomb goal once";
    }
}

TEST_F(Butterfly, AFiredButterflyNeverTargetsItself) {
    // Fired while idle (as the settlement fires it): its own cell would rank above the only
    // other candidate.
    const GridPos self{4, 4}, other{1, 7};
    // The floor gives the butterfly's own cell 1 + 1 = 2 against 1 for the other free cell, so a
    // ranking that did not leave the butterfly out would pick itself.
    Start({{self, "39_4001"}}, kNeutralGoal, false);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            if (GridPos{x, y} != self && GridPos{x, y} != other) At({x, y})->setWillBeClearn(true);
    engine::Ref<gridControll> butterfly = At(self);
    engine::Ref<gridControll> target = At(other);
    ASSERT_EQ(butterfly->selfSkill, SKILL_FIRE);
    gc->doSkillElimate(butterfly.get(), nullptr, ELIMATE_NONE, true, false);
    // The butterfly may already be destroyed here, so the flag is read only while the Ref still
    // holds.
    EXPECT_FALSE(butterfly && butterfly->triggerSkill);
    EXPECT_EQ(Boom(), 1);
    EXPECT_TRUE(target->GetWillBeClearn()) << "the other candidate is the target";
    ASSERT_GT(FramesUntilLanded(), 0);
    EXPECT_TRUE(!target || target->isClearning || !OnBoard(target));
    EXPECT_TRUE(!butterfly || !OnBoard(butterfly) || butterfly->isClearning);
}

// ---------------------------------------------------------------------------- facing

TEST_F(Butterfly, TheFlyingObjectTurnsItsUpAxisTowardItsTarget) {
    engine::GameObject* go = engine::GameObject::Create("facing");
    const engine::Vector3 directions[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {3, 4, 0}};
    for (const engine::Vector3& d : directions) {
        // Start and target are both shifted by (2, 2), so a rotation worked out from the target's
        // position alone would fail.
        GameControll::updateRotateToMovepoint(go, {2, 2, 0}, engine::Vector3{2, 2, 0} + d);
        const engine::Vector3 up = go->transform()->up();
        // The up axis has length 1, so the direction is scaled to match: (3, 4) has length 5 and
        // gives (0.6, 0.8).
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        EXPECT_NEAR(up.x, d.x / len, 1e-4f);
        EXPECT_NEAR(up.y, d.y / len, 1e-4f);
    }
    GameControll::updateRotateToMovepoint(nullptr, {}, {1, 1, 0});  // no object: nothing to turn
}

// ---------------------------------------------------------------------------- Bezier component

void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Butterfly, BezierPointsMatchTheirClosedForms) {
    const engine::Vector3 p0{0, 0, 0}, p1{100, 300, 0}, p2{400, -200, 10}, p3{800, 50, 20};
    ExpectNear(tianxiaoMove::Bezier_2(p0, p1, p2, 0), p0);
    ExpectNear(tianxiaoMove::Bezier_2(p0, p1, p2, 1), p2);
    // At the midpoint the quadratic weights are 1, 2, 1 over 4 and the cubic ones 1, 3, 3, 1 over
    // 8. For x the quadratic gives (0 + 200 + 400) / 4 = 150.
    ExpectNear(tianxiaoMove::Bezier_2(p0, p1, p2, 0.5f), (p0 + 2 * p1 + p2) * 0.25f);
    ExpectNear(tianxiaoMove::Bezier_3(p0, p1, p2, p3, 0), p0);
    ExpectNear(tianxiaoMove::Bezier_3(p0, p1, p2, p3, 1), p3);
    ExpectNear(tianxiaoMove::Bezier_3(p0, p1, p2, p3, 0.5f), (p0 + 3 * p1 + 3 * p2 + p3) * 0.125f);
    // At one half both inner points of the cubic weigh the same, so swapping them would go
    // unnoticed. At one quarter they weigh 27/64 and 9/64, which tells them apart.
    const float t = 0.25f, u = 0.75f;
    ExpectNear(tianxiaoMove::Bezier_3(p0, p1, p2, p3, t),
               u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
}

struct SwingCase {
    const char* name;
    engine::Vector3 end;
    engine::Vector2 first;
    engine::Vector2 second;
};

TEST_F(Butterfly, TheSideStartSwingsItsControlPointsByTheDirectionOfTravel) {
    const engine::Vector3 start{100, 200, 5};
    // The code is ten times the sign of the x travel plus the sign of the y travel: right and down
    // is 10 - 1 = 9, left and up is -10 + 1 = -9. Opposite directions have the same offsets with
    // their signs turned.
    const SwingCase cases[] = {
        {"right only (code 10)", {900, 200, 0}, {-342, 342}, {-570, -570}},
        {"up only (code 1)", {100, 900, 0}, {-342, -342}, {570, -570}},
        {"right and up (code 11)", {900, 900, 0}, {-342, 0}, {0, -570}},
        {"right and down (code 9)", {900, -900, 0}, {0, 342}, {-570, 0}},
        {"down only (code -1)", {100, -900, 0}, {342, 342}, {-570, 570}},
        {"left and down (code -11)", {-900, -900, 0}, {342, 0}, {0, 570}},
        {"left only (code -10)", {-900, 200, 0}, {342, -342}, {570, 570}},
        {"left and up (code -9)", {-900, 900, 0}, {0, -342}, {570, 0}},
    };
    for (const SwingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* move = engine::GameObject::Create("swing")->AddComponent<tianxiaoMove>();
        // Shows that only x and y of the control point are written: z stays 7 and does not take
        // the 5 of the start.
        move->pos1.z = 7;
        move->doMoveBezier3(start, c.end, {});
        EXPECT_TRUE(move->startMove);
        ExpectNear(move->pos1, {start.x + c.first.x, start.y + c.first.y, 7});
        ExpectNear(move->pos2, {start.x + c.second.x, start.y + c.second.y, 0});
        engine::Object::DestroyImmediate(move->gameObject());
    }
    // No direction: the previous control points become offsets from the start.
    auto* move = engine::GameObject::Create("still")->AddComponent<tianxiaoMove>();
    // Start and end are the same, so no direction applies and the old values are added to the
    // start: (10, 20) becomes (110, 220) and (-30, 40) becomes (70, 240).
    move->pos1 = {10, 20, 0};
    move->pos2 = {-30, 40, 0};
    move->doMoveBezier3(start, start, {});
    ExpectNear(move->pos1, {110, 220, 0});
    ExpectNear(move->pos2, {70, 240, 0});
}

TEST_F(Butterfly, TheCentreStartBendsAwayFromTheBoardCentre) {
    // With the centre at 315 the control point lands at 630, twice the centre, on both axes for
    // the first flight, and at 0 on both for the second.
    gc->middlePos = {315, 315, 0};
    auto* move = engine::GameObject::Create("centre")->AddComponent<tianxiaoMove>();
    move->doMoveBezier2({100, 500, 0}, {600, 50, 0}, {});
    EXPECT_FLOAT_EQ(move->pos1.x, 630);
    EXPECT_FLOAT_EQ(move->pos1.y, 630);
    move->doMoveBezier2({400, 100, 0}, {50, 600, 0}, {});
    EXPECT_FLOAT_EQ(move->pos1.x, 0);
    EXPECT_FLOAT_EQ(move->pos1.y, 0);
    // The quadratic curve has a single control point, so the second one is left as it was.
    ExpectNear(move->pos2, {0, 0, 0});
}

TEST_F(Butterfly, ABezierFlightFollowsItsCurveAndArrivesOnceInItsTime) {
    engine::GameObject* go = engine::GameObject::Create("flyer");
    // The component destroys its object on arrival, so only the Ref may be asked about it
    // afterwards; `go` would dangle.
    engine::Ref<engine::GameObject> ref = go;
    auto* move = go->AddComponent<tianxiaoMove>();
    int arrivals = 0;
    float arrivedAt = -1;
    const float startClock = engine::Time::time();
    const engine::Vector3 end{1000, 0, 0};
    move->doMoveBezier3({0, 0, 0}, end, [&] {
        ++arrivals;
        arrivedAt = engine::Time::time() - startClock;
    });
    // Copied after the call, because doMoveBezier3() works the control points out from the start
    // and the direction.
    const engine::Vector3 c1 = move->pos1, c2 = move->pos2;
    Step(30);
    ASSERT_EQ(arrivals, 0);
    // Uses the component's own elapsed share of its time instead of 30 counted frames, so the
    // check tests the curve and not how the clock rounds.
    ExpectNear(go->transform()->localPosition(),
               tianxiaoMove::Bezier_3({0, 0, 0}, c1, c2, end, move->startTime / move->time), 1e-2f);
    ASSERT_TRUE(StepUntil([&] { return arrivals > 0; }, 120));
    // Arrival may come a little before the full second, because a flight that gets near its end is
    // finished early. The upper limit allows two extra frames.
    EXPECT_GT(arrivedAt, 0.9f);
    EXPECT_LE(arrivedAt, 1.f + 2 * kFrame);
    Step(3);
    EXPECT_EQ(arrivals, 1) << "the completion is called once";
    EXPECT_FALSE(ref) << "the object goes on arrival";
}

TEST_F(Butterfly, ABezierFlightCloseToItsEndArrivesAtOnce) {
    engine::GameObject* go = engine::GameObject::Create("near");
    engine::Ref<engine::GameObject> ref = go;
    go->transform()->set_localPosition({0, 0, 0});
    auto* move = go->AddComponent<tianxiaoMove>();
    int arrivals = 0;
    // Only 40 units lie between start and end, so the first frame already completes the flight
    // instead of spending a second on it.
    move->doMoveBezier3({0, 0, 0}, {40, 0, 0}, [&] { ++arrivals; });
    Step(1);
    EXPECT_EQ(arrivals, 1);
    // Further frames must not call the completion again, and they give the destroyed object time
    // to go.
    Step(2);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace board_tests
