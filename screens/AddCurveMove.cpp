/*
 * Flies an object between two points: Play stores the flight and starts Step, which places the
 * object by the curve's value until the time is up. RunCallback empties the delegate before
 * calling it, so the end of the flight and the OnDestroy that follows give one call between them.
 */
#include "screens/AddCurveMove.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/CommonFunction.h"

AddCurveMove* AddCurveMove::Play(engine::GameObject* go, engine::Vector3 from, engine::Vector3 to,
                                 const engine::AnimationCurve& curve, float duration,
                                 engine::Delegate<void()> callBack, bool isWroldPos) {
    if (!go) return nullptr;
    auto* move = go->AddComponent<AddCurveMove>();
    move->form = from;
    move->to = to;
    move->m_curve = curve;
    move->FinishCallBack = std::move(callBack);
    move->world_ = isWroldPos;
    move->SetDuration(duration);
    move->StartStep(ENGINE_METHOD(move, AddCurveMove::Step));
    return move;
}

void AddCurveMove::Step() {
    m_curveValue = CommonFunction::CurveValue(CurveOrNone(m_curve), Tick());
    const engine::Vector3 point = engine::Vector3::Lerp(form, to, m_curveValue);
    engine::Transform* t = transform();
    if (world_) {
        t->set_position(point);
    } else {
        const engine::Vector3 was = t->localPosition();
        const float dx = point.x - was.x, dy = point.y - was.y;
        t->set_localPosition({point.x, point.y, was.z});
        // A step without movement has no direction, so the old angle stays. The 90 makes local up
        // the front: flying straight up, atan2 gives 90 and the angle becomes 0.
        if (dx != 0 || dy != 0)
            t->set_localEulerAngles({0, 0, std::atan2(dy, dx) * engine::kRad2Deg - 90.f});
    }
    if (!FinishIfDone()) return;
    RunCallback();
    engine::Object::Destroy(this);
}

void AddCurveMove::RunCallback() {
    engine::Delegate<void()> cb = std::move(FinishCallBack);
    FinishCallBack = {};
    if (cb) cb();
}

void AddCurveMove::OnDestroy() {
    CurveMotion::OnDestroy();
    // The owner waits for the callback: it comes even when the flight is cut short.
    RunCallback();
}
