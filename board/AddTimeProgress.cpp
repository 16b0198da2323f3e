#include "board/AddTimeProgress.h"

#include <algorithm>

#include "engine/core/Time.h"

void AddTimeProgress::OnPlay(float dur, engine::Delegate<void(float)> floatDelegate,
                             engine::Delegate<void()> voidDelegate, bool isReverse,
                             bool isIngoreTime) {
    duration_ = dur > 0 ? dur : 1.f;
    progress_ = std::move(floatDelegate);
    done_ = std::move(voidDelegate);
    reverse_ = isReverse;
    unscaled_ = isIngoreTime;
    time_ = 0;
    playing_ = true;
}

void AddTimeProgress::Update() {
    if (!playing_) return;
    if (!progress_) {
        // Nothing to report to: over at once (the end callback still comes, from OnDestroy).
        engine::Object::Destroy(this);
        return;
    }
    time_ += unscaled_ ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    const float k = std::min(time_ / duration_, 1.f);
    progress_(reverse_ ? 1.f - k : k);
    if (k < 1.f) return;
    playing_ = false;
    engine::Delegate<void()> done = std::move(done_);
    engine::Object::Destroy(this);
    if (done) done();
}

void AddTimeProgress::OnDestroy() {
    if (!playing_) return;
    // The owner waits for the end: it comes even when the object goes first.
    playing_ = false;
    engine::Delegate<void()> done = std::move(done_);
    if (done) done();
}
