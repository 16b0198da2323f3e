#pragma once
// Multicast listener list of a widget (a button's click, a toggle's value change). Listeners
// are delegates, so RemoveListener with an equal delegate (same object and method) removes
// one; listeners whose object is gone are skipped.
#include <algorithm>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

template <class... Args>
class UIEvent {
  public:
    using Listener = Delegate<void(Args...)>;

    // The same delegate added twice is called twice, as in the phone engines.
    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    // Removes the most recently added equal listener; false when none matched.
    bool RemoveListener(const Listener& listener) {
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (*it == listener) {
                listeners_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    bool HasListener(const Listener& listener) const {
        return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
    }

    // Calls a snapshot of the list, so listeners may add or remove listeners (or destroy
    // the widget) while it runs.
    void Invoke(Args... args) const {
        std::vector<Listener> snapshot = listeners_;
        for (const Listener& l : snapshot) l(args...);
    }

  private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
