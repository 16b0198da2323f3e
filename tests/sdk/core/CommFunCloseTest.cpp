/*
 * Checks how CommFun closes the game and sends sounds. ForceClose reports at once but asks for the
 * quit through a delay on scaled time, so the tests read the events first and then step frames
 * until the quit request shows. PlaySound passes a sound's number over the event bus, and
 * listeners get it within the call.
 */
#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::CommFun;

class CommFunClose : public sdk_test::SdkCoreFixture {};

TEST_F(CommFunClose, ForceCloseReportsThenQuitsTwoSecondsLater) {
    CommFun::ForceClose();
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "pb_comm_forcedout");
    // Only the reporter's common pairs: the close adds none of its own.
    EXPECT_EQ(events[0]["attributes"].size(), 19u);
    EXPECT_FALSE(events[0]["attributes"].contains("ErrMsg"));

    // 1.9 s of game time: still running.
    Step(114);
    EXPECT_FALSE(engine::Application::quitRequested());
    // From 1.9 s, 30 more frames reach 2.4 s, so the quit at two seconds falls inside this window.
    EXPECT_TRUE(StepUntil([] { return engine::Application::quitRequested(); }, 30));
}

TEST_F(CommFunClose, ForceCloseFollowsScaledTime) {
    engine::Time::set_timeScale(0);
    CommFun::ForceClose();
    // Five seconds' worth of frames, well over the delay, yet the stopped game clock doesn't
    // advance it.
    Step(300);
    EXPECT_FALSE(engine::Application::quitRequested());
    engine::Time::set_timeScale(1);
    EXPECT_TRUE(StepUntil([] { return engine::Application::quitRequested(); }, 200));
}

TEST_F(CommFunClose, ForceCloseTwiceSchedulesTwoExits) {
    CommFun::ForceClose();
    CommFun::ForceClose();
    // Nothing holds back a repeated call: each one reports.
    EXPECT_EQ(Events().size(), 2u);
    EXPECT_TRUE(StepUntil([] { return engine::Application::quitRequested(); }, 200));
}

// Records the sounds the game would play.
class SoundListener : public engine::Component {
  public:
    void OnSound(const vantrel::EventParam* p) {
        ASSERT_NE(p, nullptr);
        sounds.push_back(std::any_cast<int>(p->p1));
    }
    std::vector<int> sounds;
};

TEST_F(CommFunClose, PlaySoundSendsTheSoundValue) {
    auto* listener = engine::GameObject::Create("game")->AddComponent<SoundListener>();
    const auto handler = vantrel::EventHandler::Bind(listener, &SoundListener::OnSound);
    vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::PLAY_SOUND, handler, listener);

    CommFun::PlaySound(vantrel::Sound::DZP_OPEN);
    CommFun::PlaySound(vantrel::Sound::BUTTON_CLOSE);
    CommFun::PlaySound(vantrel::Sound::TIMES_ADD);
    // No frame is stepped before this check, so delivery must be immediate.
    EXPECT_EQ(listener->sounds, (std::vector<int>{100, 106, 109}));

    // The same handler and owner are passed as at registration, to identify the entry to remove.
    vantrel::EventMgr::ins().unRegister(vantrel::EVENT_KEY::PLAY_SOUND, handler, listener);
}

}  // namespace
