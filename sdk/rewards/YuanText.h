#pragma once
// Money labels: an integer count of fen written as yuan with two decimals ("0.29", "1.50",
// "3.00", "-0.05"), the one form money is shown in. No binary fraction is involved.
#include <cstdint>
#include <string>

namespace vantrel {

std::string YuanText(std::int64_t fen);

}  // namespace vantrel
