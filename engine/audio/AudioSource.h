#pragma once
// A sound emitter on a game object: plays its clip (and one-shots) through AudioDevice.
// Playback runs on unscaled time, so time scale 0 does not stop sounds.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class Transform;

class AudioSource : public Component {
  public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops the clip that is playing (one-shots go on).
    void set_clip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    // Clamped to 0..1 (NaN counts as 0); applies at once to what is playing.
    void set_volume(float value);
    bool loop() const { return loop_; }
    // Applies at once: turned off, the clip ends at the end of its current pass.
    void set_loop(bool value);
    // Muted sources keep playing (their time goes on) without being heard.
    bool mute() const { return mute_; }
    void set_mute(bool value);
    // Plays the clip each time the source is enabled. On by default.
    bool playOnAwake() const { return playOnAwake_; }
    void set_playOnAwake(bool value) { playOnAwake_ = value; }
    // Music sources play on the device's music channel, never taken by sound effects.
    // Applies from the next Play.
    bool isMusic() const { return music_; }
    void set_isMusic(bool value) { music_ = value; }

    // The clip or a one-shot is playing (a paused source is not playing).
    bool isPlaying() const;
    // Seconds into the clip (held while paused); 0 once stopped or ended.
    float time() const;

    // Plays the clip from the start, also when paused. A disabled source (or one on an
    // inactive object) logs a warning and plays nothing; no clip plays nothing.
    void Play();
    // Holds the clip and the one-shots where they are.
    void Pause();
    // Continues after Pause; nothing when not paused.
    void UnPause();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays `clip` once over whatever plays, at volume() * volumeScale (scale clamped 0..1).
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.f);

    // Copies clip, volume, loop, mute, playOnAwake and isMusic (not the playback).
    void CopySettingsFrom(const AudioSource& other);
    // A new object "<name>(Clone)" under `parent` with a copy of `original`'s settings, its
    // enabled flag and its object's active flag. nullptr (logged) for a gone original.
    static AudioSource* Instantiate(const AudioSource* original, Transform* parent = nullptr);

    // The device voices of the clip (0 when none) and of the one-shots: for diagnostics.
    uint64_t voice() const { return voice_; }
    std::vector<uint64_t> oneShotVoices() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct OneShot {
        uint64_t voice;
        float scale;
    };
    float Effective(float scale) const { return mute_ ? 0.f : volume_ * scale; }
    void Prune();
    void ApplyVolume();
    void Release();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool music_ = false;
    bool paused_ = false;
    uint64_t voice_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
