#pragma once
// A curve flight added by code: the object goes from `form` to `to` by the curve's value, in
// world space or in its local plane turned to face the way it goes; at the end the callback
// runs and the motion removes itself. Destroyed before its end, it still runs the callback.
#include "board/CurveMotion.h"

class AddCurveMove : public CurveMotion {
  public:
    engine::Delegate<void()> FinishCallBack;
    engine::AnimationCurve m_curve;
    engine::Vector3 form{0, 0, 0};
    engine::Vector3 to{1, 1, 1};
    float m_curveValue = 0;

    static AddCurveMove* Play(engine::GameObject* go, engine::Vector3 from, engine::Vector3 to,
                              const engine::AnimationCurve& curve, float duration,
                              engine::Delegate<void()> callBack, bool isWroldPos);

    void OnDestroy() override;

  private:
    void Step();
    void RunCallback();

    bool world_ = true;
};
