#pragma once
// A light's settings for components that animate them. The renderer draws 2D sprites
// unlit, so a light changes nothing on screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
  public:
    Color color = Color::white();
    float intensity = 1.f;
};

}  // namespace engine
