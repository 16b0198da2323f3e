/*
 * A write stamps the shared value with the unscaled clock and a read checks the stamp's age, so
 * nothing has to run to expire it.
 */
#include "framework/TimeValue.h"

#include "engine/core/Time.h"

namespace {
constexpr float kHoldSeconds = 3.f;
constexpr double kStaleValue = 100;
}  // namespace

double TimeValue::GPSAcc() {
    // Until the first write the stamp is 0, so reads in the clock's first 3 s give 0.
    if (engine::Time::unscaledTime() - _GPSAccTiming < kHoldSeconds) return _GPSAcc;
    return kStaleValue;
}

void TimeValue::set_GPSAcc(double value) {
    _GPSAcc = value;
    _GPSAccTiming = engine::Time::unscaledTime();
}
