#pragma once
// A body pushed by forces and impulses: its velocity changes by the force over its mass and it
// drifts by that velocity every fixed step. There is no gravity, drag or collision; the game
// only kicks effect pieces with it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Rigidbody : public engine::Component {
  public:
    enum class ForceMode {
        Force,           // force x fixed step / mass
        Acceleration,    // force x fixed step
        Impulse,         // force / mass, at once
        VelocityChange,  // force, at once
    };

    float mass = 1.f;  // a mass of 0 or less counts as 1
    engine::Vector3 velocity;
    // A kinematic body keeps its velocity but does not move by it.
    bool isKinematic = false;

    void AddForce(engine::Vector3 force, ForceMode mode = ForceMode::Force);
    void FixedUpdate() override;
};
