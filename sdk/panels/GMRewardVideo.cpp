/*
 * Drives one rewarded video from request to close. Create joins the ad to its listener, Load and
 * Show hand their work to the client's queue, and the network's answers come back as queued steps
 * that update _isLoaded and _isCached before the pool is told. Those two flags are the shared
 * state: _show needs _isCached, and IsLoadTimeOut waits on _isLoaded. The working order is Create,
 * Load, wait for OnCached, then Show.
 */
#include "sdk/panels/GMRewardVideo.h"

#include <cmath>
#include <functional>
#include <utility>

#include "engine/text/Numbers.h"
#include "engine/vendors/MedleyAdClient.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PostedAdListener.h"

namespace vantrel {

namespace {
// Decides which callback counts as loaded: OnLoaded when true, OnCached when false. Without a
// Config the answer is false, so the ad waits for OnCached.
bool FromLoaded() {
    return VantrelSDK::Config() && VantrelSDK::Config()->IsFromLoadedJoinCachePool();
}
}  // namespace

// Runs on the network's thread: every callback only queues its step for the main thread.
class GMRewardVideo::NetworkListener
    : public PostedAdListener<GMRewardVideo, &engine::MedleyAdClient::Post> {
  public:
    using PostedAdListener::PostedAdListener;

    void OnLoaded() override {
        Post([](GMRewardVideo& ad, IADListener& pool) {
            // With the switch off the flag stays false here, so IsLoadTimeOut keeps running until
            // OnCached.
            if (FromLoaded()) ad._isLoaded = true;
            pool.OnAdLoaded(ad);
        });
    }
    void OnCached() override {
        Post([](GMRewardVideo& ad, IADListener& pool) {
            ad._isCached = true;
            if (!FromLoaded()) ad._isLoaded = true;
            pool.OnCached(ad);
        });
    }
    void OnShown() override {
        Post([](GMRewardVideo& ad, IADListener& pool) {
            ad._isCached = false;
            if (ad.rewardVideoAd) {
                // A pre-eCPM that is not a number leaves the eCPM unknown.
                double pre = 0;
                // The bound keeps the cast to int in range, since 2e9 is below 2147483647.
                // "1234.9" becomes 1234, while "3e9" or "nan" gives -1.
                const bool known = engine::TryParseDouble(ad.rewardVideoAd->PreEcpm(), pre) &&
                                   std::isfinite(pre) && std::fabs(pre) < 2e9;
                ad.eCPM = known ? static_cast<int>(pre) : -1;
                ad.eCPM_Lv = CommFun::GetEcpmLv(ad.eCPM, true);
                ad.OriginType = CommFun::GetAdOrigin(ad.rewardVideoAd->SourceName());
            }
            pool.OnAdShown(ad);
            pool.OnAdExposured();
        });
    }
    void OnClicked() override {
        Post([](GMRewardVideo&, IADListener& pool) { pool.OnAdClicked(); });
    }
    void OnCompleted() override {
        Post([](GMRewardVideo&, IADListener& pool) { pool.OnVideoCompleted(); });
    }
    void OnRewardVerified(bool verified) override {
        // An unverified reward earns nothing.
        if (!verified) return;
        Post([](GMRewardVideo&, IADListener& pool) { pool.OnRewarded(std::nullopt); });
    }
    void OnClosed() override {
        Post([](GMRewardVideo& ad, IADListener& pool) {
            // Cleared before the pool hears of the close, so its handler already sees a spent ad.
            ad._isLoaded = ad._isCached = false;
            pool.OnAdClosed(ad);
        });
    }
    void OnError(int code, const std::string& message) override {
        Post([code, message](GMRewardVideo& ad, IADListener& pool) {
            ad._isLoaded = ad._isCached = false;
            pool.OnError(ad, code, message);
        });
    }
};

std::shared_ptr<GMRewardVideo> GMRewardVideo::Create(const std::string& resId,
                                                     std::weak_ptr<IADListener> pool) {
    auto ad = std::make_shared<GMRewardVideo>(resId, std::move(pool));
    // The listener needs the ad's shared pointer, which does not exist yet inside the constructor.
    // It reads ad->pool_ because pool was moved from on the line above.
    ad->listener_ = std::make_shared<NetworkListener>(ad, ad->pool_);
    return ad;
}

GMRewardVideo::GMRewardVideo(const std::string& resId, std::weak_ptr<IADListener> pool)
    : RewardVideoAdapter(resId, std::move(pool)) {}

void GMRewardVideo::Load() {
    PostToAd<&engine::MedleyAdClient::Post>(weak_from_this(), &GMRewardVideo::_load);
}

void GMRewardVideo::Show() {
    PostToAd<&engine::MedleyAdClient::Post>(weak_from_this(), &GMRewardVideo::_show);
}

void GMRewardVideo::_load() {
    // A reload starts from nothing: _show refuses until the new ad reports OnCached.
    _isLoaded = _isCached = false;
    engine::MedleyAdClient::AdUnit unit;
    unit.posId = ResId;
    unit.imageWidth = kImageWidth;
    unit.imageHeight = kImageHeight;
    unit.rewardName = "金币";
    unit.rewardAmount = kRewardAmount;
    unit.userId = UserInfo::ins().userID();
    unit.mediaExtra = "media_extra";
    unit.express = true;
    unit.option = engine::MedleyAdClient::GetAdManager().CreateVideoOption(/*muted=*/true);
    (void)_volumeOn;
    rewardVideoAd = engine::MedleyAdClient::LoadRewardAd(unit, listener_);
    _reportLoad();
    beginLoadTime = DataTimeHelper::getTimestamp();
    _countLoadRequest();
}

void GMRewardVideo::_show() {
    // Clearing _isCached right after the call makes a second queued Show do nothing, even if
    // OnShown has not arrived yet.
    if (rewardVideoAd && rewardVideoAd->IsReady() && _isCached) {
        rewardVideoAd->Show();
        _isCached = false;
    }
}

bool GMRewardVideo::IsAdValid() const {
    return rewardVideoAd && rewardVideoAd->IsReady();
}

bool GMRewardVideo::IsLoadTimeOut() const {
    // A start time of 0 means no load was requested, which is no time-out. With a start of 100 and
    // a limit of 30, 130 is still in time and 131 is late.
    return !_isLoaded && beginLoadTime != 0 &&
           DataTimeHelper::getTimestamp() - beginLoadTime > _loadTimeout;
}

}  // namespace vantrel
