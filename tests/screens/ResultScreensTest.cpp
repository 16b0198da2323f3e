// The win screen, the revive offer and the fail panel: star reveal, one-shot buttons, music
// muting, the review-mode balance revive, the video revive and the missing goals.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "board/goalItem.h"
#include "engine/core/Find.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "framework/UserUtility.h"
#include "screens/CanvasDead.h"
#include "screens/CanvasFail.h"
#include "screens/PanelWinScreen.h"
#include "tests/screens/LevelScreensFixture.h"

namespace screens_tests {
namespace {

// Ends levels through the controller and examines the panel that opens. Win and Lose start a
// level, overwrite the stars, score or moves, call GameOver, step a frame and look the screen up.
// Buttons are then pressed by path, and a Ref to the panel's root tells whether it has closed.
// Tests of the paid revives replace the SDK services with lambdas over local variables, so they
// decide the balance and the moment a video is answered.
class ResultScreens : public LevelScreensFixture {
  protected:
    // Level `level` played to a win with `stars` stars and `score` points.
    PanelWinScreen* Win(int stars, int score = 1500, int level = 1) {
        gc->StartLevel(level);
        gc->gameStar = stars;
        gc->score = score;
        gc->GameOver(true);
        Step(1);
        return Screen<PanelWinScreen>();
    }
    CanvasDead* Lose() {
        gc->StartLevel(1);
        // Must follow StartLevel, which gives the level its own moves.
        gc->moveStep = 0;
        gc->GameOver(false);
        Step(1);
        return Screen<CanvasDead>();
    }
    int Reports(const std::string& id) const {
        int n = 0;
        for (const auto& r : reports) n += r.first == id;
        return n;
    }
};

TEST_F(ResultScreens, StarsAppearOneByOneAndTheButtonsWaitForTheLast) {
    struct Case {
        int stars;
        std::vector<float> starTimes;  // seconds from the first frame of the screen
        // Each star takes 0.3 s and the buttons come one interval after the last star: 2 stars
        // give 2 x 0.3 = 0.6 s, none gives 0.
        float buttonsAt;
    };
    for (const Case& c :
         {Case{0, {}, 0.f}, Case{2, {0.f, 0.3f}, 0.6f}, Case{3, {0.f, 0.3f, 0.6f}, 0.9f}}) {
        SCOPED_TRACE(c.stars);
        PanelWinScreen* win = Win(c.stars);
        ASSERT_NE(win, nullptr);
        engine::Ref<PanelWinScreen> ref = win;
        std::vector<std::optional<float>> seen(3);
        std::optional<float> buttons;
        // The screen's first frame has run: its scheduler calls count from there.
        const float start = engine::Time::time() - kFrame;
        // 90 frames are 1.5 s, past the latest expected time of 0.9 s. The Ref ends the loop if
        // the screen goes away early.
        for (int frame = 0; frame < 90 && ref; ++frame) {
            // Only the first frame in which a star is active is recorded; an empty entry means it
            // never appeared.
            for (size_t i = 0; i < 3; ++i)
                if (!seen[i] && win->starList[i]->activeSelf())
                    seen[i] = engine::Time::time() - start;
            if (!buttons && win->btnList[0]->IsInteractable())
                buttons = engine::Time::time() - start;
            Step(1);
        }
        for (size_t i = 0; i < 3; ++i) {
            if (i < c.starTimes.size()) {
                ASSERT_TRUE(seen[i]) << "star " << i;
                // The tolerance of 2.5 frames is about 0.04 s, far below the 0.3 s interval, so a
                // star in the wrong slot still fails.
                EXPECT_NEAR(*seen[i], c.starTimes[i], 2.5f * kFrame) << "star " << i;
            } else {
                EXPECT_FALSE(seen[i]) << "star " << i << " beyond the level's stars";
            }
        }
        ASSERT_TRUE(buttons);
        EXPECT_NEAR(*buttons, c.buttonsAt, 2.5f * kFrame);
        engine::Object::DestroyImmediate(win->gameObject());
    }
}

TEST_F(ResultScreens, WinScreenShowsTitleScoreAndAddsTheScoreOnce) {
    UserUtility::Instance()->Score(100);
    PanelWinScreen* win = Win(1, 2345, 2);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->levelText->text(), "第2关 完成");
    EXPECT_EQ(win->levelScore->text(), "得分：2345");
    // 100 already in the profile plus 2345 from the level; adding the score twice would give 4790.
    EXPECT_EQ(UserUtility::Instance()->Score(), 2445);
    // Sharing off: the replay button instead of the share button.
    EXPECT_TRUE(win->btnRestart->activeSelf());
    EXPECT_FALSE(win->btnShare->activeSelf());
    EXPECT_TRUE(win->spineCN->activeSelf());
    EXPECT_FALSE(win->spineEN->activeSelf());
}

TEST_F(ResultScreens, ShareSwitchShowsShareInsteadOfReplay) {
    // The switch is set before the win, so it is in force when the screen opens.
    UseConfig({{"IsOpenFission", 1}});
    PanelWinScreen* win = Win(1);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->btnShare->activeSelf());
    EXPECT_FALSE(win->btnRestart->activeSelf());
}

TEST_F(ResultScreens, WinLeavingButtonsActOnce) {
    struct Case {
        const char* first;
        const char* second;
        int levelAfter;
        int levelStarts;
    };
    // Next moves from level 1 to 2 with one start report. A replay from this screen stays on level
    // 1 and sends none, so its expected count is 0.
    for (const Case& c :
         {Case{"Body/BtnNext", "Body/BtnNext", 2, 1}, Case{"Body/BtnNext", "Body/BtnClose", 2, 1},
          Case{"Body/BtnRestart", "Body/BtnNext", 1, 0}}) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        PanelWinScreen* win = Win(0);
        ASSERT_NE(win, nullptr);
        Step(2);  // buttons enabled after the (empty) star reveal
        engine::Ref<engine::GameObject> root = win->gameObject();
        // Win itself starts a level, so its reports are dropped before the presses are counted.
        reports.clear();
        Click(root.get(), c.first);
        // The first press may already have destroyed the screen.
        if (root) Click(root.get(), c.second);
        EXPECT_EQ(gc->mPlayLevelId, c.levelAfter);
        EXPECT_EQ(Reports("pb_gk_tg_start"), c.levelStarts);
        Step(1);
        EXPECT_FALSE(root) << "the win screen destroys itself";
    }
}

TEST_F(ResultScreens, MusicIsSilentWhileAResultPanelIsOpen) {
    struct Case {
        float stored;
        bool mutes;
    };
    // Stored volumes of 0 and 0.005 count as silent already, so the panel leaves the playing
    // volume alone; 0.5 is muted.
    for (const Case& c : {Case{0.f, false}, Case{0.005f, false}, Case{0.5f, true}}) {
        for (const char* panel : {"PanelWin", "CanvasDead", "CanvasFail"}) {
            SCOPED_TRACE(std::string(panel) + " stored " + std::to_string(c.stored));
            LocalData::SetFloat("MusicVolume", c.stored);
            // Differs from each stored value, so the checks can tell an untouched volume from a
            // restored one.
            audio->updateMusicVolume(0.8f);
            engine::Ref<engine::GameObject> go =
                engine::Templates::Instantiate(panel, LayerControl::NewUI.get());
            ASSERT_TRUE(go);
            Step(1);
            EXPECT_FLOAT_EQ(audio->m_BGMVolume, c.mutes ? 0.f : 0.8f);
            // Destroy takes effect with the following frame, hence the step before the panel is
            // expected gone.
            engine::Object::Destroy(go.get());
            Step(1);
            ASSERT_FALSE(go);
            // After muting, the stored value comes back, not the one that was playing: 0.5 rather
            // than 0.8.
            EXPECT_FLOAT_EQ(audio->m_BGMVolume, c.mutes ? c.stored : 0.8f);
        }
    }
}

TEST_F(ResultScreens, ReviewModeBalanceReviveNeedsAHundred) {
    UseConfig({{"isScoreModel", 1}});
    int balance = 0;
    vantrel::VantrelSDK::Services services;
    services.redBagBalance = [&] { return balance; };
    // This is the test's only path that lowers the balance, so a revive has to pay by adding a
    // negative amount.
    services.redBagAddBalance = [&](int amount) { return balance += amount; };
    vantrel::VantrelSDK::SetServices(services);

    struct Case {
        int balance;
        bool revives;
        int left;
    };
    // 99 is one short and keeps its balance, 100 is just enough and leaves 0, and 250 leaves 150.
    // A second payment in the last case would leave 50.
    for (const Case& c : {Case{99, false, 99}, Case{100, true, 0}, Case{250, true, 150}}) {
        SCOPED_TRACE(c.balance);
        balance = c.balance;
        CanvasDead* dead = Lose();
        ASSERT_NE(dead, nullptr);
        EXPECT_FALSE(dead->btnVideo->activeSelf());
        EXPECT_TRUE(dead->btnVideoScore->activeSelf());
        engine::Ref<engine::GameObject> root = dead->gameObject();
        Click(root.get(), "Body/BtnVideoScore");
        Click(root.get(), "Body/BtnVideoScore");  // a double press pays once
        EXPECT_EQ(balance, c.left);
        EXPECT_EQ(gc->moveStep, c.revives ? 5 : 0);
        EXPECT_EQ(gc->isGameStop(), !c.revives);
        Step(30);
        EXPECT_EQ(static_cast<bool>(root), !c.revives) << "a refused revive keeps the offer";
        // A refused offer is still open and must go before the next case loses its own level.
        if (root) engine::Object::DestroyImmediate(root.get());
    }
}

TEST_F(ResultScreens, VideoReviveWaitsForTheVideoAndIgnoresALateGrant) {
    UseConfig({{"IsOpenRedBag", 1}});
    std::vector<std::function<void(bool)>> pending;
    std::vector<int> scenes;
    vantrel::VantrelSDK::Services services;
    // The answer is kept rather than given, so the test can press buttons while the video is still
    // open.
    services.showRewardVideo = [&](int, int from, std::function<void(bool)> cb) {
        scenes.push_back(from);
        pending.push_back(std::move(cb));
    };
    vantrel::VantrelSDK::SetServices(services);

    CanvasDead* dead = Lose();
    ASSERT_NE(dead, nullptr);
    engine::Ref<engine::GameObject> root = dead->gameObject();
    Click(root.get(), "Body/BtnVideo");
    Click(root.get(), "Body/BtnVideo");
    Click(root.get(), "Body/BtnClose");  // ignored while the video plays
    // The second press made no new request while the first was unanswered.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(scenes, std::vector<int>{10020});
    EXPECT_EQ(Screen<CanvasFail>(), nullptr);

    pending[0](false);  // closed early: the offer stays and can be tried again
    EXPECT_TRUE(root);
    EXPECT_EQ(gc->moveStep, 0);
    // An early close must release the buttons again, or this press would not lead to a second
    // request.
    Click(root.get(), "Body/BtnVideo");
    ASSERT_EQ(pending.size(), 2u);
    pending[1](true);
    EXPECT_EQ(gc->moveStep, 5);
    EXPECT_FALSE(gc->isGameStop());
    Step(30);
    EXPECT_FALSE(root);

    // A grant that arrives after its offer is gone revives nothing.
    dead = Lose();
    ASSERT_NE(dead, nullptr);
    Click(dead->gameObject(), "Body/BtnVideo");
    ASSERT_EQ(pending.size(), 3u);
    engine::Object::DestroyImmediate(dead->gameObject());
    // The callback outlives its panel and still runs here; it must notice that the offer is gone
    // and leave the moves and the stopped game as they are.
    pending[2](true);
    EXPECT_EQ(gc->moveStep, 0);
    EXPECT_TRUE(gc->isGameStop());
}

TEST_F(ResultScreens, DecliningOpensOneFailPanelWithTheMissingGoals) {
    // The level data is replaced before Lose, so that the level it starts has the known goal of
    // 20.
    gameConstData::SetLevelData(1, MakeGoalLevel(20, 20));
    CanvasDead* dead = Lose();
    ASSERT_NE(dead, nullptr);
    ASSERT_EQ(gc->_panelGame->goalItemList.size(), 1u);
    // 12 of the 20 are collected, so the fail panel has to show 20 - 12 = 8 missing.
    for (int i = 0; i < 12; ++i) gc->_panelGame->goalItemList[0]->CollectOne();
    engine::Ref<engine::GameObject> root = dead->gameObject();
    Click(root.get(), "Body/BtnClose");
    if (root) Click(root.get(), "Body/BtnClose");
    Step(1);
    EXPECT_EQ(engine::FindObjectsOfType<CanvasFail>().size(), 1u);
    CanvasFail* fail = Screen<CanvasFail>();
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(fail->transform()->parent(), LayerControl::OnlyUi.get());
    // Searched under the fail panel's own parent, so the goal items of the game panel are not
    // counted.
    std::vector<goalItem*> goals =
        fail->parentTran->gameObject()->GetComponentsInChildren<goalItem>();
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_EQ(goals[0]->goalNum, 8);
    Step(30);
    EXPECT_FALSE(root) << "the offer closes behind the fail panel";

    reports.clear();
    engine::Ref<engine::GameObject> failRoot = fail->gameObject();
    Click(failRoot.get(), "Body/BtnRestart");
    Click(failRoot.get(), "Body/BtnClose");
    // One report for two presses: the restart acted and the close after it was ignored.
    EXPECT_EQ(Reports("pb_gk_tg_enter"), 1);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].second, (BoardServices::Pairs{{"Type", "0"}, {"LvRst", "0"}}));
    EXPECT_EQ(gc->moveStep, 20) << "the level is set up again";
    Step(30);
    EXPECT_FALSE(failRoot);
}

}  // namespace
}  // namespace screens_tests
