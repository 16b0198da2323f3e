#pragma once
// Pulls its object towards a point each frame, accelerating, until it reaches it; can first
// launch the object with a random, mostly downward speed. Set up on the template that has it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

enum class GravitySystemLimitType { Free = 0, LimitY = 1, LimitX = 2, LimitXY = 3 };

class GravitySystem : public engine::Component {
  public:
    // Pulled towards; none means idle (also after arrival).
    engine::Ref<engine::Transform> m_gravityPoint;
    int type = static_cast<int>(GravitySystemLimitType::LimitY);
    float m_g = 1;
    float m_speedX = 0;
    float m_speedY = 0;
    bool isSetSpeed = false;

    void Update() override;
};
