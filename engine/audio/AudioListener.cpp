/*
 * Holds one global volume that MixVolume multiplies in, and pushes each change to the channels
 * already playing.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {
float g_volume = 1.f;
}

float AudioListener::volume() {
    return g_volume;
}

void AudioListener::set_volume(float value) {
    if (std::isnan(value)) value = 0.f;
    g_volume = std::clamp(value, 0.f, 1.f);
    AudioDevice::ApplyVolumes();
}

}  // namespace engine
