/*
 * Update advances m_time by unscaled frame time from the value given to set_time, while TrueTime
 * adds the engine's unscaled time to the whole-second m_timestamp.
 */
#include "framework/SystemTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"

namespace {
// Whole seconds, kept inside the 32-bit range (an out-of-range cast would be undefined).
int32_t WholeSeconds(double value) {
    // NaN would pass through clamp and make the cast undefined.
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // Truncation is toward zero: 12.9 gives 12, while 3e9 is held at 2147483647.
    return static_cast<int32_t>(std::clamp(std::trunc(value), lo, hi));
}
}  // namespace

void SystemTime::Start() {
    _instance = this;
}

void SystemTime::Update() {
    m_time += engine::Time::unscaledDeltaTime();
}

void SystemTime::set_time(double value) {
    m_isApplyInfo = true;
    m_time = value;
    m_timestamp = WholeSeconds(value);
}

int32_t SystemTime::TrueTime() {
    return WholeSeconds(m_timestamp + static_cast<double>(engine::Time::unscaledTime()));
}
