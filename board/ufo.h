#pragma once
// The mouse hole's view: the light beam that rises and falls when a bubble reaches the hole.
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

class ufo : public engine::Component {
  public:
    engine::Ref<engine::Transform> lightImg;  // template

    // The beam grows to full height in 0.5 s and shrinks back in 0.5 s, then `callBack`
    // (when not empty) is called. Without a beam nothing plays and nothing is called.
    void showAni(engine::Delegate<void()> callBack);
    // Whether showAni will play (and so call back).
    bool canShow() const { return static_cast<bool>(lightImg); }
    // A view taken from the pool shows no beam.
    void OnEnable() override;

  private:
    engine::Sequence seq;
};
