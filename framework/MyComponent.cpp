/*
 * Runs the lifecycle hook pairs and closes panels through a callback that all components share.
 * The engine-facing methods call the virtual hooks in a fixed order. PanelClose hands the
 * component's object to the callback held by Closer, and destroys that object directly while none
 * is installed.
 */
#include "framework/MyComponent.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
// The function-local static is built on first call, so SetPanelCloser works even from another
// file's static initialiser. It starts as an empty function.
MyComponent::PanelCloser& Closer() {
    static MyComponent::PanelCloser closer;
    return closer;
}
}  // namespace

void MyComponent::SetPanelCloser(PanelCloser closer) {
    Closer() = std::move(closer);
}

void MyComponent::Awake() {
    OnAwake();
    RegistEvent();
}

void MyComponent::Start() {
    OnStart();
    OnInit();
}

// Subscriptions go first, so the Destroy hook runs after RemoveEvent has released them. The call
// without arguments is that hook, not the engine's object destruction.
void MyComponent::OnDestroy() {
    RemoveEvent();
    Destroy();
}

void MyComponent::PanelClose() {
    engine::GameObject* panel = gameObject();
    if (!panel) return;
    // An empty std::function tests false; calling it would throw std::bad_function_call.
    if (auto& closer = Closer()) {
        closer(panel, 1.f, 0.7f, 0.2f);
        return;
    }
    // Without the transition the panel still has to go away.
    engine::Log::Warning("PanelClose: no closing transition installed; destroying " +
                         panel->name());
    engine::Object::Destroy(panel);
}
