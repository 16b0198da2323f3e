/*
 * Keeps the activity's listeners and reports events to them from a short-lived second thread. One
 * mutex guards the slot, the list and the Java object. DispatchEvent copies the listeners under it
 * and calls them after releasing it, so a listener may register or replace listeners during an
 * event. The Java "setListener" and the native one fill the same slot.
 */
#include "engine/android/AndroidActivity.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

ActivityEventListener::ActivityEventListener()
    : AndroidJavaObject(std::string(AndroidStandIn::kListenerInterface)) {
    // A missing or wrongly typed argument arrives as "" or false.
    DefineMethod("onEvent", [this](const JavaArgs& args) -> JavaValue {
        onEvent(JavaText(args, 0), JavaBool(args, 1));
        return {};
    });
}

AndroidActivity& AndroidActivity::currentActivity() {
    static AndroidActivity activity;
    return activity;
}

TaskQueue& AndroidActivity::MainThreadQueue() {
    static TaskQueue& queue = TaskQueue::Named(kQueueName);
    return queue;
}

JavaObjectPtr AndroidActivity::javaObject() {
    std::lock_guard lock(mutex_);
    if (!object_) {
        object_ = std::make_shared<AndroidJavaObject>(std::string(AndroidStandIn::kActivityClass));
        // The lambda locks `mutex_` through setListener, but only when called later, not while
        // javaObject holds it.
        object_->DefineMethod("setListener", [this](const JavaArgs& args) -> JavaValue {
            auto listener = std::dynamic_pointer_cast<ActivityEventListener>(JavaObject(args, 0));
            if (!listener) {
                Log::Warning("AndroidActivity: setListener needs an activity listener");
                return {};
            }
            setListener(std::move(listener));
            return {};
        });
    }
    return object_;
}

void AndroidActivity::registerListener(std::shared_ptr<ActivityEventListener> listener) {
    if (!listener) return;
    std::lock_guard lock(mutex_);
    // Compares pointers within the list only; a listener that also sits in the slot is called
    // twice per event.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(std::move(listener));
}

// A null listener empties the slot.
void AndroidActivity::setListener(std::shared_ptr<ActivityEventListener> listener) {
    std::lock_guard lock(mutex_);
    slot_ = std::move(listener);
}

std::shared_ptr<ActivityEventListener> AndroidActivity::listener() const {
    std::lock_guard lock(mutex_);
    return slot_;
}

size_t AndroidActivity::listenerCount() const {
    std::lock_guard lock(mutex_);
    return listeners_.size() + (slot_ ? 1 : 0);
}

void AndroidActivity::DispatchEvent(const std::string& name, bool rst) {
    std::vector<std::shared_ptr<ActivityEventListener>> listeners;
    {
        std::lock_guard lock(mutex_);
        if (slot_) listeners.push_back(slot_);
        listeners.insert(listeners.end(), listeners_.begin(), listeners_.end());
    }
    if (listeners.empty()) return;
    // The caller waits, so the event has reached every listener (and whatever they hand to
    // the main thread is queued) when this returns: tests stay deterministic.
    int failures = 0;
    // Capturing by reference and counting in a plain int work because join ends the thread before
    // the locals go. As the caller is blocked meanwhile, a listener must not wait for work on the
    // calling thread.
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

// `object_` is kept, so Java objects handed out earlier still lead to this activity.
void AndroidActivity::Reset() {
    std::lock_guard lock(mutex_);
    slot_.reset();
    listeners_.clear();
}

}  // namespace engine
