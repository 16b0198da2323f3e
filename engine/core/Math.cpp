/*
 * Builds and applies rotations as unit quaternions, taking and returning degrees. Euler multiplies
 * three AngleAxis turns, and eulerAngles undoes that same order, so the two must change together.
 */
#include "engine/core/Math.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(d.y, Vector3::up()) * AngleAxis(d.x, Vector3::right()) *
           AngleAxis(d.z, Vector3::forward());
}

// The right operand is applied first, which is why Euler writes its Z turn last.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Two cross products replace the full q * v * inverse product, which holds only for unit length. A
// 90 degree turn about up takes forward (0,0,1) to right (1,0,0).
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): rotation matrix of yxz order.
    float sinX = 2.f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin would give NaN.
    sinX = std::clamp(sinX, -1.f, 1.f);
    float ex = std::asin(sinX);
    float ey, ez;
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y));
        ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z));
    } else {
        // Close to 90 degrees of pitch, yaw and roll turn about the same axis, so yaw takes both:
        // Euler(90, 50, 20) reads back as about (90, 30, 0).
        ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
        ez = 0;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.f);
        if (deg < 0) deg += 360.f;
        // A tiny negative angle would otherwise come out as nearly 360 instead of 0.
        if (deg >= 359.9995f) deg = 0;
        return deg;
    };
    return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

}  // namespace engine
