#pragma once
// What the rewarded videos of both networks keep: the pool they report to, the loaded and
// cached flags, the network's ad and when its load began, and the bookkeeping of each load.
#include <memory>
#include <string>

#include "engine/vendors/StandInAdNetwork.h"
#include "sdk/panels/ADBase.h"

namespace vantrel {

class RewardVideoAdapter : public ADBase {
  public:
    static constexpr int kLoadTimeout = 60;

    bool IsLoaded() const override { return _isLoaded; }

  protected:
    RewardVideoAdapter(const std::string& resId, std::weak_ptr<IADListener> pool);

    // The load's report to the server.
    static void _reportLoad();
    // The day's and the all-time ad request counters.
    static void _countLoadRequest();

    std::weak_ptr<IADListener> pool_;
    bool _volumeOn = true;
    bool _isLoaded = false;
    bool _isCached = false;
    int _loadTimeout = kLoadTimeout;
    std::shared_ptr<engine::StandInAd> rewardVideoAd;
    int beginLoadTime = 0;
};

}  // namespace vantrel
