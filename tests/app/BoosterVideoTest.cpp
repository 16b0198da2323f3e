// The game in cash mode on the stand-in ad network: tapping a booster with none left plays
// the placeholder video, and the booster is granted when the video is watched to its end,
// not when it is closed early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/device/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/vendors/DirectAdClient.h"
#include "engine/vendors/StandInVideoOverlay.h"
#include "framework/DispathMethod.h"
#include "sdk/core/Report.h"
#include "sdk/panels/Ad.h"
#include "tests/screens/ScreensFixture.h"

namespace {

using engine::StandInVideoOverlay;

// Sets up an unlocked booster with a count of 0, then offers the steps of one video: TapBooster
// waits until the overlay is up, the test lets time pass, PressClose closes it, and
// SettleAfterClose waits until a reward would have arrived. The ad network and the ad pool outlive
// a test, so they are reset both before and after it.
class BoosterVideoTest : public screens_tests::ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        vantrel::VantrelSDK::_setReport(std::make_unique<vantrel::Report>());
        // The position "tx-pos" set here is the one the first test expects in the network's load
        // requests.
        vantrel::VantrelSDK::_setConfig(std::make_unique<vantrel::ConfigData>(
            nlohmann::ordered_json{{"IsOpenRedBag", 1},
                                   {"isScoreModel", 0},
                                   {"IsOpenVideoAds", 1},
                                   {"ADType", 1},
                                   {"AndVideoAdID", "tx-pos"},
                                   {"VideoRewardCfg", "1,0"}}));
        // The store is written before OnStart and checkLock run below, because the booster takes
        // its lock and count from there.
        LocalData::SetBool(skillButton::LockKey(1), true);
        LocalData::SetInt(skillButton::CountKey(1), 0);
        hammer = Booster(1);
        ASSERT_TRUE(hammer);
        hammer->OnStart();  // read the store again
        hammer->checkLock();
        DispathMethod::dispathEvent("skillBtnCanClick", 1);
        ASSERT_EQ(hammer->itemNums, 0);

        // Clears what an earlier test left: an old request would spoil the exact list compared in
        // the first test, and a loaded video would hide the load.
        engine::DirectAdClient::Network().Reset();
        vantrel::Ad::_reset();
        vantrel::Ad::Install();
        StandInVideoOverlay::Install();
    }
    void TearDown() override {
        engine::DirectAdClient::Network().Reset();
        vantrel::Ad::_reset();
        vantrel::VantrelSDK::_setReport(nullptr);
        ScreensFixture::TearDown();
    }
    static engine::GameObject* Overlay() {
        return engine::GameObject::Find(StandInVideoOverlay::kObjectName);
    }
    static std::string Countdown() {
        engine::GameObject* o = Overlay();
        engine::Transform* t =
            o ? o->transform()->Find(StandInVideoOverlay::kCountdownPath) : nullptr;
        return t ? t->gameObject()->GetComponent<engine::Text>()->text() : "<none>";
    }
    // A real tap on the booster's button, then the wait for the placeholder video, which
    // loads on the network's thread.
    void TapBooster() {
        // The pointer is injected in screen coordinates, so the booster's world position goes
        // through the camera first. Press and release fall in separate frames, so the UI sees
        // both.
        const engine::Vector3 s =
            engine::Camera::main()->WorldToScreenPoint(hammer->transform()->position());
        const engine::Vector2 at{s.x, s.y};
        engine::Input::InjectPointerMove(at);
        engine::Input::InjectPointerDown(at);
        Step(1);
        engine::Input::InjectPointerUp(at);
        Step(1);
        ASSERT_TRUE(StepUntilReal(
            [] {
                engine::DirectAdClient::Network().WaitIdle();
                return Overlay() != nullptr;
            },
            20));
    }
    // Calls the button's listeners directly, without a pointer, so this does not test whether the
    // button can be hit.
    static void PressClose() {
        engine::GameObject* o = Overlay();
        ASSERT_TRUE(o);
        o->transform()
            ->Find(StandInVideoOverlay::kCloseButtonPath)
            ->gameObject()
            ->GetComponent<engine::Button>()
            ->onClick.Invoke();
    }
    // Waits for the overlay to go and then past the reward's delay. The early-close test needs
    // this too: checked sooner, a count of 0 would prove nothing, as a wrongly given reward could
    // still be on its way.
    void SettleAfterClose() {
        ASSERT_TRUE(StepUntilReal(
            [] {
                engine::DirectAdClient::Network().WaitIdle();
                return Overlay() == nullptr;
            },
            20));
        // The reward answers after the configured delay of 1 s.
        StepSeconds(1.5f);
    }

    skillButton* hammer = nullptr;
};

TEST_F(BoosterVideoTest, WatchedToTheEndTheBoosterIsGranted) {
    TapBooster();
    EXPECT_EQ(engine::DirectAdClient::Network().LoadRequests(),
              (std::vector<std::string>{"tx-pos"}))
        << "the configured position: the booster names none";
    // Read before the video is stepped on, while the countdown still stands at its starting 5.
    EXPECT_EQ(Countdown(), "5 秒后获得奖励");
    EXPECT_EQ(hammer->itemNums, 0);
    // The extra 0.2 s carries the clock past the end even if the summed frame steps fall slightly
    // short.
    StepSeconds(StandInVideoOverlay::kDurationSeconds + 0.2f);
    EXPECT_EQ(hammer->itemNums, 0) << "granted only once the player closes it";
    PressClose();
    SettleAfterClose();
    EXPECT_EQ(hammer->itemNums, 1);
    // The fallback of -1 tells a missing key from a stored count; the grant must have reached the
    // store, not just the booster in memory.
    EXPECT_EQ(LocalData::GetInt(skillButton::CountKey(1), -1), 1);
    EXPECT_FALSE(hammer->isSelect) << "the grant does not select the booster";
}

// The usual case after the first video: the pool already holds a loaded one.
TEST_F(BoosterVideoTest, AVideoAlreadyInThePoolPlaysForTheBooster) {
    // Loads a video before the tap and waits until the pool reports it ready, so the tap finds one
    // waiting instead of starting from an empty pool.
    vantrel::RewardVideo& pool = vantrel::Ad::ins().rewardVideo();
    pool.Load("", nullptr);
    ASSERT_TRUE(StepUntilReal(
        [&pool] {
            engine::DirectAdClient::Network().WaitIdle();
            return pool.IsReady();
        },
        20));
    TapBooster();
    StepSeconds(StandInVideoOverlay::kDurationSeconds + 0.2f);
    PressClose();
    SettleAfterClose();
    EXPECT_EQ(hammer->itemNums, 1);
}

TEST_F(BoosterVideoTest, ClosedEarlyNothingIsGranted) {
    TapBooster();
    // Well short of the countdown's 5 seconds, so the video is closed before the reward is earned.
    StepSeconds(2.f);
    PressClose();
    SettleAfterClose();
    EXPECT_EQ(hammer->itemNums, 0);
    EXPECT_EQ(LocalData::GetInt(skillButton::CountKey(1), 0), 0);
}

}  // namespace
