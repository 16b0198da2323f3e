#pragma once
// Range rules for the refill weights of a level file: a negative weight is skipped, and a
// table's weights never add up past an int, so every draw over it sums without overflow.
#include <cstdint>
#include <string_view>

// True when `weight` may join a table whose accepted weights add up to `total` (it is then
// added); otherwise logs why `entry` is skipped and leaves `total` as it was.
[[nodiscard]] bool TakeDropWeight(std::string_view entry, int weight, std::int64_t& total);
