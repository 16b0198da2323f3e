#pragma once
// A panel's opening transition: each time its object becomes active it fades in and grows
// from 0.7 past its size to 1.05 and settles back to 1, in unscaled time so it also runs while
// the game is paused. Children marked `IgnoreTransition` keep their size on screen.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
}
class IgnoreTransition;

class AniTransition : public engine::Component {
  public:
    static constexpr float kOvershoot = 1.05f;

    float m_CurrValue = 0.7f;
    float m_TargetValue = 1.f;
    float m_dur = 0.2f;  // not read: each opening brings its own
    bool inShowMid = false;
    engine::Vector3 m_baseScale = engine::Vector3::one();
    std::vector<engine::Vector3> m_baseScales;
    std::vector<engine::Ref<IgnoreTransition>> ignore;
    float speed = 0;
    float alphaSpeed = 0;
    bool isEnable = false;  // not used
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool isUp = false;
    bool isUpdate = true;

    // Opens from factor `_CurrValue` to `_TargetValue` over `_dur` seconds with the
    // overshoot. Needs a canvas group on the same object; without one the call logs and the
    // panel shows at once.
    void Open(float _CurrValue, float _TargetValue, float _dur);

    void OnEnable() override;
    void Update() override;

  private:
    void ApplyScale();
    bool started_ = false;
};
