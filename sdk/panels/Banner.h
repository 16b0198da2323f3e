#pragma once
// The banner under SDK pop-ups (direct network only): made when the ads are preloaded and
// closed at every panel hide; shown only when asked for, which nothing does today.
#include <memory>
#include <optional>
#include <string>

#include "sdk/panels/ADBase.h"
#include "sdk/panels/TXBanner.h"

namespace vantrel {

class Banner : public IADListener, public std::enable_shared_from_this<Banner> {
  public:
    // Makes the banner (loading nothing) unless the user is new or banners are off.
    void Init();
    void show();
    void hide();

    void OnAdLoaded(ADBase& target) override;
    void OnAdClicked() override;

    TXBanner* banner() const { return banner_.get(); }

  private:
    static bool Allowed();

    std::shared_ptr<TXBanner> banner_;
    int _ecpm = 0;
    std::string _ecpmLv;
};

}  // namespace vantrel
