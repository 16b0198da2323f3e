// The game's rewarded video in cash mode on the visible stand-in: the placeholder counts
// down, rewards when the countdown ends and the player closes it, and gives nothing when
// closed early; drawn full screen above the game.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/vendors/DirectAdClient.h"
#include "engine/vendors/MedleyAdClient.h"
#include "engine/vendors/StandInVideoOverlay.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/SDKManager.h"
#include "sdk/panels/Ad.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using engine::StandInVideoOverlay;
using Json = nlohmann::ordered_json;

// A test follows one path: UseCash(), Request() until the placeholder is up, Step() to run the
// countdown, PressClose(), then Settle() until the game has its answer. The placeholder is looked
// up by object name each time, so no pointer outlives it.
class StandInVideoTest : public panels_test::PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        engine::Device::SetClockOverride(1'767'268'800'000);
        engine::DirectAdClient::Network().Reset();
        engine::MedleyAdClient::Network().Reset();
        vantrel::Ad::_reset();
        vantrel::Ad::Install();
        StandInVideoOverlay::Install();
    }
    void TearDown() override {
        engine::DirectAdClient::Network().Reset();
        engine::MedleyAdClient::Network().Reset();
        vantrel::Ad::_reset();
        engine::Device::SetClockOverride(std::nullopt);
        PanelFixture::TearDown();
    }
    // IsOpenRedBag is what makes the game's request lead to a real video; with 0 it is granted at
    // once, as the test without cash shows.
    void UseCash(int adType) {
        UseConfig({{"IsOpenRedBag", 1},
                   {"IsOpenVideoAds", 1},
                   {"ADType", adType},
                   {"AndVideoAdID", "tx-pos"},
                   {"GmVideoID", "gm-pos"},
                   {"VideoRewardCfg", "1,0"}});
    }
    void Settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::DirectAdClient::Network().WaitIdle();
            engine::MedleyAdClient::Network().WaitIdle();
            Step();
        }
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
    // Invokes the button's listeners directly, without a pointer event, so it also works in the
    // tests that open no display. The assertion leaves only this helper, not the calling test.
    static void PressClose() {
        engine::GameObject* o = Overlay();
        ASSERT_TRUE(o);
        o->transform()
            ->Find(StandInVideoOverlay::kCloseButtonPath)
            ->gameObject()
            ->GetComponent<engine::Button>()
            ->onClick.Invoke();
    }
    // Asks for a video through the game's entry and waits for the placeholder.
    void Request(std::vector<bool>& heard) {
        // The callback keeps a reference to the caller's vector, so that vector must live until
        // the answer has come.
        vantrel::SDKManager::ShowRewardVideo(0, 10022, [&heard](bool ok) { heard.push_back(ok); });
        // The load answers on the network's thread: wait for it each frame, not for a number
        // of frames that a busy machine may not give it.
        for (int i = 0; i < 120 && !Overlay(); ++i) Settle(1);
        // The wait stops at the first frame that has the placeholder, so the countdown is still at
        // its start when the caller begins to time it.
        ASSERT_NE(Overlay(), nullptr);
    }
};

TEST_F(StandInVideoTest, WatchedToTheEndRewardsOnClose) {
    for (int adType : {1, 2}) {
        SCOPED_TRACE(adType);
        vantrel::Ad::_reset();
        vantrel::Ad::Install();
        UseCash(adType);
        std::vector<bool> heard;
        Request(heard);
        EXPECT_EQ(Countdown(), "5 秒后获得奖励");
        // 5 - 2.5 leaves 2.5 seconds, and the label rounds up to 3. The next 3 seconds bring the
        // total to 5.5, past the end even if the cast to int drops a frame.
        Step(static_cast<int>(2.5f / kFrame));
        EXPECT_EQ(Countdown(), "3 秒后获得奖励");
        Step(static_cast<int>(3.f / kFrame));
        EXPECT_EQ(Countdown(), "奖励已获得,请关闭");
        // The end of the countdown alone tells the game nothing; the answer is sent on closing.
        EXPECT_TRUE(heard.empty());
        PressClose();
        Settle(90);
        EXPECT_EQ(Overlay(), nullptr);
        EXPECT_EQ(heard, (std::vector<bool>{true}));
    }
}

TEST_F(StandInVideoTest, ClosedEarlyGivesNothing) {
    UseCash(1);
    std::vector<bool> heard;
    Request(heard);
    // Two of the five seconds: the close comes before the reward is earned.
    Step(static_cast<int>(2.f / kFrame));
    PressClose();
    Settle(90);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(heard, (std::vector<bool>{false}));
    // An early close counts only as a close, so the counter of rewarded videos stays at 0.
    EXPECT_EQ(StorageMgr::Storage::getInt(vantrel::LOCALKEY::SHOW_REWARDAD_COUNT, 0), 0);
    EXPECT_EQ(StorageMgr::Storage::getInt(vantrel::LOCALKEY::CLOSE_AD_CT, 0), 1);
}

TEST_F(StandInVideoTest, WithoutCashTheGameIsGrantedWithoutAVideo) {
    UseConfig({{"IsOpenRedBag", 0}});
    std::vector<bool> heard;
    vantrel::SDKManager::ShowRewardVideo(0, 10022, [&heard](bool ok) { heard.push_back(ok); });
    // Checked before any frame runs: the grant comes inside the call. The 30 frames after it would
    // reveal a placeholder opened late.
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    Settle(30);
    EXPECT_EQ(Overlay(), nullptr);
}

class StandInVideoDrawTest : public StandInVideoTest {
  protected:
    void SetUp() override {
        // The display opens before the base fixture and shuts after it, so the objects the fixture
        // makes and destroys have a display throughout.
        ASSERT_TRUE(engine::Display::Init(true));
        StandInVideoTest::SetUp();
    }
    void TearDown() override {
        StandInVideoTest::TearDown();
        engine::Display::Shutdown();
    }
};

TEST_F(StandInVideoDrawTest, CoversTheWholeSurfaceWithTheCloseButtonTopRight) {
    UseCash(1);
    std::vector<bool> heard;
    Request(heard);
    // Draws one more frame with the placeholder in it before the capture.
    Step();
    engine::TexturePtr frame = engine::Display::CaptureFrame();
    ASSERT_TRUE(frame);
    frame->SavePNG(std::string(KOVA_TEST_BIN_DIR) + "/standin_video.png");
    const int w = frame->width(), h = frame->height();
    // The three channels could add up to 3, so a sum below 0.5 means almost black: the placeholder
    // reaches the very edge.
    const engine::Color corner = frame->GetPixel(5, h - 5);
    EXPECT_LT(corner.r + corner.g + corner.b, 0.5f);
    // The close button sits near the top right corner (the frame's rows run top down or up:
    // either way one of the two probes lands on it).
    const float s = static_cast<float>(w) / 720.f;
    // The offsets are for a 720-wide layout and scale with the width: at 720 the probe is at x 680
    // and y 70, at 1080 it is at x 1020 and y 105.
    const engine::Color a = frame->GetPixel(static_cast<int>(w - 40 * s), static_cast<int>(70 * s));
    const engine::Color b =
        frame->GetPixel(static_cast<int>(w - 40 * s), static_cast<int>(h - 70 * s));
    auto red = [](engine::Color c) { return c.r > 0.7f && c.g < 0.45f && c.b < 0.45f; };
    EXPECT_TRUE(red(a) || red(b));
    // Closing here lets the callback run while the local vector it refers to still exists.
    PressClose();
    Settle(90);
}

}  // namespace
