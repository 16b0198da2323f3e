// What follows a rewarded video on the stand-in networks: the automatic tip after every
// finished video (rewarded, closed early or granted by the skip switch, never after an
// error), and the mediation network's key nodes 1 (a second after its attribution started)
// and 2 (each close) on the Android side's record.
#include <memory>
#include <string>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "engine/device/Device.h"
#include "engine/vendors/DirectAdClient.h"
#include "engine/vendors/MedleyAdClient.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/PromptCompt.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using engine::AndroidStandIn;
using engine::StandInAdNetwork;
using StorageMgr::Storage;
using vantrel::Ad;
using Json = nlohmann::ordered_json;
using Outcome = StandInAdNetwork::ShowOutcome;

constexpr std::int64_t kNoonMs = 1'767'268'800'000;  // 2026-01-01 12:00 UTC
constexpr const char* kTip = "看完视频了,提现去吧!";

StandInAdNetwork& Network(int adType) {
    return adType == 1 ? engine::DirectAdClient::Network() : engine::MedleyAdClient::Network();
}

class AfterVideoTest : public panels_test::PackagedPanelFixture {
  protected:
    void SetUp() override {
        PackagedPanelFixture::SetUp();
        nowMs_ = kNoonMs;
        engine::Device::SetClockOverride(nowMs_);
        ResetNetworks();
        AndroidStandIn::Reset();
    }
    void TearDown() override {
        ResetNetworks();
        AndroidStandIn::Reset();
        engine::Device::SetClockOverride(std::nullopt);
        PackagedPanelFixture::TearDown();
    }
    static void ResetNetworks() {
        Network(1).Reset();
        Network(2).Reset();
        Ad::_reset();
        Ad::Install();
    }

    // Videos on one network, the reward at once after the close, a tip after every video.
    void Configure(int adType, const Json& changes = Json::object()) {
        Json config = {{"IsOpenVideoAds", 1},      {"ADType", adType},
                       {"AndVideoAdID", "tx-pos"}, {"GmVideoID", "gm-pos"},
                       {"VideoCfg", "1,0,0,2"},    {"VideoRewardCfg", "0,0"},
                       {"FromLoaded", 0},          {"isScoreModel", 0},
                       {"IsOpenRedBag", 1},        {"AutoPopTips", std::string("1;1;9;") + kTip}};
        for (const auto& [k, v] : changes.items()) config[k] = v;
        UseConfig(config);
        Ad::ins().rewardVideo().Init(false);
    }

    // Lets both networks answer and the main thread take the answers.
    void Drain(int rounds = 90) {
        for (int i = 0; i < rounds; ++i) {
            Network(1).WaitIdle();
            Network(2).WaitIdle();
            Step();
        }
    }

    // Plays one video with `outcome`; answers the caller's results, each with whether the tip
    // was already open when the caller heard it.
    struct Heard {
        bool rst = false;
        bool tipOpenAlready = false;
    };
    std::vector<Heard> Play(int adType, Outcome outcome) {
        // Past the pool's load throttle and the guard against a second show.
        nowMs_ += 5000;
        engine::Device::SetClockOverride(nowMs_);
        Network(adType).ScriptShow({outcome});
        Ad::ins().rewardVideo().Load(adType == 1 ? "tx-pos" : "gm-pos", nullptr);
        Drain();
        std::vector<Heard> heard;
        Ad::ins().ShowRewardVideo("", 10022, [&heard, this](bool rst) {
            heard.push_back({rst, TipOpen()});
        });
        Drain();
        return heard;
    }

    vantrel::PromptCompt* Tip() const {
        return mgr().getExistUI<vantrel::PromptCompt>("PromptPanel");
    }
    bool TipOpen() const { return mgr().IsOpened("PromptPanel"); }

    std::int64_t nowMs_ = 0;

    static std::vector<int> KeyNodes() {
        std::vector<int> keys;
        for (const engine::AndroidCall& call : AndroidStandIn::CallsOf("keyNodesUpLoad")) {
            const int* key = call.args.empty() ? nullptr : std::get_if<int>(&call.args[0]);
            keys.push_back(key ? *key : -1);
        }
        return keys;
    }
};

TEST_F(AfterVideoTest, TheTipFollowsEveryFinishedVideoAfterItsCallerHeard) {
    struct Case {
        const char* name;
        int adType;
        Outcome outcome;
        bool rewarded;
    };
    const Case cases[] = {
        {"direct, watched to the end", 1, Outcome::Complete, true},
        {"direct, closed early", 1, Outcome::CloseEarly, false},
        {"mediation, watched to the end", 2, Outcome::Complete, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetNetworks();
        mgr()._reset();
        vantrel::PanelMgr::Install();
        Reload();
        Storage::removeStorage("AUTO_POP_DIALOG_CT");
        Configure(c.adType);
        const std::vector<Heard> heard = Play(c.adType, c.outcome);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].rst, c.rewarded);
        EXPECT_FALSE(heard[0].tipOpenAlready);
        Settle();
        ASSERT_TRUE(TipOpen());
        EXPECT_EQ(Tip()->Lb_Content->text(), kTip);
        EXPECT_EQ(Storage::getInt("AUTO_POP_DIALOG_CT", 0), 1);
    }
}

TEST_F(AfterVideoTest, AVideoThatFailedShowsNoTip) {
    Configure(1);
    const std::vector<Heard> heard = Play(1, Outcome::Error);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FALSE(heard[0].rst);
    Settle();
    EXPECT_FALSE(TipOpen());
    EXPECT_EQ(Storage::getInt("AUTO_POP_DIALOG_CT", 0), 0);
}

TEST_F(AfterVideoTest, TheSkipSwitchGrantsTheVideoAndThenShowsTheTip) {
    Configure(1, {{"IsSkipVideoAds", 1}});
    std::vector<Heard> heard;
    Ad::ins().ShowRewardVideo("", 10022, [&](bool rst) { heard.push_back({rst, TipOpen()}); });
    Drain();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].rst);
    EXPECT_FALSE(heard[0].tipOpenAlready);
    Settle();
    ASSERT_TRUE(TipOpen());
    EXPECT_EQ(Tip()->Lb_Content->text(), kTip);
}

TEST_F(AfterVideoTest, TheTipWaitsForItsVideoCountAndStopsAtItsCap) {
    // From the second video on, every video, twice at most.
    Configure(1, {{"AutoPopTips", std::string("2;1;2;") + kTip}});
    std::vector<bool> shown;
    for (int video = 0; video < 4; ++video) {
        ASSERT_EQ(Play(1, Outcome::Complete).size(), 1u);
        Settle();
        shown.push_back(TipOpen());
        if (TipOpen()) {
            Click("PromptPanel", "UI/Body/Btn_Confirm");
            Settle();
        }
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, false}));
}

TEST_F(AfterVideoTest, KeyNodeOneASecondAfterTheAttributionAndTwoAtEveryClose) {
    Configure(2);
    Ad::ins().InitGMGY();
    Step(30);
    EXPECT_TRUE(KeyNodes().empty()) << "not before the second has passed";
    Step(40);
    EXPECT_EQ(KeyNodes(), (std::vector<int>{1}));
    // The attribution starts once; so does its node.
    Ad::ins().InitGMGY();
    Step(90);
    EXPECT_EQ(KeyNodes(), (std::vector<int>{1}));

    ASSERT_EQ(Play(2, Outcome::Complete).size(), 1u);
    EXPECT_EQ(KeyNodes(), (std::vector<int>{1, 2}));
    ASSERT_EQ(Play(2, Outcome::CloseEarly).size(), 1u);
    EXPECT_EQ(KeyNodes(), (std::vector<int>{1, 2, 2}));
}

TEST_F(AfterVideoTest, KeyNodesStayHomeWithTheDirectNetwork) {
    Configure(1);
    Ad::ins().InitGMGY();
    Step(90);
    ASSERT_EQ(Play(1, Outcome::Complete).size(), 1u);
    EXPECT_TRUE(KeyNodes().empty());
}

}  // namespace
