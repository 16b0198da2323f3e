// Commonfun's own progress, index, curve, random-point, screen-position and timing operations.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/Commonfun.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// One point of a disc or ring: the radius draw first, then the angle draw.
Vector3 DiscPoint(Vector3 origin, float radius, float innerFraction, bool horizontal) {
    // The square root below spreads the points evenly over the area, so innerFraction is a share
    // of the area and not of the radius: 0.25 leaves a hole of half the radius, since sqrt(0.25)
    // is 0.5.
    const float u = engine::Random::Range(innerFraction, 1.f);
    const float v = engine::Random::Range(0.f, 1.f);
    // A fraction below 0 makes no sense for a radius; it is read as the centre.
    const double r = radius * std::sqrt(std::max(0.0, static_cast<double>(u)));
    const double theta = 2.0 * std::numbers::pi * v;
    const auto a = static_cast<float>(r * std::cos(theta));
    const auto b = static_cast<float>(r * std::sin(theta));
    return horizontal ? origin + Vector3{a, 0.f, b} : origin + Vector3{a, b, 0.f};
}

// Turns pixels into fractions of the screen and drops z. Nothing is clamped, so an off-screen
// point gives values below 0 or above 1. On a 1000 by 500 screen, (250, 250) becomes (0.25, 0.5).
Vector2 Normalised(Vector3 screenPoint) {
    return {screenPoint.x / static_cast<float>(engine::Screen::width()),
            screenPoint.y / static_cast<float>(engine::Screen::height())};
}

}  // namespace

// ---------------------------------------------------------------------------- rows and indices

void Commonfun::SetSpriteProgressIndex(const std::vector<engine::Ref<engine::Image>>& list,
                                       std::string_view sprite1, std::string_view sprite2,
                                       int index) {
    // The position is compared as a signed number, so a negative index gives sprite2 throughout.
    // With index 2 and five images, 0 and 1 get sprite1 and 2 to 4 get sprite2.
    for (std::size_t i = 0; i < list.size(); ++i)
        SetSprite(list[i], static_cast<std::int64_t>(i) < index, sprite1, sprite2);
}

// The first entry less than 1 away wins; 4 does not match 5. No match also gives 0, the same
// answer as a match on the first entry.
int Commonfun::JumpIndex(const std::vector<float>& list, float currValue) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::fabs(list[i] - currValue) < 1.f) return static_cast<int>(i);
    return 0;
}

// Fans out from the middle: 0, 1, 2, 3, 4 give 0, 1, -1, 2, -2. Adding 1 in 64 bits keeps the
// largest int from overflowing.
int Commonfun::ChangeIndex(int index) {
    const auto half = static_cast<int>((static_cast<std::int64_t>(index) + 1) / 2);
    return index % 2 == 0 ? -half : half;
}

// An even row has no middle item, so half a step is taken off: 0, 1, 2, 3 give -0.5, 0.5, -1.5,
// 1.5.
float Commonfun::ChangeIndex2(int index, bool isEven) {
    return static_cast<float>(ChangeIndex(index)) - (isEven ? 0.5f : 0.f);
}

// The half step goes the other way here: with isEven, 0, 1, 2 give 0.5, 1.5, -0.5.
float Commonfun::ChangeIndex3(int index, bool isEven) {
    return static_cast<float>(ChangeIndex(index)) + (isEven ? 0.5f : 0.f);
}

// The division truncates, so 199 of 200 shows 99%. The first test also makes 0 of 0 complete,
// which leaves the zero check to a negative curr.
std::string Commonfun::PercentDes(int curr, int max) {
    if (curr >= max) return "100%";
    const std::int64_t percent = max == 0 ? 0 : static_cast<std::int64_t>(curr) * 100 / max;
    return std::to_string(percent) + "%";
}

// ---------------------------------------------------------------------------- paths and curves

Vector3 Commonfun::GetVector3ByDis(const std::vector<Vector3>& list, float dis) {
    // A path needs two points to have a length; a shorter list gives the zero vector, not its
    // single point.
    if (list.size() < 2) return Vector3::zero();
    return CommonFunction::GetVector3ByDis(list, dis);
}

// Interpolates between neighbouring points, then between the results. t is not clamped. For x
// values 0, 10, 0 at t 0.5, a and b are both 5, so the result is 5.
Vector3 Commonfun::Bezier_2(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    const float u = 1.f - t;
    const Vector3 a = p0 * u + p1 * t;
    const Vector3 b = p1 * u + p2 * t;
    return a * u + b * t;
}

// The same scheme with one more level: three points, then two, then one. At t 0 it gives p0 and at
// t 1 it gives p3.
Vector3 Commonfun::Bezier_3(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float u = 1.f - t;
    const Vector3 a = p0 * u + p1 * t;
    const Vector3 b = p1 * u + p2 * t;
    const Vector3 c = p2 * u + p3 * t;
    const Vector3 d = a * u + b * t;
    const Vector3 e = b * u + c * t;
    return d * u + e * t;
}

// Not clamped: from 0 to 10, a value of 1.5 gives 15.
Vector2 Commonfun::Vector2Lerp(Vector2 form, Vector2 to, float value) {
    return form + (to - form) * value;
}

// Points lie in the XY plane over the full disc. A count of 0 or less gives an empty list.
std::vector<Vector3> Commonfun::RandonCircular(Vector3 origin, float radius, int count) {
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i) points.push_back(DiscPoint(origin, radius, 0.f, false));
    return points;
}

Vector3 Commonfun::RandonCircularXY(Vector3 origin, float radius, float Range0) {
    return DiscPoint(origin, radius, Range0, false);
}

Vector3 Commonfun::RandonCircularXZ(Vector3 origin, float radius, float Range0) {
    return DiscPoint(origin, radius, Range0, true);
}

Vector3 Commonfun::Vector3MulVector3(Vector3 a, Vector3 b) {
    return Vector3::Scale(a, b);
}

Vector3 Commonfun::CombineVector2(Vector2 v) {
    return {v.x, v.y, 0.f};
}

Vector3 Commonfun::String2Vector3(std::optional<std::string_view> x,
                                  std::optional<std::string_view> y,
                                  std::optional<std::string_view> z) {
    return String2Vector3With(x, y, z, &Commonfun::Convertfloat);
}

// Multiplies local scales from the object up to the root, without regard to rotation. A scale of 2
// under a parent of 0.5 gives 1; a null transform gives one.
Vector3 Commonfun::GlobalScale(const engine::Ref<engine::Transform>& tranf) {
    Vector3 scale = Vector3::one();
    for (const engine::Transform* t = tranf.get(); t; t = t->parent())
        scale = Vector3::Scale(scale, t->localScale());
    return scale;
}

// ---------------------------------------------------------------------------- screen positions

Vector2 Commonfun::ScreenPos(const engine::Ref<engine::Transform>& transform) {
    if (!transform) return Vector2::zero();
    // The search starts at the parent, so a canvas on the object itself does not count, and it
    // climbs past canvases of other modes until it meets an overlay one.
    for (const engine::Transform* t = transform->parent(); t; t = t->parent()) {
        const auto* canvas = t->gameObject()->GetComponent<engine::Canvas>();
        if (canvas && canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay)
            return UIScreenPosOverlay(transform);
    }
    return UIScreenPos(transform);
}

// No camera takes part: the world position is taken as pixels already.
Vector2 Commonfun::UIScreenPosOverlay(const engine::Ref<engine::Transform>& transform) {
    if (!transform) return Vector2::zero();
    return Normalised(transform->position());
}

// Without a main camera the result is zero, which is also a real screen position.
Vector2 Commonfun::UIScreenPos(const engine::Ref<engine::Transform>& transform) {
    engine::Camera* camera = engine::Camera::main();
    if (!transform || !camera) return Vector2::zero();
    return Normalised(camera->WorldToScreenPoint(transform->position()));
}

// Uses the same 0 to 1 scale as ScreenPos, so the two can be compared directly.
Vector2 Commonfun::MousePosition() {
    return Normalised(engine::Input::mousePosition());
}

// ---------------------------------------------------------------------------- timing and callbacks

float Commonfun::GetTimeByDisSpeed2(float dis, float speed, float acc, float max) {
    // Time to reach the cap; this needs a non-zero acc. With speed 2, acc 2 and max 6, ta is 2 and
    // da is 8, so a distance of 20 takes 2 + 12 / 6 = 4. A distance of 8 or less stays in the
    // accelerating part.
    const float ta = (max - speed) / acc;
    const float da = ta * speed + acc / 2.f * ta * ta;  // covered while reaching the cap
    if (dis > da) return ta + (dis - da) / max;
    return GetTimeByDisSpeed(dis, speed, acc);
}

void Commonfun::InvokeAction(bool isbool, const ActionList& fun1, const ActionList& fun2) {
    // A copy: a callback may change the list it was called from.
    const ActionList calls = isbool ? fun1 : fun2;
    for (const VoidDelegate& call : calls) call();
}
