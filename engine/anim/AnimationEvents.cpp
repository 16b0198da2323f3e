/*
 * Keeps one handler per function name and routes animation events to it. An entry has one of three
 * handler shapes filled, and dispatch calls the one that is set. Sending to an object gathers its
 * receivers before calling any, because a handler may change the table or destroy components.
 */
#include "engine/anim/AnimationEvents.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

void AnimationEvents::On(std::string functionName, Handler handler) {
    // An empty handler removes the name, so no entry is stored without a shape to call.
    if (!handler) return Off(functionName);
    // The whole entry is replaced, so an earlier handler of another shape does not linger and win
    // in Dispatch.
    handlers_[std::move(functionName)] = Entry{std::move(handler), {}, {}};
}

void AnimationEvents::On(std::string functionName, Delegate<void()> handler) {
    if (!handler) return Off(functionName);
    handlers_[std::move(functionName)] = Entry{{}, std::move(handler), {}};
}

void AnimationEvents::On(std::string functionName, Delegate<void(const std::string&)> handler) {
    if (!handler) return Off(functionName);
    handlers_[std::move(functionName)] = Entry{{}, {}, std::move(handler)};
}

void AnimationEvents::Off(std::string_view functionName) {
    if (auto it = handlers_.find(functionName); it != handlers_.end()) handlers_.erase(it);
}

bool AnimationEvents::Has(std::string_view functionName) const {
    auto it = handlers_.find(functionName);
    // An entry that is no longer alive counts as absent, though it stays in the map.
    return it != handlers_.end() && it->second.IsAlive();
}

bool AnimationEvents::Dispatch(const AnimationEvent& event) {
    auto it = handlers_.find(event.functionName);
    if (it == handlers_.end() || !it->second.IsAlive()) return false;
    // A copy: the handler may replace itself or destroy this component.
    const Entry entry = it->second;
    if (entry.full) {
        entry.full(event);
    } else if (entry.plain) {
        entry.plain();
    } else {
        entry.text(event.stringParameter);
    }
    return true;
}

bool AnimationEvents::Send(GameObject* target, const AnimationEvent& event) {
    if (!target) return false;
    std::vector<Ref<AnimationEvents>> receivers;
    for (AnimationEvents* r : target->GetComponents<AnimationEvents>()) receivers.emplace_back(r);
    bool handled = false;
    // The reference is tested again just before each call, as an earlier handler may have
    // destroyed that receiver. The loop does not stop at the first success.
    for (const Ref<AnimationEvents>& r : receivers)
        if (r && r->Dispatch(event)) handled = true;
    return handled;
}

}  // namespace engine
