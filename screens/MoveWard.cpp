/*
 * Moves objects by adding to or rebuilding their local position once a frame. Start caches the
 * transform that Update needs, and ReSet arms a single run, which Update disarms when the distance
 * is used up.
 */
#include "screens/MoveWard.h"

#include <cmath>

#include "engine/core/Time.h"

void MoveWard::Start() {
    m_transform = transform();
    ReSet();
}

void MoveWard::ReSet() {
    m_TmpDistanc = m_distance;
    isDong = m_distance > 0;
}

void MoveWard::Update() {
    if (!isDong || !m_transform) return;
    float step = m_speed * engine::Time::deltaTime();
    if (m_TmpDistanc > step) {
        m_TmpDistanc -= step;
    } else {
        // The last step is cut to what is left, so a run covers m_distance whatever the frame
        // rate: with 3 left and a step of 5 it moves 3.
        step = m_TmpDistanc;
        m_TmpDistanc = 0;
        isDong = false;
    }
    const engine::Vector3 dir = m_ward >= 0 && m_ward < static_cast<int>(tower.size())
                                    ? tower[static_cast<size_t>(m_ward)]
                                    : engine::Vector3{};
    m_transform->set_localPosition(m_transform->localPosition() + dir * step);
}

void MoveLoop::Start() {
    m_transform = transform();
    m_TmpDistanc = 0;
    m_baseX = transform()->localPosition().x;
}

void MoveLoop::Update() {
    if (!m_transform) return;
    m_TmpDistanc += m_Speed * engine::Time::deltaTime();
    // A frame longer than a whole loop still lands inside the loop.
    if (m_LoopDistan > 0 && m_TmpDistanc > m_LoopDistan)
        m_TmpDistanc = std::fmod(m_TmpDistanc, m_LoopDistan);
    const engine::Vector3 p = m_transform->localPosition();
    m_transform->set_localPosition({m_baseX - m_TmpDistanc, p.y, 0});
}
