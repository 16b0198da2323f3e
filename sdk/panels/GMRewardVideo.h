#pragma once
// One rewarded video of the ad-mediation network: loads it with its ad unit and hands the
// network's callbacks, moved onto the main thread through that client's queue, to the pool.
// The reward counts only when the network verified it.
#include <memory>
#include <string>

#include "engine/vendors/StandInAdNetwork.h"
#include "sdk/panels/ADBase.h"

namespace vantrel {

class GMRewardVideo : public ADBase, public std::enable_shared_from_this<GMRewardVideo> {
  public:
    static constexpr int kLoadTimeout = 60;
    static constexpr int kImageWidth = 1080;
    static constexpr int kImageHeight = 1920;
    static constexpr int kRewardAmount = 3;

    static std::shared_ptr<GMRewardVideo> Create(const std::string& resId,
                                                 std::weak_ptr<IADListener> pool);
    GMRewardVideo(const std::string& resId, std::weak_ptr<IADListener> pool);

    void Show() override;
    void Load() override;
    bool IsLoaded() const override { return _isLoaded; }
    bool IsAdValid() const override;
    bool IsLoadTimeOut() const override;

  private:
    class NetworkListener;
    void _load();
    void _show();

    std::weak_ptr<IADListener> pool_;
    std::shared_ptr<NetworkListener> listener_;
    bool _volumeOn = true;
    bool _isLoaded = false;
    bool _isCached = false;
    int _loadTimeout = kLoadTimeout;
    std::shared_ptr<engine::StandInAd> rewardVideoAd;
    int beginLoadTime = 0;
};

}  // namespace vantrel
