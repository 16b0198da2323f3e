#pragma once
// Desktop stand-in of the direct ad network's client. What the client hands to the game
// arrives through its own main-thread task queue, which the frame loop drains once per frame;
// its ads answer on the network's own thread, as the real client's do.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/TaskQueue.h"
#include "engine/vendors/StandInAdNetwork.h"

namespace engine {

class DirectAdClient {
  public:
    DirectAdClient() = delete;

    // The queue's name among the engine's task queues.
    static constexpr const char* kQueueName = "DirectAdClient";

    // Created on first use; drained by the frame loop in post order from then on.
    static TaskQueue& MainThreadQueue();
    // Queues `task` for the next drain; safe from any thread.
    static void Post(std::function<void()> task);

    static void Init(const std::string& appId) { Network().Init(appId); }
    // A rewarded ad for the position id; it loads when asked to.
    static std::shared_ptr<StandInAd> CreateRewardVideoAd(const std::string& posId) {
        return Network().CreateRewardAd(posId);
    }
    // A splash ad for the position id; it loads full-screen when asked to.
    static std::shared_ptr<StandInAd> CreateSplashAd(const std::string& posId) {
        return Network().CreateSplashAd(posId);
    }
    // A native express loader for the position id (full width, automatic height).
    static std::shared_ptr<StandInAd> CreateNativeExpressAd(const std::string& posId) {
        return Network().CreateNativeAd(posId);
    }
    // A banner for the position id at that size; it loads when asked to.
    static std::shared_ptr<StandInAd> CreateBannerAd(const std::string& posId, int width,
                                                     int height) {
        return Network().CreateBannerAd(posId, width, height);
    }
    // The network behind the client: scripts, presenter and what was asked.
    static StandInAdNetwork& Network();
};

}  // namespace engine
