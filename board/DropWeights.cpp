/*
 * Admits refill weights one by one against a total the caller carries between calls; a refused
 * entry leaves room for later ones.
 */
#include "board/DropWeights.h"

#include <limits>
#include <string>

#include "engine/core/Log.h"

bool TakeDropWeight(std::string_view entry, int weight, std::int64_t& total) {
    if (weight < 0) {
        engine::Log::Warning("GameControll: refill entry '" + std::string(entry) +
                             "' has a negative weight; skipped");
        return false;
    }
    // The sum is made in 64 bits before the comparison: 2147483000 + 1000 gives 2147484000, above
    // the int limit 2147483647, and is refused.
    if (total + weight > std::numeric_limits<int>::max()) {
        engine::Log::Warning("GameControll: refill entry '" + std::string(entry) +
                             "' takes the table's total weight past " +
                             std::to_string(std::numeric_limits<int>::max()) + "; skipped");
        return false;
    }
    total += weight;
    return true;
}
