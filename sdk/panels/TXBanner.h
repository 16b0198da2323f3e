#pragma once
// The direct network's banner: made fresh at every show for the configured position id at
// 375 x 60 and placed in an Android view; a banner closed while it loads stays closed.
#include <memory>
#include <string>

#include "engine/vendors/StandInAdNetwork.h"
#include "sdk/panels/ADBase.h"

namespace vantrel {

class TXBanner : public ADBase, public std::enable_shared_from_this<TXBanner> {
  public:
    static constexpr int kWidth = 375;
    static constexpr int kHeight = 60;

    static std::shared_ptr<TXBanner> Create(std::weak_ptr<IADListener> manager);
    explicit TXBanner(std::weak_ptr<IADListener> manager);

    void Show() override;
    void Load() override;
    void Close();

    bool isClosed() const { return _isClosed; }
    // The network's banner of the last load (tests).
    const std::shared_ptr<engine::StandInAd>& networkAd() const { return ad; }

  private:
    class NetworkListener;
    void _load();
    void _close();

    std::weak_ptr<IADListener> manager_;
    std::shared_ptr<NetworkListener> listener_;
    std::shared_ptr<engine::StandInAd> ad;
    bool _isClosed = false;
};

}  // namespace vantrel
