/*
 * Runs a dim, hold and brighten sequence on one sprite, then destroys the object. playDark
 * schedules Begin, which stamps the start time and lets Update run; isAdd and waitTime then tell
 * Update which of the three phases it is in.
 */
#include "screens/BlackColor.h"

#include "board/BoardDelays.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace {
constexpr float kStartDelay = 0.1f;
constexpr float kSpeed = 0.05875f;
}  // namespace

void BlackColor::playDark() {
    engine::Ref<BlackColor> self = this;
    RunAfterOn(
        gameObject(), kStartDelay,
        [self] {
            if (self) self->Begin();
        },
        "BlackColor");
}

void BlackColor::Begin() {
    isupdate = true;
    time = engine::Time::time();
    addSpeed = jianSpeed = kSpeed;
}

void BlackColor::SetAlpha(float a) {
    darkImg->color = {0, 0, 0, a};
}

void BlackColor::Update() {
    if (!isupdate || !darkImg) return;
    const float now = engine::Time::time();
    if (isAdd) {
        if (waitTime == 0) {
            // `time` stays at the start of the fade, so the step per frame grows as time passes.
            // Going over 0.47 jumps to 0.472, which lets the hold test below succeed.
            float a = darkImg->color.a + (now - time) * addSpeed;
            if (a > kHoldFrom) a = kMaxAlpha;
            SetAlpha(a);
        }
        if (darkImg->color.a > kHoldFrom) {
            if (waitTime == 0) waitTime = now;
            if (now - waitTime > kHoldSeconds) {
                isAdd = false;
                // The fade-out measures from here, so its steps start small again.
                time = now;
            }
        }
        return;
    }
    const float a = darkImg->color.a - (now - time) * jianSpeed;
    SetAlpha(a);
    if (a <= 0) {
        isupdate = false;
        engine::Object::Destroy(gameObject());
    }
}
