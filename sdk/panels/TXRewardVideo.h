#pragma once
// One rewarded video of the direct ad network: drives the network's ad object and hands its
// callbacks, moved onto the main thread through the network client's queue, to the pool.
#include <memory>
#include <string>

#include "sdk/panels/RewardVideoAdapter.h"

namespace vantrel {

class TXRewardVideo : public RewardVideoAdapter,
                      public std::enable_shared_from_this<TXRewardVideo> {
  public:
    // Made for the position id; its load starts at the queue's next pump.
    static std::shared_ptr<TXRewardVideo> Create(const std::string& resId,
                                                 std::weak_ptr<IADListener> pool);
    TXRewardVideo(const std::string& resId, std::weak_ptr<IADListener> pool);

    void Show() override;
    void Load() override;
    bool IsAdValid() const override;
    bool IsLoadTimeOut() const override;

  private:
    class NetworkListener;
    void _load();
    void _show();
    // The loaded state with the ad's eCPM, level and source read from the network.
    void _markLoaded();
    void _setLoaded(bool loaded);

    std::shared_ptr<NetworkListener> listener_;
    bool _isShowInLoaded = false;
};

}  // namespace vantrel
