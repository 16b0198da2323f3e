/*
 * SetTime stores an absolute end instant, so IsCan only has to compare clocks.
 */
#include "framework/TimeState.h"

#include "engine/core/Time.h"

void TimeState::SetTime(float duration) {
    endTime = engine::Time::time() + duration;
}

bool TimeState::IsCan() const {
    return engine::Time::time() >= endTime;
}
