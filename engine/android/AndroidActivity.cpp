#include "engine/android/AndroidActivity.h"

#include <thread>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

AndroidActivity& AndroidActivity::currentActivity() {
    static AndroidActivity activity;
    return activity;
}

TaskQueue& AndroidActivity::MainThreadQueue() {
    static TaskQueue& queue = TaskQueue::Named(kQueueName);
    return queue;
}

void AndroidActivity::registerListener(std::shared_ptr<ActivityEventListener> listener) {
    if (!listener) return;
    std::lock_guard lock(mutex_);
    listeners_.push_back(std::move(listener));
}

size_t AndroidActivity::listenerCount() const {
    std::lock_guard lock(mutex_);
    return listeners_.size();
}

void AndroidActivity::DispatchEvent(const std::string& name, bool rst) {
    std::vector<std::shared_ptr<ActivityEventListener>> listeners;
    {
        std::lock_guard lock(mutex_);
        listeners = listeners_;
    }
    if (listeners.empty()) return;
    // The caller waits, so the event has reached every listener (and whatever they hand to
    // the main thread is queued) when this returns: tests stay deterministic.
    int failures = 0;
    std::thread android([&listeners, &name, rst, &failures] {
        for (const auto& listener : listeners) {
            // A throwing listener must not end the process from a foreign thread.
            try {
                listener->onEvent(name, rst);
            } catch (...) {
                ++failures;
            }
        }
    });
    android.join();
    if (failures > 0) {
        Log::Error("AndroidActivity: " + std::to_string(failures) + " listener(s) failed on " +
                   name);
    }
}

void AndroidActivity::Reset() {
    std::lock_guard lock(mutex_);
    listeners_.clear();
}

}  // namespace engine
