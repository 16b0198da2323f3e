/*
 * Keeps a game-clock end time and lets DelayFunction call SetTime until that time has passed. Each
 * tick either rewrites the label or stops the loop and runs the end callback.
 */
#include "framework/CountDown.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "framework/CommonFunction.h"
#include "framework/DelayFunction.h"

namespace {
constexpr float kRefreshSeconds = 0.5f;
}

void CountDown::StartCountDown(float count, MyDelegate::VoidDelegate _fun) {
    Endfun = std::move(_fun);
    if (count > 0) {
        EndTime = engine::Time::time() + count;
        // Tick() builds a new delegate each time; removal works because delegates bound to the
        // same object and method compare equal.
        DelayFunction::Static_RemoveRunFunctionLoop(Tick());
        DelayFunction::Static_RunFunctionLoop(Tick(), gameObject(), kRefreshSeconds, 0);
    } else if (Endfun) {
        Endfun();
    }
}

void CountDown::SetTime() {
    float now = engine::Time::time();
    if (now > EndTime) {
        // The loop is removed before the callback runs, so the callback may start a new count-down
        // without losing it.
        DelayFunction::Static_RemoveRunFunctionLoop(Tick());
        if (Endfun) Endfun();
        return;
    }
    // The cast drops the fraction, so the last second shows as zero.
    CommonFunction::SetLabel(m_time,
                             CommonFunction::IntChooseTime2(static_cast<int>(EndTime - now)));
}
