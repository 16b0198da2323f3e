/*
 * Turns pushes into velocity in AddForce and moves the object by that velocity in each fixed step.
 */
#include "framework/Rigidbody.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rigidbody::AddForce(engine::Vector3 force, ForceMode mode) {
    // Keeps the divisions below away from zero.
    const float m = mass > 0.f ? mass : 1.f;
    switch (mode) {
        case ForceMode::Force:
            // Force 10 on mass 2 with a step of 0.02 adds 0.1.
            velocity += force * (engine::Time::fixedDeltaTime() / m);
            break;
        case ForceMode::Acceleration:
            velocity += force * engine::Time::fixedDeltaTime();
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::FixedUpdate() {
    if (isKinematic) return;
    transform()->Translate(velocity * engine::Time::fixedDeltaTime());
}
