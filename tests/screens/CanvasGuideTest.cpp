// The level-1 tutorial: opened when the goal board hands level 1 over, hints on the next step
// and every 1.5 s, buttons off while it shows, ended by an accepted swap, shown again on a
// replay, never on other levels; a level start while it shows keeps the new goal board's
// buttons off; its mascot listeners go with it.
#include <gtest/gtest.h>

#include "board/NeedPlane.h"
#include "engine/core/Templates.h"
#include "framework/DispathMethod.h"
#include "screens/CanvasGuideScreen.h"
#include "tests/screens/LevelScreensFixture.h"

namespace screens_tests {
namespace {

class Tutorial : public LevelScreensFixture {
  protected:
    void SetUp() override {
        LevelScreensFixture::SetUp();
        // A goal board that stays until the test lets it hand the level over.
        engine::Templates::Register("NeedPlane", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::Create("NeedPlane", parent, true);
            go->AddComponent<NeedPlane>();
            return go;
        });
    }
    // Starts `level` and lets its goal board leave.
    CanvasGuideScreen* Play(int level) {
        gc->StartLevel(level);
        Step(1);
        NeedPlane* board = engine::FindObjectOfType<NeedPlane>();
        EXPECT_NE(board, nullptr);
        if (!board) return nullptr;
        board->HandOver();
        engine::Object::DestroyImmediate(board->gameObject());
        return Screen<CanvasGuideScreen>();
    }
    bool HintShown() const { return static_cast<bool>(gc->tipGridFirst); }
    bool PauseEnabled() const { return gc->_panelGame->pauseButtonEnabled; }
};

TEST_F(Tutorial, ShowsOnLevelOneOnlyAndHintsFromTheNextStep) {
    EXPECT_EQ(Play(2), nullptr) << "no tutorial on other levels";
    CanvasGuideScreen* guide = Play(1);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(gc->m_state, STATE_GUIDE);
    EXPECT_FALSE(PauseEnabled());
    EXPECT_TRUE(guide->Tips->activeSelf());
    EXPECT_EQ(guide->SpineCat->currentAnimationName(0), "chu");
    Step(1);
    EXPECT_TRUE(HintShown()) << "the first hint comes on the next scheduler step";
    gc->stopTipGridClearn();
    Step(60);
    EXPECT_FALSE(HintShown());
    Step(40);
    EXPECT_TRUE(HintShown()) << "and again 1.5 s later";
    // The tip is back where it rests once it has slid in; the mascot talks after its entry.
    Step(60);
    EXPECT_NEAR(guide->ImageTips->localPosition().x, 80.f, 0.5f);
    EXPECT_EQ(guide->SpineCat->currentAnimationName(0), "shuohua");
}

TEST_F(Tutorial, AcceptedSwapEndsItAndReplayShowsItAgain) {
    CanvasGuideScreen* guide = Play(1);
    ASSERT_NE(guide, nullptr);
    Step(30);
    engine::Ref<engine::GameObject> root = guide->gameObject();
    engine::Ref<engine::SkeletonPlayer> mascot = guide->SpineCat;
    DispathMethod::dispathEvent("CanvasGuideHide");
    EXPECT_EQ(gc->m_state, STATE_GAME);
    EXPECT_TRUE(PauseEnabled());
    EXPECT_EQ(mascot->currentAnimationName(0), "likai");
    gc->stopTipGridClearn();
    Step(50);
    EXPECT_FALSE(HintShown()) << "no hint from the overlay once it is leaving";
    EXPECT_FALSE(guide->Tips->activeSelf());
    ASSERT_TRUE(root);
    Step(15);
    EXPECT_FALSE(root) << "gone one second after the hide";

    guide = Play(1);
    ASSERT_NE(guide, nullptr) << "nothing is stored: level 1 again shows it again";
    EXPECT_NE(guide->gameObject(), root.get());
}

TEST_F(Tutorial, AHideWithoutAnOverlayDoesNothingAndMascotListenersLeaveWithIt) {
    Play(2);
    DispathMethod::dispathEvent("CanvasGuideHide");
    EXPECT_EQ(gc->m_state, STATE_GAME);

    CanvasGuideScreen* guide = Play(1);
    ASSERT_NE(guide, nullptr);
    Step(10);  // the entry listener is added 0.1 s in
    engine::AnimationTracks& state = guide->SpineCat->state();
    EXPECT_EQ(state.Complete.count(), 1);
    // The overlay's part goes while its mascot stays: nothing of it stays on the mascot.
    engine::Ref<engine::SkeletonPlayer> mascot = guide->SpineCat;
    engine::Object::DestroyImmediate(guide);
    ASSERT_TRUE(mascot);
    EXPECT_EQ(state.Complete.count(), 0);
}

TEST_F(Tutorial, LevelStartWhileShowingKeepsTheNewGoalBoardsButtonsOff) {
    CanvasGuideScreen* guide = Play(1);
    ASSERT_NE(guide, nullptr);
    engine::Ref<engine::GameObject> root = guide->gameObject();
    gc->StartLevel(1);  // a developer jump: the new goal board is up
    ASSERT_NE(engine::FindObjectOfType<NeedPlane>(), nullptr);
    EXPECT_TRUE(guide->hiding());
    EXPECT_FALSE(PauseEnabled()) << "the goal board's disable stands";
    Step(70);
    EXPECT_FALSE(root);
    EXPECT_FALSE(PauseEnabled());
}

}  // namespace
}  // namespace screens_tests
