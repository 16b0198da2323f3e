/*
 * Mute takes the volume from the stored setting and Restore sends that same value back, so music
 * at or below kAudible is left alone both times.
 */
#include "screens/MusicMute.h"

#include "framework/AudioControl.h"
#include "framework/LocalData.h"

namespace {
void SetMusicVolume(float volume) {
    if (AudioControl* audio = AudioControl::_instance.get()) audio->updateMusicVolume(volume);
}
}  // namespace

void MusicMute::Mute() {
    lastMusicVolume_ = LocalData::GetFloat(kMusicVolumeKey, 1.f);
    muted_ = true;
    if (lastMusicVolume_ > kAudible) SetMusicVolume(0.f);
}

void MusicMute::Restore() {
    if (!muted_) return;
    muted_ = false;
    if (lastMusicVolume_ > kAudible) SetMusicVolume(lastMusicVolume_);
}
