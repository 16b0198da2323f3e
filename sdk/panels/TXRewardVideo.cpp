/*
 * Adapts the direct network's rewarded video to the ad pool. _load makes a new network ad, the
 * queued callbacks update the loaded state and the price and then tell the pool, and _show plays
 * the ad or remembers the wish until it is playable. The configuration decides whether the loaded
 * or the cached event makes it playable. Closing drops the network ad, so another play needs
 * another load.
 */
#include "sdk/panels/TXRewardVideo.h"

#include <functional>
#include <utility>

#include "engine/vendors/DirectAdClient.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PostedAdListener.h"

namespace vantrel {

namespace {
// True when an ad counts as playable from its loaded event; false, also without a configuration,
// when it has to be cached first.
bool FromLoaded() {
    return VantrelSDK::Config() && VantrelSDK::Config()->IsFromLoadedJoinCachePool();
}
}  // namespace

// Runs on the network's thread: every callback only queues its step for the main thread.
class TXRewardVideo::NetworkListener
    : public PostedAdListener<TXRewardVideo, &engine::DirectAdClient::Post> {
  public:
    using PostedAdListener::PostedAdListener;

    void OnLoaded() override {
        Post([](TXRewardVideo& ad, IADListener& pool) {
            // Zero means no load is being timed, so IsLoadTimeOut stops reporting a timeout.
            ad.beginLoadTime = 0;
            if (FromLoaded()) ad._setLoaded(true);
            // The price is read in both modes, before the pool is told, so the pool sees the
            // current values.
            ad._markLoaded();
            pool.OnAdLoaded(ad);
        });
    }
    void OnCached() override {
        Post([](TXRewardVideo& ad, IADListener& pool) {
            // Repeated cached events are ignored until _load clears the flag, so the pool hears of
            // each load's caching once.
            if (ad._isCached) return;
            ad._isCached = true;
            if (!FromLoaded()) {
                ad._setLoaded(true);
                ad._markLoaded();
            }
            pool.OnCached(ad);
        });
    }
    void OnShown() override {
        Post([](TXRewardVideo& ad, IADListener& pool) { pool.OnAdShown(ad); });
    }
    void OnExposed() override {
        Post([](TXRewardVideo&, IADListener& pool) { pool.OnAdExposured(); });
    }
    void OnRewarded(const std::map<std::string, std::string>& data) override {
        Post([data](TXRewardVideo&, IADListener& pool) { pool.OnRewarded(data); });
    }
    void OnClicked() override {
        Post([](TXRewardVideo&, IADListener& pool) { pool.OnAdClicked(); });
    }
    void OnCompleted() override {
        Post([](TXRewardVideo&, IADListener& pool) { pool.OnVideoCompleted(); });
    }
    void OnClosed() override {
        Post([](TXRewardVideo& ad, IADListener& pool) {
            // State is cleared before the pool is told, so the pool finds a spent ad that is
            // neither loaded nor valid.
            ad._isLoaded = false;
            ad.rewardVideoAd.reset();
            pool.OnAdClosed(ad);
        });
    }
    void OnError(int code, const std::string& message) override {
        Post([code, message](TXRewardVideo& ad, IADListener& pool) {
            ad.beginLoadTime = 0;
            ad._isLoaded = false;
            pool.OnError(ad, code, message);
        });
    }
};

std::shared_ptr<TXRewardVideo> TXRewardVideo::Create(const std::string& resId,
                                                     std::weak_ptr<IADListener> pool) {
    auto ad = std::make_shared<TXRewardVideo>(resId, std::move(pool));
    ad->listener_ = std::make_shared<NetworkListener>(ad, ad->pool_);
    return ad;
}

TXRewardVideo::TXRewardVideo(const std::string& resId, std::weak_ptr<IADListener> pool)
    : RewardVideoAdapter(resId, std::move(pool)) {}

void TXRewardVideo::Load() {
    PostToAd<&engine::DirectAdClient::Post>(weak_from_this(), &TXRewardVideo::_load);
}

void TXRewardVideo::Show() {
    PostToAd<&engine::DirectAdClient::Post>(weak_from_this(), &TXRewardVideo::_show);
}

void TXRewardVideo::_load() {
    // Both flags belong to the previous ad; a leftover _isCached would make OnCached skip the new
    // one.
    _isLoaded = _isCached = false;
    beginLoadTime = DataTimeHelper::getTimestamp();
    rewardVideoAd = engine::DirectAdClient::CreateRewardVideoAd(ResId);
    // Sound and listener are set before Load, so the request starts with both in place.
    rewardVideoAd->SetMuted(!_volumeOn);
    rewardVideoAd->SetListener(listener_);
    _reportLoad();
    rewardVideoAd->Load();
    _countLoadRequest();
}

void TXRewardVideo::_show() {
    if (rewardVideoAd && _isLoaded) {
        rewardVideoAd->Show();
    } else if (!rewardVideoAd && _isLoaded) {
        // dropped after a close: nothing left to play
    } else {
        // Not playable yet: the wish is kept, and _setLoaded plays the ad when it becomes ready.
        _isShowInLoaded = true;
    }
}

void TXRewardVideo::_setLoaded(bool loaded) {
    _isLoaded = loaded;
    if (loaded && _isShowInLoaded) {
        // Cleared before _show, so one early Show leads to one play and does not carry over to the
        // next load.
        _isShowInLoaded = false;
        _show();
    }
}

void TXRewardVideo::_markLoaded() {
    // The queued step may find the ad already dropped by a close; the earlier price then stays.
    if (!rewardVideoAd) return;
    eCPM = CommFun::GetEcpm(rewardVideoAd->Ecpm(), rewardVideoAd->EcpmLevel());
    // The level is derived from the eCPM just computed, not taken directly from the network's
    // level text.
    eCPM_Lv = CommFun::GetEcpmLv(eCPM, true);
    OriginType = CommFun::GetAdOrigin(rewardVideoAd->SourceName());
}

bool TXRewardVideo::IsAdValid() const {
    return rewardVideoAd && rewardVideoAd->IsValid();
}

bool TXRewardVideo::IsLoadTimeOut() const {
    // The limit itself is still in time: with a start of 1000 and a limit of 30, 1030 is not a
    // timeout and 1031 is.
    return beginLoadTime != 0 && DataTimeHelper::getTimestamp() - beginLoadTime > _loadTimeout;
}

}  // namespace vantrel
