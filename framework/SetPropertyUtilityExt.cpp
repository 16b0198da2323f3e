/*
 * Overwrites a colour only when at least one channel differs, so the result tells callers whether
 * anything was written.
 */
#include "framework/SetPropertyUtilityExt.h"

namespace vantrel {

bool SetPropertyUtilityExt::SetColor(engine::Color& currentValue, const engine::Color& newValue) {
    if (currentValue.r == newValue.r && currentValue.g == newValue.g &&
        currentValue.b == newValue.b && currentValue.a == newValue.a)
        return false;
    currentValue = newValue;
    return true;
}

}  // namespace vantrel
