/*
 * Fades and scales a panel out, then destroys its object. Close records the starting scales and
 * works out the speeds, Update moves the factor to its target, and the following frame removes the
 * panel. Panels get here by adding the component and calling Close, or through the closer that
 * InstallAsPanelCloser registers.
 */
#include "screens/AniTransitionClose.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "framework/CommonFunction.h"
#include "framework/MyComponent.h"
#include "screens/IgnoreTransition.h"

void AniTransitionClose::Close(float _CurrValue, float _TargetValue, float _dur) {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) {
        engine::Log::Error("AniTransitionClose: " + name() + " has no canvas group");
        return;
    }
    canvasGroup->set_alpha(1.f);
    m_CurrValue = _CurrValue;
    m_TargetValue = _TargetValue;
    m_dur = _dur;
    // A zero duration closes in one step instead of dividing by zero.
    float duration = _dur > 0 ? _dur : 1e-4f;
    // Both speeds come from the same duration, so scale and fade end together: 1 to 0.7 over 0.2 s
    // gives 1.5 and 5 per second.
    speed = std::fabs(_TargetValue - _CurrValue) / duration;
    alphaSpeed = 1.f / duration;
    // The factor multiplies the scale the panel has at this moment, so starting from 1 causes no
    // jump.
    m_baseScale = transform()->localScale();
    ignore = CommonFunction::GetComponentsInChildren<IgnoreTransition>(transform());
    m_baseScales.clear();
    for (auto& marked : ignore)
        m_baseScales.push_back(marked ? marked->transform()->localScale() : engine::Vector3::one());
    isUp = _CurrValue < _TargetValue;
    isUpdate = true;
    started_ = true;
}

void AniTransitionClose::ApplyScale() {
    transform()->set_localScale(m_baseScale * m_CurrValue);
    if (m_CurrValue == 0) return;
    for (size_t i = 0; i < ignore.size() && i < m_baseScales.size(); ++i)
        if (ignore[i]) ignore[i]->transform()->set_localScale(m_baseScales[i] / m_CurrValue);
}

void AniTransitionClose::Update() {
    if (!started_) return;
    // Reached one frame after the target, once the final scale has been applied. Clearing started_
    // keeps a further Update from asking for the destruction again.
    if (!isUpdate) {
        engine::Object::Destroy(gameObject());
        started_ = false;
        return;
    }
    float t = engine::Time::unscaledDeltaTime();
    if (canvasGroup) canvasGroup->set_alpha(canvasGroup->alpha() - alphaSpeed * t);
    if (isUp) {
        m_CurrValue += speed * t;
        if (m_CurrValue >= m_TargetValue) {
            m_CurrValue = m_TargetValue;
            isUpdate = false;
        }
    } else {
        m_CurrValue -= speed * t;
        if (m_CurrValue <= m_TargetValue) {
            m_CurrValue = m_TargetValue;
            isUpdate = false;
        }
    }
    ApplyScale();
}

void AniTransitionClose::InstallAsPanelCloser() {
    MyComponent::SetPanelCloser([](engine::GameObject* panel, float curr, float target, float dur) {
        if (!panel) return;
        panel->AddComponent<AniTransitionClose>()->Close(curr, target, dur);
    });
}
