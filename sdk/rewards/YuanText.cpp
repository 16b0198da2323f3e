/*
 * Forwards to CommFun::YuanF2Text, so both names give identical text.
 */
#include "sdk/rewards/YuanText.h"

#include "sdk/core/CommFun.h"

namespace vantrel {

std::string YuanText(std::int64_t fen) {
    return CommFun::YuanF2Text(fen);
}

}  // namespace vantrel
