#pragma once
// Small parts of the screens' scene objects: a particle slow-down, a pointer up/down relay, a
// click shield that removes itself, an empty screen anchor and a click flag on sprites.
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIEvent.h"
#include "framework/DelayFunction.h"

// Slows every particle effect below its object (not its own) to `speed`.
class ParticleSystemSpeed : public engine::Component {
  public:
    float speed = 0.3f;
    void Awake() override;
};

class OnPointerUpDown : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
  public:
    engine::UIEvent<> DownEvent;
    engine::UIEvent<> UpEvent;
    DelayFunction::VoidDelegate funDowm;  // not used
    engine::Delegate<void()> funUp;       // not used

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
};

class OnClickShield : public engine::Component {
  public:
    // Removes the shield's object `dur` seconds from now.
    void Dur(float dur);
};

class ScreenZero : public engine::Component {
  public:
    float Horizontal = 0.5f;
    float Vertical = 0.5f;
};

// Clears its flag when a press lands on its object's collider.
class SpriteClick : public engine::Component {
  public:
    bool isCanclick = false;
    void Update() override;
};
