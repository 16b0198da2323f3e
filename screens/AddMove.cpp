/*
 * Moves an object a set distance in one direction at constant speed. OnPlay stores the run, Update
 * takes a step off m_TmpDistanc each frame, and Finish covers what is left and ends the motion.
 */
#include "screens/AddMove.h"

#include <cmath>

#include "engine/core/Time.h"

AddMove* AddMove::Play(engine::GameObject* go, WardType ward, float distance, float time) {
    if (!go) return nullptr;
    auto* move = go->AddComponent<AddMove>();
    move->OnPlayByTime(ward, distance, time);
    return move;
}

void AddMove::OnPlayByTime(WardType ward, float distance, float time) {
    // No time to run in: the move is over before it starts (not an idle component left behind).
    OnPlay(ward, distance, time != 0 ? distance / time : 0.f);
}

void AddMove::OnPlay(WardType ward, float distance, float speed) {
    // m_TmpDistanc counts down to zero, so the distance must not be negative: -50 one way becomes
    // 50 the opposite way.
    if (distance < 0) {
        distance = -distance;
        ward = WardTypeOpposite(ward);
    }
    m_transform = transform();
    m_ward = static_cast<int>(ward);
    m_distance = distance;
    m_speed = std::fabs(speed);
    m_TmpDistanc = distance;
    isDong = true;
    if (m_speed == 0 || distance == 0) Finish();
}

void AddMove::Finish() {
    // The rest is covered in one jump, so the total is the asked distance whatever the frame times
    // were. With 3 left and a step of 5, the object moves 3.
    if (m_transform && m_TmpDistanc > 0)
        m_transform->set_localPosition(m_transform->localPosition() + Dir() * m_TmpDistanc);
    m_TmpDistanc = 0;
    isDong = false;
    if (CanDestroy) engine::Object::Destroy(this);
}

void AddMove::Update() {
    if (!isDong) return;
    // The transform is gone, so Finish only clears the state and removes the motion.
    if (!m_transform) {
        Finish();
        return;
    }
    const float step = m_speed * engine::Time::deltaTime();
    if (m_TmpDistanc > step) {
        m_TmpDistanc -= step;
        m_transform->set_localPosition(m_transform->localPosition() + Dir() * step);
        return;
    }
    Finish();
}

AddMove2* AddMove2::Play(engine::GameObject* go, WardType /*ward*/,
                         const engine::AnimationCurve& curve, float /*time*/) {
    if (!go) return nullptr;
    auto* move = go->AddComponent<AddMove2>();
    move->m_curve = curve;
    return move;
}

void AddMove2::OnPlayByTime(WardType /*ward*/, float /*distance*/, float /*time*/) {}

void AddMove2::Update() {
    if (isDong) {
        // Without curve keys the value is simply the progress; AddMove::Update below moves the
        // object without it.
        m_curr += m_speed * engine::Time::deltaTime();
        m_curveValue = m_curve.length() > 0 ? m_curve.Evaluate(m_curr) : m_curr;
    }
    AddMove::Update();
}
