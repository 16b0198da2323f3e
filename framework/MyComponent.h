#pragma once
// Base of the game's components: each lifecycle moment is split into a fixed pair of hooks,
// so a subclass subscribes in RegistEvent and releases in RemoveEvent in one place.
//   wake:    OnAwake, RegistEvent
//   start:   OnStart, OnInit
//   destroy: RemoveEvent, Destroy
#include <functional>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

class MyComponent : public engine::Component {
  public:
    // Starts the closing transition of a panel: fade out, shrink from 1 toward 0.7 over 0.2 s
    // of unscaled time, then destroy the object.
    void PanelClose();

    // The closing transition lives in the screens library; it installs itself here at start-up
    // (adds its transition component to `panel` and calls Close(currValue, targetValue, dur)).
    using PanelCloser = std::function<void(engine::GameObject* panel, float currValue,
                                           float targetValue, float dur)>;
    static void SetPanelCloser(PanelCloser closer);

    // A subclass overriding one of these three replaces the pair unless it calls the base.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnInit() {}
    virtual void RegistEvent() {}
    virtual void RemoveEvent() {}
    virtual void Destroy() {}
    // Keeps Object::Destroy(object, delay) callable by its short name here; a subclass that
    // overrides Destroy() hides it again and writes Object::Destroy(...).
    using engine::Object::Destroy;
};
