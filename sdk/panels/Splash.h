#pragma once
// The splash ad of a returning user: made for the serving network while the SDK starts,
// loaded once and shown the moment it has loaded. Failures are not retried.
#include <memory>
#include <optional>
#include <string>

#include "sdk/panels/ADBase.h"

namespace vantrel {

class Splash : public IADListener, public std::enable_shared_from_this<Splash> {
  public:
    // Once per run, from the returning-user start; nothing for a new user or with splash
    // ads off.
    void Init();
    void show();

    void OnAdLoaded(ADBase& target) override;
    void OnAdClicked() override;

    ADBase* current() const { return splash.get(); }

  private:
    void Stat(std::string_view eventId) const;

    std::shared_ptr<ADBase> splash;
    int _ecpm = 0;
    std::optional<std::string> _ecpmLv;
};

}  // namespace vantrel
