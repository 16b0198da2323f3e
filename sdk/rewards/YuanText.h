#pragma once
// Money labels: an integer count of fen written as yuan, a plain decimal number without
// trailing zeros ("0.29", "1.5", "3", "-0.05"). No binary fraction is involved.
#include <cstdint>
#include <string>

namespace vantrel {

std::string YuanText(std::int64_t fen);

}  // namespace vantrel
