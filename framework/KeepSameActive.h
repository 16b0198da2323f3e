#pragma once
// Mirrors one object's activity onto another whenever this component is enabled or disabled.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace vantrel {

class KeepSameActive : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> origin;
    // True: origin's activity counting its parents; false: its own flag.
    bool isHierarchy = true;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Apply();
};

}  // namespace vantrel
