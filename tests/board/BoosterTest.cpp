// Boosters armed from the HUD and used by a tap on the board, played headless on a scripted
// board: what each one does, that none spends a move or starts the obstacles' turn, and that
// a tap on a cell that takes no booster only disarms it.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "board/PanelItem.h"
#include "framework/DispathMethod.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

// Three reds that one swap, (2, 1) up, lines up: the board has a move, so it is not reshuffled.
const std::vector<std::pair<GridPos, std::string>> kOneMove = {
    {{0, 0}, "1"}, {{1, 0}, "1"}, {{2, 1}, "1"}};

// The sound hook and the event handlers append to the vectors below, so a vector's size counts the
// calls and its contents give their order. Start() does not empty them: a test that starts more
// than one board has to clear them itself.
class Boosters : public BoardFixture {
  protected:
    // May run more than once in a test, as the loop over disarming taps does. It therefore puts
    // goals, flags and state back to fixed values, but creates the drawer and registers the
    // handlers only the first time.
    void Start(const std::vector<std::pair<GridPos, std::string>>& cells = {},
               const std::string& goal = "5", int goalCount = 50) {
        // Seeded before the board is built, so that the random draws of a test, the reshuffle
        // among them, repeat from run to run.
        engine::Random::InitState(4321);
        UseColours(4);
        std::vector<std::pair<GridPos, std::string>> all = kOneMove;
        all.insert(all.end(), cells.begin(), cells.end());
        Build(BaseMap(all));
        // A match that is already lined up would clear by itself and be mistaken for the work of
        // the booster.
        ASSERT_TRUE(ReadyMatches().empty());
        // The baseline for the checks that a booster spends no move: the count must still be 10
        // afterwards.
        gc->moveStep = 10;
        gc->_panelGame->clearnGoalParent();
        // An open goal keeps the level going.
        gc->_panelGame->initGoalItem(goal, goalCount, 0);
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        gc->hadMove = false;
        gc->ChangeGameState(STATE_GAME);
        if (!gc->m_panelItem)
            gc->m_panelItem = engine::GameObject::Create("PanelItem")->AddComponent<PanelItem>();
        // The id arrives as a view, so it is stored as a string of its own that stays valid after
        // the call.
        BoardServices::playSound = [this](std::string_view id) { sounds_.emplace_back(id); };
        // A second registration would record one event twice, and the checks for exactly one
        // cancel would fail on the next board.
        if (!listening_) {
            Listen("refreshItemState", used_);
            Listen("cancelItemCheck", cancels_);
            listening_ = true;
        }
    }

    void Listen(const std::string& event, std::vector<int>& into) {
        // The handler keeps a reference to `into`, so the vector has to outlive the registration;
        // the fixture's members do, a local of Start() would not.
        DispathMethod::registerEvent(event, DispathMethod::MethodDelgate::Owned(
                                                gc->gameObject(), [&into](const std::any& a) {
                                                    // The pointer form of any_cast gives null instead of
                                                    // throwing when the payload is no int. Such an event
                                                    // is still counted, as -1.
                                                    const int* v = std::any_cast<int>(&a);
                                                    into.push_back(v ? *v : -1);
                                                }));
    }

    // The HUD's booster button selecting its booster.
    void Arm(ITEM_TYPE type) {
        gc->initPanelItem(type);
        gc->setUserSkill(true, type);
    }

    // A tap: press and release on one cell.
    void Tap(GridPos cell) {
        // Press and release use the same point, the position of the cell, so the gesture has no
        // drag that could count as a swap.
        const engine::Vector3 c = GameControll::getPositionByPoint(cell.x, cell.y, 0);
        gc->setClickGrid(true, {c.x, c.y}, false, false);
        gc->setClickGrid(false, {c.x, c.y}, false, false);
    }

    // After the board settles: exactly the pieces of `gone` left the board.
    void ExpectGone(const std::map<GridPos, engine::Ref<gridControll>>& before,
                    const std::set<GridPos>& gone) {
        // The loop goes over the pieces from before the booster, not over the present board, so
        // pieces that refilled the gaps are ignored. A piece outside `gone` that left the board
        // fails just like one inside it that stayed.
        ASSERT_TRUE(StepUntil([&] { return Quiet(); }, 2400));
        for (const auto& [cell, piece] : before)
            EXPECT_EQ(OnBoard(piece), gone.count(cell) == 0) << cell;
    }

    // The running count of the first goal, the one Start() installs.
    int Goal() const { return gc->_panelGame->goalItemList.at(0)->tempGolaNum; }

    std::vector<std::string> sounds_;
    std::vector<int> used_;
    std::vector<int> cancels_;
    bool listening_ = false;
};

bool Has(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

TEST_F(Boosters, ArmingOpensTheDrawerAndDisarmingClosesItAndTellsTheButtons) {
    Start();
    Arm(ITEM_HLINE);
    EXPECT_TRUE(gc->getUserSkill());
    EXPECT_EQ(gc->itemType, ITEM_HLINE);
    EXPECT_FALSE(gc->m_panelItem->closed);
    EXPECT_EQ(gc->m_panelItem->shownType, ITEM_HLINE);
    EXPECT_TRUE(cancels_.empty());
    // Arming has sent no cancel so far, so the single entry expected below comes from this call.
    gc->setUserSkill(false, ITEM_NONE);
    EXPECT_FALSE(gc->getUserSkill());
    EXPECT_EQ(gc->itemType, ITEM_NONE);
    EXPECT_TRUE(gc->m_panelItem->closed);
    EXPECT_EQ(cancels_.size(), 1u);
}

TEST_F(Boosters, TheHammerClearsTheTappedPieceAfterItsBlowAndSpendsNoMove) {
    Start();
    const auto before = Snapshot();
    // A Ref turns false once its object is destroyed, which lets the later check accept a piece
    // that is already gone.
    engine::Ref<gridControll> target = At({4, 4});
    Arm(ITEM_CHUIZI);
    Tap({4, 4});
    EXPECT_EQ(used_, std::vector<int>{ITEM_CHUIZI});
    EXPECT_FALSE(gc->getUserSkill()) << "used once, then disarmed";
    EXPECT_EQ(cancels_.size(), 1u);
    EXPECT_TRUE(target->GetWillBeClearn()) << "reserved for the blow";
    EXPECT_EQ(GameControll::GameClearningCount(), 1) << "the hammer holds the board";
    // Frames add up from the tap: 20 are 0.33 s, 30 are 0.5 s and 38 are about 0.63 s. The sound
    // has to fall between the first two marks and the clearing between the last two.
    Step(20);  // 0.33 s: before the blow
    EXPECT_FALSE(Has(sounds_, "锤子音效"));
    Step(10);  // 0.5 s
    EXPECT_TRUE(Has(sounds_, "锤子音效"));
    EXPECT_FALSE(target->isClearning);
    Step(8);  // past 0.6 s
    EXPECT_TRUE(!target || target->isClearning);
    ExpectGone(before, {{4, 4}});
    EXPECT_EQ(gc->moveStep, 10);
    EXPECT_FALSE(gc->hadMove) << "no obstacles' turn";
    EXPECT_TRUE(gc->isNeedCreateYuni);
}

TEST_F(Boosters, TheRowAndColumnBoosterClearsBothLinesAndCountsTwoRockets) {
    // The goal starts at 5 and each of the two sweeps takes one, which leaves the 3 expected right
    // after the tap.
    Start({}, "74", 5);
    const auto before = Snapshot();
    Arm(ITEM_HLINE);
    Tap({4, 4});
    EXPECT_EQ(used_, std::vector<int>{ITEM_HLINE});
    EXPECT_TRUE(Has(sounds_, "sound_rake"));
    EXPECT_EQ(Goal(), 3) << "two rocket animations";
    std::set<GridPos> gone;
    // Row 4 and column 4 share the cell (4, 4). The set keeps it once, so 17 cells are expected to
    // empty.
    for (int i = 0; i < 9; ++i) {
        gone.insert({i, 4});
        gone.insert({4, i});
    }
    // Read after the tap, so the comparison covers what the sweeps do until both counters are back
    // at zero.
    const int scoreBefore = gc->score;
    // Until both sweeps have left the board, before the refill's cascades may score.
    ASSERT_TRUE(StepUntil(
        [] {
            return GameControll::GameBoomCount() == 0 && GameControll::GameClearningCount() == 0;
        },
        600));
    EXPECT_EQ(gc->score, scoreBefore) << "nothing is scored";
    ExpectGone(before, gone);
    EXPECT_EQ(gc->moveStep, 10);
    EXPECT_FALSE(gc->hadMove);
}

TEST_F(Boosters, TheColumnBoosterOnlySoundsAndNeedsAPlainPiece) {
    Start({{{2, 2}, "69"}});
    const auto before = Snapshot();
    Arm(ITEM_VLINE);
    // A stone takes boosters but is no plain piece: nothing happens, still armed.
    Tap({2, 2});
    EXPECT_TRUE(gc->getUserSkill());
    EXPECT_TRUE(used_.empty());
    EXPECT_TRUE(cancels_.empty());
    Tap({5, 5});
    EXPECT_EQ(used_, std::vector<int>{ITEM_VLINE});
    EXPECT_TRUE(Has(sounds_, "sound_basket"));
    EXPECT_FALSE(gc->getUserSkill());
    // An empty set means that the pieces of the snapshot must all still be on the board.
    ExpectGone(before, {});
    EXPECT_EQ(gc->moveStep, 10);
}

TEST_F(Boosters, TheBoardBoosterReshufflesWithoutSpendingAMove) {
    Start();
    // The multiset holds the kinds without their places and the map holds them with their places.
    // Equal kinds with a different layout tell a reshuffle from a clear and refill, which would be
    // likely to change the kinds.
    std::multiset<int> kinds;
    std::map<GridPos, int> layout;
    for (const auto& [cell, piece] : Snapshot()) {
        kinds.insert(piece->Id());
        layout[cell] = piece->Id();
    }
    Arm(ITEM_BOOM);
    Tap({0, 0});
    EXPECT_EQ(used_, std::vector<int>{ITEM_BOOM});
    EXPECT_FALSE(gc->getUserSkill());
    // Waiting for quiet alone is not enough, because the board also has to be back in the playing
    // state before its layout is read.
    ASSERT_TRUE(StepUntil([&] { return Quiet() && gc->m_state == STATE_GAME; }, 2400));
    std::multiset<int> after;
    std::map<GridPos, int> afterLayout;
    for (const auto& [cell, piece] : Snapshot()) {
        // A missing piece is counted as 0, so a lost piece shows up as a difference in kinds
        // instead of a null access.
        after.insert(piece ? piece->Id() : 0);
        afterLayout[cell] = piece ? piece->Id() : 0;
    }
    EXPECT_EQ(after, kinds) << "a reshuffle keeps the pieces";
    EXPECT_NE(afterLayout, layout) << "and moves them";
    EXPECT_EQ(gc->moveStep, 10);
    EXPECT_FALSE(gc->hadMove);
}

TEST_F(Boosters, ATapOnACellThatTakesNoBoosterOnlyDisarmsIt) {
    // The touch is a point and not a cell, because the last case lies outside the grid.
    struct Case {
        const char* name;
        std::vector<std::pair<GridPos, std::string>> cells;
        engine::Vector2 touch;
    };
    const engine::Vector3 trophyAt = GameControll::getPositionByPoint(3, 3, 0);
    const engine::Vector3 emptyAt = GameControll::getPositionByPoint(6, 1, 0);
    const Case cases[] = {
        {"a kind that takes none", {{{3, 3}, "65"}}, {trophyAt.x, trophyAt.y}},
        {"an empty cell", {{{6, 1}, "-1"}}, {emptyAt.x, emptyAt.y}},
        {"outside the board", {}, {-500.f, 300.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        used_.clear();
        cancels_.clear();
        Start(c.cells);
        const auto before = Snapshot();
        Arm(ITEM_CHUIZI);
        // Only the press is sent: disarming must not wait for the release. The empty firstClick
        // below shows that the press did not begin a swap either.
        gc->setClickGrid(true, c.touch, false, false);
        EXPECT_FALSE(gc->getUserSkill());
        EXPECT_TRUE(gc->m_panelItem->closed);
        EXPECT_EQ(cancels_.size(), 1u);
        EXPECT_TRUE(used_.empty()) << "no count is used";
        EXPECT_FALSE(gc->firstClick);
        EXPECT_EQ(GameControll::GameClearningCount(), 0);
        // One second is longer than the 0.6 s a hammer blow takes, so a blow that was wrongly
        // scheduled would have landed by now.
        Step(60);
        // The snapshot may hold a null entry, for example at the cell emptied with "-1", so pieces
        // are tested before use.
        for (const auto& [cell, piece] : before)
            if (piece) {
                EXPECT_TRUE(OnBoard(piece)) << cell;
            }
    }
}

TEST_F(Boosters, TheHammerOnACoveredPieceBreaksTheCoverAndOnAStoneClearsIt) {
    Start({{{4, 4}, "1_16"}, {{2, 6}, "69"}});
    gridControll* cover = At({4, 4}, GRID_TOP);
    ASSERT_TRUE(cover);
    ASSERT_EQ(cover->Id(), 16);
    engine::Ref<gridControll> covered = At({4, 4});
    engine::Ref<gridControll> coverRef = cover;
    engine::Ref<gridControll> stone = At({2, 6});
    Arm(ITEM_CHUIZI);
    // A use disarms the booster, so the second tap needs an Arm() of its own. No frame passes
    // between the taps: the second hammer is used while the first blow is still pending.
    Tap({4, 4});
    Arm(ITEM_CHUIZI);
    Tap({2, 6});
    EXPECT_EQ(used_, (std::vector<int>{ITEM_CHUIZI, ITEM_CHUIZI}));
    ASSERT_TRUE(StepUntil([&] { return Quiet(); }, 2400));
    // Compares identity, not kind: the check passes when the cover was destroyed or when its cell
    // no longer holds that same object.
    EXPECT_FALSE(coverRef && At({4, 4}, GRID_TOP) == coverRef.get()) << "the cover took the blow";
    EXPECT_TRUE(OnBoard(covered)) << "the piece under it stays";
    EXPECT_FALSE(OnBoard(stone));
    EXPECT_EQ(gc->moveStep, 10);
}

TEST_F(Boosters, AnUnknownBoosterUsesNothing) {
    Start();
    // The value matches no booster, and userItem() is called directly because no HUD button could
    // arm it. It must log the type and leave the counters alone.
    gc->itemType = static_cast<ITEM_TYPE>(9);
    gc->userItem({4, 4}, static_cast<ITEM_TYPE>(9));
    EXPECT_TRUE(used_.empty());
    EXPECT_TRUE(Logged("no booster of type 9"));
    EXPECT_EQ(GameControll::GameClearningCount(), 0);
}

}  // namespace
}  // namespace board_tests
