#pragma once
// Random numbers. `Random` is the one shared source of the whole game; tests may seed it
// so a played level replays the same way. `RandomGenerator` is a separate seeded stream.
#include <cstdint>

namespace engine {

class RandomGenerator {
  public:
    explicit RandomGenerator(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // Uniform in [a, b], both ends included.
    float Range(float a, float b);
    // Uniform in [a, b) for a < b; (b, a] for a > b; a when a == b.
    int Range(int a, int b);
    // Uniform in [0, 1].
    float value();

  private:
    uint64_t s_[4];
};

class Random {
  public:
    static float Range(float a, float b) { return Shared().Range(a, b); }
    static int Range(int a, int b) { return Shared().Range(a, b); }
    static float value() { return Shared().value(); }
    // Tests only: the game never seeds the shared source.
    static void InitState(uint64_t seed) { Shared().Seed(seed); }
    static RandomGenerator& Shared();
};

}  // namespace engine
