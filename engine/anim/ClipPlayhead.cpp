/*
 * Keeps a clip's playing time and turns each step into the key events passed and the moment of
 * ending. Advance lets the time grow without wrapping and fires what lies between the last fired
 * point and the new one; SampleTime folds that same time into the clip according to the wrap mode.
 * Restart moves both points and rearms the start events and the end.
 */
#include "engine/anim/ClipPlayhead.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

bool Repeats(WrapMode mode) {
    return mode == WrapMode::Loop || mode == WrapMode::PingPong;
}

// A huge step over a very short looping clip fires the passes near its end only.
constexpr long long kMaxPassesPerStep = 64;

}  // namespace

WrapMode ResolveWrapMode(WrapMode player, const AnimationClip& clip) {
    WrapMode mode = player == WrapMode::Default ? clip.wrapMode : player;
    return mode == WrapMode::Default ? WrapMode::Once : mode;
}

void ClipPlayhead::Restart(double time) {
    time_ = std::max(time, 0.0);
    firedUpTo_ = time_;
    fresh_ = true;
    ended_ = false;
}

ClipPlayhead::Step ClipPlayhead::Advance(const AnimationClip& clip, WrapMode mode, double delta) {
    Step step;
    // The negated test also turns a NaN delta into 0.
    if (!(delta > 0)) delta = 0;
    time_ += delta;
    const double length = clip.length;
    const double from = firedUpTo_;
    const double to = time_ + kEpsilon;
    // (from, to], with the start itself included on the first step.
    auto inWindow = [&](double t) { return (fresh_ ? t >= from - kEpsilon : t > from) && t <= to; };

    // A clip of zero length comes here even when it repeats, which keeps the divisions by length
    // below from dividing by zero.
    if (!Repeats(mode) || length <= 0) {
        for (const AnimationEvent& e : clip.events)
            if (e.time <= length + kEpsilon && inWindow(e.time)) step.events.push_back(e);
        if (!ended_ && to >= length) {
            ended_ = true;
            step.reachedEnd = true;
        }
    } else {
        const bool pingPong = mode == WrapMode::PingPong;
        long long first = static_cast<long long>(std::floor(std::max(from, 0.0) / length));
        const long long last = static_cast<long long>(std::floor(to / length));
        first = std::max(first, last - kMaxPassesPerStep);
        for (long long pass = first; pass <= last; ++pass) {
            const double base = static_cast<double>(pass) * length;
            const bool backwards = pingPong && (pass % 2 == 1);
            const int n = static_cast<int>(clip.events.size());
            for (int i = 0; i < n; ++i) {
                const AnimationEvent& e = clip.events[backwards ? n - 1 - i : i];
                if (e.time > length + kEpsilon) continue;
                // A backward pass meets keys mirrored: with length 2, a key at 0.5 is due in pass
                // 1 at 2 + 1.5 = 3.5.
                const double at = base + (backwards ? length - e.time : e.time);
                if (inWindow(at)) step.events.push_back(e);
            }
        }
    }
    // Stored with kEpsilon included, so a key fired slightly early lies outside the next window
    // and does not fire twice.
    firedUpTo_ = to;
    fresh_ = false;
    return step;
}

float ClipPlayhead::SampleTime(const AnimationClip& clip, WrapMode mode) const {
    const double length = clip.length;
    if (length <= 0) return 0.f;
    if (mode == WrapMode::Loop) {
        double t = time_ - length * std::floor((time_ + kEpsilon) / length);
        return static_cast<float>(std::clamp(t, 0.0, length));
    }
    if (mode == WrapMode::PingPong) {
        // With length 2, time 3 is on the way back and samples 4 - 3 = 1.
        double u = std::fmod(time_, 2 * length);
        return static_cast<float>(u > length ? 2 * length - u : u);
    }
    return static_cast<float>(std::min(time_, length));
}

}  // namespace engine::detail
