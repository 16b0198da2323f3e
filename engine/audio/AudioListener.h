#pragma once
// The ear of the scene. Its volume is global: it scales every source, including what is
// playing now.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
  public:
    static float volume();
    // Clamped to 0..1; applies at once.
    static void set_volume(float value);
};

}  // namespace engine
