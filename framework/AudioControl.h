#pragma once
// The audio manager: one music source, and a pool of sound-effect sources cloned from a
// template source. Plays named entries of the audio table at the player's volumes and holds
// the music while the services SDK asks (around rewarded videos). Lives for the whole run.
//
// The SDK bus sits above this library, so the SDK side subscribes its own listeners to
// "PAUSE_BGM" and "RESUME_BGM" at start-up and calls PauseBgm() / ResumeBgm() from them.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "framework/MyComponent.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class AudioControl : public MyComponent {
  public:
    // Dispatcher commands of the switch hooks (nothing dispatches them).
    static inline const std::string BGM = "AudioControlBGM";
    static inline const std::string Sound = "AudioControlSound";

    // Set in the scene (Create builds both).
    engine::Ref<engine::AudioSource> m_BGMAudioSource;
    engine::Ref<engine::AudioSource> m_SoundAudioSource;
    float m_BGMVolume = 1.f;
    float m_SoundVolume = 1.f;
    static inline engine::Ref<AudioControl> _instance;
    std::vector<engine::Ref<engine::AudioSource>> m_SoundAudioSources;
    // The volume argument of the last PlayBGM; nothing reads it.
    float m_BGMVolumecache = 0.f;

    // Replaces the base hook: RemoveEvent and Destroy do not run (the dispatcher skips the
    // hooks of a destroyed manager).
    void OnDestroy() override;
    // Keeps the object across scene loads, loads the profile and the two volumes.
    void OnAwake() override;
    void RegistEvent() override;
    void RemoveEvent() override;

    // Switch hooks of the profile; they do nothing.
    void SetBGM(const std::any& obj);
    void SetSound(const std::any& obj);
    // Applies to sounds started later; not stored.
    void updateSoundVolume(float f);
    // Applies to the music at once; not stored.
    void updateMusicVolume(float f);
    void onPauseBGM(const std::any& param);
    void onResumeBGM(const std::any& param);

    // What the SDK's "PAUSE_BGM" / "RESUME_BGM" listeners call; nothing without a manager.
    static void PauseBgm();
    static void ResumeBgm();

    // These act on the live manager and do nothing without one. The volume arguments are not
    // applied: music plays at the player's music volume, sounds at the sound volume.
    static void PlayBGM(std::shared_ptr<engine::AudioClip> clip, float volume, bool loop);
    static void PlaySound(std::shared_ptr<engine::AudioClip> clip, float volume, bool loop);
    static void PlaySound1(engine::AudioSource* audioSource,
                           std::shared_ptr<engine::AudioClip> clip, float volume, bool loop);
    // The audio-table entry `key` as music or as a sound (table sounds never loop). A key the
    // table lacks plays nothing and reports nothing. The player's switches are not consulted.
    static void PlayAudioDic(std::string_view key, bool isBgm);

    // The manager object "AudioControl" with a music source "BGM" and a sound template
    // "Sound" under it, wired and then woken.
    static engine::GameObject* Create(engine::Transform* parent = nullptr);

  private:
    // The last idle source of the pool, else a new clone of the template.
    engine::AudioSource* PickSoundSource();
};
