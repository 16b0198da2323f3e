#pragma once
// Sets its object's canvas-group alpha by a curve over a duration (the group is found or added
// on the first play).
#include "board/CurveMotion.h"

namespace engine {
class CanvasGroup;
}

class CurveCabvasGroupAlpha : public CurveMotion {
  public:
    engine::AnimationCurve m_curve;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float m_curveValue = 0;

    // Each play runs from the curve's start.
    virtual void Play(const engine::AnimationCurve& _curve, float _duration);

  private:
    void Step();
};
