#include "sdk/rewards/YuanText.h"

#include "engine/text/Strings.h"

namespace vantrel {

std::string YuanText(std::int64_t fen) {
    const bool negative = fen < 0;
    // Unsigned, so the lowest value has a magnitude too.
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(fen) + 1 : static_cast<std::uint64_t>(fen);
    std::string text = engine::Concat({negative ? "-" : "", std::to_string(magnitude / 100)});
    const auto cents = static_cast<unsigned>(magnitude % 100);
    if (cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

}  // namespace vantrel
