// Level start, goals, moves, score and stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "board/useItemSpine.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/store/Settings.h"
#include "framework/LocalData.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

// Both parts are text, as in the level data. An id of "-1" or "0" marks an unused slot, and a
// count that is not a number reads as 0.
struct Goal {
    std::string id, count;
};

// Builds level data in memory in the text form the loader reads. The star list needs at least
// three entries, since all three are read without a check.
std::shared_ptr<levelBean> MakeLevel(int moves, std::vector<int> stars, std::vector<Goal> goals,
                                     std::string map = "0") {
    auto bean = std::make_shared<levelBean>();
    LevelDB& db = bean->LevelDB;
    db.Movement = std::to_string(moves);
    db.Star1Time = std::to_string(stars[0]);
    db.Star2Time = std::to_string(stars[1]);
    db.Star3Time = std::to_string(stars[2]);
    // The data has exactly three goal slots: shorter lists are padded with unused ones, and
    // entries past the third would be cut off.
    goals.resize(3, {"-1", ""});
    db.ConditionTargetFoodID0 = goals[0].id;
    db.ConditionComplete0 = goals[0].count;
    db.ConditionTargetFoodID1 = goals[1].id;
    db.ConditionComplete1 = goals[1].count;
    db.ConditionTargetFoodID2 = goals[2].id;
    db.ConditionComplete2 = goals[2].count;
    std::string text;
    // One key for each cell of the 9 by 9 board, separated by commas with none in front. The
    // default key "0" is filled with a random piece when the level starts.
    for (int i = 0; i < 81; ++i) text += (i ? "," : "") + map;
    db.MapValue = text;
    // Pairs of piece id and weight. Six weights of 10 give the total of 60 that the start test
    // expects.
    db.dropconfig1 = "1:10;2:10;3:10;4:10;5:10;6:10";
    return bean;
}

// The fixture installs its own level list and data, so these tests do not depend on the packaged
// levels.
class Levels : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // Ten levels playing files 1 to 10, but level 7 plays file 777, which no one provides.
        level list;
        ListlevelInfo& sheet = list.table.emplace_back();
        for (int id = 1; id <= 10; ++id) sheet.list.push_back({id, id == 7 ? 777 : id, 0});
        list.Install();
        // Data is stored by file number, not by level number. File 7 gets data too, but level 7
        // asks for 777 and finds none.
        for (int id = 1; id <= 10; ++id)
            gameConstData::SetLevelData(id, MakeLevel(20, {1000, 2000, 3000}, {{"1", "10"}}));
        // The id arrives as a view that may not outlive the call, so the handler stores a copy.
        BoardServices::reportEvent = [this](std::string_view id,
                                            const BoardServices::Pairs& pairs) {
            reports.emplace_back(std::string(id), pairs);
        };
    }

    std::vector<std::pair<std::string, BoardServices::Pairs>> reports;

    PanelGame* hud() const { return gc->_panelGame.get(); }
};

TEST_F(Levels, StartLevelBuildsTheBoardAndEntersPlay) {
    gc->StartLevel(3);
    EXPECT_EQ(gc->m_state, STATE_GAME);
    EXPECT_EQ(gc->mPlayLevelId, 3);
    EXPECT_EQ(gc->currentLevelId, 3);
    EXPECT_EQ(gc->moveStep, 20);
    EXPECT_EQ(gc->starScoreList, (std::vector<int>{1000, 2000, 3000}));
    EXPECT_EQ(gc->TotalDropPercent, 60);
    // Only the goal with a real id gets a widget; the two padded slots are dropped.
    ASSERT_EQ(hud()->goalItemList.size(), 1u);
    EXPECT_EQ(hud()->goalItemList[0]->goalId, 1);
    EXPECT_EQ(hud()->shownMoves, 20);
    EXPECT_EQ(hud()->shownLevel, 3);
    EXPECT_TRUE(gc->parentTran->gameObject()->activeSelf());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "pb_gk_tg_start");
    EXPECT_EQ(reports[0].second, (BoardServices::Pairs{{"CurLv", "3"}}));
    // Without the goal board the level is handed to the player at once.
    EXPECT_FALSE(gc->isTarget);
    EXPECT_EQ(gc->GetComponent<GameControll>(), gc);
    EXPECT_TRUE(gc->getMapGridData({4, 4}, GRID_CENTER));
}

TEST_F(Levels, ReplayKeepsTheLevelAndDoesNotReport) {
    gc->StartLevel(4);
    gc->useMoves();
    gc->AddScore(500);
    // StartLevel has already reported once, so the list is emptied to show that the replay adds
    // nothing.
    reports.clear();
    gc->replayGame();
    EXPECT_EQ(gc->mPlayLevelId, 4);
    EXPECT_EQ(gc->moveStep, 20);
    EXPECT_EQ(gc->score, 0);
    EXPECT_TRUE(reports.empty());
    gc->nextGame();
    EXPECT_EQ(gc->mPlayLevelId, 5);
}

TEST_F(Levels, LevelsPastTheListWrapAndMissingRowsTryTheNext) {
    // 10 rows: 12 plays 5 + (2 mod 5) + 1.
    gc->StartLevel(12);  // plays 5 + 2 + 1 = 8
    // On a wrap the two ids part: mPlayLevelId keeps the number asked for, while currentLevelId
    // names the row whose data is played.
    EXPECT_EQ(gc->currentLevelId, 8);
    EXPECT_EQ(gc->mPlayLevelId, 12);

    level gapped;
    // Row 3 is absent from five rows. Since 3 is not past the end of the list, the wrap rule does
    // not apply and the next number is tried.
    gapped.table.emplace_back().list = {{1, 1, 0}, {2, 2, 0}, {4, 4, 0}, {5, 5, 0}, {6, 6, 0}};
    gapped.Install();
    reports.clear();
    gc->StartLevel(3);
    // Unlike a wrap, skipping an absent row moves the played level itself on to 4.
    EXPECT_EQ(gc->mPlayLevelId, 4);
    EXPECT_EQ(gc->currentLevelId, 4);
    // Each attempt is reported.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].second, (BoardServices::Pairs{{"CurLv", "3"}}));
    EXPECT_EQ(reports[1].second, (BoardServices::Pairs{{"CurLv", "4"}}));
}

TEST_F(Levels, EmptyOrShortLevelListsEndOnTheStartScreen) {
    level empty;
    empty.Install();
    // Puts the board into play first, so that ending on the start screen shows a real change of
    // state.
    gc->ChangeGameState(STATE_GAME);
    gc->StartLevel(1);
    EXPECT_EQ(gc->m_state, STATE_ONMAIN);
    EXPECT_TRUE(Logged("no level-list row for level 1"));

    // One row: the wrap rule gives every higher number itself, which never has a row.
    level one;
    one.table.emplace_back().list = {{1, 1, 0}};
    one.Install();
    reports.clear();
    gc->StartLevel(2);
    EXPECT_EQ(gc->m_state, STATE_ONMAIN);
    // Each attempt sends a report, so the number of reports shows that the search for a row gives
    // up instead of running on for ever.
    EXPECT_LE(reports.size(), 64u);
    // The failed start leaves the list usable: its one row still plays.
    gc->StartLevel(1);
    EXPECT_EQ(gc->m_state, STATE_GAME);
}

TEST_F(Levels, MissingDataFileLogsAndReturnsToTheStartScreen) {
    // A good level is started first, so the checks below show that its data and moves are dropped
    // and not left over.
    gc->StartLevel(2);
    ASSERT_EQ(gc->m_state, STATE_GAME);
    gc->StartLevel(7);
    EXPECT_TRUE(Logged("关卡ID777没有数据"));
    EXPECT_EQ(gc->m_state, STATE_ONMAIN);
    EXPECT_EQ(gc->_levelBean, nullptr);
    EXPECT_EQ(gc->moveStep, 0);
    // The loop stays idle on the start screen.
    Step(3);
    // Having no moves left does not count as a lost game here, because no level is in play.
    EXPECT_FALSE(gc->isOver());
}

TEST_F(Levels, GoalsFromTheDataFileAndTheStoredOverrides) {
    // The stored text holds counts separated by "-", which replace the file's counts in order.
    // With "5-6" the first two goals become 5 and 6, and the third keeps its 12.
    struct Case {
        std::vector<Goal> goals;
        std::string stored;
        std::vector<std::pair<std::string, int>> widgets;
    };
    const Case cases[] = {
        {{{"3", "20"}, {"-1", ""}, {"67", "8"}}, "", {{"3", 20}, {"67", 8}}},
        {{{"-1", ""}, {"5", "12"}}, "", {{"5", 12}}},
        {{{"0", "9"}, {"4", "7"}}, "", {{"4", 7}}},
        {{{"1", "10"}, {"2", "11"}, {"3", "12"}}, "5-6", {{"1", 5}, {"2", 6}, {"3", 12}}},
        // Empty parts are skipped: "-4" overrides the first goal.
        {{{"1", "10"}, {"2", "11"}}, "-4", {{"1", 4}, {"2", 11}}},
        {{{"74.rocket", "3"}}, "", {{"74.rocket", 3}}},
        {{{"1", "x"}}, "", {{"1", 0}}},
    };
    int level = 0;
    for (const Case& c : cases) {
        // The seven cases play levels 1 to 6 and then 8.
        if (++level == 7) ++level;  // level 7 plays a missing file
        SCOPED_TRACE(level);
        gameConstData::SetLevelData(level, MakeLevel(20, {1, 2, 3}, c.goals));
        // Written even when empty, so a case without overrides does not depend on what was stored
        // before.
        LocalData::SetString("serLevelTarget" + std::to_string(level), c.stored);
        gc->StartLevel(level);
        // ASSERT, because the loop below indexes the widgets by the expected count.
        ASSERT_EQ(hud()->goalItemList.size(), c.widgets.size());
        for (size_t k = 0; k < c.widgets.size(); ++k) {
            EXPECT_EQ(hud()->goalItemList[k]->goalKey, c.widgets[k].first);
            EXPECT_EQ(hud()->goalItemList[k]->goalNum, c.widgets[k].second);
        }
        EXPECT_EQ(gc->targetIndex, static_cast<int>(c.widgets.size()));
    }
}

TEST_F(Levels, StoredMovesReplaceTheFileMoves) {
    // The key ends in the level number, so level 6 must still get the 20 moves of its own data.
    LocalData::SetInt("serLevelStep5", 7);
    gc->StartLevel(5);
    EXPECT_EQ(gc->moveStep, 7);
    gc->StartLevel(6);
    EXPECT_EQ(gc->moveStep, 20);
}

TEST_F(Levels, MovesNeverGoBelowZero) {
    gc->StartLevel(1);
    // Set by hand to show that spending a move ends the running combo.
    gc->comboNum = 4;
    gc->useMoves();
    EXPECT_EQ(gc->moveStep, 19);
    EXPECT_TRUE(gc->hadMove);
    EXPECT_FALSE(gc->bubbleSoar);
    EXPECT_FALSE(gc->isNeddReturnCatWindow);
    EXPECT_TRUE(gc->isMoveRiver);
    EXPECT_EQ(gc->comboNum, 0);

    // Adds moves, here a negative number: 19 - 1000 is held at 0.
    gc->DoRelife(-1000);
    EXPECT_EQ(gc->moveStep, 0);
    // Cleared so the next call can show the difference: with no moves left, useMoves still resets
    // the combo but no longer marks a move as made.
    gc->hadMove = false;
    gc->comboNum = 3;
    gc->useMoves();
    EXPECT_EQ(gc->moveStep, 0);
    EXPECT_FALSE(gc->hadMove);
    EXPECT_EQ(gc->comboNum, 0);

    // With an argument isOver sets the flag, without one it reads it. Granting moves must then
    // clear both this and isStop, so that play can go on.
    gc->isOver(true);
    gc->isStop = true;
    gc->DoRelife(5);
    EXPECT_EQ(gc->moveStep, 5);
    EXPECT_FALSE(gc->isOver());
    EXPECT_FALSE(gc->isStop);
}

// Weights that would overflow the table's total or are negative are skipped with a warning;
// draws over the largest possible table stay in range.
TEST_F(Levels, RefillWeightsNeverOverflowAndNegativesAreSkipped) {
    // No goals at all: MakeLevel fills the three slots with unused ones.
    auto bean = MakeLevel(20, {1, 2, 3}, {});
    // The running total goes 2147483000, then 2147483600 after id 3. Another 647 would pass the
    // largest int by 600, so id 4 is left out, but the smaller weight of id 5 still fits and gives
    // 2147483601.
    bean->LevelDB.dropconfig1 = "1:2147483000;2:-5;3:600;4:647;5:1";
    gameConstData::SetLevelData(1, bean);
    gc->StartLevel(1);
    ASSERT_EQ(gc->dropList.size(), 3u);
    EXPECT_EQ(gc->dropList[0].g_id, 1);
    EXPECT_EQ(gc->dropList[1].g_id, 3);
    EXPECT_EQ(gc->dropList[2].g_id, 5);
    EXPECT_EQ(gc->TotalDropPercent, 2147483601);
    EXPECT_TRUE(Logged("'2:-5' has a negative weight; skipped"));
    EXPECT_TRUE(Logged("'4:647' takes the table's total weight past 2147483647; skipped"));
    for (int i = 0; i < 200; ++i) {
        const int id = gc->getCreateGridRandomId();
        EXPECT_TRUE(id == 1 || id == 3 || id == 5) << id;
        // With id 1 excluded only the weights 600 and 1 remain, so the draw must work on a reduced
        // total.
        const int other = gc->getGridRandomIdNotClude(1);
        EXPECT_TRUE(other == 3 || other == 5) << other;
    }
}

TEST_F(Levels, RefillTableSkipsZeroWeightsAndSurvivesBadEntries) {
    auto bean = MakeLevel(20, {1, 2, 3}, {});
    // Kept are 10, 5 and the 3 of "x", which add up to 18. The zero weight, the empty parts and
    // the entry without a weight add nothing.
    bean->LevelDB.dropconfig1 = "1:10;2:0;3:5;;4;x:3;";
    gameConstData::SetLevelData(1, bean);
    gc->StartLevel(1);
    ASSERT_EQ(gc->dropList.size(), 3u);
    EXPECT_EQ(gc->dropList[0].g_id, 1);
    EXPECT_EQ(gc->dropList[1].g_id, 3);
    EXPECT_EQ(gc->dropList[2].g_id, 0);  // "x" reads as 0: a plain colour at random
    EXPECT_EQ(gc->TotalDropPercent, 18);
    EXPECT_TRUE(Logged("'4' has no weight"));

    // An empty table still fills "0" keys with plain colours.
    bean = MakeLevel(20, {1, 2, 3}, {});
    bean->LevelDB.dropconfig1 = "";
    gameConstData::SetLevelData(2, bean);
    gc->StartLevel(2);
    EXPECT_TRUE(gc->dropList.empty());
    // With the default map every cell holds "0", so one cell is enough to show what the fallback
    // fills in.
    gridControll* p = gc->getMapGridData({0, 0}, GRID_CENTER);
    ASSERT_TRUE(p);
    EXPECT_GE(p->Id(), 1);
    EXPECT_LE(p->Id(), 6);
}

TEST_F(Levels, ScoreEscalatesWithinAMove) {
    gc->StartLevel(1);
    struct Step {
        SCORE_TYPE type;
        int points;
    };
    // The steps run in order within one move, and each score type keeps its own count: the closing
    // Normal gives 50 after 30 and 40, although other types came between. Some types, such as
    // Use_Line_Boom, stay at 100 when repeated.
    const Step steps[] = {
        {SCORE_TYPE::Normal, 30},         {SCORE_TYPE::Normal, 40},
        {SCORE_TYPE::HC_Line, 60},        {SCORE_TYPE::HC_Line, 70},
        {SCORE_TYPE::HC_Fire, 60},        {SCORE_TYPE::HC_Boom, 100},
        {SCORE_TYPE::HC_Rainbow, 100},    {SCORE_TYPE::Use_Line, 100},
        {SCORE_TYPE::Use_Line, 110},      {SCORE_TYPE::Use_Boom, 100},
        {SCORE_TYPE::Use_Fire, 100},      {SCORE_TYPE::Use_Line_Boom, 100},
        {SCORE_TYPE::Use_Line_Boom, 100}, {SCORE_TYPE::Use_Boom_Boom, 100},
        {SCORE_TYPE::Use_Boom_Boom, 100}, {SCORE_TYPE::Use_Line_Line, 100},
        {SCORE_TYPE::Use_Line_Line, 110}, {SCORE_TYPE::Use_Rainbow, 0},
        {SCORE_TYPE::Use_Rainbow, 0},     {SCORE_TYPE::BuShu, 3000},
        {SCORE_TYPE::Normal, 50},
    };
    int total = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(gc->AddScoreByType(s.type), s.points) << static_cast<int>(s.type);
        total += s.points;
    }
    EXPECT_EQ(gc->score, total);
    EXPECT_EQ(hud()->shownScore, total);
    // A type worth nothing does not raise its count either.
    EXPECT_EQ(gc->extraScoreTimesList[static_cast<int>(SCORE_TYPE::Use_Rainbow)], 0);
    // The next move starts the escalation again.
    gc->useMoves();
    EXPECT_EQ(gc->AddScoreByType(SCORE_TYPE::Normal), 30);
    // A loss larger than the score stops at 0.
    gc->AddScore(-1000000);
    EXPECT_EQ(gc->score, 0);
}

TEST_F(Levels, StarBarTargetsAtTheThresholds) {
    const std::vector<int> t{1000, 2000, 4000};
    struct Case {
        int score;
        float progress;
    };
    // The bar is linear between its marks at 0.22, 0.33 and 0.46. A score of 1500 lies halfway
    // between the first two thresholds and gives 0.275; past the third, 8000 reaches 0.65, with
    // 6000 halfway at 0.555.
    const Case cases[] = {{0, 0.f},       {500, 0.11f},   {1000, 0.22f},
                          {1500, 0.275f}, {2000, 0.33f},  {3000, 0.395f},
                          {4000, 0.46f},  {6000, 0.555f}, {8000, 0.65f}};
    for (const Case& c : cases)
        EXPECT_NEAR(GameControll::StarProgress(c.score, t), c.progress, 1e-5f) << c.score;

    // Thresholds of 0 or equal thresholds never divide by zero.
    for (const std::vector<int>& bad : {std::vector<int>{0, 0, 0}, std::vector<int>{0, 100, 200},
                                        std::vector<int>{100, 100, 100}, std::vector<int>{}}) {
        for (int s : {0, 50, 100, 150, 1000}) {
            const float p = GameControll::StarProgress(s, bad);
            // Dividing by the zero width of a segment would give infinity or not-a-number, which
            // this catches.
            EXPECT_TRUE(std::isfinite(p)) << s;
            EXPECT_GE(p, 0.f);
        }
    }
    // A fill has to pass a star's mark, not just reach it: 0.46 still gives two stars and 0.22
    // none.
    EXPECT_EQ(GameControll::StarsForFill(0.47), 3);
    EXPECT_EQ(GameControll::StarsForFill(0.46), 2);
    EXPECT_EQ(GameControll::StarsForFill(0.34), 2);
    EXPECT_EQ(GameControll::StarsForFill(0.30), 1);
    EXPECT_EQ(GameControll::StarsForFill(0.22), 0);
}

TEST_F(Levels, StarsFollowTheShownBarNotTheScore) {
    gc->StartLevel(1);  // thresholds 1000, 2000, 3000
    struct Case {
        int score;
        int stars;
    };
    // A score equal to a threshold settles the bar just below that star.
    const Case cases[] = {{999, 0},  {1000, 0}, {1001, 1}, {2000, 1},
                          {2100, 2}, {3000, 2}, {3001, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // Takes the score back to 0, so each case starts from nothing.
        gc->replayGame();
        gc->AddScore(c.score);
        EXPECT_EQ(gc->gameStar, 0);  // the bar has not moved yet
        // The bar moves towards its target over many frames; 25 seconds of game time let it settle
        // before the stars are read.
        Step(1500);
        EXPECT_EQ(gc->gameStar, c.stars);
        EXPECT_EQ(hud()->shownStars, c.stars);
    }
}

TEST_F(Levels, ComboBannerNamesAndLimits) {
    // The highest combo with a banner of its own. Larger numbers use the same one, so 9 below
    // plays "fantastic"; -1 is a separate entry outside the count.
    EXPECT_EQ(gc->maxComboNum, 6);
    EXPECT_EQ(gc->comboNameDict.at(3), "juicy");
    EXPECT_EQ(gc->comboNameDict.at(6), "fantastic");
    EXPECT_EQ(gc->comboNameDict.at(-1), "partytime");
    std::vector<std::string> sounds;
    BoardServices::playSound = [&](std::string_view id) { sounds.emplace_back(id); };
    // A combo of 2 is below the first named one, so it makes no sound.
    gc->PlayComboSpine(2, true);
    EXPECT_TRUE(sounds.empty());
    gc->PlayComboSpine(9, true);
    gc->PlayComboSpine(4, false);
    gc->PlayComboSpine(-1, false);
    EXPECT_EQ(sounds, (std::vector<std::string>{"fantastic", "yummy", "partytime"}));
    // The newest banner shows until its own animation ends; then every banner is back in its
    // pool.
    ASSERT_TRUE(gc->currComboSpine);
    EXPECT_EQ(gc->currComboSpine->currentAnimation, "partytime");
    ASSERT_TRUE(StepUntil([&] { return !gc->currComboSpine; }, 600));
    // Three banners were shown at once, each a pooled object of its own, and all three must come
    // back, including the two that were replaced.
    EXPECT_EQ(EffectManager::IdleCount("WenZi"), 3);
}

TEST_F(Levels, TheComboBannerPlaysItsWordForItsWholeAnimation) {
    for (const auto& [n, word] : gc->comboNameDict) {
        SCOPED_TRACE(word);
        gc->PlayComboSpine(n, false);
        useItemSpine* banner = gc->currComboSpine.get();
        ASSERT_NE(banner, nullptr);
        engine::SkeletonPlayer* player =
            banner->gameObject()->GetComponentInChildren<engine::SkeletonPlayer>(true);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->valid());
        // Checked before the length is read, since a word without an animation has no length to
        // wait for.
        ASSERT_TRUE(player->HasAnimation(word));
        const float length = player->Duration(word);
        EXPECT_GT(length, 0.5f) << "long enough to be read";
        // Showing until its animation ends, not a frame longer than needed.
        Step(static_cast<int>(length * 60.f) - 3);
        EXPECT_EQ(gc->currComboSpine.get(), banner);
        EXPECT_TRUE(banner->gameObject()->activeInHierarchy());
        ASSERT_TRUE(StepUntil([&] { return !gc->currComboSpine; }, 30));
    }
}

TEST_F(Levels, TheBoardShakeRocksTheBoardAndSettlesBackLevel) {
    engine::Transform* board = gc->scaleTran.get();
    ASSERT_NE(board, nullptr);
    const engine::Vector3 scale = board->localScale();
    gc->shakeCheckBoard();
    // The shake swings to both sides, so the largest size of the angle is kept over all frames; a
    // single sample could fall on a level moment.
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        Step(1);
        float z = board->localEulerAngles().z;
        // Angles are read as 0 to 360, so a small turn to the negative side, such as 359, is
        // folded to -1 before its size is taken.
        if (z > 180.f) z -= 360.f;
        largest = std::max(largest, std::abs(z));
    }
    EXPECT_GT(largest, 0.5f) << "the board turned while it shook";
    float z = board->localEulerAngles().z;
    if (z > 180.f) z -= 360.f;
    // Half a second after the start the shake must be over, with no tilt left behind.
    EXPECT_NEAR(z, 0.f, 1e-3f);
    EXPECT_FLOAT_EQ(board->localScale().x, scale.x);
    EXPECT_FLOAT_EQ(board->localScale().y, scale.y);
}

TEST_F(Levels, HandOverAndButtonEvents) {
    std::vector<int> skill;
    // The handler is tied to the board object and records each value sent, 0 for disabled and 1
    // for enabled.
    DispathMethod::registerEvent("skillBtnCanClick",
                                 DispathMethod::MethodDelgate::Owned(gc, [&](const std::any& v) {
                                     skill.push_back(std::any_cast<int>(v));
                                 }));
    gc->StartLevel(1);
    gc->setButtonClick(false);
    EXPECT_FALSE(hud()->pauseButtonEnabled);
    // Leaves play on purpose: enabling the buttons must by itself bring the board back into the
    // game state.
    gc->ChangeGameState(STATE_ONMAIN);
    gc->setButtonClick(true);
    EXPECT_EQ(gc->m_state, STATE_GAME);
    EXPECT_TRUE(hud()->pauseButtonEnabled);
    // Starting the level may send values of its own, so only the last two are compared, and this
    // guards the index below.
    ASSERT_GE(skill.size(), 2u);
    EXPECT_EQ(skill[skill.size() - 2], 0);
    EXPECT_EQ(skill.back(), 1);
}

}  // namespace
}  // namespace board_tests
