#pragma once
// One native express ad of the direct network: loads one view, renders it into an Android
// view when shown (a video view once its media is cached), and closes for good.
#include <memory>
#include <string>
#include <vector>

#include "engine/vendors/StandInAdNetwork.h"
#include "sdk/panels/ADBase.h"

namespace vantrel {

class TXNative : public ADBase, public std::enable_shared_from_this<TXNative> {
  public:
    static std::shared_ptr<TXNative> Create(const std::string& resId,
                                            std::weak_ptr<IADListener> manager);
    TXNative(const std::string& resId, std::weak_ptr<IADListener> manager);

    void Show() override;
    void Load() override;
    void CloseNativeExpressAd();

    bool IsCanShow = false;
    bool IsClosed = false;
    bool IsReady = false;
    bool IsShowing = false;
    std::string AdIdStr;

  private:
    class NetworkListener;
    void _load();
    void _show();
    void _close();
    void _present();

    std::weak_ptr<IADListener> manager_;
    std::shared_ptr<NetworkListener> listener_;
    std::shared_ptr<engine::StandInAd> view;
    std::shared_ptr<engine::StandInAd> nativeExpressAd;
    std::vector<std::shared_ptr<engine::StandInAd>> adList;
};

}  // namespace vantrel
