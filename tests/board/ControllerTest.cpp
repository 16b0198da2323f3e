// The controller's busy counters, game states, per-frame loop and the settlement safety call.
#include <gtest/gtest.h>

#include "board/PanelMain.h"
#include "board/UILevel.h"
#include "engine/core/Templates.h"
#include "engine/store/Settings.h"
#include "engine/ui/Text.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "tests/board/BoardFixture.h"
#include "tests/support/TestFolder.h"

namespace board_tests {
namespace {

// The four busy counters are static and share one overloaded name for reading and adding, so the
// table's Getter and Setter types pick the overload. Running the same list of changes on the four
// of them shows that they follow one rule.
TEST(BusyCounters, AChangeBelowZeroIsIgnored) {
    using Getter = int (*)();
    using Setter = void (*)(int);
    struct Counter {
        const char* name;
        Getter get;
        Setter add;
        bool (*idle)();
    };
    const Counter counters[] = {
        {"moving", &GameControll::GameMovingCount, &GameControll::GameMovingCount,
         &GameControll::isDrop},
        {"collect", &GameControll::GameCollectTarge, &GameControll::GameCollectTarge,
         &GameControll::isCollect},
        {"clearing", &GameControll::GameClearningCount, &GameControll::GameClearningCount,
         &GameControll::isClearn},
        {"boom", &GameControll::GameBoomCount, &GameControll::GameBoomCount, &GameControll::isBoom},
    };
    struct Change {
        int delta, expected;
    };
    // A change that would take the counter below zero is dropped whole, not clamped. From 2,
    // adding -3 would give -1, so the counter stays at 2; adding -2 lands exactly on 0 and is
    // accepted. The -1 steps at the start and near the end test the same rule from zero, and a
    // change of 0 leaves the value as it is.
    const Change changes[] = {{-1, 0}, {1, 1}, {1, 2}, {-3, 2}, {-2, 0}, {-1, 0}, {0, 0}};
    for (const Counter& c : counters) {
        // The expected values are running totals from zero, so a leftover count would shift the
        // whole sequence.
        GameControll::ResetBusyCounters();
        for (const Change& ch : changes) {
            c.add(ch.delta);
            EXPECT_EQ(c.get(), ch.expected) << c.name << " after " << ch.delta;
            // These predicates answer true when their counter is at zero. Despite their names,
            // true means that nothing of that kind is under way.
            EXPECT_EQ(c.idle(), ch.expected == 0) << c.name;
        }
    }
    GameControll::ResetBusyCounters();
}

class Holds : public testing_support::EngineFixture {
  protected:
    void TearDown() override {
        // The counters are static and outlive the objects of a test, so a check that fails halfway
        // could otherwise leave a count for the next test.
        GameControll::ResetBusyCounters();
        EngineFixture::TearDown();
    }
};

// A piece remembers in its own flags whether it holds a count. Taking or returning twice therefore
// changes the shared counter once, and destroying the piece returns what its flags say it still
// holds.
TEST_F(Holds, APieceHoldsAtMostOneCountOfEach) {
    GameControll::ResetBusyCounters();
    auto* go = engine::GameObject::Create("piece");
    auto* piece = go->AddComponent<gridControll>();
    piece->setElementCount();
    // The second call finds the count already held and adds nothing, so the total stays 1. With 2
    // here, one release would leave the counter above zero and the loop waiting.
    piece->setElementCount();
    EXPECT_EQ(GameControll::GameClearningCount(), 1);
    EXPECT_TRUE(piece->willBeClearn);
    EXPECT_TRUE(piece->isClearning);
    piece->checkElementCount();
    EXPECT_EQ(GameControll::GameClearningCount(), 0);
    // Nothing is held any more, so this release must not lower the counter for some other piece.
    piece->checkElementCount();
    EXPECT_EQ(GameControll::GameClearningCount(), 0);

    // A destroyed piece gives back what it holds.
    piece->setElementCount();
    // The moving count is taken by hand in its two halves, the shared counter and the piece's
    // flag. Without the flag the piece would not know that it has a count to give back.
    GameControll::GameMovingCount(1);
    piece->moveingCount = true;
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(GameControll::GameClearningCount(), 0);
    EXPECT_EQ(GameControll::GameMovingCount(), 0);
}

class Loop : public BoardFixture {
  protected:
    // A quiet level with one open goal of colour 1 (so it is neither won nor lost yet).
    void Play(int moves, int goalCount = 5) {
        UseColours(6);
        Build(Map("0"));
        gc->moveStep = moves;
        // The old goals go first, so Goal() finds the new one at index 0. A goalCount of 0 leaves
        // the list empty, which the loop treats as a level already won.
        gc->_panelGame->clearnGoalParent();
        if (goalCount > 0) gc->_panelGame->initGoalItem("1", goalCount, 0);
        gc->isTarget = false;
        // With an argument isOver stores the flag, without one it reads it. The end flags are
        // lowered here because a test may call Play again after a level has ended.
        gc->isOver(false);
        gc->isStop = false;
        gc->isSettlement = false;
        gc->ChangeGameState(STATE_GAME);
    }
    // Needs a Play with a positive goalCount before it, since index 0 must exist.
    goalItem* Goal() const { return gc->_panelGame->goalItemList.at(0).get(); }
};

TEST_F(Loop, IdleOutsideThePlayStates) {
    // With no moves and no goals the level would end on the first frame that runs the end tests.
    // If isOver stays false, the loop did nothing in that state.
    Play(0, 0);
    for (Game_State s : {STATE_LVL, STATE_ONMAIN, STATE_REFRESHGRID, STATE_PAUSE}) {
        // The state is written directly, which leaves out the panel switching and saving that
        // ChangeGameState does.
        gc->m_state = s;
        gc->GameLoop(0.1f);
        EXPECT_FALSE(gc->isOver()) << s;
    }
    // The guide state counts as play, so the same frame that was idle before now ends the level.
    gc->m_state = STATE_GUIDE;
    gc->GameLoop(0.1f);
    EXPECT_TRUE(gc->isOver());
}

TEST_F(Loop, ALevelWithoutGoalsIsWonOnItsFirstQuietFrame) {
    Play(10, 0);
    Step(1);
    EXPECT_TRUE(gc->isOver());
    EXPECT_TRUE(gc->isSettlement);
    // The settlement then ends the level.
    EXPECT_TRUE(StepUntil([&] { return gc->isStop; }, 60 * 60));
}

TEST_F(Loop, GoalsMetByTheLastMoveWinRatherThanLose) {
    Play(1, 1);
    // Spending the only move makes both endings possible at once: no moves are left, and the goal
    // is about to be met. The order in which the loop tests them decides the result.
    gc->useMoves();
    ASSERT_EQ(gc->moveStep, 0);
    ASSERT_TRUE(gc->_panelGame->checkCollect(1, true));
    DispathMethod::dispathEvent("goalItemEventGoal1", engine::Vector3{});
    // Checked before the frame runs, because a goal still open with no moves left would lose the
    // level and the test would then fail for another reason.
    ASSERT_TRUE(Goal()->isComplete);
    Step(1);
    EXPECT_TRUE(gc->isOver());
    EXPECT_TRUE(gc->isSettlement);  // the win road, not the loss
}

TEST_F(Loop, NoMovesWithOpenGoalsLoses) {
    Play(0, 3);
    Step(1);
    EXPECT_TRUE(gc->isOver());
    // A loss stops the game on the same frame and skips the settlement. A win raises isSettlement
    // first and isStop only later.
    EXPECT_TRUE(gc->isStop);
    EXPECT_FALSE(gc->isSettlement);
}

TEST_F(Loop, EndTestsWaitForEveryCounter) {
    using Setter = void (*)(int);
    // The casts choose the adding overload; the bare names would be ambiguous with the reading
    // ones.
    for (Setter add : {static_cast<Setter>(&GameControll::GameMovingCount),
                       static_cast<Setter>(&GameControll::GameCollectTarge),
                       static_cast<Setter>(&GameControll::GameClearningCount),
                       static_cast<Setter>(&GameControll::GameBoomCount)}) {
        // The previous pass ended the level, so the board and its flags are set up afresh for the
        // next counter.
        Play(0, 3);
        add(1);
        // Without the held count the first of these three frames would already lose, as there are
        // no moves and a goal is open.
        Step(3);
        EXPECT_FALSE(gc->isOver());
        add(-1);
        Step(1);
        EXPECT_TRUE(gc->isOver());
    }
}

TEST_F(Loop, ObstaclesTurnRunsOnceNothingMovesOrClears) {
    Play(10, 3);
    gc->useMoves();
    // A held clearing count keeps the turn pending over two frames, so the flags raised by the
    // move must still stand.
    GameControll::GameClearningCount(1);
    Step(2);
    EXPECT_TRUE(gc->hadMove);
    EXPECT_TRUE(gc->isNeedCreateYuni);
    GameControll::GameClearningCount(-1);
    // A running blast does not hold the turn back.
    GameControll::GameBoomCount(1);
    Step(1);
    // The turn uses up the move and the pending create flags. It raises bubbleSoar and
    // isNeddReturnCatWindow in the same frame, although the boom count is still 1.
    EXPECT_FALSE(gc->hadMove);
    EXPECT_FALSE(gc->isNeedCreateYuni);
    EXPECT_FALSE(gc->isNeedCreateYuniTop);
    EXPECT_TRUE(gc->bubbleSoar);
    EXPECT_TRUE(gc->isNeddReturnCatWindow);
    EXPECT_FALSE(gc->isMoveRiver);
    EXPECT_FALSE(gc->isOver());
}

TEST_F(Loop, HintTimerWaitsForTheGoalBoardAndQuietFrames) {
    Play(10, 3);
    gc->isTarget = true;
    gc->isOperation = false;
    // That is 40 seconds of quiet play, and the timer does not start while isTarget is up. The
    // loop does hand control back by raising isOperation.
    for (int i = 0; i < 400; ++i) {
        gc->GameLoop(0.1f);
        ASSERT_EQ(gc->tempTipTime, 0.f);
    }
    EXPECT_TRUE(gc->isOperation);
    gc->isShowGUIde();
    // A limit of one second keeps the following frame sums short.
    gc->tipTimeLoop = 1.f;
    gc->GameLoop(0.4f);
    gc->GameLoop(0.4f);
    EXPECT_NEAR(gc->tempTipTime, 0.8f, 1e-5f);
    GameControll::GameMovingCount(1);
    gc->GameLoop(0.4f);
    // One busy frame throws away the 0.8 s gathered so far; the timer is reset, not paused.
    EXPECT_EQ(gc->tempTipTime, 0.f);
    GameControll::GameMovingCount(-1);
    // The limit is tested before the frame's time is added. The third frame sees 0.8, still under
    // 1, and goes on to 1.2; only the fourth sees the limit passed and resets the timer.
    for (int i = 0; i < 3; ++i) gc->GameLoop(0.4f);
    EXPECT_NEAR(gc->tempTipTime, 1.2f, 1e-5f);
    // The limit is reached: the hint shows and the timer starts again.
    gc->GameLoop(0.4f);
    EXPECT_EQ(gc->tempTipTime, 0.f);
}

TEST_F(Loop, ComboBannerOnTheQuietFrameUnlessTheSettlementFires) {
    std::vector<std::string> sounds;
    // The recorder holds a reference to the local list, so it is valid only while this test runs.
    BoardServices::playSound = [&](std::string_view id) { sounds.emplace_back(id); };
    Play(10, 3);
    gc->comboNum = 5;
    Step(1);
    EXPECT_EQ(gc->comboNum, 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"delicious"});
    // With the settlement's skill pending the frame goes that way instead. The combo of 4 is kept
    // and no second sound is played.
    gc->isSettlementSkill = true;
    gc->comboNum = 4;
    Step(1);
    EXPECT_EQ(gc->comboNum, 4);
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(Loop, ResumeDuringTheSettlementCallsItAgainAfterEightSeconds) {
    Play(10, 3);
    const auto resume = [] { vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::ON_RESUME); };
    // Nothing to nudge outside the settlement's first stage.
    resume();
    EXPECT_FALSE(gc->safeTimerLock);

    // These flags put the game into the settlement's first stage: over and playing, but not yet
    // played to its end. Only then does a resume arm the safety timer.
    gc->isOver(true);
    gc->isPlaying = true;
    gc->isPlayend = false;
    gc->m_state = STATE_LVL;  // keep the loop from ending the level itself
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::ON_PAUSE);
    resume();
    ASSERT_TRUE(gc->safeTimerLock);
    Step(7 * 60);
    EXPECT_FALSE(gc->isSettlement);
    // A second resume restarts the wait.
    resume();
    // Fourteen seconds have passed since the first resume, but only seven since the second. Had
    // the first timer kept running, the settlement would have been called by now.
    Step(7 * 60);
    EXPECT_FALSE(gc->isSettlement);
    // Together with the 420 frames before, this makes 481, one more than the 480 frames of eight
    // seconds.
    Step(61);
    EXPECT_TRUE(gc->isSettlement) << "the settlement was called";

    // GameOver cancels a pending call.
    gc->isSettlement = false;
    // The first stage is set up again by hand so that the next resume can arm the timer.
    gc->isPlayend = false;
    resume();
    ASSERT_TRUE(gc->safeTimerLock);
    gc->GameOver(false);
    EXPECT_FALSE(gc->safeTimerLock);
    // Lowered so that a stopped game is not what holds the settlement back; only the cancelled
    // timer can explain the result after nine seconds.
    gc->isStop = false;
    Step(9 * 60);
    EXPECT_FALSE(gc->isSettlement);
}

class States : public BoardFixture {};

TEST_F(States, ChangeGameStateShowsTheBoardAndPanelsAndSavesTheSettings) {
    engine_test::TestFolder folder;
    const std::string file = folder / "settings.db";
    // The shared settings are pointed at a file in the test's own folder, so the save made by
    // ChangeGameState can be read back from there.
    engine::Settings::OpenShared(file);
    engine::Settings::Shared().SetInt("boardTestKey", 42);

    struct CountingMain : PanelMain {
        int updates = 0;
        void UpdateText() override { ++updates; }
    };
    auto* main = engine::GameObject::Create("PanelMain")->AddComponent<CountingMain>();
    auto* list = engine::GameObject::Create("UILevel")->AddComponent<UILevel>();
    gc->_panelMain = main;
    gc->_panelLevel = list;

    gc->ChangeGameState(STATE_GAME);
    EXPECT_EQ(gc->m_state, STATE_GAME);
    EXPECT_TRUE(gc->parentTran->gameObject()->activeSelf());
    EXPECT_FALSE(main->gameObject()->activeSelf());
    EXPECT_TRUE(gc->_panelGame->gameObject()->activeSelf());
    {
        // A second Settings object reads the file itself, so the 42 must have been written out and
        // cannot come from the shared object's memory.
        engine::Settings reader;
        ASSERT_TRUE(reader.Open(file));
        EXPECT_EQ(reader.GetInt("boardTestKey", 0), 42);
    }

    gc->ChangeGameState(STATE_ONMAIN);
    EXPECT_FALSE(gc->parentTran->gameObject()->activeSelf());
    EXPECT_TRUE(main->gameObject()->activeSelf());
    EXPECT_FALSE(list->gameObject()->activeSelf());
    EXPECT_FALSE(gc->_panelGame->gameObject()->activeSelf());
    // Going to the main state shows the panel without refreshing its texts. The level list state
    // below does refresh them, and the count goes from 0 to 1.
    EXPECT_EQ(main->updates, 0);

    gc->ChangeGameState(STATE_LVL);
    EXPECT_EQ(main->updates, 1);
    EXPECT_TRUE(main->gameObject()->activeSelf());

    gc->ChangeGameState(STATE_GAME);
    gc->ChangeGameState(STATE_GUIDE);
    EXPECT_EQ(gc->m_state, STATE_GUIDE);
    EXPECT_TRUE(gc->parentTran->gameObject()->activeSelf());
    // Closed while `folder` is still in scope, because the open store's file lies inside it.
    engine::Settings::CloseShared();
}

TEST_F(States, TheLanguageChoosesTheStartScreen) {
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        BoardServices::language = [language] { return language; };
        PanelMain* cn = nullptr;
        PanelMain* en = nullptr;
        GameControll* other = nullptr;
        {
            // The panels have to be in the controller's fields before its start code chooses
            // between them, so the objects are built and wired inside one scope and checked after
            // it closes.
            engine::BuildScope scope;
            cn = engine::GameObject::Create("CN")->AddComponent<PanelMain>();
            en = engine::GameObject::Create("EN")->AddComponent<PanelMain>();
            other = engine::GameObject::Create("other")->AddComponent<GameControll>();
            other->_panelMainCN = cn;
            other->_panelMainEN = en;
        }
        EXPECT_EQ(GameControll::m_instance.get(), other);
        // Language 1 takes the CN panel and 2 the EN panel, each hiding the other one. For 3 no
        // panel is chosen and both stay visible.
        EXPECT_EQ(other->_panelMain.get(), language == 1 ? cn : language == 2 ? en : nullptr);
        EXPECT_EQ(cn->gameObject()->activeSelf(), language != 2);
        EXPECT_EQ(en->gameObject()->activeSelf(), language != 1);
        engine::Object::DestroyImmediate(other->gameObject());
    }
}

// While debugging is on the label names the state ("debugging"); while it is off it names what the
// switch would do ("turn on debugging").
TEST_F(States, DebugSwitchLabels) {
    auto* label = engine::GameObject::Create("debug", nullptr, true)->AddComponent<engine::Text>();
    gc->debugText = label;
    gc->setDebug();
    EXPECT_TRUE(gc->isDebug);
    EXPECT_EQ(label->text(), "调试中");
    gc->setDebug();
    EXPECT_FALSE(gc->isDebug);
    EXPECT_EQ(label->text(), "开启调试");
}

}  // namespace
}  // namespace board_tests
