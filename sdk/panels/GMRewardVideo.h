#pragma once
// One rewarded video of the ad-mediation network: loads it with its ad unit and hands the
// network's callbacks, moved onto the main thread through that client's queue, to the pool.
// The reward counts only when the network verified it.
#include <memory>
#include <string>

#include "sdk/panels/RewardVideoAdapter.h"

namespace vantrel {

class GMRewardVideo : public RewardVideoAdapter,
                      public std::enable_shared_from_this<GMRewardVideo> {
  public:
    static constexpr int kImageWidth = 1080;
    static constexpr int kImageHeight = 1920;
    static constexpr int kRewardAmount = 3;

    static std::shared_ptr<GMRewardVideo> Create(const std::string& resId,
                                                 std::weak_ptr<IADListener> pool);
    GMRewardVideo(const std::string& resId, std::weak_ptr<IADListener> pool);

    void Show() override;
    void Load() override;
    bool IsAdValid() const override;
    bool IsLoadTimeOut() const override;

  private:
    class NetworkListener;
    void _load();
    void _show();

    std::shared_ptr<NetworkListener> listener_;
};

}  // namespace vantrel
