#pragma once
// What every ad format shares: the two networks, the scene ids of rewarded videos, one
// network ad object (ADBase) and the callbacks of the ad managers (IADListener).
#include <map>
#include <optional>
#include <string>

namespace vantrel {

enum class ADType { DAN = 1, Medley = 2 };

// The scene a rewarded video is asked for from; the member names travel to the server.
enum class AD_FROM {
    NULL_ = 10000,
    ST_TX,
    CLOSE_RB,
    MORE_GAME,
    GUOG_ENTER,
    GUOG_TX,
    HOURLY_ENTER,
    HOURLY_TX,
    RBB_TASK_0,
    RBB_TASK_1,
    RBB_TX,
    RB_DOUBLE_REWARD,
    ZP_START,
    ZP_START2,
    ZP_START3,
    ZP_START4,
    ZP_START5,
    SIGN_TASK,
    SIGN_RBB,
    SIGN_TX,
    GAME_ADD_STEP,
    GAME_FREE_STEP,
    GAME_ADD_PROP,
    SURPRISE_ENTER,
    SURPRISE_START,
    HOURLY_ADD_CT,
    SUPRICEBOX_ADD_CT,
    DDHB,
    CQG_TX,
};
// The member name of a scene id ("GAME_ADD_STEP"); the number as text outside the table.
std::string AdFromName(int from);

// One request to one network for one position id.
class ADBase {
  public:
    explicit ADBase(std::string resId) : ResId(std::move(resId)) {}
    virtual ~ADBase() = default;
    ADBase(const ADBase&) = delete;
    ADBase& operator=(const ADBase&) = delete;

    std::string ResId;
    int eCPM = -1;
    std::string eCPM_Lv = "-1";
    std::string OriginType = "2";

    virtual void Show() = 0;
    virtual void Load() = 0;
    // The network's own answers: filled, still playable, loading for too long.
    virtual bool IsLoaded() const { return true; }
    virtual bool IsAdValid() const { return true; }
    virtual bool IsLoadTimeOut() const { return false; }
};

// The ad managers' callbacks; adapters call them on the main thread only.
class IADListener {
  public:
    using RewardData = std::optional<std::map<std::string, std::string>>;
    virtual ~IADListener() = default;
    // Each event does nothing unless a listener takes it: banners, splashes and native
    // strips hear only a few of them.
    virtual void OnAdLoaded(ADBase& /*target*/) {}
    virtual void OnCached(ADBase& /*target*/) {}
    virtual void OnAdShown(ADBase& /*target*/) {}
    virtual void OnAdExposured() {}
    virtual void OnRewarded(const RewardData& /*rewardData*/) {}
    virtual void OnAdClicked() {}
    virtual void OnVideoCompleted() {}
    virtual void OnAdClosed(ADBase& /*target*/) {}
    virtual void OnError(ADBase& /*target*/, int /*errCode*/, const std::string& /*errMsg*/) {}
};

}  // namespace vantrel
