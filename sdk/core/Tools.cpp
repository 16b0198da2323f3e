#include "sdk/core/Tools.h"

#include <cstdint>
#include <utility>

#include "sdk/core/DataTimeHelper.h"

namespace vantrel {

engine::RandomGenerator& Tools::r() {
    static engine::RandomGenerator generator(
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(DataTimeHelper::getTimestamp())));
    return generator;
}

int Tools::rangeInt(int min, int max) {
    if (min > max) std::swap(min, max);
    // In 64 bits, so the full int range is one span; the modulo bias of a 64-bit draw over at
    // most 2^32 values is below 2^-32.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) -
                                                          static_cast<std::int64_t>(min)) +
                               1;
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(r().NextU64() % span));
}

bool Tools::rangeBool() {
    return rangeInt(0, 1) == 0;
}

}  // namespace vantrel
