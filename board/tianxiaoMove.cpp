/*
 * Flies its object along a cubic curve and reports arrival. Either start method stores the end
 * points, control data and action and raises `startMove`; Update then adds up the time, samples
 * the curve, and turns and places the object until it is near the end or out of time, when Arrive
 * takes over. An instance serves one flight: the start methods do not reset `startTime`, and
 * Arrive destroys the object.
 */
#include "board/tianxiaoMove.h"

#include <cmath>

#include "board/GameControll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

// There is no tolerance around zero, so a difference of 0.01 already counts as a direction.
int Sign(float v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

}  // namespace

void tianxiaoMove::doMoveBezier2(engine::Vector3 startPos, engine::Vector3 endPos,
                                 engine::Delegate<void()> action) {
    _action = std::move(action);
    posStart = startPos;
    posEnd = endPos;
    engine::Vector3 middle;
    if (GameControll* gc = GameControll::m_instance.get())
        middle = gc->middlePos;
    else
        engine::Log::Warning("tianxiaoMove: no board controller, the curve bends about the origin");
    // In x the point goes to the side away from the start, in y to the start's own side. With the
    // middle at (300, 500) and a start at (100, 700), it becomes (600, 1000).
    pos1.x = startPos.x < middle.x ? 2 * middle.x : 0;
    pos1.y = startPos.y < middle.y ? 0 : 2 * middle.y;
    startMove = true;
}

void tianxiaoMove::doMoveBezier3(engine::Vector3 startPos, engine::Vector3 endPos,
                                 engine::Delegate<void()> action) {
    _action = std::move(action);
    posStart = startPos;
    posEnd = endPos;
    // The tens carry the x sign and the ones the y sign, so the nine directions get distinct
    // codes: right and down is 10 - 1 = 9, left and up is -10 + 1 = -9.
    const int code = 10 * Sign(endPos.x - startPos.x) + Sign(endPos.y - startPos.y);
    const float n = kNearOffset, f = kFarOffset;
    float a = 0, b = 0, c = 0, d = 0;
    // Offsets from the start: a, b for the first control point and c, d for the second. From (0,
    // 0) to (300, 400) the code is 11, giving (-342, 0) and (0, -570). Opposite directions use
    // negated offsets, so a change to one case belongs in its opposite too. The offsets do not
    // scale with the distance flown.
    switch (code) {
        case 1:
            a = -n, b = -n, c = f, d = -f;
            break;
        case 11:
            a = -n, b = 0, c = 0, d = -f;
            break;
        case 10:
            a = -n, b = n, c = -f, d = -f;
            break;
        case 9:
            a = 0, b = n, c = -f, d = 0;
            break;
        case -1:
            a = n, b = n, c = -f, d = f;
            break;
        case -11:
            a = n, b = 0, c = 0, d = f;
            break;
        case -10:
            a = n, b = -n, c = f, d = f;
            break;
        case -9:
            a = 0, b = -n, c = f, d = 0;
            break;
        default:
            // No direction: the previous control points, taken as offsets from the start.
            a = pos1.x, b = pos1.y, c = pos2.x, d = pos2.y;
            break;
    }
    pos1.x = startPos.x + a;
    pos1.y = startPos.y + b;
    pos2.x = startPos.x + c;
    pos2.y = startPos.y + d;
    startMove = true;
}

engine::Vector3 tianxiaoMove::Bezier_2(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                       float t) {
    const float u = 1 - t;
    return u * (u * p0 + t * p1) + t * (u * p1 + t * p2);
}

// Blends the quadratic curves over the first three and the last three points, which gives the
// cubic: p0 at t = 0 and p3 at t = 1.
engine::Vector3 tianxiaoMove::Bezier_3(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                       engine::Vector3 p3, float t) {
    const engine::Vector3 first = Bezier_2(p0, p1, p2, t);
    const engine::Vector3 second = Bezier_2(p1, p2, p3, t);
    return (1 - t) * first + t * second;
}

void tianxiaoMove::updateRotateToMovepoint(engine::Vector3 posFrom, engine::Vector3 posTo) {
    // atan2 measures from the x axis, while the object faces along its up axis, hence the -90:
    // moving straight up gives 90 - 90 = 0, moving right gives -90.
    const float angle = std::atan2(posTo.y - posFrom.y, posTo.x - posFrom.x);
    transform()->set_eulerAngles({0, 0, angle * kDegreesPerRadian + kFacingOffset});
}

void tianxiaoMove::Arrive(bool destroyFirst) {
    // Cleared before the call so the action runs once even if the object lingers a frame.
    startMove = false;
    // Taken out of the member first, so the call below runs on a local delegate and `_action` is
    // already empty if the action reaches back into this component.
    engine::Delegate<void()> action = std::move(_action);
    _action = {};
    if (destroyFirst) engine::Object::Destroy(gameObject());
    if (action) action();
    if (!destroyFirst) engine::Object::Destroy(gameObject());
}

void tianxiaoMove::Update() {
    if (!startMove) return;
    engine::Transform* t = transform();
    // Tested on the current position before time advances, so an object already within 50 units of
    // the end arrives without moving.
    if (engine::Vector3::Distance(t->localPosition(), posEnd) <= kArriveRadius) {
        Arrive(false);
        return;
    }
    startTime += engine::Time::deltaTime();
    // Out of time: the object stays at its last sampled point and is not moved onto `posEnd`.
    if (startTime > time) {
        Arrive(true);
        return;
    }
    // With a `time` of 0, a frame whose delta is 0 gets past the check above; the guard then
    // avoids dividing by zero and uses the end of the curve.
    const float progress = time > 0 ? startTime / time : 1.f;
    const engine::Vector3 p = Bezier_3(posStart, pos1, pos2, posEnd, progress);
    // Has to come before the move, because the heading is taken from the old position to the new
    // one.
    updateRotateToMovepoint(t->localPosition(), p);
    t->set_localPosition(p);
}
