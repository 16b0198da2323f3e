#pragma once
// Desktop stand-in of the push service's client: tags the device for targeted pushes. Its
// answers (two result codes) reach the caller through its own main-thread task queue, drained
// once per frame; they are scripted per call, unscripted ones answer (0, 0).
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TaskQueue.h"

namespace engine {

class PushClient {
  public:
    // (a, b): the service's result code and its sequence number.
    using TagCallback = std::function<void(int a, int b)>;
    static constexpr const char* kQueueName = "PushClient";

    static TaskQueue& MainThreadQueue();

    // Adds `tag` to the device; `callback` runs at a later drain, never inside the call.
    static void AddTag(const std::string& tag, TagCallback callback);

    // The answer of the next AddTag, in order.
    static void ScriptAddTag(int a, int b);
    // Tags asked for so far.
    static const std::vector<std::string>& Tags();
    // Forgets scripts and tags (tests).
    static void _reset();
};

}  // namespace engine
