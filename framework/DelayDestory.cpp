/*
 * Schedules the destruction once in Start; changing delay later has no effect.
 */
#include "framework/DelayDestory.h"

#include "engine/core/GameObject.h"

void DelayDestory::Start() {
    engine::Object::Destroy(gameObject(), delay);
}
