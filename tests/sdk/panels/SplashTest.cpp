// Splash ads of a returning user: gated by the user and the switch, shown when loaded, and
// the statistics each network sends with the eCPM it knows at that point.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/vendors/DirectAdClient.h"
#include "engine/vendors/MedleyAdClient.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/Ad.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using engine::StandInAdNetwork;
using Json = nlohmann::ordered_json;

// The ad networks, the Ad instance and IsNewUser are shared by the whole process, so they are
// reset both before and after each test. A test sets the configuration, scripts the network's
// answer, calls Init() and then Settle(), and only afterwards reads the ad and the statistics.
class SplashTest : public panels_test::PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        engine::DirectAdClient::Network().Reset();
        engine::MedleyAdClient::Network().Reset();
        vantrel::Ad::_reset();
        vantrel::Ad::Install();
        vantrel::VantrelSDK::IsNewUser = false;
    }
    void TearDown() override {
        engine::DirectAdClient::Network().Reset();
        engine::MedleyAdClient::Network().Reset();
        vantrel::Ad::_reset();
        vantrel::VaAppConfig::AdNetworkType = nullptr;
        vantrel::VantrelSDK::IsNewUser = false;
        PanelFixture::TearDown();
    }
    // Both placement ids are set whatever the type, so ADType alone picks the network: 1 asks the
    // direct one for "tx-splash", 2 the mediation for "gm-splash".
    void Configure(int adType, int open = 1) {
        UseConfig({{"ADType", adType},
                   {"IsOpenSplashAds", open},
                   {"TxSplash", "tx-splash"},
                   {"GmSplashID", "gm-splash"}});
    }
    // Each frame first lets both networks finish their pending work, so that an answer is in
    // before Step() handles it. The wait is repeated because handling one answer can start more
    // work.
    void Settle(int frames = 20) {
        for (int i = 0; i < frames; ++i) {
            engine::DirectAdClient::Network().WaitIdle();
            engine::MedleyAdClient::Network().WaitIdle();
            Step();
        }
    }
    // The splash statistics sent so far: event id, eCPM and level as sent (a request without
    // its own carries the stored ones, here none yet: -1).
    std::vector<std::string> SplashStats() const {
        std::vector<std::string> out;
        for (const std::string& line : LogLines()) {
            if (line.find("[上报AD事件Host]") == std::string::npos ||
                line.find("adType=SPLASH") == std::string::npos)
                continue;
            // Takes the text from after "key=" up to the next '&'. For the last parameter find()
            // gives npos, and the resulting huge length makes substr() run to the end of the line.
            // A missing key gives an empty string, which stays distinct from a sent -1.
            auto param = [&](const std::string& key) {
                const auto at = line.find(key + "=");
                if (at == std::string::npos) return std::string();
                const auto start = at + key.size() + 1;
                return line.substr(start, line.find('&', start) - start);
            };
            out.push_back(param("eventId") + ":" + param("ecpm") + ":" + param("EcpmLevel"));
        }
        return out;
    }
};

TEST_F(SplashTest, NewUsersAndTheSwitchOffGetNoSplash) {
    struct Case {
        const char* name;
        bool newUser;
        int open;
    };
    // Each case closes one gate and leaves the other open, so neither can hide a failure of the
    // other.
    for (const Case& c : {Case{"new user", true, 1}, Case{"switch off", false, 0}}) {
        SCOPED_TRACE(c.name);
        vantrel::Ad::_reset();
        vantrel::VantrelSDK::IsNewUser = c.newUser;
        Configure(1, c.open);
        vantrel::Ad::ins().splash().Init();
        Settle();
        EXPECT_EQ(vantrel::Ad::ins().splash().current(), nullptr);
        EXPECT_TRUE(engine::DirectAdClient::Network().LoadRequests().empty());
        EXPECT_TRUE(SplashStats().empty());
    }
}

TEST_F(SplashTest, DirectSplashShowsWhenLoadedWithTheLoadEcpm) {
    Configure(1);
    StandInAdNetwork::LoadScript fill;
    fill.ecpm = 260;
    fill.ecpmLevel = "level2";
    // The script must be in place before Init(), which starts the load.
    engine::DirectAdClient::Network().ScriptLoad(fill);
    vantrel::Ad::ins().splash().Init();
    Settle();
    EXPECT_EQ(engine::DirectAdClient::Network().LoadRequests(),
              (std::vector<std::string>{"tx-splash"}));
    auto ad = engine::DirectAdClient::Network().LastAd();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->fetchDelay(), 3000);
    EXPECT_EQ(ad->ShowCount(), 1);
    // The load request goes out before the price is known and carries -1. The two later events
    // carry the 260 and level2 that came with the answer.
    EXPECT_EQ(SplashStats(),
              (std::vector<std::string>{"rv_ad_load:-1:-1", "rv_ad_loaded:260:level2",
                                        "rv_ad_show:260:level2"}));
    ad->Fire([](engine::AdListener& l) { l.OnClicked(); });
    Settle();
    EXPECT_EQ(SplashStats().back(), "rv_ad_click:260:level2");
}

TEST_F(SplashTest, MediationSplashKnowsItsEcpmOnlyOnScreen) {
    Configure(2);
    StandInAdNetwork::LoadScript fill;
    // The mediation reports its price as text with a fraction; it ends up below as 333, cut off
    // and not rounded to 334.
    fill.preEcpm = "333.9";
    engine::MedleyAdClient::Network().ScriptLoad(fill);
    vantrel::Ad::ins().splash().Init();
    Settle();
    const auto unit = engine::MedleyAdClient::LastUnit();
    EXPECT_EQ(unit.posId, "gm-splash");
    EXPECT_EQ(unit.imageWidth, 1080);
    EXPECT_EQ(unit.imageHeight, 1920);
    EXPECT_FALSE(unit.express);
    EXPECT_FLOAT_EQ(engine::MedleyAdClient::LastSplashTimeout(), 3.f);
    auto ad = engine::MedleyAdClient::Network().LastAd();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->ShowCount(), 1);
    EXPECT_EQ(SplashStats(), (std::vector<std::string>{"rv_ad_load:-1:-1", "rv_ad_loaded:-1:-1",
                                                       "rv_ad_show:-1:-1"}));
    // ShowCount() only proves that showing was asked for. The network's own shown event is fired
    // by hand here, and only then is the price read.
    ad->Fire([](engine::AdListener& l) { l.OnShown(); });
    Settle();
    EXPECT_EQ(vantrel::Ad::ins().splash().current()->eCPM, 333);
}

TEST_F(SplashTest, AFailedOrTimedOutSplashIsNotShownNorRetried) {
    for (int adType : {1, 2}) {
        SCOPED_TRACE(adType);
        vantrel::Ad::_reset();
        Configure(adType);
        StandInAdNetwork& net =
            adType == 1 ? engine::DirectAdClient::Network() : engine::MedleyAdClient::Network();
        net.Reset();
        StandInAdNetwork::LoadScript fail;
        // Type 1 gets fill=false, answer=true: a prompt failure with code 4001. Type 2 gets
        // fill=true, answer=false: the load stays open until the timeout is fired below.
        fail.fill = adType == 2;  // the mediation splash times out instead
        fail.answer = adType == 1;
        fail.errCode = 4001;
        net.ScriptLoad(fail);
        vantrel::Ad::ins().splash().Init();
        Settle();
        if (adType == 2) net.LastAd()->Fire([](engine::AdListener& l) { l.OnLoadTimeout(); });
        // Sixty more frames give a retry or a late show time to appear; a retry would make the
        // request count 2.
        Settle(60);
        EXPECT_EQ(net.LoadRequests().size(), 1u);
        EXPECT_EQ(net.LastAd()->ShowCount(), 0);
    }
}

}  // namespace
