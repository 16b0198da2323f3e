#pragma once
// Desktop stand-in of the direct ad network's client. What the client hands to the game
// arrives through its own main-thread task queue, which the frame loop drains once per frame.
#include <functional>

#include "engine/core/TaskQueue.h"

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
};

}  // namespace engine
