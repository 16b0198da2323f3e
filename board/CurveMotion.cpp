/*
 * Animates scale, colour or position along a curve, one step per scheduler call. A play copies its
 * curve, resets the clock with SetDuration and registers its Step through StartStep. Each Step
 * then advances the clock with Tick, evaluates the curve, writes the property and calls
 * FinishIfDone, which unregisters it at the end. One component has one clock and one registered
 * step, so a new play takes over from the running one.
 */
#include "board/CurveMotion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "framework/CommonFunction.h"
#include "framework/DelayFunction.h"

bool CurveMotion::IsPlaying() const {
    return step_ && DelayFunction::Static_IsRunFunctionLoopUpdate(step_);
}

void CurveMotion::OnDestroy() {
    // Without this the table entry would outlive the component it steps.
    if (step_) DelayFunction::Static_RemoveRunFunctionLoopUpdate(step_);
}

void CurveMotion::SetDuration(float duration) {
    m_curr = 0;
    // 1 / 0 would make the first step's time infinite, or NaN in a paused frame.
    instant_ = duration == 0;
    // A duration of 0.5 gives a speed of 2, so a frame of 0.25 s adds 0.5 and the second such
    // frame ends the play.
    m_speed = instant_ ? 0.f : CommonFunction::DurationToSpeed(duration);
}

void CurveMotion::StartStep(engine::Delegate<void()> step) {
    // Two different steps left in the table would both advance the same m_curr, and the curve
    // would run too fast.
    if (step_ && !(step_ == step)) DelayFunction::Static_RemoveRunFunctionLoopUpdate(step_);
    step_ = std::move(step);
    if (!DelayFunction::getInstance())
        engine::Log::Warning(GetTypeName() + ": no scheduler, the curve on " + name() +
                             " does not play");
    DelayFunction::Static_RunFunctionLoopUpdate2(step_, gameObject(), -1);
}

float CurveMotion::Tick() {
    if (instant_) {
        // Jumping to the end does not depend on deltaTime, so an instant play also finishes in a
        // frame where time stands still.
        m_curr = 1;
    } else {
        m_curr += m_speed * engine::Time::deltaTime();
    }
    // Only the returned value is clamped. From 0.9 a frame adding 0.2 leaves m_curr at 1.1 and
    // returns 1, so the curve is read at its exact end and FinishIfDone still sees the end.
    return engine::Mathf::Clamp01(m_curr);
}

// Steps call this after writing their property, so the value at the end of the curve is applied
// before the step is removed.
bool CurveMotion::FinishIfDone() {
    if (m_curr < 1.f) return false;
    DelayFunction::Static_RemoveRunFunctionLoopUpdate(step_);
    return true;
}

const engine::AnimationCurve* CurveMotion::CurveOrNone(const engine::AnimationCurve& curve) {
    return curve.length() > 0 ? &curve : nullptr;
}

// ---------------------------------------------------------------- CurveScale

void CurveScale::OnPlay(const engine::AnimationCurve& _curve, float _duration) {
    m_curve = _curve;
    SetDuration(_duration);
    StartStep(ENGINE_METHOD(this, CurveScale::Step));
}

void CurveScale::Step() {
    m_curveValue = CommonFunction::CurveValue(CurveOrNone(m_curve), Tick());
    transform()->set_localScale({m_curveValue, m_curveValue, 1});
    FinishIfDone();
}

// ---------------------------------------------------------------- CurveAlpha

void CurveAlpha::OnPlay(const engine::AnimationCurve& _curve, engine::Graphic* _image,
                        float _duration) {
    m_image = _image;
    // Step colours both targets when both are set, so the one from an earlier play has to be
    // dropped.
    m_sprite = nullptr;
    OnPlay1(_curve, _duration);
}

void CurveAlpha::OnPlay(const engine::AnimationCurve& _curve, engine::SpriteRenderer* _image,
                        float _duration) {
    m_sprite = _image;
    m_image = nullptr;
    OnPlay1(_curve, _duration);
}

void CurveAlpha::OnPlay1(const engine::AnimationCurve& _curve, float _duration) {
    m_curve = _curve;
    SetDuration(_duration);
    StartStep(ENGINE_METHOD(this, CurveAlpha::Step));
}

void CurveAlpha::Step() {
    m_curveValue = CommonFunction::CurveValue(CurveOrNone(m_curve), Tick());
    const engine::Color white{1, 1, 1, m_curveValue};
    if (engine::Graphic* image = m_image.get()) image->set_color(white);
    if (engine::SpriteRenderer* sprite = m_sprite.get()) sprite->color = white;
    FinishIfDone();
}

// ---------------------------------------------------------------- CurveMove

void CurveMove::OnPlay(engine::Vector3 /*_form*/, engine::Vector3 /*_to*/, float /*_delay*/) {}

void CurveMove::OnPlay1(engine::Vector3 _form, engine::Vector3 _to,
                        const engine::AnimationCurve& _curve, float _duration, float hideTime) {
    form = _form;
    to = _to;
    m_curve = _curve;
    // The object is activated in the first step, which also positions it, so it does not appear at
    // its old place between this call and that step.
    isShow = true;
    SetDuration(_duration);
    StartStep(ENGINE_METHOD(this, CurveMove::Step));
    if (hideTime > 0) {
        engine::GameObject* go = gameObject();
        // The object may be destroyed before the timer fires; the reference is then empty and the
        // callback does nothing.
        engine::Ref<engine::GameObject> self = go;
        DelayFunction::Static_RunFunctionForSeconds(
            engine::Delegate<void()>::Owned(go,
                                            [self] {
                                                if (self) self->SetActive(false);
                                            }),
            go, hideTime);
    }
}

void CurveMove::Step() {
    m_curveValue = CommonFunction::CurveValue(CurveOrNone(m_curve), Tick());
    if (isShow) {
        isShow = false;
        gameObject()->SetActive(true);
    }
    transform()->set_position(CommonFunction::Vector3Lerp(form, to, m_curveValue));
    FinishIfDone();
}
