// Native ad strips: the long and short position ids, a strip asked for before its ad loaded,
// a panel hidden while its ad loads, video views rendered once cached.
#include <string>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "engine/vendors/DirectAdClient.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/Ad.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using engine::StandInAdNetwork;
using Json = nlohmann::ordered_json;

StandInAdNetwork& Direct() {
    return engine::DirectAdClient::Network();
}

class NativeAdTest : public panels_test::PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        Direct().Reset();
        vantrel::Ad::_reset();
        vantrel::Ad::Install();
        vantrel::VantrelSDK::IsNewUser = false;
    }
    void TearDown() override {
        Direct().Reset();
        vantrel::Ad::_reset();
        vantrel::VantrelSDK::IsNewUser = false;
        PanelFixture::TearDown();
    }
    static vantrel::NativeAd& natives() { return vantrel::Ad::ins().nativeAd(); }
    // Each round waits for the network to go idle and then runs one frame. Repeating the pair lets
    // work started by one frame be answered and picked up in a later one; the fixed count keeps
    // the wait bounded.
    void Settle(int frames = 10) {
        for (int i = 0; i < frames; ++i) {
            Direct().WaitIdle();
            Step();
        }
    }
    static std::shared_ptr<engine::StandInAd> ViewFor(const std::string& posId) {
        std::shared_ptr<engine::StandInAd> found;
        // The loop has no early exit, so with several ads for one id the last in the list is
        // returned, and null when there is none.
        for (auto& ad : Direct().Ads())
            if (ad->posId() == posId) found = ad;
        return found;
    }
};

TEST_F(NativeAdTest, PositionIdsSplitIntoTheLongAndTheShortAd) {
    struct Case {
        const char* name;
        Json config;
        bool newUser;
        std::vector<std::string> loads;
    };
    const Case cases[] = {
        {"two ids",
         {{"IsOpenNativeAds", 1}, {"AndNativeAdID", "long-1,short-2"}},
         false,
         {"long-1", "short-2"}},
        {"one id", {{"IsOpenNativeAds", 1}, {"AndNativeAdID", "long-1"}}, false, {"long-1"}},
        {"empty key", {{"IsOpenNativeAds", 1}, {"AndNativeAdID", ""}}, false, {}},
        {"switch off", {{"IsOpenNativeAds", 0}, {"AndNativeAdID", "long-1,short-2"}}, false, {}},
        {"new user", {{"IsOpenNativeAds", 1}, {"AndNativeAdID", "long-1,short-2"}}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row resets the network and the service
        // itself. The load requests are compared as a complete list, and leftovers of an earlier
        // row would break that.
        Direct().Reset();
        vantrel::Ad::_reset();
        vantrel::VantrelSDK::IsNewUser = c.newUser;
        UseConfig(c.config);
        natives().Init();
        Settle();
        EXPECT_EQ(Direct().LoadRequests(), c.loads);
        // The number of expected loads tells which ads exist: two ids give both, one id gives the
        // long ad only, and an empty list gives neither.
        EXPECT_EQ(natives().longAd() != nullptr, !c.loads.empty());
        EXPECT_EQ(natives().shortAd() != nullptr, c.loads.size() == 2);
    }
}

TEST_F(NativeAdTest, AStripAskedForBeforeItsAdLoadedShowsOnceLoaded) {
    UseConfig({{"IsOpenNativeAds", 1}, {"AndNativeAdID", "long-1,short-2"}});
    StandInAdNetwork::LoadScript silent;
    // With no answer the load stays pending, and the test decides through Fire() when the result
    // arrives.
    silent.answer = false;
    Direct().ScriptLoad(silent);  // the long ad waits
    natives().show();             // creates both and marks the long one to show
    Settle();
    ASSERT_TRUE(natives().longAd());
    EXPECT_TRUE(natives().longAd()->IsCanShow);
    auto longView = ViewFor("long-1");
    ASSERT_TRUE(longView);
    // The strip is already marked to show, but nothing may be rendered before the loaded callback.
    EXPECT_EQ(longView->RenderCount(), 0);
    // Delivers the held-back callback by hand, with this view as the only loaded ad.
    longView->Fire([longView](engine::AdListener& l) { l.OnNativeLoaded({longView}); });
    Settle();
    EXPECT_EQ(longView->RenderCount(), 1);
    EXPECT_FALSE(natives().isLoading());
    // The short ad was created by the same show() but not marked, so it must stay unrendered.
    EXPECT_EQ(ViewFor("short-2")->RenderCount(), 0);
}

TEST_F(NativeAdTest, AHideWhileLoadingClosesTheAdWhenItArrives) {
    UseConfig({{"IsOpenNativeAds", 1}, {"AndNativeAdID", "long-1"}});
    StandInAdNetwork::LoadScript silent;
    silent.answer = false;
    Direct().ScriptLoad(silent);
    natives().Init();
    Settle();
    auto view = ViewFor("long-1");
    ASSERT_TRUE(view);
    // The close comes while the load is still pending, so it has to be remembered until the view
    // arrives. The view is then closed without a single render.
    natives().longAd()->CloseNativeExpressAd();
    Settle();
    view->Fire([view](engine::AdListener& l) { l.OnNativeLoaded({view}); });
    Settle();
    EXPECT_TRUE(view->closed());
    EXPECT_EQ(view->RenderCount(), 0);
}

TEST_F(NativeAdTest, AVideoViewRendersAtItsCachedMedia) {
    UseConfig({{"IsOpenNativeAds", 1}, {"AndNativeAdID", "long-1"}});
    StandInAdNetwork::LoadScript video;
    video.video = true;
    video.ecpm = 90;
    video.ecpmLevel = "level2";
    Direct().ScriptLoad(video);
    natives().Init();
    Settle();
    // ShownViews() is reached statically and not reset here, so the test compares against the
    // count taken before show() instead of an absolute number.
    const std::size_t shownBefore = engine::AndroidStandIn::ShownViews().size();
    natives().show();
    Settle();
    auto view = ViewFor("long-1");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->RenderCount(), 1);
    EXPECT_EQ(natives().longAd()->eCPM, 90);
    EXPECT_EQ(engine::AndroidStandIn::ShownViews().size(), shownBefore + 1);
}

TEST_F(NativeAdTest, ARenderFailureOnlyEndsTheLoading) {
    UseConfig({{"IsOpenNativeAds", 1}, {"AndNativeAdID", "long-1"}});
    StandInAdNetwork::LoadScript silent;
    silent.answer = false;
    Direct().ScriptLoad(silent);
    natives().Init();
    Settle();
    // Makes sure a load is really pending; otherwise the later check that loading has ended would
    // pass without proving anything.
    ASSERT_TRUE(natives().isLoading());
    // The failure is sent without a loaded callback before it, so the ad must leave the loading
    // state and still not count as ready.
    ViewFor("long-1")->Fire([](engine::AdListener& l) { l.OnRenderFail(); });
    Settle();
    EXPECT_FALSE(natives().isLoading());
    EXPECT_FALSE(natives().longAd()->IsReady);
}

}  // namespace
