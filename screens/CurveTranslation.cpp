/*
 * Moves an object along curves by applying differences instead of absolute positions. An OnPlay
 * method stores its curves, clears the offsets it uses, sets the duration and starts one step
 * method. Each step reads the curve, subtracts the value applied last time and passes the rest to
 * MoveBy. The variants share the curve, offset and duration fields, so a new play overwrites the
 * settings of the one before.
 */
#include "screens/CurveTranslation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/CommonFunction.h"

void CurveTranslation::OnPlay(const engine::AnimationCurve& curveX,
                              const engine::AnimationCurve& curveY, float _duration) {
    m_curveX = curveX;
    m_curveY = curveY;
    // The next step measures from 0 again; movement already made by an earlier play is not taken
    // back.
    offsetX = 0;
    offsetY = 0;
    SetDuration(_duration);
    StartStep(ENGINE_METHOD(this, CurveTranslation::StepXY));
}

void CurveTranslation::OnPlayX(const engine::AnimationCurve& curve, float _duration) {
    m_curveX = curve;
    offsetX = 0;
    SetDuration(_duration);
    StartStep(ENGINE_METHOD(this, CurveTranslation::StepX));
}

void CurveTranslation::OnPlayY(const engine::AnimationCurve& curve, float _duration) {
    m_curveY = curve;
    offsetY = 0;
    SetDuration(_duration);
    StartStep(ENGINE_METHOD(this, CurveTranslation::StepY));
}

void CurveTranslation::OnPlayWard(const engine::AnimationCurve& curve, WardType ward,
                                  float _duration, engine::Delegate<void()> callback) {
    m_curveX = curve;
    m_ward = static_cast<int>(ward);
    _callAction = std::move(callback);
    offsetX = 0;
    SetDuration(_duration);
    StartStep(ENGINE_METHOD(this, CurveTranslation::StepWard));
}

void CurveTranslation::MoveBy(float dx, float dy) {
    engine::Transform* t = transform();
    const engine::Vector3 p = t->localPosition();
    t->set_localPosition({p.x + dx, p.y + dy, p.z});
}

void CurveTranslation::StepXY() {
    // Tick is called once and its result shared, so both axes are read at the same moment.
    const float time = Tick();
    m_curveValueX = CommonFunction::CurveValue(CurveOrNone(m_curveX), time);
    m_curveValueY = CommonFunction::CurveValue(CurveOrNone(m_curveY), time);
    // If the curve reads 4 and then 10, the object moves by 4 and then by 6.
    const float dx = m_curveValueX - offsetX;
    const float dy = m_curveValueY - offsetY;
    AccOffsetX += dx;
    AccOffsetY += dy;
    offsetX = m_curveValueX;
    offsetY = m_curveValueY;
    MoveBy(dx, dy);
    FinishIfDone();
}

void CurveTranslation::StepX() {
    m_curveValueX = CommonFunction::CurveValue(CurveOrNone(m_curveX), Tick());
    const float dx = m_curveValueX - offsetX;
    offsetX = m_curveValueX;
    MoveBy(dx, 0);
    FinishIfDone();
}

void CurveTranslation::StepY() {
    m_curveValueY = CommonFunction::CurveValue(CurveOrNone(m_curveY), Tick());
    const float dy = m_curveValueY - offsetY;
    offsetY = m_curveValueY;
    MoveBy(0, dy);
    FinishIfDone();
}

void CurveTranslation::StepWard() {
    m_curveValueX = CommonFunction::CurveValue(CurveOrNone(m_curveX), Tick());
    const float d = m_curveValueX - offsetX;
    offsetX = m_curveValueX;
    // A positive curve value means movement along the ward: for Down, a curve ending at 10 lowers
    // y by 10 in total.
    switch (static_cast<WardType>(m_ward)) {
        case WardType::Up:
            MoveBy(0, d);
            break;
        case WardType::Down:
            MoveBy(0, -d);
            break;
        case WardType::Left:
            MoveBy(-d, 0);
            break;
        case WardType::Right:
            MoveBy(d, 0);
            break;
    }
    if (!FinishIfDone()) return;
    // The callback is taken out of the member before it runs, because it may destroy this object.
    // After the call only the locals are used, and self tells whether there is still something to
    // destroy.
    engine::Delegate<void()> action = std::move(_callAction);
    _callAction = nullptr;
    engine::Ref<engine::GameObject> self = gameObject();
    action();
    if (self) engine::Object::Destroy(self.get());
}
