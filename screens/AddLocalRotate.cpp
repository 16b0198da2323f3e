/*
 * Turns or scales an object linearly after a delay. The starting call stores the end values and
 * hands Begin to RunAfterOn; Begin sets the speed and raises isDong, and Update touches the object
 * only while that flag is up.
 */
#include "screens/AddLocalRotate.h"

#include <algorithm>

#include "board/BoardDelays.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void AddLocalRotate::OnPlay(engine::Vector3 from, engine::Vector3 to_, float time, float delay) {
    form = from;
    to = to_;
    m_totlaTime = time;
    // The component can be destroyed during the delay; the Ref then tests false and Begin is not
    // called.
    engine::Ref<AddLocalRotate> self = this;
    RunAfterOn(
        gameObject(), delay,
        [self] {
            if (self) self->Begin();
        },
        "AddLocalRotate");
}

void AddLocalRotate::Begin() {
    transform()->set_localEulerAngles(form);
    curr = 0;
    m_time = 0;
    if (m_totlaTime <= 0) {
        transform()->set_localEulerAngles(to);
        engine::Object::Destroy(this);
        return;
    }
    m_speed = 1.f / m_totlaTime;
    isDong = true;
}

void AddLocalRotate::Update() {
    if (!isDong) return;
    m_time += engine::Time::deltaTime();
    curr += m_speed * engine::Time::deltaTime();
    const bool last = m_time >= m_totlaTime;
    // The last step uses exactly 1, because the summed curr may stop just short of it through
    // rounding.
    const float k = last ? 1.f : engine::Mathf::Clamp01(curr);
    transform()->set_localEulerAngles(engine::Vector3::Lerp(form, to, k));
    if (!last) return;
    isDong = false;
    if (CanDestroy) engine::Object::Destroy(this);
}

AddLocalScale* AddLocalScale::Play(engine::GameObject* go, float from, float to, float time,
                                   float delay) {
    if (!go) return nullptr;
    auto* scale = go->AddComponent<AddLocalScale>();
    scale->form = from;
    scale->to = to;
    scale->m_totlaTime = time;
    // Refused before the delay starts, so Begin can divide by m_totlaTime.
    if (time <= 0) {
        engine::Object::Destroy(scale);
        return nullptr;
    }
    engine::Ref<AddLocalScale> self = scale;
    RunAfterOn(
        go, delay,
        [self] {
            if (self) self->Begin();
        },
        "AddLocalScale");
    return scale;
}

void AddLocalScale::Begin() {
    m_base = transform()->localScale();
    m_time = 0;
    curr = form;
    // From 1 to 2 in 0.5 seconds the speed is 2, so after 0.25 seconds the scale is 1.5.
    m_speed = (to - form) / m_totlaTime;
    isDong = true;
}

void AddLocalScale::Update() {
    if (!isDong) return;
    m_time += engine::Time::deltaTime();
    const bool last = m_time >= m_totlaTime;
    curr = last ? to : form + m_speed * m_time;
    transform()->set_localScale({curr, curr, curr});
    if (!last) return;
    isDong = false;
    if (CanDestroy) engine::Object::Destroy(this);
}
