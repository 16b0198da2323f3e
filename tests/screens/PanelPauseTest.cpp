// The pause panel: game time frozen while open and given back as found, the volume sliders
// stored and applied, the muted icons, the switches and the one-shot leaving buttons.
#include <gtest/gtest.h>

#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/device/SystemActions.h"
#include "framework/DelayFunction.h"
#include "framework/UserUtility.h"
#include "screens/PanelPause.h"
#include "tests/screens/LevelScreensFixture.h"

namespace screens_tests {
namespace {

// Opens the pause panel from its template and checks what it changes outside itself: the engine's
// time scale, the stored and playing volumes, the profile switches and the game state. Open steps
// one frame, after which game time stands still, while Step can still run frames. Tests that
// outlast a panel hold its root in a Ref, which reads as empty once the object is destroyed.
class Pause : public LevelScreensFixture {
  protected:
    PanelPause* Open() {
        engine::GameObject* go =
            engine::Templates::Instantiate("PanelPause", LayerControl::OnlyUi.get());
        Step(1);
        return go ? go->GetComponent<PanelPause>() : nullptr;
    }
    int LevelStarts() const {
        int n = 0;
        for (const auto& r : reports) n += r.first == "pb_gk_tg_start";
        return n;
    }
};

TEST_F(Pause, TimeStandsStillAndComesBackAsFound) {
    // 0.5 and 2 show that the value found is given back, not a fixed 1.
    for (float found : {1.f, 0.5f, 2.f}) {
        SCOPED_TRACE(found);
        engine::Time::set_timeScale(found);
        PanelPause* pause = Open();
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(engine::Time::timeScale(), 0.f);
        engine::Ref<engine::GameObject> root = pause->gameObject();
        Click(root.get(), "Body/BtnClose");
        // Time is restored within the click itself, before the frame after which the panel is
        // gone.
        EXPECT_EQ(engine::Time::timeScale(), found);
        Step(1);
        EXPECT_FALSE(root);
    }
}

TEST_F(Pause, PendingBoardTimersResumeWhereTheyStood) {
    int calls = 0;
    DelayFunction::Static_RunFunctionForSeconds(
        DelayFunction::VoidDelegate::Owned(gc, [&] { ++calls; }), gc->gameObject(), 1.f);
    Step(30);  // half of the wait has run
    PanelPause* pause = Open();
    ASSERT_NE(pause, nullptr);
    // These 240 frames are 4 s, enough to fire the 1 s timer several times over if it were not
    // frozen.
    Step(240);
    EXPECT_EQ(calls, 0) << "frozen while paused";
    pause->OnBtnClose();
    // 30 frames before the pause and 25 after make 55, short of the 60 in one second; the next ten
    // pass it.
    Step(25);
    EXPECT_EQ(calls, 0);
    Step(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(Pause, SlidersStoreAndApplyTheVolumesAndShowTheMutedIcons) {
    PanelPause* pause = Open();
    ASSERT_NE(pause, nullptr);
    EXPECT_FLOAT_EQ(pause->musicSlider->value(), 1.f) << "unset volumes read as 1";
    EXPECT_FALSE(pause->_imgMusic->activeSelf());

    // Setting the slider is enough to store and apply the volume. 0.005 is not zero but already
    // counts as muted for the icon, while 0.4 below does not.
    pause->musicSlider->set_value(0.005f);
    EXPECT_FLOAT_EQ(LocalData::GetFloat("MusicVolume", 1), 0.005f);
    EXPECT_FLOAT_EQ(audio->m_BGMVolume, 0.005f);
    EXPECT_TRUE(pause->_imgMusic->activeSelf());
    pause->soundSlider->set_value(0.4f);
    EXPECT_FLOAT_EQ(LocalData::GetFloat("SoundVolume", 1), 0.4f);
    EXPECT_FLOAT_EQ(audio->m_SoundVolume, 0.4f);
    EXPECT_FALSE(pause->_imgSound->activeSelf());
    // The first panel must be gone before the second opens, so that the values seen next come from
    // the store.
    pause->OnBtnClose();
    Step(1);

    pause = Open();
    ASSERT_NE(pause, nullptr);
    EXPECT_FLOAT_EQ(pause->musicSlider->value(), 0.005f) << "stored values come back";
    EXPECT_FLOAT_EQ(pause->soundSlider->value(), 0.4f);
    EXPECT_TRUE(pause->_imgMusic->activeSelf());
}

TEST_F(Pause, SwitchesFlipTheProfileButNotTheIcons) {
    UserUtility* user = UserUtility::Instance();
    // Both switches start from a known state, because each press only inverts what it finds.
    user->U_music(true);
    user->U_sound(true);
    PanelPause* pause = Open();
    ASSERT_NE(pause, nullptr);
    Click(pause->gameObject(), "Body/BtnMusic");
    EXPECT_FALSE(user->U_music());
    EXPECT_FALSE(pause->_imgMusic->activeSelf()) << "the icons follow the sliders only";
    Click(pause->gameObject(), "Body/BtnMusic");
    EXPECT_TRUE(user->U_music());
    Click(pause->gameObject(), "Body/BtnSound");
    EXPECT_FALSE(user->U_sound());
    EXPECT_FALSE(pause->isClick()) << "the switches are not leaving buttons";
}

TEST_F(Pause, LeavingButtonsActOnce) {
    gc->StartLevel(2);
    // Drops the start report of the level just begun, so the count below belongs to the restart
    // alone.
    reports.clear();
    PanelPause* pause = Open();
    ASSERT_NE(pause, nullptr);
    engine::Ref<engine::GameObject> root = pause->gameObject();
    // The three presses follow with no frame between them; the first one wins and the others are
    // ignored.
    Click(root.get(), "Body/BtnRestart");
    Click(root.get(), "Body/BtnClose");
    Click(root.get(), "Body/BtnLevel");
    EXPECT_EQ(LevelStarts(), 1);
    EXPECT_EQ(gc->mPlayLevelId, 2);
    EXPECT_EQ(gc->m_state, STATE_GAME) << "the level button did not act after the restart";
    EXPECT_EQ(engine::Time::timeScale(), 1.f);

    // The first panel is spent, so a fresh one shows that the level button does work when pressed
    // first.
    pause = Open();
    ASSERT_NE(pause, nullptr);
    Click(pause->gameObject(), "Body/BtnLevel");
    EXPECT_EQ(gc->m_state, STATE_LVL);
    EXPECT_FALSE(gc->parentTran->gameObject()->activeSelf());
}

TEST_F(Pause, AgreementButtonOpensTheUserAgreement) {
    // The list of opened addresses is shared, so it is emptied for the count of one to mean this
    // press.
    engine::SystemActions::ClearOpenedUrls();
    PanelPause* pause = Open();
    ASSERT_NE(pause, nullptr);
    Click(pause->gameObject(), "Body/BtnYSXY");
    ASSERT_EQ(engine::SystemActions::OpenedUrls().size(), 1u);
    EXPECT_TRUE(engine::SystemActions::OpenedUrls()[0].ends_with("/xy.html"));
    EXPECT_TRUE(engine::SystemActions::OpenedUrls()[0].starts_with("https://"));
}

}  // namespace
}  // namespace screens_tests
