#pragma once
// The receiver of key events on an object: the clips played there (by Animation or
// Animator) call the handler registered under each event's function name, as the phone
// engines call a method of that name on the object's components.
#include <map>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

namespace engine {

class AnimationEvents : public Component {
  public:
    using Handler = Delegate<void(const AnimationEvent&)>;

    // One handler per name; registering a name again replaces its handler. The short forms
    // take nothing, or the event's string parameter.
    void On(std::string functionName, Handler handler);
    void On(std::string functionName, Delegate<void()> handler);
    void On(std::string functionName, Delegate<void(const std::string&)> handler);
    void Off(std::string_view functionName);
    bool Has(std::string_view functionName) const;

    // Calls the handler for `event`; false when there is none (or its target is gone).
    bool Dispatch(const AnimationEvent& event);

    // Offers `event` to every AnimationEvents on `target`; true when one took it.
    static bool Send(GameObject* target, const AnimationEvent& event);

  private:
    // One of the three forms is set; each keeps its own target's liveness.
    struct Entry {
        Handler full;
        Delegate<void()> plain;
        Delegate<void(const std::string&)> text;
        bool IsAlive() const { return full.IsAlive() || plain.IsAlive() || text.IsAlive(); }
    };
    std::map<std::string, Entry, std::less<>> handlers_;
};

}  // namespace engine
