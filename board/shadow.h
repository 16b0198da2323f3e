#pragma once
// Swaps the sprite its view shows by sprite name.
#include <string_view>

#include "engine/core/Object.h"
#include "framework/MyComponent.h"

namespace engine {
class SpriteRenderer;
}

class shadow : public MyComponent {
  public:
    engine::Ref<engine::SpriteRenderer> spriteRend;

    // Takes the object's sprite renderer when unset.
    void OnAwake() override;
    void refreshSprite(std::string_view spriteName);
};
