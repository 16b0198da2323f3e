#pragma once
// A model animation that plays once and removes its object when its clip has run.
#include <string>

#include "engine/core/Object.h"
#include "framework/MyComponent.h"

namespace engine {
class Animation;
}

class playFbxAnimation : public MyComponent {
  public:
    std::string eventName;
    std::string animationName = "Take 001";
    engine::Ref<engine::Animation> animation1;
    float animationLength = 0;

    // With a player and its clip: the object is destroyed one clip length later.
    void OnStart() override;
    // The clip's length; 0 without a player or clip.
    float getLength() const;
};
