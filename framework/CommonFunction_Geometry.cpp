// Headings, segment tests, the pointer on a plane, impulses and reference-screen positions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/Transform.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "framework/CommonFunction.h"
#include "framework/Rigidbody.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Plain vector maths over positions: headings in degrees, distances, crossing tests, and points
// taken from the camera and the screen. The transform methods read positions and hand the numbers
// to small helpers such as Heading, PlanePoint and ReferenceScreenPoint, which need no scene. Null
// transforms or a missing main camera give a neutral result, usually 0 or the zero vector. Nothing
// is stored between calls; UILookAtTarget and RigidbodyAddFroce are the ones that act on an
// object.
constexpr double kRad2DegD = 180.0 / std::numbers::pi;
constexpr double kDeg2RadD = std::numbers::pi / 180.0;
constexpr float kFarSqr = 999999.f;
constexpr double kTiny = 1e-6;

// atan2 in degrees folded into (0, 360].
float Heading(double dx, double dy) {
    // With dx as the first argument the angle starts at the second axis and grows towards the
    // first: (0, 1) gives 360, (1, 0) gives 90 and (-1, 0) gives 270.
    const double a = std::atan2(dx, dy) * kRad2DegD;
    return static_cast<float>(a > 0 ? a : a + 360.0);
}

}  // namespace

// ---------------------------------------------------------------------------- angles

float CommonFunction::XYToAngle(Vector2 vector2) {
    return Heading(vector2.x, vector2.y);
}

// The inverse of XYToAngle: angle 90 with force 2 gives about (2, 0).
Vector2 CommonFunction::AngleForceToXY(float angle, float force) {
    const double rad = angle * kDeg2RadD;
    return {static_cast<float>(std::sin(rad) * force), static_cast<float>(std::cos(rad) * force)};
}

// Heading from t2 towards t1 on the ground, using x and z. PostionToAngle2 does the same with x
// and y.
float CommonFunction::PostionToAngle(const engine::Ref<engine::Transform>& t1,
                                     const engine::Ref<engine::Transform>& t2) {
    // 0 lies outside Heading's range, which uses 360 for straight ahead.
    if (!t1 || !t2) return 0.f;
    const Vector3 a = t1->position();
    const Vector3 b = t2->position();
    return Heading(a.x - b.x, a.z - b.z);
}

float CommonFunction::PostionToAngle2(const engine::Ref<engine::Transform>& t1,
                                      const engine::Ref<engine::Transform>& t2) {
    if (!t1 || !t2) return 0.f;
    const Vector3 a = t1->position();
    const Vector3 b = t2->position();
    return Heading(a.x - b.x, a.y - b.y);
}

float CommonFunction::LookAtTarget(const engine::Ref<engine::Transform>& t,
                                   const engine::Ref<engine::Transform>& target) {
    if (!t || !target) return 0.f;
    const Vector3 from = t->position();
    const Vector3 to = target->position();
    // Measured from the x axis and negated, so a target straight along +z gives -90. The result
    // stays within -180 to 180 and is not folded like Heading's.
    return static_cast<float>(-std::atan2(to.z - from.z, to.x - from.x) * kRad2DegD);
}

// Moves the target by one full turn when the gap is over half a turn: 10 and 350 become 10 and
// -10, so the result is 20. One turn is the most it corrects, so both angles should come from the
// same 360-degree range.
float CommonFunction::AngleDifference(float currentAngle, float TargetAngle) {
    const float d = currentAngle - TargetAngle;
    if (d < -180.f)
        TargetAngle -= 360.f;
    else if (d > 180.f)
        TargetAngle += 360.f;
    return std::fabs(TargetAngle - currentAngle);
}

// Signed form of the same idea, current minus target: 350 and 10 give -20, while 10 and 350 give
// 20.
float CommonFunction::DiffValue(float curr, float target) {
    const float d = curr - target;
    if (d < -180.f) return d + 360.f;
    if (d > 180.f) return d - 360.f;
    return d;
}

void CommonFunction::UILookAtTarget(const engine::Ref<engine::Transform>& item,
                                    const engine::Ref<engine::Transform>& target) {
    if (!item || !target) return;
    const Vector3 d = target->position() - item->position();
    // Adding 270 equals taking away 90, which makes the item's up side point at the target: a
    // target right above gives 90 + 270 = 360, no turn.
    const float angle = std::atan2(d.y, d.x) * 180.f / 3.1415927f + 270.f;
    item->set_eulerAngles({0.f, 0.f, angle});
}

// ---------------------------------------------------------------------------- distances and
// segments

float CommonFunction::Distance(const engine::Ref<engine::Transform>& t,
                               const engine::Ref<engine::Transform>& target) {
    if (!t || !target) return 0.f;
    const Vector3 d = t->position() - target->position();
    // This is the squared distance, so offsets of 3 and 4 give 25. Compare it only with other
    // squared values, as NearestTransform does with kFarSqr.
    return Vector3::Dot(d, d);
}

engine::Transform* CommonFunction::NearestTransform(
    const std::vector<engine::Ref<engine::Transform>>& list,
    const engine::Ref<engine::Transform>& transform) {
    return NearestTransform(&list, transform);
}

engine::Transform* CommonFunction::NearestTransform(
    const std::vector<engine::Ref<engine::Transform>>* list,
    const engine::Ref<engine::Transform>& transform) {
    // The result is a plain pointer that keeps nothing alive. It is the given transform itself
    // when the list is null or holds nothing near enough.
    engine::Transform* self = transform.get();
    if (!list || !self) return self;
    engine::Transform* nearest = self;
    // Also sets the search radius: entries about 1000 units away or more are ignored.
    float best = kFarSqr;
    for (const auto& entry : *list) {
        if (!entry) continue;
        const float d = Distance(entry, transform);
        if (d < best) {
            best = d;
            nearest = entry.get();
        }
    }
    return nearest;
}

// Distance to the segment between the two points, not to the endless line through them.
double CommonFunction::pointToLine(Vector2 point1, Vector2 point2, Vector2 position) {
    const double a = Vector2::Distance(point1, point2);
    const double b = Vector2::Distance(point1, position);
    const double c = Vector2::Distance(point2, position);
    if (b <= kTiny || c <= kTiny) return 0.0;
    // By the cosine rule the angle at point1 is 90 degrees or more, so point1 is the nearest spot.
    // The next test does the same for point2.
    if (a <= kTiny || c * c >= a * a + b * b) return b;
    if (b * b >= a * a + c * c) return c;
    // Heron's formula gives the triangle's area, and the height over the base is the distance. For
    // (0, 0), (6, 0) and position (3, 4) the sides are 6, 5 and 5, s is 8, the area is 12 and the
    // result 2 * 12 / 6 = 4.
    const double s = (a + b + c) / 2.0;
    // Rounding can take the product a hair below 0 for a point on the line.
    const double area = std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c)));
    return 2.0 * area / a;
}

bool CommonFunction::IsCrossingLine(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float dy1 = b.y - a.y;
    const float dx1 = b.x - a.x;
    const float ex = c.x - d.x;
    const float ey = c.y - d.y;
    // Solves both line equations for the meeting point, x here and y below. For (0,0)-(2,2) and
    // (0,2)-(2,0), A is -8 and X is -8 / -8 = 1.
    const float A = dy1 * ex - dx1 * ey;
    const float X = A == 0.f ? 0.f : (a.x * dy1 * ex + (c.y - a.y) * dx1 * ex - c.x * dx1 * ey) / A;
    const float C = dx1 * ey - dy1 * ex;
    const float Y = C == 0.f ? 0.f : (a.y * dx1 * ey + (c.x - a.x) * dy1 * ey - c.y * dy1 * ex) / C;
    // A product of 0 or less means the point lies between the two ends or on one of them, so
    // touching segments count as crossing.
    return (X - a.x) * (X - b.x) <= 0.f && (X - c.x) * (X - d.x) <= 0.f &&
           (Y - a.y) * (Y - b.y) <= 0.f && (Y - c.y) * (Y - d.y) <= 0.f;
}

bool CommonFunction::IsCrossingLineV3(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    // Height is dropped, so segments at different heights can still cross.
    return IsCrossingLine({a.x, a.z}, {b.x, b.z}, {c.x, c.z}, {d.x, d.z});
}

bool CommonFunction::TryGetIntersectPoint(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const Vector3 ab = b - a;
    const Vector3 cd = d - c;
    const Vector3 ca = a - c;
    const Vector3 ac = c - a;
    const Vector3 ad = d - a;
    const Vector3 cb = b - c;
    if (std::fabs(Vector3::Dot(ab, Vector3::Cross(ca, cd))) > 1e-6f) return false;  // skew
    const Vector3 normal = Vector3::Cross(ab, cd);
    if (Vector3::Dot(normal, normal) <= 1e-6f) return false;  // parallel
    const auto apart = [](float a0, float a1, float c0, float c1) {
        return std::min(a0, a1) > std::max(c0, c1) || std::max(a0, a1) < std::min(c0, c1);
    };
    // Boxes that don't overlap on some axis can't hold a common point.
    if (apart(a.x, b.x, c.x, d.x) || apart(a.y, b.y, c.y, d.y) || apart(a.z, b.z, c.z, d.z))
        return false;
    // The two cross products point the same way only if c and d lie on opposite sides of ab; the
    // next line asks the same of a and b against cd. Both are strict, so touching at an end does
    // not count, unlike in IsCrossingLine.
    if (!(Vector3::Dot(Vector3::Cross(ac, ab), Vector3::Cross(ab, ad)) > 0.f)) return false;
    if (!(Vector3::Dot(Vector3::Cross(ca, cd), Vector3::Cross(cd, cb)) > 0.f)) return false;
    return true;
}

Vector3 CommonFunction::GetPlaneInteractivePoint(float plane) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return Vector3::zero();
    const engine::Ray ray = camera->ScreenPointToRay(engine::Input::mousePosition());
    return PlanePoint(ray.origin, ray.direction, plane);
}

Vector3 CommonFunction::PlanePoint(Vector3 origin, Vector3 direction, float plane) {
    // A level ray never reaches the plane, and the division below would have no finite answer.
    if (direction.y == 0.f) return Vector3::zero();
    // Stretches the direction until y equals plane: from height 10 with direction y -0.5 to plane
    // 0 the factor is 20.
    return origin + direction * ((plane - origin.y) / direction.y);
}

// ---------------------------------------------------------------------------- physics

void CommonFunction::RigidbodyAddFroce(const engine::Ref<Rigidbody>& rigidbody,
                                       const engine::Ref<engine::Transform>& player, float forward,
                                       float up) {
    if (!rigidbody || !player) return;
    rigidbody->AddForce(player->forward() * forward, Rigidbody::ForceMode::Impulse);
    rigidbody->AddForce(player->up() * up, Rigidbody::ForceMode::Impulse);
}

// ---------------------------------------------------------------------------- screen positions

Vector3 CommonFunction::Pos3DToScreenPosition(const engine::Ref<engine::Transform>& m_target) {
    engine::Camera* camera = engine::Camera::main();
    if (!m_target || !camera) return Vector3::zero();
    const Vector3 world = m_target->position();
    const Vector3 screen = camera->WorldToScreenPoint(world);
    const Vector3 toTarget = (world - camera->transform()->position()).normalized();
    // A negative product means the target is more than 90 degrees off the view direction.
    const bool behind = Vector3::Dot(toTarget, camera->transform()->forward()) < 0.f;
    return ReferenceScreenPoint(screen, engine::Screen::width(), engine::Screen::height(), behind);
}

Vector3 CommonFunction::ReferenceScreenPoint(Vector3 screen, int width, int height, bool behind) {
    if (width <= 0 || height <= 0) return Vector3::zero();
    // The reference screen is 1080 wide and keeps the device's proportions: 1440 by 2560 gives a
    // height of 1920. The 64-bit product can't overflow, and the division drops any fraction.
    const auto referenceHeight =
        static_cast<float>(static_cast<std::int64_t>(height) * 1080 / width);
    float x = screen.x / static_cast<float>(width) * 1080.f;
    const float y = screen.y / static_cast<float>(height) * referenceHeight;
    // Far outside the screen tells the follower the target is off screen.
    if (behind) x = x > 360.f ? -1000000.f : 1000000.f;
    return {x, y, 0.f};
}

float CommonFunction::ScreenHegiht() {
    // Compares the screen with a 9:16 portrait one: 1080 by 1920 gives about 1 and 1080 by 2400
    // about 1.25.
    return static_cast<float>(engine::Screen::height()) /
           static_cast<float>(engine::Screen::width()) / 1.7777778f;
}
