#pragma once
// The app's Android activity as the desktop stands it in: its current instance (also as the
// Java object the shell's activity class hands out), the listeners registered with it, and the
// events it reports to them (permission results). The Android side calls listeners on a
// thread of its own, so listeners must hand their work to the main thread.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "engine/core/TaskQueue.h"

namespace engine {

// The activity's native listener interface; as a Java object it implements the shell's
// listener interface ("onEvent"(name, rst)).
class ActivityEventListener : public AndroidJavaObject {
  public:
    ActivityEventListener();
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

    // The activity as a Java object: "setListener"(listener) puts a listener object in the
    // activity's one listener slot (a later one replaces it); anything that is not an
    // activity listener is refused with a warning.
    JavaObjectPtr javaObject();

    // Native registration beside that slot (e.g. a test's observer); a listener already
    // registered is not added twice.
    void registerListener(std::shared_ptr<ActivityEventListener> listener);
    void setListener(std::shared_ptr<ActivityEventListener> listener);
    std::shared_ptr<ActivityEventListener> listener() const;
    // The slot's listener (when set) and the registered ones.
    size_t listenerCount() const;

    // Reports one event to the slot's listener, then every registered one in registration
    // order, from a thread of the Android side; returns once they have all been called.
    void DispatchEvent(const std::string& name, bool rst);

    // Forgets every listener (a fresh process).
    void Reset();

  private:
    AndroidActivity() = default;

    mutable std::mutex mutex_;
    std::shared_ptr<ActivityEventListener> slot_;
    std::vector<std::shared_ptr<ActivityEventListener>> listeners_;
    JavaObjectPtr object_;
};

}  // namespace engine
