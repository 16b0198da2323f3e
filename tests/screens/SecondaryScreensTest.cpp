// The secondary screens: goal text reading, the goal banner's widgets and timeline, the
// no-moves hand-over, the loss screen's buttons, the privacy dialog's answers, the loading
// screen, the age tip and the countdown image.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "framework/DelayFunction.h"
#include "framework/UserUtility.h"
#include "screens/GoalText.h"
#include "screens/SecondaryScreens.h"
#include "screens/goalItemScreen.h"
#include "tests/screens/LevelScreensFixture.h"

namespace screens_tests {
namespace {

// Each test opens a screen from its registered template on the NewUI layer, advances the game by
// whole frames with Step, presses buttons by their path with Click, and checks the effects on the
// level controller, the HUD and the screen itself. Screens that close are watched through an
// engine::Ref taken while they are alive, because the plain component pointer must not be used
// once the object is gone. Timed behaviour is bracketed: one check shortly before the moment and
// one shortly after, at 60 frames to the second.
class SecondaryScreens : public LevelScreensFixture {
  protected:
    template <class T>
    T* Open(const char* name) {
        engine::GameObject* go = engine::Templates::Instantiate(name, LayerControl::NewUI.get());
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The counts the widgets under `parent` show, in order.
    static std::vector<int> Counts(const std::vector<engine::Ref<engine::GameObject>>& widgets) {
        std::vector<int> out;
        // Entries whose object is gone, or that carry no goalItemScreen, are passed over, so the
        // result can be shorter than the list.
        for (const auto& go : widgets)
            if (go)
                if (auto* goal = go->GetComponentInChildren<goalItemScreen>(true))
                    out.push_back(goal->goalNum);
        return out;
    }
};

TEST(GoalText, GoalsAreKeyAndCountPairsSkippingEmptyZeroAndMalformedEntries) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, int>> goals;
    };
    // "_" separates goals and "," separates key from count. The first text splits into "1,20",
    // "0,0" and "3.2,15"; the middle one is dropped and the other two keep their order.
    const Case cases[] = {
        {"1,20_0,0_3.2,15", {{"1", 20}, {"3.2", 15}}},
        {"4,7", {{"4", 7}}},
        {"5_6,3", {{"6", 3}}},  // an entry without a comma
        {",9_2,1,1", {}},       // an empty key; three parts
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::vector<goal_text::Goal> goals = goal_text::Parse(c.text);
        // Stops the test on a length mismatch, so the index below stays valid in both lists.
        ASSERT_EQ(goals.size(), c.goals.size()) << c.text;
        for (size_t i = 0; i < goals.size(); ++i) {
            EXPECT_EQ(goals[i].key, c.goals[i].first) << c.text;
            EXPECT_EQ(goals[i].count, c.goals[i].second) << c.text;
        }
    }
    // The id is the part of the key before the dot, 3 for "3.2", while the key itself keeps the
    // whole text.
    EXPECT_EQ(goal_text::Parse("3.2,15")[0].id, 3);
}

TEST_F(SecondaryScreens, GoalBannerShowsTheHudsCountsAndLeavesAfterItsTimeline) {
    gc->StartLevel(2);  // level 1 would go on to its tutorial
    Step(1);
    auto* banner = Open<PanelTargetboard>("PanelTargetboard");
    ASSERT_NE(banner, nullptr);
    engine::Ref<engine::GameObject> ref = banner->gameObject();
    // The HUD already shows element 1 at 7.
    PanelGame* hud = gc->_panelGame.get();
    ASSERT_FALSE(hud->goalItemList.empty());
    // 7 differs from the 20 passed in below, so a 7 on the banner can only come from the HUD.
    // "3.2" has no such HUD entry and shows the 15 it was given.
    hud->goalItemList[0]->goalNum = 7;
    banner->createGoalItem("1", 20);
    banner->createGoalItem("0", 0);
    banner->createGoalItem("3.2", 15);
    EXPECT_EQ(Counts(banner->goals), (std::vector<int>{7, 15})) << "key 0 is skipped";
    for (const auto& go : banner->goals)
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, PanelTargetboard::kGoalScale);

    // The level's own goal runs through initGoal with the board's buttons held meanwhile.
    banner->goals.clear();
    // Undoes the 7 set above, since the banner takes the count from the HUD.
    hud->goalItemList[0]->goalNum = 10;
    // Set by hand so that the false at the end proves the banner's finish cleared it.
    gc->isTarget = true;
    banner->initGoal();
    EXPECT_EQ(Counts(banner->goals), std::vector<int>{10});
    const float h = banner->moveTran->localPosition().y;
    EXPECT_LT(h, -600.f) << "starts below the screen";
    Step(20);  // 0.33 s: settled in the middle
    EXPECT_NEAR(banner->moveTran->localPosition().y, -10, 1.f);
    // 20 + 100 frames make 2.0 s since initGoal, just short of the 2.1 s end. The ten frames after
    // that reach about 2.17 s, so the two checks enclose the moment it leaves.
    Step(100);  // 2.0 s
    EXPECT_TRUE(ref);
    Step(10);  // past 2.1 s
    EXPECT_FALSE(ref) << "gone with the defaults 2.1 s after it began";
    EXPECT_FALSE(gc->isTarget) << "its end hands over to the tutorial check";
    EXPECT_EQ(gc->m_state, STATE_GAME);
}

TEST_F(SecondaryScreens, NoMovesBannerHandsOverToTheReviveScreen) {
    gc->StartLevel(1);
    Step(1);
    int made = 0;
    // The template counts how often it is built and gives the object the name that Find looks up
    // below. It captures a local by reference, so it must be unregistered before the test ends.
    engine::Templates::Register(PanelNoMoves::kNext, [&](engine::Transform* parent) {
        ++made;
        return engine::GameObject::Create(PanelNoMoves::kNext, parent);
    });
    auto* banner = Open<PanelNoMoves>("PanelNoMoves");
    engine::Ref<engine::GameObject> ref = banner->gameObject();
    banner->showNoMove();
    // 100 frames are about 1.67 s and the next 40 bring it to about 2.33 s; the hand-over has to
    // fall between the two.
    Step(100);
    EXPECT_EQ(made, 0);
    Step(40);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(ref);
    engine::GameObject* next = Find(PanelNoMoves::kNext);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->transform()->parent(), LayerControl::OnlyUi.get()) << "above everything";
    // Also prepares the second half, which needs the name to have no template.
    engine::Templates::Unregister(PanelNoMoves::kNext);

    // Without that screen the banner still goes, and says why nothing followed.
    auto* again = Open<PanelNoMoves>("PanelNoMoves");
    engine::Ref<engine::GameObject> againRef = again->gameObject();
    again->showNoMove();
    // The same 140 frames as above in total, so the banner has had its full time.
    Step(140);
    EXPECT_FALSE(againRef);
    EXPECT_TRUE(Logged("no revive screen"));
}

TEST_F(SecondaryScreens, LossScreenReplaysOrReturnsToTheStartScreen) {
    gc->StartLevel(2);
    Step(1);
    auto* lose = Open<PanelLose>("PanelLose");
    engine::Ref<engine::GameObject> ref = lose->gameObject();
    Step(1);
    EXPECT_EQ(Counts(lose->goals), std::vector<int>{10});
    // Goals here are drawn at full size, unlike the banner's, which use kGoalScale.
    EXPECT_FLOAT_EQ(lose->goals[0]->transform()->localScale().x, 1);
    // A used-up move count, so that the 20 after the replay shows a real reset.
    gc->moveStep = 3;
    Click(lose->gameObject(), "Body/BtnReplay");
    Step(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(gc->mPlayLevelId, 2);
    EXPECT_EQ(gc->moveStep, 20) << "the level is set up again";

    // A second copy is needed because the replay button destroyed the first.
    auto* back = Open<PanelLose>("PanelLose");
    engine::Ref<engine::GameObject> backRef = back->gameObject();
    Click(back->gameObject(), "Body/BtnClose");
    Step(1);
    EXPECT_FALSE(backRef);
    EXPECT_EQ(gc->m_state, STATE_LVL);
}

TEST_F(SecondaryScreens, PrivacyDialogAnswersByItsButtonsAndClosesEvenWithoutACallback) {
    struct Case {
        const char* button;
        bool twoButtons;
        bool withCallback;
        // Empty means the callback was not called, which is different from false, the answer of
        // the close button.
        std::optional<bool> answer;
    };
    const Case cases[] = {
        {"Body/BtnClose", true, true, false},
        {"Body/BtnYes", true, true, true},
        {"Body/BtnOK", false, true, true},
        {"Body/BtnOK", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        auto* dialog = Open<PanelYinSi>("PanelYinSi");
        ASSERT_NE(dialog, nullptr);
        engine::Ref<engine::GameObject> ref = dialog->gameObject();
        dialog->SetStyle(c.twoButtons);
        // The two lists are opposites: one set of buttons is active exactly when the other is not.
        for (const auto& go : dialog->Btn1ShowList) EXPECT_EQ(go->activeSelf(), !c.twoButtons);
        for (const auto& go : dialog->Btn2ShowList) EXPECT_EQ(go->activeSelf(), c.twoButtons);
        std::optional<bool> got;
        // Without this call `got` stays empty, and the last case then checks only that the dialog
        // still closes.
        if (c.withCallback) dialog->SetCloseCallback([&](bool yes) { got = yes; });
        Click(dialog->gameObject(), c.button);
        Step(1);
        EXPECT_EQ(got, c.answer) << c.button;
        EXPECT_FALSE(ref) << c.button;
    }
}

TEST_F(SecondaryScreens, LoadingStartsTheCurrentLevelHalfASecondLaterAndAgeTipCloses) {
    // Stored before the screen opens, so it is the current level by the time loading hands over.
    UserUtility::Instance()->NowLevel(3);
    auto* loading = Open<PanelLoading>("PanelLoading");
    // 20 frames are 0.33 s and 15 more make 0.58 s, one check on each side of the half second.
    Step(20);
    EXPECT_NE(gc->mPlayLevelId, 3);
    EXPECT_TRUE(loading->gameObject()->activeSelf());
    Step(15);
    EXPECT_EQ(gc->mPlayLevelId, 3);
    // Loading is only switched off, so its pointer stays usable here; the age tip below is
    // destroyed and needs a Ref.
    EXPECT_FALSE(loading->gameObject()->activeSelf());

    auto* tip = Open<PanelAgeTip>("PanelAgeTip");
    engine::Ref<engine::GameObject> ref = tip->gameObject();
    Click(tip->gameObject(), "Body/BtnClose");
    Step(1);
    EXPECT_FALSE(ref);
}

TEST_F(SecondaryScreens, CountdownFillsOnGameTimeAndStopCancelsItsFinish) {
    auto* countdown = Open<ImageDaojishi>("ImageDaojishi");
    ASSERT_NE(countdown, nullptr);
    int finished = 0;
    DelayFunction::VoidDelegate finish = [&] { ++finished; };
    countdown->Play(2, finish);
    // 60 frames are 1 s of the 2 s, hence half full. One frame adds about 0.008, so the tolerance
    // allows a drift of two frames.
    Step(60);
    EXPECT_NEAR(countdown->m_image->fillAmount(), 0.5f, 0.02f);
    // 125 frames in all, about 2.08 s: just past the end, where the finish must have run once and
    // the state gone back to Idle.
    Step(65);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(countdown->m_state, ImageDaojishiState::Idle);
    EXPECT_FLOAT_EQ(countdown->m_image->fillAmount(), 1) << "never past full";

    countdown->Play(0, finish);  // 0 runs for 1 s
    EXPECT_FLOAT_EQ(countdown->m_GetDuration(), 1);
    Step(66);
    EXPECT_EQ(finished, 2);

    countdown->Play(1, finish);
    // Stopped halfway through its 1 s. The 60 frames after Stop pass the point where it would have
    // finished, and the counter keeps the 2 from the earlier runs.
    Step(30);
    countdown->Stop();
    EXPECT_FLOAT_EQ(countdown->m_image->fillAmount(), 0);
    Step(60);
    EXPECT_EQ(finished, 2) << "stopped: no finish";
}

}  // namespace
}  // namespace screens_tests
