/*
 * Drives one main voice and a list of one-shot voices for a component, holding them as AudioDevice
 * ids. Play replaces the main voice, PlayOneShot adds to the list, and the setters pass changes on
 * to voices already started. A voice that ends does not report back: its id just goes stale,
 * AudioDevice ignores it, and Prune clears it out. Disabling, destroying or stopping releases all
 * the voices.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace engine {
namespace {
float Clamp01(float value) {
    return std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f);
}
}  // namespace

AudioSource::~AudioSource() {
    Release();
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // Only the main voice belongs to clip_; one-shots play on, and the new clip waits for Play.
    if (voice_) {
        AudioDevice::StopVoice(voice_);
        voice_ = 0;
    }
    clip_ = std::move(clip);
}

void AudioSource::set_volume(float value) {
    volume_ = Clamp01(value);
    ApplyVolume();
}

void AudioSource::set_loop(bool value) {
    loop_ = value;
    if (voice_) AudioDevice::SetVoiceLoop(voice_, value);
}

void AudioSource::set_mute(bool value) {
    // Mute only changes the volume sent to the voices, so their time runs on.
    mute_ = value;
    ApplyVolume();
}

bool AudioSource::isPlaying() const {
    auto sounding = [](uint64_t v) {
        return AudioDevice::IsVoiceActive(v) && !AudioDevice::IsVoicePaused(v);
    };
    return sounding(voice_) || std::any_of(oneShots_.begin(), oneShots_.end(),
                                           [&](const OneShot& o) { return sounding(o.voice); });
}

float AudioSource::time() const {
    // Reads 0 when nothing has started, since no voice has id 0.
    return static_cast<float>(AudioDevice::VoicePosition(voice_));
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play a disabled audio source ('" + name() + "')");
        return;
    }
    if (voice_) AudioDevice::StopVoice(voice_);
    voice_ = 0;
    // Pause covers the whole source, so Play also lets paused one-shots go on.
    if (paused_) {
        paused_ = false;
        for (auto& o : oneShots_) AudioDevice::SetVoicePaused(o.voice, false);
    }
    if (clip_) voice_ = AudioDevice::StartVoice(clip_, Effective(1.f), loop_, music_);
}

void AudioSource::Pause() {
    // Without this, ended voices would let an idle source be marked as paused.
    Prune();
    if (!voice_ && oneShots_.empty()) return;
    paused_ = true;
    AudioDevice::SetVoicePaused(voice_, true);
    for (auto& o : oneShots_) AudioDevice::SetVoicePaused(o.voice, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    AudioDevice::SetVoicePaused(voice_, false);
    for (auto& o : oneShots_) AudioDevice::SetVoicePaused(o.voice, false);
}

void AudioSource::Stop() {
    Release();
    paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play a disabled audio source ('" + name() + "')");
        return;
    }
    if (!clip) return;
    Prune();
    const float scale = Clamp01(volumeScale);
    // An empty clip gives id 0 and is not listed. The scale is kept so ApplyVolume can work out
    // the volume again later.
    if (uint64_t id = AudioDevice::StartVoice(std::move(clip), Effective(scale), false, false))
        oneShots_.push_back({id, scale});
}

void AudioSource::CopySettingsFrom(const AudioSource& other) {
    set_clip(other.clip_);
    set_volume(other.volume_);
    set_loop(other.loop_);
    set_mute(other.mute_);
    playOnAwake_ = other.playOnAwake_;
    // Read when Play starts a voice, so a voice already running keeps its kind of channel.
    music_ = other.music_;
}

AudioSource* AudioSource::Instantiate(const AudioSource* original, Transform* parent) {
    if (!original || !original->IsAlive() || !original->gameObject()) {
        Log::Error("AudioSource::Instantiate: the original is gone");
        return nullptr;
    }
    // Settings are in place before the clone's OnEnable (which may play on awake).
    BuildScope scope;
    GameObject* go = GameObject::Create(original->name() + "(Clone)", parent);
    auto* copy = go->AddComponent<AudioSource>();
    copy->CopySettingsFrom(*original);
    copy->set_enabled(original->enabled());
    if (!original->gameObject()->activeSelf()) go->SetActive(false);
    return copy;
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    // The voices are gone, not paused, so enabling again starts from the beginning if playOnAwake_
    // is set.
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

std::vector<uint64_t> AudioSource::oneShotVoices() const {
    std::vector<uint64_t> out;
    // Ended one-shots can still be listed, as Prune runs in Pause and PlayOneShot but not here.
    for (const auto& o : oneShots_)
        if (AudioDevice::IsVoiceActive(o.voice)) out.push_back(o.voice);
    return out;
}

void AudioSource::Prune() {
    if (voice_ && !AudioDevice::IsVoiceActive(voice_)) voice_ = 0;
    std::erase_if(oneShots_, [](const OneShot& o) { return !AudioDevice::IsVoiceActive(o.voice); });
}

void AudioSource::ApplyVolume() {
    if (voice_) AudioDevice::SetVoiceVolume(voice_, Effective(1.f));
    for (auto& o : oneShots_) AudioDevice::SetVoiceVolume(o.voice, Effective(o.scale));
}

void AudioSource::Release() {
    // Leaves paused_ alone; Stop resets it.
    if (voice_) AudioDevice::StopVoice(voice_);
    voice_ = 0;
    for (auto& o : oneShots_) AudioDevice::StopVoice(o.voice);
    oneShots_.clear();
}

}  // namespace engine
