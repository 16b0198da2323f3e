#pragma once
// Analytics event ids of the level-1 guide.
#include <string_view>

namespace vantrel {

struct YMEventID {
    static constexpr std::string_view Guide_Enter = "gk_yd_enter";
    static constexpr std::string_view Guide_ClickStart = "gk_yd_cl";
};

}  // namespace vantrel
