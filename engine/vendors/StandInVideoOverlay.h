#pragma once
// What an ad of the desktop stand-in networks looks like: a full-screen placeholder above
// everything with a countdown and a close button. A rewarded ad is completed and rewarded
// when the countdown ends; closing it before that skips it and earns nothing. A splash ticks
// its countdown away and closes itself; its button skips it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/vendors/StandInAdNetwork.h"

namespace engine {

class Text;

class StandInVideoOverlay : public Component {
  public:
    static constexpr float kDurationSeconds = 5.f;
    static constexpr float kSplashSeconds = 3.f;
    static constexpr int kSortingOrder = 30000;
    static constexpr const char* kObjectName = "StandInRewardVideo";
    // Paths of the parts under the overlay, for tests and the developer.
    static constexpr const char* kCloseButtonPath = "Close";
    static constexpr const char* kCountdownPath = "Countdown";

    // Both stand-in networks show their rewarded ads with this overlay from now on.
    static void Install();
    // Places an overlay for the ad on a canvas of its own and reports it shown.
    static StandInVideoOverlay* Present(std::shared_ptr<StandInAd> ad);

    void Update() override;
    // The close button: ends the ad, skipped when the countdown had not run out.
    void Close();
    [[nodiscard]] bool finished() const { return finished_; }
    float remaining() const { return remaining_; }

  private:
    void Refresh();

    std::shared_ptr<StandInAd> ad_;
    Ref<Text> countdown_;
    float remaining_ = kDurationSeconds;
    bool splash_ = false;
    int lastTick_ = -1;
    bool finished_ = false;
    bool closed_ = false;
};

}  // namespace engine
