// The banner: made only for a returning user with banners on, loaded fresh for the configured
// position id at 375 x 60 when shown, its statistics, and a banner closed while it loads.
#include <string>
#include <vector>

#include "engine/vendors/DirectAdClient.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/Panel.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using engine::StandInAdNetwork;
using Json = nlohmann::ordered_json;

StandInAdNetwork& Direct() {
    return engine::DirectAdClient::Network();
}

class BannerTest : public panels_test::PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        Direct().Reset();
        vantrel::Ad::_reset();
        vantrel::Ad::Install();
        // A returning user is the starting point; the case table below sets the flag to true where
        // it needs a new one.
        vantrel::VantrelSDK::IsNewUser = false;
    }
    void TearDown() override {
        Direct().Reset();
        vantrel::Ad::_reset();
        vantrel::VantrelSDK::IsNewUser = false;
        PanelFixture::TearDown();
    }
    static vantrel::Banner& banner() { return vantrel::Ad::ins().banner(); }
    // Each round waits for the network first and steps a frame second, so work that an answer
    // starts in one round is picked up in a later one.
    void Settle(int frames = 10) {
        for (int i = 0; i < frames; ++i) {
            Direct().WaitIdle();
            Step();
        }
    }
    // The banner statistics sent so far: event id, eCPM and level as sent.
    std::vector<std::string> BannerStats() const {
        std::vector<std::string> out;
        // Joins the three fields with colons so that one string comparison covers an entry, for
        // example rv_ad_loaded:320:level3. Entries of other ad types under the same log tag are
        // passed over.
        for (auto& q : LoggedQueries("[上报AD事件Host]"))
            if (q["adType"] == "BANNER")
                out.push_back(q["eventId"] + ":" + q["ecpm"] + ":" + q["EcpmLevel"]);
        return out;
    }
};

TEST_F(BannerTest, MadeOnlyForAReturningUserWithBannersOnAndLoadsNothingUntilShown) {
    struct Case {
        const char* name;
        bool newUser;
        Json config;
        bool made;
    };
    const Case cases[] = {
        {"returning user, switch on", false, {{"IsOpenBannerAds", 1}}, true},
        {"switch off", false, {{"IsOpenBannerAds", 0}}, false},
        {"switch missing", false, Json::object(), false},
        {"new user", true, {{"IsOpenBannerAds", 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test body, so a banner or a load request left by the case before
        // would falsify both checks below.
        vantrel::Ad::_reset();
        Direct().Reset();
        vantrel::VantrelSDK::IsNewUser = c.newUser;
        UseConfig(c.config);
        banner().Init();
        Settle();
        EXPECT_EQ(banner().banner() != nullptr, c.made);
        EXPECT_TRUE(Direct().LoadRequests().empty());
        // Called even where Init made no banner: show has to cope with that and must not make one
        // itself.
        banner().show();
        Settle();
        EXPECT_EQ(Direct().LoadRequests().size(), c.made ? 1u : 0u) << "show makes none either";
    }
}

TEST_F(BannerTest, AShowLoadsTheConfiguredBannerAndReportsWithItsEcpm) {
    UseConfig({{"IsOpenBannerAds", 1}});
    StandInAdNetwork::LoadScript fill;
    fill.ecpm = 320;
    fill.ecpmLevel = "level3";
    // The answer is scripted before show, because show is what starts the load.
    Direct().ScriptLoad(fill);
    banner().Init();
    banner().show();
    Settle();
    const std::string posId = vantrel::VaAppConfig::Ins().BannerPosId();
    ASSERT_FALSE(posId.empty());
    EXPECT_EQ(Direct().LoadRequests(), (std::vector<std::string>{posId}));
    // Held in a local so that the first ad can still be asked about its state after the second
    // show has replaced it.
    const auto ad = banner().banner()->networkAd();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->kind(), engine::StandInAd::Kind::Banner);
    EXPECT_EQ(ad->width(), 375);
    EXPECT_EQ(ad->height(), 60);
    const std::vector<std::string> stats = BannerStats();
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0].substr(0, stats[0].find(':')), "rv_ad_show") << "sent with the show call";
    // No answer exists yet when the load is reported, so eCPM and level both go out as -1; the
    // loaded entry then carries the scripted 320 and level3.
    EXPECT_EQ(stats[1], "rv_ad_load:-1:-1");
    EXPECT_EQ(stats[2], "rv_ad_loaded:320:level3");

    // Fires the click on the ad's listener by hand. Its report must repeat the values of the load,
    // not fall back to -1.
    ad->Fire([](engine::AdListener& l) { l.OnClicked(); });
    Settle();
    EXPECT_EQ(BannerStats().back(), "rv_ad_click:320:level3");

    // A second show replaces the banner with a new load.
    banner().show();
    Settle();
    EXPECT_EQ(Direct().LoadRequests().size(), 2u);
    EXPECT_TRUE(ad->closed());
    EXPECT_NE(banner().banner()->networkAd(), ad);
}

TEST_F(BannerTest, APanelHideClosesTheBannerAndOneClosedWhileLoadingStaysClosed) {
    UseConfig({{"IsOpenBannerAds", 1}});
    StandInAdNetwork::LoadScript late;
    late.answer = false;  // the load's answer is fired by hand below
    Direct().ScriptLoad(late);
    banner().Init();
    banner().show();
    Settle();
    const auto ad = banner().banner()->networkAd();
    ASSERT_TRUE(ad);
    ASSERT_TRUE(vantrel::Panel::stripServices().bannerHide);
    // Hides through the hook on Panel instead of through the banner, so the wiring between the two
    // is tested as well.
    vantrel::Panel::stripServices().bannerHide();
    Settle();
    EXPECT_TRUE(banner().banner()->isClosed());
    EXPECT_EQ(ad->CloseCount(), 1);
    ad->Fire([](engine::AdListener& l) { l.OnLoaded(); });
    Settle();
    EXPECT_EQ(ad->CloseCount(), 2) << "closed again when its late load arrives";
    EXPECT_TRUE(banner().banner()->isClosed());
}

}  // namespace
