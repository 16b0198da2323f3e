#pragma once
// The rewarded-video pool: per position id a list of network ads filled by a throttled
// loader; a show plays the loaded entry with the highest eCPM. It keeps the day and lifetime
// counters, the daily show and click limits, the reports and the music around a video.
//
// Callback contract of show(): `cb` runs exactly once, on the main thread, never inside the
// call: true only for a video its network reported as rewarded (or with a remote switch that
// grants without one), false for a refusal, an error, a close without reward, a later show
// that took its place, or no answer within kAnswerTimeout seconds of real time (not counted
// while the video is on screen, and counted again from its close after the reward delay).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/panels/ADBase.h"

namespace vantrel {

class RewardVideo : public IADListener, public std::enable_shared_from_this<RewardVideo> {
  public:
    using BoolCallback = std::function<void(bool)>;
    using List = std::vector<std::shared_ptr<ADBase>>;
    // Makes the network ad for a position id (its load starts with it); tests may replace it.
    using Factory = std::function<std::shared_ptr<ADBase>(int adType, const std::string& resId)>;

    static constexpr float kAnswerTimeout = 60.f;
    static constexpr int kErrorLockSeconds = 60;
    static constexpr int kShowGuardSeconds = 3;
    static constexpr int kResumeReloadSeconds = 300;

    RewardVideo();

    void Init(bool isPreloadAD);
    // The rewarded-video position id in use; empty stops all loading.
    std::string GetID(int type = 0) const;
    // Asks for a load; `cb` runs once at the next completed load.
    void Load(const std::string& resId, std::function<void()> cb);
    void show(const std::string& resId, BoolCallback cb);
    [[nodiscard]] bool IsReady();

    void OnAdLoaded(ADBase& target) override;
    void OnCached(ADBase& target) override;
    void OnAdShown(ADBase& target) override;
    void OnAdExposured() override;
    void OnRewarded(const RewardData& rewardData) override;
    void OnAdClicked() override;
    void OnVideoCompleted() override;
    void OnAdClosed(ADBase& target) override;
    void OnError(ADBase& target, int errCode, const std::string& errMsg) override;

    void SetFactory(Factory factory) { factory_ = std::move(factory); }
    // The list of a position id (empty when it has none), for tests and the developer panel.
    const List& ListOf(const std::string& resId) const;
    bool IsShowing() const { return _isShowing; }
    bool IsCallerWaiting() const { return static_cast<bool>(onComplete); }
    int LoadThrottle() const { return _limitLoadCt; }
    bool IsErrorLocked() const;

    // The app came back from the background.
    void _onResume();

  private:
    void _loadAd(const std::string* resId, bool exec);
    void _execLoad(const std::string& resId);
    int _cleanInvalidAds(const std::string& resId);
    std::shared_ptr<ADBase> _getTopEcpmVideo(List& list);
    void _onLoadAdCompleted(ADBase& target);
    void OnExecReward(bool rst);
    // Plays the best loaded entry of the list for the waiting caller; false when none.
    bool _playFrom(List& list);
    List* _listFor(const std::string* resId);
    List& _ensureList(const std::string& resId);
    void _remove(const ADBase& target);
    bool _hasLoading(const List& list) const;
    // Hands the waiting caller its answer; nothing when none waits.
    void _answer(bool rst, bool toastOnFalse);
    void _armWatch();
    void _schedule(float seconds, std::function<void(RewardVideo&)> step);

    std::vector<std::pair<std::string, List>> _map;
    bool _isInit = false;
    bool _isAutoShow = false;
    bool _isShowing = false;
    bool _isCanReward = false;
    BoolCallback onComplete;
    int _preVideoPlayTimeStamp = 0;
    int _loadTaskCount = 1;
    int _loadTargetAmount = 0;
    int _loadGapTime = 0;
    int _loadMaxCount = 1;
    float _rewardDelayTime = 1.f;
    bool _isForcedReward = false;
    int _errCounter = 0;
    int _limitTime = -1;
    int _loadLastTime = 0;
    int _limitLoadCt = 1;
    int _limitCt = 0;
    std::function<void()> _loadCallBack;

    Factory factory_;
    std::shared_ptr<ADBase> showing_;
    // Real-time deadline of the waiting caller's answer; a new caller starts a new one.
    double answerDeadline_ = 0;
    bool watchArmed_ = false;
};

}  // namespace vantrel
