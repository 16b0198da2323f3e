/*
 * Plays music through one fixed source and sounds through a growing pool, all reached by static
 * calls that go through _instance. OnAwake publishes that reference and reads the two volumes, so
 * play calls made earlier do nothing. PlayAudioDic looks up a table row and passes it to PlayBGM
 * or PlaySound; the latter takes a source from PickSoundSource and starts it in PlaySound1.
 * Volumes are copied to a source when it starts, and only the music source is also updated while
 * it plays.
 */
#include "framework/AudioControl.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "framework/AudioSpace.h"
#include "framework/DispathMethod.h"
#include "framework/LocalData.h"
#include "framework/UserUtility.h"

void AudioControl::OnDestroy() {
    // The dispatcher entries stay and are skipped once this object is gone; the SDK's bus
    // listeners call the static hooks, which then find no manager.
}

void AudioControl::OnAwake() {
    _instance = this;
    engine::GameObject::DontDestroyOnLoad(gameObject());
    // The profile has to be loaded before the two volumes are read from it; 1 is passed as the
    // fallback for both.
    UserUtility::Instance()->LoadLocalData();
    m_SoundVolume = LocalData::GetFloat("SoundVolume", 1.f);
    m_BGMVolume = LocalData::GetFloat("MusicVolume", 1.f);
}

void AudioControl::RegistEvent() {
    DispathMethod::registerEvent(BGM,
                                 DispathMethod::MethodDelgate::Bind(this, &AudioControl::SetBGM));
    DispathMethod::registerEvent(Sound,
                                 DispathMethod::MethodDelgate::Bind(this, &AudioControl::SetSound));
}

void AudioControl::RemoveEvent() {
    // Names the same command and method pairs as RegistEvent; a hook added there needs its
    // counterpart here.
    DispathMethod::removeEvent(BGM,
                               DispathMethod::MethodDelgate::Bind(this, &AudioControl::SetBGM));
    DispathMethod::removeEvent(Sound,
                               DispathMethod::MethodDelgate::Bind(this, &AudioControl::SetSound));
}

void AudioControl::SetBGM(const std::any&) {}

void AudioControl::SetSound(const std::any&) {}

void AudioControl::updateSoundVolume(float f) {
    // Only stored: PlaySound1 copies it to a source at the start of a sound, so sounds already
    // playing keep their volume.
    m_SoundVolume = f;
}

void AudioControl::updateMusicVolume(float f) {
    m_BGMVolume = f;
    if (engine::AudioSource* music = m_BGMAudioSource.get()) music->set_volume(f);
}

void AudioControl::onPauseBGM(const std::any&) {
    if (engine::AudioSource* music = m_BGMAudioSource.get()) music->Pause();
}

void AudioControl::onResumeBGM(const std::any&) {
    if (engine::AudioSource* music = m_BGMAudioSource.get()) music->UnPause();
}

void AudioControl::PauseBgm() {
    if (AudioControl* audio = _instance.get()) audio->onPauseBGM({});
}

void AudioControl::ResumeBgm() {
    if (AudioControl* audio = _instance.get()) audio->onResumeBGM({});
}

void AudioControl::PlayBGM(std::shared_ptr<engine::AudioClip> clip, float volume, bool loop) {
    AudioControl* audio = _instance.get();
    if (!audio) return;
    engine::AudioSource* music = audio->m_BGMAudioSource.get();
    if (!music) {
        engine::Log::Warning("AudioControl: no music source; music not played");
        return;
    }
    // There is a single music source, so a new clip takes the place of the previous one. Clip,
    // volume and loop flag are set before Play so that playback starts with all three in place.
    music->set_clip(std::move(clip));
    music->set_volume(audio->m_BGMVolume);
    music->set_loop(loop);
    music->Play();
    audio->m_BGMVolumecache = volume;
}

void AudioControl::PlaySound(std::shared_ptr<engine::AudioClip> clip, float volume, bool loop) {
    AudioControl* audio = _instance.get();
    if (!audio) return;
    // PickSoundSource may return null when cloning gives nothing; PlaySound1 checks for that and
    // drops the sound.
    PlaySound1(audio->PickSoundSource(), std::move(clip), volume, loop);
}

void AudioControl::PlaySound1(engine::AudioSource* audioSource,
                              std::shared_ptr<engine::AudioClip> clip, float, bool loop) {
    AudioControl* audio = _instance.get();
    if (!audio || !audioSource) return;
    audioSource->set_clip(std::move(clip));
    audioSource->set_volume(audio->m_SoundVolume);
    audioSource->set_loop(loop);
    audioSource->Play();
}

void AudioControl::PlayAudioDic(std::string_view key, bool isBgm) {
    const MyAudioClip* row = AudioSpace::GetAudioByKey(key);
    if (!row) return;
    // The caller's isBgm picks the channel, not the row's AudioType. The row's loop flag counts
    // for music only: a looping sound would keep its pool source busy, and PickSoundSource could
    // not hand it out again.
    if (isBgm) {
        PlayBGM(row->m_clip, row->m_Volume, row->m_loop);
    } else {
        PlaySound(row->m_clip, row->m_Volume, false);
    }
}

engine::AudioSource* AudioControl::PickSoundSource() {
    engine::AudioSource* idle = nullptr;
    for (const engine::Ref<engine::AudioSource>& source : m_SoundAudioSources) {
        // The loop does not stop at the first match, so the last idle source wins: with sources 0
        // and 2 idle and 1 playing, source 2 is returned. References whose source is gone give
        // null and are passed over.
        if (engine::AudioSource* s = source.get(); s && !s->isPlaying()) idle = s;
    }
    if (idle) return idle;

    engine::AudioSource* clone = nullptr;
    if (engine::AudioSource* pattern = m_SoundAudioSource.get()) {
        // Parented to the manager, which is kept across scene loads, so the pool survives a scene
        // change with it.
        clone = engine::AudioSource::Instantiate(pattern, transform());
    } else {
        // Without the template the sound still plays, from a plain source.
        engine::Log::Warning("AudioControl: no sound template source; using a plain one");
        engine::GameObject* go = engine::GameObject::Create("Sound(Clone)", transform());
        clone = go->AddComponent<engine::AudioSource>();
        clone->set_playOnAwake(false);
    }
    // The pool starts empty and grows by one whenever no entry is idle, so three overlapping
    // sounds leave three sources for reuse. The template itself is not added and is not used for
    // playback here.
    if (clone) m_SoundAudioSources.emplace_back(clone);
    return clone;
}

engine::GameObject* AudioControl::Create(engine::Transform* parent) {
    // Holds back waking while the objects are put together, so OnAwake runs with both source
    // references already set.
    engine::BuildScope scope;
    engine::GameObject* root = engine::GameObject::Create("AudioControl", parent);

    engine::GameObject* bgm = engine::GameObject::Create("BGM", root->transform());
    auto* music = bgm->AddComponent<engine::AudioSource>();
    music->set_isMusic(true);
    music->set_playOnAwake(false);
    music->set_loop(true);

    engine::GameObject* sound = engine::GameObject::Create("Sound", root->transform());
    auto* pattern = sound->AddComponent<engine::AudioSource>();
    pattern->set_playOnAwake(false);

    auto* audio = root->AddComponent<AudioControl>();
    audio->m_BGMAudioSource = music;
    audio->m_SoundAudioSource = pattern;
    return root;
}
