#pragma once
// Moves its object by the change of one or two curves since the last frame, so the motion
// adds to whatever else moves the object; in total it moves by the curves' values at 1.
#include <string>

#include "board/CurveMotion.h"
#include "board/WardType.h"

class CurveTranslation : public CurveMotion {
  public:
    const std::string Play = "VibrationScreenPlay";  // not used
    engine::AnimationCurve m_curveX;
    engine::AnimationCurve m_curveY;
    float m_curveValueX = 0, m_curveValueY = 0;
    float offsetX = 0, AccOffsetX = 0, offsetY = 0, AccOffsetY = 0;
    int m_ward = static_cast<int>(WardType::Up);
    engine::Delegate<void()> _callAction;

    CurveTranslation() { m_speed = 0.5f; }

    // Both axes; the accumulated offsets are kept.
    virtual void OnPlay(const engine::AnimationCurve& curveX, const engine::AnimationCurve& curveY,
                        float _duration);
    virtual void OnPlayX(const engine::AnimationCurve& curve, float _duration);
    virtual void OnPlayY(const engine::AnimationCurve& curve, float _duration);
    // Along `ward` (Up +y, Down -y, Left -x, Right +x); at the end calls `callback` and
    // destroys the object.
    virtual void OnPlayWard(const engine::AnimationCurve& curve, WardType ward, float _duration,
                            engine::Delegate<void()> callback);

  private:
    void StepXY();
    void StepX();
    void StepY();
    void StepWard();
    void MoveBy(float dx, float dy);
};
