#pragma once
// The native ad strips under SDK pop-ups (direct network only): one long and one short native
// express ad kept preloaded; a strip asked for before its ad loaded shows once it has.
#include <memory>
#include <string>
#include <vector>

#include "sdk/panels/ADBase.h"
#include "sdk/panels/TXNative.h"

namespace vantrel {

class NativeAd : public IADListener, public std::enable_shared_from_this<NativeAd> {
  public:
    void Init();
    void show();
    void showShort();
    void HideAll();
    // 1: the short ad; any other value: the long one.
    void HideByType(int type);

    void OnAdLoaded(ADBase&) override { _isLoading = false; }
    void OnCached(ADBase&) override { _isLoading = false; }
    void OnAdShown(ADBase&) override { _isLoading = false; }
    void OnError(ADBase&, int, const std::string&) override { _isLoading = false; }

    TXNative* longAd() const { return nativeAd.get(); }
    TXNative* shortAd() const { return shortNativeAd.get(); }
    bool isLoading() const { return _isLoading; }

  private:
    std::string _getID(int type);
    void Show(std::shared_ptr<TXNative>& ad);

    std::shared_ptr<TXNative> nativeAd;
    std::shared_ptr<TXNative> shortNativeAd;
    std::vector<std::string> _adIds;
    bool _isLoading = false;
};

}  // namespace vantrel
