#pragma once
// A basket's view: drives its animator through one integer parameter.
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class basket : public engine::Component {
  public:
    engine::Ref<engine::Transform> parentTran, poiont1, poiont2;  // template
    engine::Ref<engine::Animator> playAnimator;                   // template

    void playOut(std::string_view aniName, int value);
};
