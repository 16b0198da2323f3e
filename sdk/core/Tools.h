#pragma once
// The SDK's random whole numbers, from one generator seeded with the device's unix time when
// first used (separate from the game's shared random source).
#include "engine/core/Random.h"

namespace vantrel {

class Tools {
  public:
    Tools() = delete;

    // Uniform from min to max, both included (from max to min when min > max).
    static int rangeInt(int min, int max);
    // True when rangeInt(0, 1) gives 0.
    static bool rangeBool();

    // The generator; tests may seed it.
    static engine::RandomGenerator& r();
};

}  // namespace vantrel
