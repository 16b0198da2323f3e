/*
 * Scales and fades a panel in, frame by frame, while counter-scaling its marked children. OnEnable
 * calls Open, which records the scales and speeds; Update then moves one factor to the overshoot
 * peak and back to the target, and ApplyScale writes it out. Until Open has succeeded, started_
 * keeps Update idle.
 */
#include "screens/AniTransition.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "framework/CommonFunction.h"
#include "screens/IgnoreTransition.h"

namespace {
// A zero duration opens in one step instead of dividing by zero.
constexpr float kShortestSeconds = 1e-4f;
}  // namespace

void AniTransition::OnEnable() {
    m_baseScale = engine::Vector3::one();
    Open(0.7f, 1.f, 0.2f);
}

void AniTransition::Open(float _CurrValue, float _TargetValue, float _dur) {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) {
        engine::Log::Error("AniTransition: " + name() + " has no canvas group");
        started_ = false;
        return;
    }
    // An opening cut short left the marked children counter-scaled: give them back their
    // own scale before it is recorded again.
    for (size_t i = 0; i < ignore.size() && i < m_baseScales.size(); ++i)
        if (ignore[i]) ignore[i]->transform()->set_localScale(m_baseScales[i]);
    canvasGroup->set_alpha(0);
    m_CurrValue = _CurrValue;
    m_TargetValue = _TargetValue;
    const float duration = _dur > 0 ? _dur : kShortestSeconds;
    speed = std::fabs(_TargetValue - _CurrValue) / duration;
    alphaSpeed = 1.f / duration;
    transform()->set_localScale(m_baseScale * _CurrValue);
    // The children's own scales are stored by index beside `ignore`, and before ApplyScale below
    // overwrites them; recorded afterwards, the correction would become the new base.
    ignore = CommonFunction::GetComponentsInChildren<IgnoreTransition>(transform());
    m_baseScales.clear();
    for (const auto& marked : ignore)
        m_baseScales.push_back(marked ? marked->transform()->localScale() : engine::Vector3::one());
    isUpdate = true;
    inShowMid = false;
    isUp = _CurrValue < _TargetValue;
    started_ = true;
    ApplyScale();
}

// Divides each marked child's scale by the panel's factor so that the two cancel: at 0.7 a child
// of scale 1 gets about 1.43. A factor of 0 has no inverse, so the children are then left alone.
void AniTransition::ApplyScale() {
    transform()->set_localScale(m_baseScale * m_CurrValue);
    if (m_CurrValue == 0) return;
    for (size_t i = 0; i < ignore.size() && i < m_baseScales.size(); ++i)
        if (ignore[i]) ignore[i]->transform()->set_localScale(m_baseScales[i] / m_CurrValue);
}

void AniTransition::Update() {
    if (!started_ || !isUpdate) return;
    const float t = engine::Time::unscaledDeltaTime();
    if (engine::CanvasGroup* group = canvasGroup.get())
        group->set_alpha(std::min(1.f, group->alpha() + alphaSpeed * t));
    m_CurrValue += isUp ? speed * t : -speed * t;
    // From 0.7 to 1 over 0.2 s the speed is 1.5 per second, so the peak of 1.05 comes after about
    // 0.23 s. The way back runs at a quarter of that, 0.375, and takes about 0.13 s more.
    if (!inShowMid) {
        const float peak = kOvershoot * m_TargetValue;
        if (isUp ? m_CurrValue > peak : m_CurrValue <= peak) {
            m_CurrValue = peak;
            inShowMid = true;
            isUp = !isUp;
            speed /= 4.f;
        }
    } else if (isUp ? m_CurrValue >= m_TargetValue : m_CurrValue <= m_TargetValue) {
        m_CurrValue = m_TargetValue;
        isUpdate = false;
    }
    ApplyScale();
}
