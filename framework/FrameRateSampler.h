#pragma once
// Frame counting behind the frame-rate readouts: frames are counted over a window of real time
// and the rate is renewed each time the window has passed.
#include <cstdint>

#include "engine/core/Time.h"

// Counts this frame; once `interval` seconds of real time have passed since `lastShowTime`,
// sets `fps` to the frames per second of that window and starts the next one.
inline void SampleFrameRate(float& lastShowTime, float interval, int32_t& frames, float& fps) {
    ++frames;
    float now = engine::Time::realtimeSinceStartup();
    float elapsed = now - lastShowTime;
    if (elapsed >= interval && elapsed > 0) {
        fps = static_cast<float>(frames) / elapsed;
        frames = 0;
        lastShowTime = now;
    }
}
