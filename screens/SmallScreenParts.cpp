/*
 * Slows child particle effects, relays pointer presses and releases as events, removes a shield
 * after a delay and clears a flag when its sprite is pressed.
 */
#include "screens/SmallScreenParts.h"

#include "engine/anim/ParticleEmitter.h"
#include "engine/core/GameObject.h"
#include "engine/device/Input.h"
#include "engine/render/Picking.h"
#include "framework/CommonFunction.h"

void ParticleSystemSpeed::Awake() {
    // Applied once at Awake, so emitters added later or a changed speed are not picked up.
    for (const auto& emitter :
         CommonFunction::GetComponentsInChildren<engine::ParticleEmitter>(transform()))
        if (emitter) emitter->simulationSpeed = speed;
}

void OnPointerUpDown::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    DownEvent.Invoke();
}

void OnPointerUpDown::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    UpEvent.Invoke();
}

void OnClickShield::Dur(float dur) {
    engine::Object::Destroy(gameObject(), dur);
}

void SpriteClick::Update() {
    if (!isCanclick) return;
    for (const engine::PointerEvent& e : engine::Input::pointerEvents()) {
        if (e.type != engine::PointerEventType::Down) continue;
        // All hits are checked, so a press still counts when another collider overlaps this one.
        for (const engine::RaycastHit2D& hit : engine::Picking::RaycastAll(e.position))
            if (hit.collider->gameObject() == gameObject()) {
                isCanclick = false;
                return;
            }
    }
}
