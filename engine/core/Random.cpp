/*
 * Turns one seed into four words of state and derives floats and integers from them. Every draw
 * goes through NextU64, which advances the state, so the same seed and the same calls replay the
 * same values.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
    // SplitMix advances the local seed each time, so the four words differ and can't all be zero,
    // a state that would yield only zeros.
    for (auto& s : s_) s = SplitMix(seed);
}

uint64_t RandomGenerator::NextU64() {  // xoshiro256**
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

float RandomGenerator::value() {
    constexpr uint32_t kMax = (1u << 24) - 1;
    // The shift leaves 24 bits, which a float holds exactly; dividing by the largest such value
    // makes 1.0 reachable.
    uint32_t bits = static_cast<uint32_t>(NextU64() >> 40) % (kMax + 1);
    return static_cast<float>(bits) / static_cast<float>(kMax);
}

float RandomGenerator::Range(float a, float b) {
    float v = value();
    float r = a + (b - a) * v;
    // Guard rounding so the result stays inside the closed range.
    float lo = a < b ? a : b, hi = a < b ? b : a;
    return r < lo ? lo : r > hi ? hi : r;
}

int RandomGenerator::Range(int a, int b) {
    if (a == b) return a;
    // Widened before subtracting, since INT_MAX - INT_MIN overflows int.
    uint64_t span = a < b ? static_cast<uint64_t>(static_cast<int64_t>(b) - a)
                          : static_cast<uint64_t>(static_cast<int64_t>(a) - b);
    // Rejection sampling avoids modulo bias.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = NextU64();
    } while (r >= limit);
    // Range(5, 2) has span 3, so offsets 0 to 2 give 5, 4 or 3.
    int64_t off = static_cast<int64_t>(r % span);
    return a < b ? static_cast<int>(a + off) : static_cast<int>(a - off);
}

RandomGenerator& Random::Shared() {
    static RandomGenerator shared{std::random_device{}() ^
                                  (static_cast<uint64_t>(std::random_device{}()) << 32)};
    return shared;
}

}  // namespace engine
