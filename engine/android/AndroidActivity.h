#pragma once
// The app's Android activity as the desktop stands it in: its current instance, the listeners
// registered with it, and the events it reports to them (permission results). The Android side
// calls listeners on a thread of its own, so listeners must hand their work to the main thread.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/TaskQueue.h"

namespace engine {

// The activity's native listener interface.
class ActivityEventListener {
  public:
    virtual ~ActivityEventListener() = default;
    // A permission name and whether it was granted. Called off the main thread.
    virtual void onEvent(const std::string& name, bool rst) = 0;
};

class AndroidActivity {
  public:
    // The activity's current instance.
    static AndroidActivity& currentActivity();

    // The main-thread queue through which Android callbacks enter the game, drained by the
    // frame loop once per frame.
    static constexpr const char* kQueueName = "AndroidActivity";
    static TaskQueue& MainThreadQueue();

    // The activity's listener-registration method; the activity keeps the listener.
    void registerListener(std::shared_ptr<ActivityEventListener> listener);
    size_t listenerCount() const;

    // Reports one event to every listener, in registration order, from a thread of the
    // Android side; returns once they have all been called.
    void DispatchEvent(const std::string& name, bool rst);

    // Forgets every listener (a fresh process).
    void Reset();

  private:
    AndroidActivity() = default;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<ActivityEventListener>> listeners_;
};

}  // namespace engine
