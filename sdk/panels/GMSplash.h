#pragma once
// The mediation network's splash: loaded with a 3 s time-out and shown once loaded; its
// eCPM is known only when it is on screen. Callbacks reach the manager on the main thread.
#include <memory>
#include <string>

#include "engine/vendors/StandInAdNetwork.h"
#include "sdk/panels/ADBase.h"

namespace vantrel {

class GMSplash : public ADBase, public std::enable_shared_from_this<GMSplash> {
  public:
    static constexpr float kLoadTimeoutSeconds = 3.f;
    static constexpr int kImageWidth = 1080;
    static constexpr int kImageHeight = 1920;

    static std::shared_ptr<GMSplash> Create(const std::string& resId,
                                            std::weak_ptr<IADListener> manager);
    GMSplash(const std::string& resId, std::weak_ptr<IADListener> manager);

    void Show() override;
    void Load() override;
    bool IsLoaded() const override { return isLoaded; }

  private:
    class NetworkListener;

    std::weak_ptr<IADListener> manager_;
    std::shared_ptr<NetworkListener> listener_;
    std::shared_ptr<engine::StandInAd> ad;
    bool isLoaded = false;
};

}  // namespace vantrel
