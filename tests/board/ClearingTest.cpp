// A piece's clear from the request to its removal: covers taking the hit, pieces with several
// hits, side damage to the neighbours, the floor hit and the popsicle under it, goal
// collection and the busy counters. The board is built from map text and left out of play,
// so nothing falls into the cleared cells.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>

#include "board/catWindow.h"
#include "board/useItemSpine.h"
#include "engine/core/Templates.h"
#include "framework/DispathMethod.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

// Tests reserve and clear a piece, step time until the counters are back to 0, then look at the
// cells. Sounds are recorded instead of played.
class Clearing : public BoardFixture {
  protected:
    // The base set-up runs first because the lines below already use gc.
    void SetUp() override {
        BoardFixture::SetUp();
        UseColours(6);
        gc->isStop = false;
        gc->_panelGame->clearnGoalParent();
        // The callback writes into this fixture's list, so it may only be called while the fixture
        // object lives.
        BoardServices::playSound = [this](std::string_view id) { sounds.emplace_back(id); };
    }

    // Replaces rows of the element table for this test (the fixture resets it afterwards).
    static void PatchRows(const std::map<int, std::function<void(elimateGridInfo&)>>& patches) {
        // The rows are read from ListDic below, so the table has to be resolved before the copy
        // starts.
        elimateGridInfo::Reslove();
        elimateGrid asset;
        // Counting starts at 1, so ListDic[1] becomes the first sheet of the new asset and
        // ListDic[0] is not copied.
        for (size_t i = 1; i < elimateGridInfo::ListDic.size(); ++i) {
            ListelimateGridInfo& sheet = asset.table.emplace_back();
            for (const auto& [id, row] : elimateGridInfo::ListDic[i]) {
                // The patch edits a copy, which leaves the row in ListDic as it was until Install.
                // An id that no sheet holds is skipped without a message.
                elimateGridInfo copy = *row;
                if (auto it = patches.find(id); it != patches.end()) it->second(copy);
                sheet.list.push_back(copy);
            }
        }
        asset.Install();
    }

    // All four counters have to be 0: a hold that is never given back keeps this false and shows
    // up as a timeout in Finish.
    static bool Idle() {
        return GameControll::GameMovingCount() == 0 && GameControll::GameClearningCount() == 0 &&
               GameControll::GameBoomCount() == 0 && GameControll::GameCollectTarge() == 0;
    }

    // Steps until every counter is back to 0 and the scheduled removals have run.
    void Finish() {
        // Time runs at 60 steps a second, so the limit is 10 s. A failed ASSERT in this helper
        // returns from the helper only; the calling test goes on.
        ASSERT_TRUE(StepUntil([] { return Idle(); }, 600)) << "the board stays busy";
        // 40 steps are about 0.67 s, enough for the 0.5 s wait. The counters are tested again
        // afterwards because a late removal could still change them.
        Step(40);  // objects of removed pieces go 0.5 s after their removal
        EXPECT_TRUE(Idle());
    }

    // The reservation comes before the clear, and pieces that refuse the clear are judged by what
    // becomes of that flag. Nothing is stepped here, so a test can look at the state right after
    // the request.
    void Clear(GridPos cell, ELIMATE_TYPE cause = ELIMATE_NORMAL, int layer = GRID_CENTER) {
        gridControll* p = At(cell, layer);
        ASSERT_NE(p, nullptr) << cell;
        p->setWillBeClearn(true);
        p->clearnSelfObj(cause, false);
    }

    // Compares the element and the idle state, not the object or its hits, so tests of pieces with
    // several hits check mBlood as well. A reservation left behind makes isNormal false and fails
    // this too.
    bool Untouched(GridPos cell, int layer, int id) const {
        gridControll* p = At(cell, layer);
        return p && p->Id() == id && p->isNormal();
    }

    std::vector<std::string> sounds;
};

// hitsLeft and coverView are read only when coverGoes is false; the rows of covers that break
// leave them at 0 and empty.
struct CoverCase {
    const char* name;
    std::string key;  // candy 1 under a cover
    int cover;
    bool coverGoes;
    int hitsLeft;  // of a cover that stays
    std::string coverView;
};

// Each cover is hit once by a match and once by a line blast, on a fresh board each time, because
// both causes must stop at the cover. Frosting 14.1 starts with two hits, so one hit leaves 1 and
// the view frosting_1.
TEST_F(Clearing, ACoverTakesTheHitAndThePieceUnderItStays) {
    const CoverCase cases[] = {
        {"ice", "1_16", 16, true, 0, ""},
        {"bubble", "1_67", 67, true, 0, ""},
        {"frosting with two hits", "1_14.1", 14, false, 1, "frosting_1"},
    };
    const ELIMATE_TYPE causes[] = {ELIMATE_NORMAL, ELIMATE_HLINE};
    for (const CoverCase& c : cases) {
        for (ELIMATE_TYPE cause : causes) {
            SCOPED_TRACE(std::string(c.name) + " cause " + std::to_string(cause));
            Build(Map("-1", {{{4, 4}, c.key}}));
            // A Ref turns false once its object is destroyed, so it can be tested after the
            // removal, where a plain pointer would dangle.
            engine::Ref<gridControll> candy = At({4, 4});
            engine::Ref<gridControll> cover = At({4, 4}, GRID_TOP);
            ASSERT_TRUE(candy && cover);
            ASSERT_EQ(cover->Id(), c.cover);
            // The first time is the wait before the removal starts, the second the moment the
            // piece leaves its cell.
            candy->setClearnTime(0.1f, 0.3f);
            Clear({4, 4}, cause);
            Finish();
            ASSERT_TRUE(candy);
            EXPECT_EQ(At({4, 4}), candy.get());
            EXPECT_TRUE(candy->isNormal()) << "the piece is idle again";
            EXPECT_TRUE(candy->view());
            if (c.coverGoes) {
                EXPECT_EQ(At({4, 4}, GRID_TOP), nullptr);
                EXPECT_FALSE(cover) << "the cover's object is destroyed";
            } else {
                ASSERT_TRUE(cover);
                EXPECT_EQ(At({4, 4}, GRID_TOP), cover.get());
                EXPECT_EQ(cover->mBlood, c.hitsLeft);
                EXPECT_EQ(cover->goal_objName, c.coverView);
                EXPECT_TRUE(cover->isNormal());
            }
        }
    }
}

// The cover still counts as a cover while it is reserved: the candy's clear is spent on it without
// lowering its two hits.
TEST_F(Clearing, ACoverAlreadyClearingTakesNoSecondHitAndStillSparesThePiece) {
    Build(Map("-1", {{{2, 2}, "1_14.1"}}));
    gridControll* cover = At({2, 2}, GRID_TOP);
    cover->setWillBeClearn(true);  // reserved by another clear
    Clear({2, 2});
    Finish();
    EXPECT_EQ(cover->mBlood, 2);
    EXPECT_TRUE(Untouched({2, 2}, GRID_CENTER, 1));
}

// The number of views sets the expected hits: sand 13.3 shows sand_2, then sand_1, and the third
// hit removes it, so three hits need two views.
TEST_F(Clearing, APieceWithSeveralHitsLosesOnePerClearAndGoesAtTheLast) {
    struct Case {
        const char* name;
        std::string key;
        std::vector<std::string> views;  // after each hit that leaves it
    };
    const Case cases[] = {
        {"sand", "13.3", {"sand_2", "sand_1"}},
        {"stone", "69.2", {"stone_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Map("-1", {{{3, 5}, c.key}}));
        engine::Ref<gridControll> piece = At({3, 5});
        const int id = piece->Id();
        const int hits = piece->mBlood;
        ASSERT_EQ(hits, static_cast<int>(c.views.size()) + 1);
        // Taken before the first hit, since the count may drop by one for the whole piece and not
        // once per hit.
        const int countBefore = gc->currentBoardCountDic[id];
        for (int i = 0; i < hits; ++i) {
            // Odd passes use a bomb, so the hits of one piece come from mixed causes.
            Clear({3, 5}, i % 2 ? ELIMATE_BOOM : ELIMATE_NORMAL);
            // Each hit runs to its end before the next request, because the piece must be idle
            // again to be reserved anew.
            Finish();
            if (i + 1 < hits) {
                ASSERT_TRUE(piece);
                EXPECT_EQ(At({3, 5}), piece.get());
                EXPECT_EQ(piece->mBlood, hits - i - 1);
                EXPECT_EQ(piece->goal_objName, c.views[static_cast<size_t>(i)]);
                EXPECT_TRUE(piece->isNormal());
            }
        }
        EXPECT_EQ(At({3, 5}), nullptr);
        EXPECT_FALSE(piece);
        EXPECT_EQ(gc->currentBoardCountDic[id], countBefore - 1);
    }
}

// The animation is chosen inside the clear request, so it is read before any step, while the spine
// is still on the piece.
TEST_F(Clearing, TheLastHitOfASkeletalPiecePlaysItsRemovalFromTheFirstHitPicture) {
    Build(Map("-1", {{{0, 0}, "13.1"}}));
    gridControll* sand = At({0, 0});
    useItemSpine* spine = sand->_baseGridSpine.get();
    ASSERT_NE(spine, nullptr);
    Clear({0, 0});
    EXPECT_EQ(spine->currentAnimation, "haixing1shouchuang");
    Finish();
    EXPECT_EQ(At({0, 0}), nullptr);
}

// With its view destroyed, the piece has no picture to play the hit on. The hit must still count,
// 2 to 1, and the clearing counter must still fall, or Finish would time out.
TEST_F(Clearing, AHitOnAPieceWhoseViewIsGoneStillGivesItsHoldBack) {
    Build(Map("-1", {{{0, 0}, "13.2"}}));
    gridControll* sand = At({0, 0});
    engine::Object::DestroyImmediate(sand->view());
    Clear({0, 0});
    Finish();
    EXPECT_EQ(sand->mBlood, 1);
    EXPECT_TRUE(sand->isNormal());
}

TEST_F(Clearing, APieceOfAKindSpecialsCannotClearResistsABlastButNotAMatch) {
    // The table is patched before Build, so the pieces are made from the changed row.
    PatchRows({{2, [](elimateGridInfo& r) { r.skillElimate = false; }}});
    Build(Map("-1", {{{1, 1}, "2"}, {{2, 1}, "2"}}));
    // One piece takes all three blasts in turn. Untouched also needs it idle, so each refused
    // blast must drop the reservation that Clear set. The match goes to the second piece, which no
    // blast has reached.
    const ELIMATE_TYPE blasts[] = {ELIMATE_ITEM1, ELIMATE_VLINE, ELIMATE_BOOM};
    for (ELIMATE_TYPE cause : blasts) {
        SCOPED_TRACE(cause);
        Clear({1, 1}, cause);
        Finish();
        EXPECT_TRUE(Untouched({1, 1}, GRID_CENTER, 2));
    }
    Clear({2, 1}, ELIMATE_NORMAL);
    Finish();
    EXPECT_EQ(At({2, 1}), nullptr);
}

// The removal starts 0.2 s after the request and the cell is freed at 0.6 s; the three steps look
// before, between and after those times.
TEST_F(Clearing, ABlastClearStartsItsRemovalAtItsStaggerAndLeavesAtTheBlastsEnd) {
    Build(Map("-1", {{{4, 0}, "3"}}));
    engine::Ref<gridControll> candy = At({4, 0});
    candy->setClearnTime(0.2f, 0.6f);
    Clear({4, 0}, ELIMATE_HLINE);
    Step(6);  // 0.1 s
    EXPECT_TRUE(candy->view()) << "the removal has not started";
    // The hold is taken at the request, not when the removal starts, so the board already counts
    // as busy during the wait.
    EXPECT_EQ(GameControll::GameClearningCount(), 1);
    // 18 steps have now passed. The view is gone, but the piece keeps its cell until the end of
    // the blast.
    Step(12);  // 0.3 s
    EXPECT_FALSE(candy->view()) << "the removal has started";
    EXPECT_EQ(At({4, 0}), candy.get());
    // 42 steps make 0.7 s, just past the end at 0.6 s.
    Step(24);  // 0.7 s
    EXPECT_EQ(At({4, 0}), nullptr);
    Finish();
}

// The causes differ only in whether the bubble breaks; the other neighbours are expected to react
// alike to all of them.
struct SideCase {
    const char* name;
    ELIMATE_TYPE cause;
    bool bubbleHit;
};

// The four neighbours are a piece with hits, an iced candy, a bare candy and a candy in a bubble.
// Rows count downwards, so {4,3} is above {4,4}. The two outer sands keep both hits, which shows
// that damage neither turns a corner nor passes on through the sand at {4,3}.
TEST_F(Clearing, SideDamageReachesTheFourNeighboursThatTakeItAndNoOthers) {
    const SideCase cases[] = {
        {"match", ELIMATE_NORMAL, true},
        {"booster with colour damage", ELIMATE_ITEM3, true},
        {"line blast", ELIMATE_HLINE, false},
        {"bomb", ELIMATE_BOOM, false},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Map("-1", {{{4, 4}, "1"},
                         {{4, 3}, "13.2"},     // up: sand
                         {{5, 4}, "2_16"},     // right: candy under ice
                         {{4, 5}, "3"},        // down: a candy takes no side hits
                         {{3, 4}, "4_67"},     // left: candy under a bubble
                         {{5, 5}, "13.2"},     // diagonal
                         {{4, 2}, "13.2"}}));  // two cells away
        Clear({4, 4}, c.cause);
        Finish();
        EXPECT_EQ(At({4, 4}), nullptr);
        ASSERT_NE(At({4, 3}), nullptr);
        // Exactly 1 of 2 hits must be left: 2 would mean no side damage, and a second hit would
        // have removed the sand.
        EXPECT_EQ(At({4, 3})->mBlood, 1) << "sand above takes one hit";
        EXPECT_EQ(At({5, 4}, GRID_TOP), nullptr) << "the ice to the right breaks";
        EXPECT_TRUE(Untouched({5, 4}, GRID_CENTER, 2)) << "the candy under the ice stays";
        EXPECT_TRUE(Untouched({4, 5}, GRID_CENTER, 3));
        EXPECT_EQ(At({3, 4}, GRID_TOP) == nullptr, c.bubbleHit) << "bubble";
        EXPECT_TRUE(Untouched({3, 4}, GRID_CENTER, 4));
        EXPECT_EQ(At({5, 5})->mBlood, 2) << "no damage across the corner";
        EXPECT_EQ(At({4, 2})->mBlood, 2);
    }
}

// The same piece stands beside a match of colour 4, then of colour 2, and only the first may
// remove it.
TEST_F(Clearing, APieceDamagedByOneColourTakesHitsOnlyFromMatchesOfThatColour) {
    // With typeExt at 2 the number after the dot names the colour that damages the piece: 23.4
    // reads as colour 4. The ASSERT below confirms this before the result is judged.
    PatchRows({{23, [](elimateGridInfo& r) { r.typeExt = 2; }}});
    struct Case {
        std::string colour;
        bool hit;
    };
    const Case cases[] = {{"4", true}, {"2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        Build(Map("-1", {{{1, 1}, c.colour}, {{2, 1}, "23.4"}}));
        gridControll* biscuit = At({2, 1});
        ASSERT_EQ(biscuit->aroundTypeList, std::vector<int>{4});
        Clear({1, 1});
        Finish();
        if (c.hit)
            EXPECT_EQ(At({2, 1}), nullptr) << "its one hit is taken";
        else
            EXPECT_TRUE(Untouched({2, 1}, GRID_CENTER, 23));
    }
}

// The first hit arrives as side damage from the candy at {6,6} and the last two are given
// directly, so both ways to the window are covered.
TEST_F(Clearing, ACatWindowHitOnceFoldsAndIsMarkedAndTheSecondHitTakesIt) {
    Build(Map("-1", {{{6, 6}, "1"}, {{7, 6}, "68"}}));
    gridControll* window = At({7, 6});
    ASSERT_EQ(window->mBlood, 2);
    catWindow* view =
        window->view() ? window->view()->GetComponentInChildren<catWindow>(true) : nullptr;
    // The picture is looked up once and kept, because its scale is read after the hit.
    ASSERT_TRUE(view && view->showImg) << "the cat window's view";
    Clear({6, 6});
    Finish();
    EXPECT_FLOAT_EQ(view->showImg->localScale().x, 0.f) << "the window folds on its first hit";
    EXPECT_EQ(window->mBlood, 1);
    EXPECT_TRUE(window->arroundHadElimate());
    EXPECT_TRUE(window->isNormal());
    // The reset restores both hits and removes the mark, so the window is ready to be hit from the
    // start again.
    window->resetBloodGrid(0);
    EXPECT_EQ(window->mBlood, 2);
    EXPECT_FALSE(window->arroundHadElimate());
    // The two hits come with no time between them, so the second lands while the first is still
    // under way and must take the window all the same.
    window->HitBlood(false);
    window->HitBlood(false);
    Finish();
    EXPECT_EQ(At({7, 6}), nullptr);
}

// Each cell stacks a popsicle, a floor piece and a candy. The first cell is cleared from the top,
// so the hit passes from the candy to the floor and then frees the popsicle; the second starts at
// the floor and leaves the candy in place.
TEST_F(Clearing, ACandyOnABreakableFloorBreaksItAndTheUncoveredPopsicleIsCollected) {
    Build(Map("-1", {{{3, 3}, "60.1_66_1"}, {{5, 3}, "60.1_66_1"}}));
    // The goal asks for two popsicles: the first cell brings it to 1 and the second completes it.
    gc->_panelGame->initGoalItem("60", 2, 0);
    ASSERT_NE(At({3, 3}, GRID_BUTTOM), nullptr);
    ASSERT_TRUE(At({3, 3}, GRID_ALBUTTOM)->isDoggMian());
    Clear({3, 3});
    Finish();
    EXPECT_EQ(At({3, 3}), nullptr);
    EXPECT_EQ(At({3, 3}, GRID_BUTTOM), nullptr) << "the floor under the candy takes the hit";
    EXPECT_EQ(At({3, 3}, GRID_ALBUTTOM), nullptr) << "the popsicle is collected";
    EXPECT_EQ(gc->_panelGame->goalItemList[0]->goalNum, 1);
    // A cleared floor piece tests the popsicle under it too.
    Clear({5, 3}, ELIMATE_NORMAL, GRID_BUTTOM);
    Finish();
    EXPECT_TRUE(Untouched({5, 3}, GRID_CENTER, 1));
    EXPECT_EQ(At({5, 3}, GRID_ALBUTTOM), nullptr);
    EXPECT_TRUE(gc->_panelGame->goalItemList[0]->isComplete);
}

// The goal, the flight, the counts and the view are settled inside the clear request; only the
// burst needs time. That is why the first group of checks runs without a step.
TEST_F(Clearing, AGoalPieceReservesItsGoalAndFliesFromItsViewToTheGoalWidget) {
    std::vector<engine::Vector3> flights;
    const auto listener = DispathMethod::MethodDelgate::Owned(
        gc, [&](const std::any& v) { flights.push_back(std::any_cast<engine::Vector3>(v)); });
    // The listener holds a reference to flights, so it is removed at the end of the test, before
    // that list goes out of scope.
    DispathMethod::registerEvent("goalItemEventGoal1", listener);
    Build(Map("-1", {{{2, 2}, "1"}, {{3, 2}, "1"}, {{4, 2}, "2"}}));
    gc->_panelGame->initGoalItem("1", 1, 0);
    goalItem* goal = gc->_panelGame->goalItemList[0].get();
    // Read before the clear, because the view goes back to its pool during the request and the
    // start of the flight could not be looked up afterwards.
    const engine::Vector3 from = At({2, 2})->view()->transform()->position();
    const int redViews = EffectManager::IdleCount("candy_red");

    Clear({2, 2});
    // The goal of 1 has nothing left to reserve after this piece, which is what stops the second
    // red candy from flying.
    EXPECT_EQ(goal->tempGolaNum, 0) << "one count is reserved";
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_FLOAT_EQ(flights[0].x, from.x);
    EXPECT_FLOAT_EQ(flights[0].y, from.y);
    EXPECT_EQ(goal->goalNum, 0);
    EXPECT_TRUE(goal->isComplete);
    EXPECT_EQ(gc->currentBoardCountDic[1], 1);
    EXPECT_EQ(EffectManager::IdleCount("candy_red"), redViews + 1) << "the view is pooled";
    // The removal burst plays under the piece and goes back to its pool at its end.
    EXPECT_EQ(EffectManager::IdleCount("gridElimate"), 0);
    // The idle count of 0 above shows that the burst is in use; the limit of 120 steps gives it 2
    // s to return.
    ASSERT_TRUE(StepUntil([] { return EffectManager::IdleCount("gridElimate") == 1; }, 120))
        << "the burst is back in its pool";
    // The wait above has made sure that the pool holds one burst, so the lookup and front() have
    // something to return.
    const useItemSpine* burst = EffectManager::_instance->mGameObjPool.find("gridElimate")
                                    ->second.front()
                                    ->GetComponent<useItemSpine>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->currentSkin, "candy1");
    EXPECT_EQ(burst->currentAnimation, "xiaochu");

    // A met goal, or none for the element: nothing flies, the board count still drops.
    Clear({3, 2});
    Clear({4, 2});
    EXPECT_EQ(flights.size(), 1u);
    EXPECT_EQ(gc->currentBoardCountDic[1], 0);
    EXPECT_EQ(gc->currentBoardCountDic[2], 0);
    Finish();
    DispathMethod::removeEvent("goalItemEventGoal1", listener);
}

// The sound is asked for during the clear request, so it is checked before Finish runs.
TEST_F(Clearing, TheRemovalSoundFollowsTheComboAndASilencedPieceIsQuietOnce) {
    PatchRows({{1, [](elimateGridInfo& r) { r.soundEffect = "remove_0"; }}});
    struct Case {
        int combo;
        const char* sound;
    };
    // The number in the name is the combo less one, held between 0 and 5: combos 0 and 1 give
    // remove_0, 3 gives remove_2, and 6 and 9 both give remove_5.
    const Case cases[] = {{0, "remove_0"}, {1, "remove_0"}, {2, "remove_1"},
                          {3, "remove_2"}, {6, "remove_5"}, {9, "remove_5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        Build(Map("-1", {{{0, 0}, "1"}}));
        gc->comboNum = c.combo;
        sounds.clear();
        Clear({0, 0});
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], c.sound);
        Finish();
    }
    Build(Map("-1", {{{0, 0}, "1"}}));
    gridControll* p = At({0, 0});
    p->setPlaySound(false);
    sounds.clear();
    // The silenced call uses up the setting: it plays nothing, and the next call is heard again.
    p->DoRemoveSound();
    EXPECT_TRUE(sounds.empty());
    p->DoRemoveSound();
    EXPECT_EQ(sounds.size(), 1u);
}

// Four reds lie in row 4 with the rocket at {2,4} as the pivot. The threes at {2,1} and {2,7}
// stand in the rocket's column, and the 2 at {6,6} is outside both lines and has to stay.
TEST_F(Clearing, AMergePivotThatIsALineSpecialFiresItThenBecomesTheNewSpecial) {
    Build(Map("-1", {{{1, 4}, "1"},
                     {{2, 4}, "2001"},  // red column rocket: the pivot
                     {{3, 4}, "1"},
                     {{4, 4}, "1"},
                     {{2, 1}, "3"},
                     {{2, 7}, "3"},
                     {{6, 6}, "2"}}));
    engine::Ref<gridControll> pivot = At({2, 4});
    ASSERT_EQ(pivot->selfSkill, SKILL_VLINE);
    std::vector<gridControll*> members = {At({1, 4}), At({3, 4}), At({4, 4})};
    // The merge is set up before anything is reserved or cleared; it names the three members and
    // the pivot's cell, where the new special is to appear.
    ASSERT_TRUE(gc->createSkill(members, {2, 4}, false));
    const int scoreBefore = gc->score;
    // Clear is not used here because it reserves and clears one piece at a time. All four are
    // reserved first, so each clear finds the others already taken.
    pivot->setWillBeClearn(true);
    for (gridControll* m : members) m->setWillBeClearn(true);
    pivot->clearnSelfObj(ELIMATE_NORMAL, false);
    for (gridControll* m : members) m->clearnSelfObj(ELIMATE_NORMAL, false);
    Finish();
    gridControll* made = At({2, 4});
    ASSERT_NE(made, nullptr);
    // The new special is a new object, not the pivot changed in place. Its kind is left open
    // below; it only must not be a normal candy.
    EXPECT_NE(made, pivot.get());
    EXPECT_EQ(made->Id(), 1);
    EXPECT_NE(made->sKILL, SKILL_NORMAL);
    EXPECT_FALSE(made->isCreateSkill);
    EXPECT_TRUE(made->isNormal());
    for (GridPos cell : {GridPos{1, 4}, GridPos{3, 4}, GridPos{4, 4}})
        EXPECT_EQ(At(cell), nullptr) << "merged: " << cell;
    for (GridPos cell : {GridPos{2, 1}, GridPos{2, 7}})
        EXPECT_EQ(At(cell), nullptr) << "the pivot's own rocket clears its column: " << cell;
    EXPECT_TRUE(Untouched({6, 6}, GRID_CENTER, 2));
    EXPECT_GT(gc->score, scoreBefore);
}

// Each case clears one kind of slime and looks only at the flag that belongs to that kind.
TEST_F(Clearing, ClearedOrHitSlimeStopsItsSpreadForTheNextTurn) {
    struct Case {
        const char* name;
        std::string key;
        bool GameControll::*flag;
        bool topSlimeLeft;  // in the top-slime registry afterwards
    };
    const Case cases[] = {
        {"slime", "29", &GameControll::isNeedCreateYuni, false},
        {"top slime over a candy", "1_71", &GameControll::isNeedCreateYuniTop, false},
        // The spread skips a cell whose top slime has gone; the registry keeps it.
        {"top slime with hits", "1_71.2", &GameControll::isNeedCreateYuniTop, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Map("-1", {{{0, 0}, c.key}}));
        // Both flags start raised, so a flag found down afterwards was lowered by the clear.
        gc->isNeedCreateYuni = gc->isNeedCreateYuniTop = true;
        Clear({0, 0});
        Finish();
        EXPECT_FALSE(gc->*c.flag);
        EXPECT_EQ(gc->yuniTopList.empty(), !c.topSlimeLeft);
    }
}

// The cell above the terrain starts outside the board and joins it when the candy is cleared. What
// lies one cell further decides the rest: a candy there ends the terrain, another -2 lets it live
// on in the cell it grew into.
TEST_F(Clearing, ACandyClearedUnderExtendingTerrainLetsItGrowIntoTheCellAbove) {
    struct Case {
        const char* name;
        std::string above;  // the cell beyond the one it grows into
        bool terrainStays;
    };
    const Case cases[] = {{"reaches the board", "2", false}, {"grows on", "-2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Map("-1", {{{4, 4}, "1_73.2"}, {{4, 3}, "-2"}, {{4, 2}, c.above}}));
        ASSERT_EQ(gc->getGridFrame({4, 3}), nullptr);
        engine::Ref<gridControll> terrain = At({4, 4}, GRID_ALTOP);
        ASSERT_TRUE(terrain);
        Clear({4, 4});
        Finish();
        EXPECT_NE(gc->getGridFrame({4, 3}), nullptr) << "the cell above joins the board";
        EXPECT_EQ(At({4, 4}, GRID_ALTOP), nullptr);
        EXPECT_EQ(At({4, 3}, GRID_ALTOP) != nullptr, c.terrainStays);
        // The Ref follows the terrain object itself, so in the case that grows on it shows that
        // the old object moved up and was not replaced.
        EXPECT_EQ(static_cast<bool>(terrain), c.terrainStays);
    }
}

// The two refusals differ: after the end the request is ignored and the reservation stays, while a
// kind that takes no clear gives its reservation back.
TEST_F(Clearing, ClearsAreRefusedAfterTheEndAndByKindsThatTakeNone) {
    Build(Map("-1", {{{0, 0}, "1"}, {{1, 0}, "74"}}));
    gc->isStop = true;
    Clear({0, 0});
    EXPECT_TRUE(At({0, 0})->GetWillBeClearn()) << "nothing happens after the end";
    EXPECT_FALSE(At({0, 0})->isClearning);
    gc->isStop = false;
    Clear({1, 0});  // a sweep-count goal piece has no beEliminated
    EXPECT_FALSE(At({1, 0})->GetWillBeClearn()) << "the reservation is dropped";
    // The piece at {0,0} is still reserved at this point, so a reservation alone holds none of the
    // counters.
    EXPECT_TRUE(Idle());
}

// The piece is destroyed before its stagger of 0.5 s has passed, so its removal has not begun and
// destruction itself must return the hold.
TEST_F(Clearing, APieceDestroyedWhileClearingGivesItsHoldBack) {
    Build(Map("-1", {{{0, 0}, "1"}}));
    gridControll* p = At({0, 0});
    p->setClearnTime(0.5f, 1.f);
    Clear({0, 0}, ELIMATE_VLINE);
    ASSERT_EQ(GameControll::GameClearningCount(), 1);
    engine::Object::DestroyImmediate(p->gameObject());
    EXPECT_EQ(GameControll::GameClearningCount(), 0);
    // 90 steps are 1.5 s, beyond the planned end at 1 s. If a scheduled step still ran and gave
    // the hold back a second time, the counter would no longer be 0.
    Step(90);
    EXPECT_TRUE(Idle());
}

}  // namespace
}  // namespace board_tests
