/*
 * Keeps pools of rewarded videos by resource id and plays the one with the highest eCPM for one
 * waiting caller at a time. show() stores the caller's callback in onComplete and either plays a
 * loaded video or starts a load that plays on arrival. The ad objects report back through the
 * On... methods, which refill the pool, note the reward and finally answer the caller. Refills are
 * held back by a growing minimum gap and by a lock after repeated errors. A watch polled each
 * frame answers the caller if those events stay away.
 */
#include "sdk/panels/RewardVideo.h"

#include <algorithm>
#include <limits>

#include "engine/core/Time.h"
#include "engine/text/Numbers.h"
#include "engine/vendors/DirectAdClient.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/IOSBridge.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/GMRewardVideo.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/TXRewardVideo.h"

namespace vantrel {

using StorageMgr::RingStorage;

namespace {

using StorageMgr::Storage;

ConfigData* Config() {
    return VantrelSDK::Config();
}
int Now() {
    return DataTimeHelper::getTimestamp();
}

void Toast(const std::string& text) {
    UIMgr::ShowToastTip(text, std::nullopt, 1.f);
}

// Events are dropped silently while there is no report object; the same holds for Stat.
void Pb(std::string_view id, StringMap dict = {}) {
    if (auto* r = VantrelSDK::Report()) r->SubmitEvent(id, std::move(dict));
}
void Stat(std::string_view eventId) {
    if (auto* r = VantrelSDK::Report()) r->SubmitAD(AD_TYPE::VIDEO, eventId);
}

// One more in the store and in today's bag.
void Count(std::string_view storeKey, std::string_view dayKey) {
    Storage::setInt(storeKey, Storage::getInt(storeKey, 0) + 1);
    RingStorage::day().addInt(dayKey, 1);
}

// These keys hold one video's data at a time. OnAdLoaded writes them on each load, so _playFrom
// writes them again for the video about to play.
void StoreOrigin(const ADBase& ad) {
    Storage::setString(LOCALKEY::AD_ORIGIN, ad.OriginType);
    Storage::setString(LOCALKEY::ECPM_LV, ad.eCPM_Lv);
    Storage::setInt(LOCALKEY::ECPM, ad.eCPM);
}

// Decides only whether OnError reports a failure to show or a failure to load.
bool IsShowErrorCode(int code) {
    return code == 4015 || code == 4016 || code == 5003 || code == 5012;
}

const RewardVideo::List kNoList;

}  // namespace

RewardVideo::RewardVideo() {
    // weak_from_this is called when the factory runs, not here: during construction no shared_ptr
    // owns the pool yet and the result would be empty. A type other than these two yields nullptr,
    // which _execLoad skips.
    factory_ = [this](int adType, const std::string& resId) -> std::shared_ptr<ADBase> {
        std::weak_ptr<IADListener> pool = weak_from_this();
        if (adType == static_cast<int>(ADType::DAN)) return TXRewardVideo::Create(resId, pool);
        if (adType == static_cast<int>(ADType::Medley)) return GMRewardVideo::Create(resId, pool);
        return nullptr;
    };
}

// Runs a step later without keeping the pool alive: if the pool is gone by then, the step is
// dropped. The timer is not kept, so a step must check for itself whether it still applies.
void RewardVideo::_schedule(float seconds, std::function<void(RewardVideo&)> step) {
    std::weak_ptr<RewardVideo> self = weak_from_this();
    (void)vp_Timer::In(seconds, vp_Timer::Callback([self, step = std::move(step)] {
                           if (auto pool = self.lock()) step(*pool);
                       }));
}

void RewardVideo::Init(bool isPreloadAD) {
    if (ConfigData* c = Config()) {
        // A list with too few entries is ignored as a whole, leaving the earlier values in place.
        if (auto cfg = c->VideoCfg(); cfg && cfg->size() >= 4) {
            _loadTaskCount = (*cfg)[0];
            _loadTargetAmount = (*cfg)[1];
            _loadGapTime = (*cfg)[2];
            _loadMaxCount = (*cfg)[3];
        }
        if (auto cfg = c->VideoRewardCfg(); cfg && cfg->size() >= 2) {
            _rewardDelayTime = static_cast<float>((*cfg)[0]);
            _isForcedReward = (*cfg)[1] == 1;
        }
    }
    _isInit = true;
    if (isPreloadAD) {
        const float delay = Config() ? static_cast<float>(Config()->PreLoadVideoDelayTime()) : 0.f;
        // The id is looked up when the delay is over, so it reflects the configuration of that
        // moment.
        _schedule(delay, [](RewardVideo& pool) {
            const std::string id = pool.GetID();
            pool._loadAd(&id, false);
        });
    }
}

// Returns the first id that applies, or an empty string when videos are off or the limit is
// reached. _loadAd refuses an empty id, so no list is made for one.
std::string RewardVideo::GetID(int /*type*/) const {
    ConfigData* c = Config();
    if (!c || !c->IsOpenVideoAds() || CommFun::IsVideoLimit()) return "";
    if (Ad::Type() == static_cast<int>(ADType::Medley)) return c->GmVideoIds().value_or("");
    const VaAppConfig& app = VaAppConfig::Ins();
    if (app.IsRemoteTestOpt) return app.TestAndRewardAdPosId;
    if (auto id = c->AndVideoId(); id && !id->empty()) return *id;
    const std::vector<std::string> ids = app.AndRewardAdIds();
    return ids.empty() ? "" : ids.front();
}

const RewardVideo::List& RewardVideo::ListOf(const std::string& resId) const {
    for (const auto& [id, list] : _map)
        if (id == resId) return list;
    // The shared empty list lets this return a reference even for an unknown id.
    return kNoList;
}

// Null means the first list that was created, whereas null in _loadAd means the id from GetID().
RewardVideo::List* RewardVideo::_listFor(const std::string* resId) {
    if (!resId) return _map.empty() ? nullptr : &_map.front().second;
    for (auto& [id, list] : _map)
        if (id == *resId) return &list;
    return nullptr;
}

RewardVideo::List& RewardVideo::_ensureList(const std::string& resId) {
    if (List* list = _listFor(&resId)) return *list;
    _map.emplace_back(resId, List{});
    return _map.back().second;
}

// A _limitTime of -1 means no lock is set.
bool RewardVideo::IsErrorLocked() const {
    return _limitTime != -1 && Now() - _limitTime < kErrorLockSeconds;
}

// An unfinished load that has timed out no longer counts, so callers are not kept waiting for it.
bool RewardVideo::_hasLoading(const List& list) const {
    return std::any_of(list.begin(), list.end(), [](const std::shared_ptr<ADBase>& ad) {
        return ad && !ad->IsLoaded() && !ad->IsLoadTimeOut();
    });
}

// The single way to settle the current caller; without one it does nothing. onComplete and
// _isAutoShow are cleared before the callback runs, so the callback may call show() again without
// its new request being wiped.
void RewardVideo::_answer(bool rst, bool toastOnFalse) {
    if (!onComplete) return;
    BoolCallback cb = std::move(onComplete);
    onComplete = nullptr;
    _isAutoShow = false;
    if (!rst && toastOnFalse) Toast("观看广告错误,请再试一次!");
    cb(rst);
}

void RewardVideo::_armWatch() {
    // Each call moves the deadline, but only one chain of checks runs at a time.
    answerDeadline_ = engine::Time::unscaledTimeAsDouble() + kAnswerTimeout;
    if (watchArmed_) return;
    watchArmed_ = true;
    // Checked once per frame while a caller waits: the queue runs tasks posted during a
    // drain at the next one.
    std::weak_ptr<RewardVideo> self = weak_from_this();
    auto tick = std::make_shared<std::function<void()>>();
    *tick = [self, tick_w = std::weak_ptr<std::function<void()>>(tick)] {
        auto pool = self.lock();
        if (!pool) return;
        if (!pool->onComplete) {
            pool->watchArmed_ = false;
            return;
        }
        if (engine::Time::unscaledTimeAsDouble() >= pool->answerDeadline_) {
            pool->watchArmed_ = false;
            CommFun::Log("rewarded video: no answer in time");
            // Forgetting the video here means that its close, should it still come, finds no match
            // in OnAdClosed and cannot answer a later caller. watchArmed_ is already false, so the
            // callback can arm a new watch through show().
            pool->_isShowing = false;
            pool->showing_.reset();
            pool->_answer(false, /*toastOnFalse=*/true);
            return;
        }
        if (auto t = tick_w.lock()) engine::DirectAdClient::Post([t] { (*t)(); });
    };
    engine::DirectAdClient::Post([tick] { (*tick)(); });
}

void RewardVideo::show(const std::string& resId, BoolCallback cb) {
    if (!_isInit) Init(false);
    ConfigData* c = Config();
    if (!c || !c->IsOpenVideoAds() || CommFun::IsVideoLimit() || CommFun::IsVideoClickLimit()) {
        Toast("暂无广告,请稍后再试!");
        if (cb) cb(false);
        return;
    }
    _errCounter = 0;
    // One caller at a time: an earlier one still waiting hears that it lost its turn.
    if (onComplete) {
        BoolCallback earlier = std::move(onComplete);
        onComplete = nullptr;
        earlier(false);
    }
    // An empty callback is replaced by one that does nothing, because a set onComplete is what
    // marks a caller as waiting.
    onComplete = cb ? std::move(cb) : BoolCallback([](bool) {});
    _armWatch();

    const std::string* id = resId.empty() ? nullptr : &resId;
    List* list = _listFor(id);
    if (list && !list->empty()) {
        // _isShowing could stay set if a video never reports its close, so it expires after
        // kShowGuardSeconds. A stamp of 0 means nothing has been played yet.
        if (_preVideoPlayTimeStamp != 0 && Now() - _preVideoPlayTimeStamp > kShowGuardSeconds)
            _isShowing = false;
        if (_isShowing && !c->IsForcedShowAd()) return;  // the new caller waits for that video
        if (_playFrom(*list)) return;
    }
    // Reached when there is no list, it is empty or nothing in it is playable; exec makes the next
    // loaded video play by itself.
    _loadAd(nullptr, true);
}

// Returns false and changes no playing state if the list has no playable video.
bool RewardVideo::_playFrom(List& list) {
    std::shared_ptr<ADBase> target = _getTopEcpmVideo(list);
    if (!target) return false;
    _isShowing = true;
    _isCanReward = false;
    showing_ = target;
    // From here showing_ keeps the video alive. It leaves the list before the refill so that its
    // place counts as free. The list must not be used after _loadAd, which may add another entry
    // to _map.
    std::erase(list, target);
    if (!(Config() && Config()->IsClosePreloadAD())) _loadAd(nullptr, false);
    StoreOrigin(*target);
    _preVideoPlayTimeStamp = Now();
    target->Show();
    return true;
}

// Also broadcasts the eCPM values on each call, even when only IsReady asks. Nulls are erased
// first because the loop dereferences every entry.
std::shared_ptr<ADBase> RewardVideo::_getTopEcpmVideo(List& list) {
    std::erase(list, nullptr);
    std::shared_ptr<ADBase> top;
    std::string seen;
    for (const auto& ad : list) {
        if (!ad->IsLoaded() || !ad->IsAdValid()) continue;
        seen += engine::FormatInt(ad->eCPM) + ",";
        // The strict comparison keeps the earlier of equals: with 300, 500, 500 the second entry
        // wins.
        if (!top || ad->eCPM > top->eCPM) top = ad;
    }
    seen += " Top:";
    if (top) seen += engine::FormatInt(top->eCPM);
    EventParam p;
    p.p1 = seen;
    EventMgr::ins().send(EVENT_KEY::GM_ECPM_UPDATE, p);
    return top;
}

bool RewardVideo::IsReady() {
    const std::string id = GetID();
    List* list = _listFor(&id);
    if (!list || list->empty()) return false;
    auto top = _getTopEcpmVideo(*list);
    return top && top->IsLoaded();
}

// There is one slot for cb: a new call replaces a callback still pending. It runs at the next
// completed load, whichever id that load was for.
void RewardVideo::Load(const std::string& resId, std::function<void()> cb) {
    _loadCallBack = std::move(cb);
    _loadAd(resId.empty() ? nullptr : &resId, false);
}

// Decides whether a load may start now. With exec set a caller is waiting, so a refusal must
// answer it; a plain refill is refused without a callback.
void RewardVideo::_loadAd(const std::string* resIdIn, bool exec) {
    // A refill never strands a caller who waits for a load.
    _isAutoShow = exec || (_isAutoShow && onComplete);
    ConfigData* c = Config();
    // A waiting caller with no load coming is answered now.
    auto refuse = [this, exec] {
        if (exec) _answer(false, /*toastOnFalse=*/false);
    };
    if (exec) {
        std::string tip = Language::G_TIPS_13();
        const auto at = tip.find("{0}");
        // Replaces the three characters of "{0}" with a single '3'.
        if (at != std::string::npos) tip.replace(at, 3, 1, '3');
        Toast(tip);
    }
    if (c && c->IsSkipVideoAds()) return refuse();
    if (IsErrorLocked()) {
        Toast("广告请求错误,请稍后再试!");
        return refuse();
    }
    const std::string resId = resIdIn ? *resIdIn : GetID();
    if (resId.empty()) return refuse();
    List& list = _ensureList(resId);
    const int now = Now();
    // _limitLoadCt is the minimum gap in seconds, and a _loadLastTime of 0 lifts it. With a gap of
    // 1 and the last load at 100, a call at 101 is held back and one at 102 goes through.
    if (_isForcedReward || _loadLastTime == 0 || now - _loadLastTime > _limitLoadCt) {
        _execLoad(resId);
        return;
    }
    CommFun::OnError(
        10011, "LastTime:" + engine::FormatInt(_limitLoadCt) + "|" + engine::FormatInt(_limitCt));
    ++_limitCt;
    // From the fourth held-back call on, each one widens the gap by a second: starting at 1, the
    // fifth leaves it at 3. A loaded ad or an error resets the call count, and OnAdExposured
    // resets the gap.
    if (_limitCt >= 4) {
        ++_limitLoadCt;
        Toast("过量请求," + engine::FormatInt(_limitCt) + "|" + engine::FormatInt(_limitLoadCt) +
              ",进入限制模式!");
    }
    // A load still running may yet serve the waiting caller, so it is refused only if there is
    // none.
    if (!_hasLoading(list)) refuse();
}

int RewardVideo::_cleanInvalidAds(const std::string& resId) {
    List* list = _listFor(&resId);
    if (!list) return 0;
    std::erase_if(*list, [](const std::shared_ptr<ADBase>& ad) {
        if (!ad) return true;
        // A loaded ad goes when it is no longer valid, an unloaded one when its load has timed
        // out.
        return ad->IsLoaded() ? !ad->IsAdValid() : ad->IsLoadTimeOut();
    });
    return static_cast<int>(list->size());
}

// Starts at most one load per call; the pool fills step by step because each completed load calls
// _loadAd again.
void RewardVideo::_execLoad(const std::string& resId) {
    _loadLastTime = Now();
    const int n = _cleanInvalidAds(resId);
    // With a maximum of 5, a task count of 2 and 4 ads left, want is 1; with 5 left it is 0. Only
    // its sign matters below. A forced setting passes over a want of 0 but not over a full list.
    const int want = n < _loadMaxCount ? std::min(_loadMaxCount - n, _loadTaskCount) : 0;
    const bool forced = Config() && Config()->IsForcedShowAd();
    if (want <= 0 && !forced) return;
    List& list = _ensureList(resId);
    if (static_cast<int>(list.size()) >= _loadMaxCount) return;
    const float delay = list.empty() ? 0.1f : static_cast<float>(_loadGapTime);
    _schedule(delay, [resId](RewardVideo& pool) {
        std::shared_ptr<ADBase> ad = pool.factory_ ? pool.factory_(Ad::Type(), resId) : nullptr;
        if (!ad) return;
        // The ad joins the list before Load(), so an event raised during that call already finds
        // it there.
        pool._ensureList(resId).push_back(ad);
        ad->Load();
    });
}

void RewardVideo::_onLoadAdCompleted(ADBase& target) {
    _errCounter = 0;
    _limitTime = -1;
    if (!target.ResId.empty()) {
        List& list = _ensureList(target.ResId);
        if (Config() && Config()->DebugSwitch()) (void)_getTopEcpmVideo(list);
        if (_loadCallBack) {
            // Moved out before the call, so it runs once and may itself call Load() with a new
            // callback.
            auto cb = std::move(_loadCallBack);
            _loadCallBack = nullptr;
            cb();
        }
        if (_isAutoShow && onComplete && !list.empty()) {
            // Cleared before playing because the refill inside _playFrom keeps the flag while a
            // caller waits, and the next loaded video would then play over this one. It is set
            // again if nothing could be played.
            _isAutoShow = false;
            if (!_playFrom(list)) _isAutoShow = true;
        }
    }
    const std::string id = GetID();
    _loadAd(&id, false);
}

void RewardVideo::OnAdLoaded(ADBase& target) {
    // A load that succeeded lifts the request gap, so the refill can follow at once.
    _limitCt = 0;
    _loadLastTime = 0;
    StoreOrigin(target);
    if (target.eCPM > Storage::getInt(LOCALKEY::ECPM_MAX, 0))
        Storage::setInt(LOCALKEY::ECPM_MAX, target.eCPM);
    Count(LOCALKEY::LOADED_AD_CT, LOCALKEY::VT_DAILY_LOADED_AD_CT);
    // An eCPM of -1 is left out of the totals, which it would lower.
    if (target.eCPM != -1) {
        Storage::setInt(LOCALKEY::ECPM_COUNT,
                        Storage::getInt(LOCALKEY::ECPM_COUNT, 0) + target.eCPM);
        RingStorage::day().addInt(LOCALKEY::ECPM_DAILY_COUNT, target.eCPM);
    }
    Stat("rv_ad_loaded");
    Pb(REPORT_PB_EVENT::AD_VIDEO_LOADED);
    if (Config() && Config()->IsFromLoadedJoinCachePool()) _onLoadAdCompleted(target);
}

// The same setting is tested in OnAdLoaded with the opposite sense, so an ad enters the completion
// step on one of the two events, not on both.
void RewardVideo::OnCached(ADBase& target) {
    if (!(Config() && Config()->IsFromLoadedJoinCachePool())) _onLoadAdCompleted(target);
}

void RewardVideo::OnAdShown(ADBase& target) {
    // On screen, the video is the player's to watch as long as they like: the answer watch
    // waits for its close.
    if (showing_.get() == &target) answerDeadline_ = std::numeric_limits<double>::infinity();
    EventMgr::ins().send(EVENT_KEY::PAUSE_BGM);
    if (Ad::Type() == static_cast<int>(ADType::Medley)) StoreOrigin(target);
    RingStorage::day().deleteValue(LOCALKEY::FORCED_SHOWAD_CCT);
    Count(LOCALKEY::SHOW_AD_CT, LOCALKEY::VT_DAILY_SHOW_AD_CT);
    Stat("rv_ad_show");
    Pb(REPORT_PB_EVENT::AD_VIDEO_SHOW);
}

// Brings the request gap back to one second after it was widened in _loadAd.
void RewardVideo::OnAdExposured() {
    _limitLoadCt = 1;
}

void RewardVideo::OnAdClicked() {
    // At the click limit the click is neither counted nor reported.
    if (CommFun::IsVideoClickLimit()) {
        CommFun::ForceClose();
        return;
    }
    Count(LOCALKEY::CLICK_AD_CT, LOCALKEY::VT_DAILY_CLICK_AD_CT);
    Stat("rv_ad_click");
    Pb(REPORT_PB_EVENT::AD_VIDEO_CLICK);
}

// Reports only; the reward depends on OnRewarded.
void RewardVideo::OnVideoCompleted() {
    Pb(REPORT_PB_EVENT::AD_VIDEO_PURCHASE);
}

// Only notes the reward. The caller is answered after the close, when OnAdClosed reads this flag.
void RewardVideo::OnRewarded(const RewardData& /*rewardData*/) {
    _isCanReward = true;
    Count(LOCALKEY::SHOW_REWARDAD_COUNT, LOCALKEY::DAILY_SHOW_REWARDAD_COUNT);
    Pb(REPORT_PB_EVENT::AD_VIDEO_REWARD);
}

void RewardVideo::OnAdClosed(ADBase& target) {
    const bool wasShown = showing_.get() == &target;
    _isShowing = false;
    IOSBridge::Ins().KeyNodesUpLoad(2);
    EventMgr::ins().send(EVENT_KEY::RESUME_BGM);
    // Only the video on screen answers the caller: an entry the network closed unseen (an
    // expired one) would answer for a video that was never watched.
    if (wasShown) {
        showing_.reset();
        // The result belongs to this video: a later one starts from no reward.
        const bool earned = _isCanReward;
        _isCanReward = false;
        // The answer is decided now; the watch waits out the configured delay as well.
        answerDeadline_ = engine::Time::unscaledTimeAsDouble() + _rewardDelayTime + kAnswerTimeout;
        // earned is captured now, while _isForcedReward is read when the delay is over.
        _schedule(_rewardDelayTime, [earned](RewardVideo& pool) {
            pool.OnExecReward(pool._isForcedReward || earned);
        });
    }
    // A played video left its list in _playFrom, so this matters for one that closes without
    // having been played.
    _remove(target);
    Count(LOCALKEY::CLOSE_AD_CT, LOCALKEY::VT_DAILY_CLOSE_AD_CT);
    Pb(REPORT_PB_EVENT::AD_VIDEO_CLOSE);
}

void RewardVideo::OnExecReward(bool rst) {
    _answer(rst, /*toastOnFalse=*/true);
    // Every finished video, rewarded or not, may be the one the tip waits for.
    PanelMgr::ins().CheckAndShowAutoPopTipsDialog();
    EventMgr::ins().send(EVENT_KEY::UPDATE_DAILY_ADCT);
    if (Storage::getInt(LOCALKEY::CONTINUOUS_SIGN_COUNT, 0) == 0)
        RuntimeData::IsAutoPopSignView = true;
    // With preloading off, _playFrom did not refill, so the next video is requested here.
    if (Config() && Config()->IsClosePreloadAD()) _loadAd(nullptr, false);
}

// Reports a failed load or show, locks loading after repeated errors and answers the caller if no
// video can come any more.
void RewardVideo::OnError(ADBase& target, int errCode, const std::string& errMsg) {
    const bool wasShown = showing_.get() == &target;
    EventMgr::ins().send(EVENT_KEY::RESUME_BGM);
    Toast("请稍后再试" + engine::FormatInt(errCode));
    _loadLastTime = 0;
    _limitCt = 0;
    // Removed before the check for running loads at the end, so the failed ad is not taken for one
    // still loading.
    _remove(target);
    StringMap dict;
    dict.Set("ErrCode", engine::FormatInt(errCode) + "|" + errMsg);
    Pb(IsShowErrorCode(errCode) ? REPORT_PB_EVENT::AD_VIDEO_SHOW_FAILED
                                : REPORT_PB_EVENT::AD_VIDEO_LOAD_FAILED,
       std::move(dict));
    ++_errCounter;
    // The fourth error without a completed load or a new show() in between sets the lock. Its
    // timer lifts it and then tries a fresh load.
    if (_errCounter > 3 && _limitTime == -1) {
        _errCounter = 0;
        _limitTime = Now();
        _schedule(static_cast<float>(kErrorLockSeconds), [](RewardVideo& pool) {
            pool._limitTime = -1;
            const std::string id = pool.GetID();
            pool._loadAd(&id, false);
        });
    }
    // An error never earns a reward; the caller of a failed video, or of a load that was
    // the last one coming, hears it now.
    if (wasShown) {
        _isShowing = false;
        showing_.reset();
        _isCanReward = false;
        _answer(false, /*toastOnFalse=*/true);
    } else if (_isAutoShow && onComplete) {
        const List* list = _listFor(&target.ResId);
        if (!list || !_hasLoading(*list)) _answer(false, /*toastOnFalse=*/true);
    }
}

// Compares addresses across all lists, so it works whichever id the ad was stored under.
void RewardVideo::_remove(const ADBase& target) {
    for (auto& [id, list] : _map)
        std::erase_if(list, [&](const std::shared_ptr<ADBase>& ad) { return ad.get() == &target; });
}

void RewardVideo::_onResume() {
    const int left = Storage::getInt(LOCALKEY::LAST_TIME_LEAVE, 0);
    // A stored time of 0 means no departure is known. An absence of exactly kResumeReloadSeconds
    // is long enough.
    if (left == 0 || Now() - left < kResumeReloadSeconds) return;
    if (!VantrelSDK::IsInit || !CommFun::IsVerified()) return;
    const std::string id = GetID();
    (void)_cleanInvalidAds(id);
    // A plain refill: exec is false, so coming back to the app does not make a video play by
    // itself.
    _loadAd(&id, false);
}

}  // namespace vantrel
