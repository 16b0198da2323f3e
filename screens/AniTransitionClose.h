#pragma once
// A panel's closing transition: fades out and shrinks in unscaled time, then destroys the
// panel. Added by code at the moment a panel closes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class CanvasGroup;
}
class IgnoreTransition;

class AniTransitionClose : public engine::Component {
  public:
    float m_CurrValue = 0.5f;
    float m_TargetValue = 1.f;
    float m_dur = 0.4f;
    engine::Vector3 m_baseScale = engine::Vector3::one();
    std::vector<engine::Vector3> m_baseScales;
    float speed = 0;
    float alphaSpeed = 0;
    std::vector<engine::Ref<IgnoreTransition>> ignore;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool isUp = false;
    bool isUpdate = true;

    // Starts closing from `_CurrValue` to `_TargetValue` over `_dur` seconds. Needs a canvas
    // group on the same object; without one the call logs and does nothing.
    void Close(float _CurrValue, float _TargetValue, float _dur);

    // Makes MyComponent::PanelClose use this transition.
    static void InstallAsPanelCloser();

    void Update() override;

  private:
    bool started_ = false;
    void ApplyScale();
};
