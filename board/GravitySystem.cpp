/*
 * Accelerates its object towards m_gravityPoint and snaps it there once the remaining distance
 * fits into one step. Update adds the pull to the stored speed, cuts the step on the axes that
 * type selects, then moves or arrives.
 */
#include "board/GravitySystem.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/CommonFunction.h"

namespace {

constexpr float kDeg2Rad = 3.14159265358979f / 180.f;

// Keeps a step from crossing the point's axis: it stops on it instead.
float LimitAxis(float v, float step) {
    // With v = 3 and step = -5 the sum changes sign, so the step becomes -3. From v = 0 the step
    // is left as it is.
    if (v != 0 && v + step != 0 && (v > 0) != (v + step > 0)) return -v;
    return step;
}

}  // namespace

void GravitySystem::Update() {
    // Runs once per request, even while no point is set; the speed then waits for one.
    if (isSetSpeed) {
        isSetSpeed = false;
        const int angle = engine::Random::Range(150, 210);
        const int force = engine::Random::Range(300, 500);
        const engine::Vector2 speed =
            CommonFunction::AngleForceToXY(static_cast<float>(angle), static_cast<float>(force));
        m_speedX = speed.x;
        m_speedY = speed.y;
    }
    engine::Transform* point = m_gravityPoint.get();
    if (!point) return;
    engine::Transform* t = transform();
    const float dt = engine::Time::deltaTime();
    const float theta = CommonFunction::PostionToAngle2(m_gravityPoint, t) * kDeg2Rad;
    m_speedX += dt * m_g * std::sin(theta);
    m_speedY += dt * m_g * std::cos(theta);

    const engine::Vector3 v = point->InverseTransformPoint(t->position());
    const float d = std::hypot(v.x, v.y);
    engine::Vector2 step{m_speedX * dt, m_speedY * dt};
    const auto limit = static_cast<GravitySystemLimitType>(type);
    if (limit == GravitySystemLimitType::LimitY || limit == GravitySystemLimitType::LimitXY)
        step.y = LimitAxis(v.y, step.y);
    if (limit == GravitySystemLimitType::LimitX || limit == GravitySystemLimitType::LimitXY)
        step.x = LimitAxis(v.x, step.x);
    // Arrival clears the point but keeps the speed, so the next point starts with it unless
    // isSetSpeed asks for a new launch.
    if (d > step.magnitude()) {
        t->set_localPosition(t->localPosition() + engine::Vector3{step.x, step.y, 0});
    } else {
        t->set_position(point->position());
        m_gravityPoint.reset();
    }
}
