#pragma once
// Desktop stand-in of the ad-mediation network's client: its ad manager with the video
// option, the ad unit a rewarded ad is loaded with, and its own main-thread task queue. Its
// ads answer on the network's own thread, as the real client's do.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/TaskQueue.h"
#include "engine/vendors/StandInAdNetwork.h"

namespace engine {

class MedleyAdClient {
  public:
    MedleyAdClient() = delete;

    static constexpr const char* kQueueName = "MedleyAdClient";

    struct VideoOption {
        bool muted = true;
    };
    struct AdUnit {
        std::string posId;
        int imageWidth = 0;
        int imageHeight = 0;
        std::string rewardName;
        int rewardAmount = 0;
        std::string userId;
        std::string mediaExtra;
        bool express = false;
        VideoOption option;
        // Splash units: the button type and the download type.
        int splashButtonType = 0;
        int downloadType = 0;
    };
    static constexpr int kSplashButtonFullScreen = 1;
    static constexpr int kDownloadNoPopup = 0;

    // The ad manager: hands out video options.
    class AdManager {
      public:
        VideoOption CreateVideoOption(bool muted) const { return VideoOption{muted}; }
    };

    static TaskQueue& MainThreadQueue();
    static void Post(std::function<void()> task);

    static void Init(const std::string& appId) { Network().Init(appId); }
    static AdManager& GetAdManager();
    // A rewarded ad for the unit, its load started with `listener`.
    static std::shared_ptr<StandInAd> LoadRewardAd(const AdUnit& unit,
                                                   std::weak_ptr<AdListener> listener);
    // A splash ad for the unit, its load started with `listener`; no fill within
    // `timeoutSeconds` reports a time-out.
    static std::shared_ptr<StandInAd> LoadSplashAd(const AdUnit& unit,
                                                   std::weak_ptr<AdListener> listener,
                                                   float timeoutSeconds);
    static float LastSplashTimeout();
    // The unit of the newest load, for tests.
    static AdUnit LastUnit();

    static StandInAdNetwork& Network();
};

}  // namespace engine
