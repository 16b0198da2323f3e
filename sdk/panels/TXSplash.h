#pragma once
// The direct ad network's splash: loads full-screen with a 3 s fetch delay and, once loaded,
// is shown in a native view container; callbacks reach the manager on the main thread.
#include <memory>
#include <string>

#include "engine/android/AndroidJava.h"
#include "engine/vendors/StandInAdNetwork.h"
#include "sdk/panels/ADBase.h"

namespace vantrel {

class TXSplash : public ADBase, public std::enable_shared_from_this<TXSplash> {
  public:
    static constexpr int kFetchDelayMs = 3000;

    static std::shared_ptr<TXSplash> Create(const std::string& resId,
                                            std::weak_ptr<IADListener> manager);
    TXSplash(const std::string& resId, std::weak_ptr<IADListener> manager);

    void Show() override;
    void Load() override;

    // Shared by every direct splash: loaded, and the container of the one on screen.
    static inline bool isLoaded = false;
    static inline engine::JavaObjectPtr container;

  private:
    class NetworkListener;
    void _show();

    std::weak_ptr<IADListener> manager_;
    std::shared_ptr<NetworkListener> listener_;
    std::shared_ptr<engine::StandInAd> ad;
};

}  // namespace vantrel
