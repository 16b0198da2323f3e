// The end of a level, played headless on scripted boards with a seeded random source: a win
// turns the moves left into specials that fly in, fires every special one by one and ends the
// level, storing the progress; a loss opens only the out-of-moves screen.
#include <gtest/gtest.h>

#include "board/PanelWin.h"
#include "engine/core/Templates.h"
#include "framework/Storage.h"
#include "framework/UserUtility.h"
#include "sdk/core/VaAppConfig.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

// Three reds that one swap, (2, 1) up, lines up: the board has a move, so it is not reshuffled.
const std::vector<std::pair<GridPos, std::string>> kOneMove = {
    {{0, 0}, "1"}, {{1, 0}, "1"}, {{2, 1}, "1"}};

class Settlement : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        StorageMgr::Storage::removeAll();
        if (!engine::Templates::Has("PanelWin"))
            engine::Templates::Register("PanelWin", [](engine::Transform* parent) {
                engine::GameObject* go = engine::GameObject::Create("PanelWin", parent);
                go->AddComponent<PanelWin>();
                return go;
            });
        if (!engine::Templates::Has("CanvasDead"))
            engine::Templates::Register("CanvasDead", [](engine::Transform* parent) {
                return engine::GameObject::Create("CanvasDead", parent);
            });
        ui_ = engine::GameObject::Create("NewUI")->transform();
        BoardServices::NewUI = ui_;
        BoardServices::playSound = [this](std::string_view id) { sounds_.emplace_back(id); };
        BoardServices::playMusic = [this](std::string_view id) { music_.emplace_back(id); };
        wasDebug_ = vantrel::VaAppConfig::Ins().IsDebug;
        // The SDK's debug lines are written only in a debug build.
        vantrel::VaAppConfig::Ins().IsDebug = true;
    }
    void TearDown() override {
        vantrel::VaAppConfig::Ins().IsDebug = wasDebug_;
        StorageMgr::Storage::removeAll();
        BoardFixture::TearDown();
    }

    // A board without a ready match, the given cells laid over it, no goals unless given.
    void Start(int moves, const std::vector<std::pair<GridPos, std::string>>& cells = {},
               const std::string& goal = "", int goalCount = 0) {
        engine::Random::InitState(777);
        UseColours(4);
        std::vector<std::pair<GridPos, std::string>> all = kOneMove;
        all.insert(all.end(), cells.begin(), cells.end());
        Build(BaseMap(all));
        ASSERT_TRUE(ReadyMatches().empty());
        gc->moveStep = moves;
        gc->_panelGame->clearnGoalParent();
        gc->_panelGame->setMoveText(moves, false);
        if (!goal.empty()) gc->_panelGame->initGoalItem(goal, goalCount, 0);
        gc->mPlayLevelId = 5;
        gc->isTarget = false;
        // As a level set-up does.
        gc->isOver(false);
        gc->isStop = false;
        gc->isSettlement = gc->isSettlementSecond = gc->isSettlementSkill = false;
        gc->isPlaying = gc->isPlayend = false;
        GameControll::ResetBusyCounters();
        gc->ChangeGameState(STATE_GAME);
    }

    UserUtility& Profile() { return *UserUtility::Instance(); }

    int Specials() const {
        return static_cast<int>(gc->getSkillGridGreaterAll(SKILL_NORMAL).size());
    }

    bool Heard(const std::string& id) const {
        return std::find(sounds_.begin(), sounds_.end(), id) != sounds_.end();
    }

    // Children of the UI root named `name`.
    int Screens(const std::string& name) const {
        int n = 0;
        for (engine::Transform* child : ui_->children())
            if (child->gameObject()->name().find(name) != std::string::npos) ++n;
        return n;
    }

    engine::Ref<engine::Transform> ui_;
    std::vector<std::string> sounds_;
    std::vector<std::string> music_;
    bool wasDebug_ = false;
};

TEST_F(Settlement, MovesLeftBecomeSpecialsThatFireOneByOneAndThenTheLevelIsWon) {
    Start(4);
    Profile().m_nowLevel = 5;
    const int scoreBefore = gc->score;
    Step(1);
    ASSERT_TRUE(gc->isOver());
    EXPECT_TRUE(gc->isSettlement);
    EXPECT_TRUE(gc->isPlaying);
    EXPECT_TRUE(gc->_panelGame->jumpShown) << "the skip button shows";
    EXPECT_EQ(GameControll::GameClearningCount(), 1) << "the board is held while moves convert";
    EXPECT_EQ(gc->tempMovestep, 4);
    EXPECT_EQ(music_, std::vector<std::string>{"胜利BGM"});

    // Every move lands as a special before the first one fires.
    int most = 0;
    bool fired = false;
    std::vector<engine::Ref<gridControll>> converted;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (Specials() > most) {
                most = Specials();
                converted.clear();
                for (gridControll* p : gc->getSkillGridGreaterAll(SKILL_NORMAL))
                    converted.emplace_back(p);
            }
            fired = fired || gc->isSettlementSkill;
            return gc->isPlayend;
        },
        600));
    EXPECT_EQ(most, 4);
    EXPECT_GE(gc->score - scoreBefore, 4 * 3000);
    EXPECT_EQ(gc->_panelGame->shownMoves, 0);
    EXPECT_TRUE(Heard("胜利飞音效"));

    ASSERT_TRUE(StepUntil(
        [&] {
            fired = fired || gc->isSettlementSkill;
            return gc->isStop;
        },
        60 * 60));
    EXPECT_TRUE(fired);
    // Every special the moves became was fired before the end; specials that the
    // settlement's own cascades made stay on the board.
    ASSERT_EQ(converted.size(), 4u);
    for (const engine::Ref<gridControll>& p : converted)
        EXPECT_FALSE(OnBoard(p) && p->sKILL > SKILL_NORMAL) << "a converted move was not fired";
    EXPECT_TRUE(gc->isSettlementSecond);
    EXPECT_FALSE(gc->_panelGame->jumpShown);
    EXPECT_TRUE(Logged("等待进入结算......"));
    EXPECT_TRUE(Logged("进入结算......GameOver "));

    // The current level was won: reported and advanced; the stars stored.
    EXPECT_EQ(StorageMgr::Storage::getInt("MAX_LEVEL", 0), 5);
    EXPECT_EQ(Profile().NowLevel(), 6);
    // The score of the specials earns stars, stored as the first best.
    EXPECT_GE(Profile().GetLevelStart(5), 1);
    ASSERT_TRUE(gc->panelWin) << "the win screen opens when the level reward hides";
    EXPECT_EQ(Screens("PanelWin"), 1);
    ASSERT_TRUE(StepUntil([] { return CountersZero(); }, 600));
}

TEST_F(Settlement, OnlyAsManySpecialsAsPlainPiecesAndNoneWithoutMoves) {
    struct Case {
        const char* name;
        int moves;
        std::vector<std::pair<GridPos, std::string>> cells;
        int converted;
    };
    // Stones take no special: only the six plain pieces left among them are candidates.
    std::vector<std::pair<GridPos, std::string>> stones;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            if (y > 1 || x > 2) stones.push_back({{x, y}, "69"});
    const Case cases[] = {
        {"more moves than plain pieces", 8, stones, 6},
        {"no moves left", 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.moves, c.cells);
        const int scoreBefore = gc->score;
        Step(1);
        ASSERT_TRUE(gc->isSettlement);
        EXPECT_EQ(gc->tempMovestep, c.converted);
        if (c.moves == 0) {
            EXPECT_EQ(GameControll::GameClearningCount(), 0) << "nothing to convert, no hold";
        }
        int most = 0;
        ASSERT_TRUE(StepUntil(
            [&] {
                most = std::max(most, Specials());
                return gc->isPlayend;
            },
            600));
        EXPECT_EQ(most, c.converted);
        EXPECT_GE(gc->score - scoreBefore, c.converted * 3000);
        ASSERT_TRUE(StepUntil([&] { return gc->isStop; }, 60 * 60));
        ASSERT_TRUE(StepUntil([] { return CountersZero(); }, 600));
    }
}

TEST_F(Settlement, SpecialsAlreadyOnTheBoardFireInKindOrderBeforeTheEnd) {
    // A column rocket and a row rocket: the row rocket is fired first.
    Start(0, {{{1, 1}, "2004"}, {{7, 6}, "1004"}});
    engine::Ref<gridControll> column = At({1, 1});
    engine::Ref<gridControll> row = At({7, 6});
    Step(1);
    Step(1);  // the first quiet frame of the settlement
    ASSERT_TRUE(gc->isPlayend);
    EXPECT_TRUE(gc->isSettlementSkill);
    EXPECT_FALSE(row && row->triggerSkill) << "the row rocket fires first";
    EXPECT_TRUE(column && column->triggerSkill && !column->GetWillBeClearn())
        << "the column rocket waits for a quiet frame";
    ASSERT_TRUE(StepUntil([&] { return gc->isStop; }, 60 * 60));
    EXPECT_FALSE(column && column->triggerSkill);
    EXPECT_EQ(Specials(), 0);
}

TEST_F(Settlement, ASpecialThatDoesNotFireDoesNotHoldTheSettlement) {
    // A board special of a kind the settlement does not fire would otherwise be tried forever.
    Start(0);
    At({4, 4})->sKILL = SKILL_ITEM1;
    Step(1);
    ASSERT_TRUE(StepUntil([&] { return gc->isStop; }, 600));
    EXPECT_TRUE(gc->isSettlementSecond);
}

TEST_F(Settlement, SkipScoresTheMovesShownCancelsTheRestAndEndsHalfASecondLater) {
    Start(6);
    Profile().m_nowLevel = 5;
    // Not in a settlement: the skip does nothing.
    gc->JumpSettlement();
    EXPECT_FALSE(gc->isSettlementSecond);
    EXPECT_FALSE(gc->isStop);

    Step(1);
    ASSERT_TRUE(gc->isSettlement);
    // Two conversion steps have run: the counter shows 4. The settlement's own banner is
    // showing, so the steps start a second later.
    ASSERT_TRUE(StepUntil([&] { return gc->_panelGame->shownMoves == 4; }, 120));
    const int scoreBefore = gc->score;
    const int landed = Specials();
    gc->JumpSettlement();
    EXPECT_EQ(gc->score - scoreBefore, 4 * 3000);
    EXPECT_EQ(gc->_panelGame->shownMoves, 0);
    EXPECT_TRUE(gc->isSettlementSecond);
    EXPECT_TRUE(gc->AllItem.empty());
    EXPECT_EQ(GameControll::GameClearningCount(), 0) << "the hold goes with the skip";
    // A second skip is ignored.
    gc->JumpSettlement();
    EXPECT_EQ(gc->score - scoreBefore, 4 * 3000);

    Step(25);
    EXPECT_FALSE(gc->isStop);
    Step(10);
    EXPECT_TRUE(gc->isStop);
    EXPECT_EQ(Specials(), landed) << "flights in the air were cancelled";
    EXPECT_EQ(Profile().NowLevel(), 6);
    ASSERT_TRUE(StepUntil([] { return CountersZero(); }, 600));
}

TEST_F(Settlement, ProgressAndBestStarsAreStoredOnlyWhenTheyImprove) {
    struct Case {
        const char* name;
        int nowLevel;
        int storedStars;
        int stars;
        int wantNowLevel;
        int wantStars;
        bool reported;
    };
    const Case cases[] = {
        {"current level, first stars", 5, 0, 2, 6, 2, true},
        {"level below the current one", 7, 1, 3, 7, 3, false},
        {"fewer stars than stored", 5, 3, 2, 6, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(10, {}, "5", 50);
        StorageMgr::Storage::removeAll();
        Profile().m_nowLevel = c.nowLevel;
        Profile().SetLevelStart(5, c.storedStars);
        gc->panelWin.reset();
        gc->setUserSkill(true, ITEM_CHUIZI);
        gc->gameStar = c.stars;
        gc->GameOver(true);
        EXPECT_TRUE(gc->isStop);
        EXPECT_EQ(Profile().NowLevel(), c.wantNowLevel);
        EXPECT_EQ(Profile().GetLevelStart(5), c.wantStars);
        EXPECT_EQ(StorageMgr::Storage::getInt("MAX_LEVEL", 0), c.reported ? 5 : 0);
        EXPECT_FALSE(gc->isUserSkill) << "the booster is disarmed";
        EXPECT_TRUE(gc->panelWin);
        // A level ends once.
        gc->gameStar = 3;
        gc->GameOver(true);
        EXPECT_EQ(Profile().NowLevel(), c.wantNowLevel);
        EXPECT_EQ(Profile().GetLevelStart(5), c.wantStars);
        EXPECT_TRUE(Logged("进入结算......isStop = true,true"));
    }
    EXPECT_EQ(Screens("PanelWin"), 3) << "one win screen per level";
}

TEST_F(Settlement, ALevelLostWithNoMovesOpensOnlyTheOutOfMovesScreen) {
    Start(0, {}, "5", 50);
    Profile().m_nowLevel = 5;
    gc->gameStar = 2;
    Step(1);
    EXPECT_TRUE(gc->isOver());
    EXPECT_TRUE(gc->isStop);
    EXPECT_FALSE(gc->isSettlement);
    EXPECT_EQ(Screens("CanvasDead"), 1);
    EXPECT_EQ(Screens("PanelWin"), 0);
    EXPECT_FALSE(gc->panelWin);
    EXPECT_EQ(Profile().NowLevel(), 5);
    EXPECT_EQ(Profile().GetLevelStart(5), 0);
    EXPECT_EQ(StorageMgr::Storage::getInt("MAX_LEVEL", 0), 0);
    EXPECT_TRUE(Logged("进入结算......isStop = false,false"));
    Step(5);
    EXPECT_EQ(Screens("CanvasDead"), 1) << "the loss is carried out once";
    EXPECT_TRUE(CountersZero());
}

TEST_F(Settlement, ANewLevelDropsWhatTheOldSettlementStillHadPending) {
    Start(6);
    Step(1);
    ASSERT_TRUE(gc->isSettlement);
    Step(10);
    // The next level is set up in the middle of the conversion.
    Start(3, {}, "5", 50);
    Step(6 * 60);
    EXPECT_FALSE(gc->isStop) << "no late end of the old level";
    EXPECT_EQ(Specials(), 0) << "no late conversion";
    EXPECT_EQ(gc->moveStep, 3);
    EXPECT_TRUE(CountersZero());
}

}  // namespace
}  // namespace board_tests
