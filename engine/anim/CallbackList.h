#pragma once
// A multicast list of delegates with the add/remove rules of the phone engines' events:
// Add appends (the same delegate twice is called twice), Remove takes out the most recent
// equal one, so "remove, then add" registers a handler exactly once.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

template <class Sig>
class CallbackList;

template <class... Args>
class CallbackList<void(Args...)> {
  public:
    using Handler = Delegate<void(Args...)>;

    void Add(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
    }
    // False when no equal handler was registered.
    bool Remove(const Handler& handler) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (*it == handler) {
                handlers_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    CallbackList& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    CallbackList& operator-=(const Handler& handler) {
        Remove(handler);
        return *this;
    }
    void Clear() { handlers_.clear(); }
    bool Contains(const Handler& handler) const {
        return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
    }
    // Registered handlers whose target still exists.
    int count() const {
        return static_cast<int>(std::count_if(handlers_.begin(), handlers_.end(),
                                              [](const Handler& h) { return h.IsAlive(); }));
    }
    bool empty() const { return count() == 0; }

    // Calls a snapshot, so handlers may change the list or destroy its owner while it runs.
    // Handlers of destroyed objects are skipped and dropped.
    void Invoke(Args... args) {
        std::erase_if(handlers_, [](const Handler& h) { return !h.IsAlive(); });
        if (handlers_.empty()) return;
        std::vector<Handler> snapshot = handlers_;
        for (const Handler& h : snapshot) h(args...);
    }
    void operator()(Args... args) { Invoke(args...); }

  private:
    std::vector<Handler> handlers_;
};

}  // namespace engine
