/*
 * Fades a canvas group along a curve: Play stores the curve and duration and starts Step, which
 * sets the alpha.
 */
#include "screens/CurveCabvasGroupAlpha.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "framework/CommonFunction.h"

void CurveCabvasGroupAlpha::Play(const engine::AnimationCurve& _curve, float _duration) {
    if (!canvasGroup) {
        canvasGroup = GetComponent<engine::CanvasGroup>();
        if (!canvasGroup) canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    }
    m_curve = _curve;
    SetDuration(_duration);
    StartStep(ENGINE_METHOD(this, CurveCabvasGroupAlpha::Step));
}

void CurveCabvasGroupAlpha::Step() {
    m_curveValue = CommonFunction::CurveValue(CurveOrNone(m_curve), Tick());
    if (engine::CanvasGroup* group = canvasGroup.get()) group->set_alpha(m_curveValue);
    // Comes after the alpha is set, so the value of the last step is applied too.
    FinishIfDone();
}
