/*
 * Plays voices on a fixed set of mixer channels, with the engine clock rather than the mixer
 * deciding when a voice ends. StartVoice opens the output, adds a voice and tries to map it to a
 * channel; Update retires ended voices, then hands free channels to waiting loops. The mapping is
 * kept twice, in Voice::channel and State::channelVoice, and both sides must change together. With
 * the silent output the same mapping is done without mixer calls. SDL_mixer's thread touches just
 * the atomics and posts a task; the rest of the state belongs to the main thread.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TaskQueue.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr int kMixFrequency = 44100;
constexpr int kMixChannels = 2;
constexpr int kMixChunkFrames = 1024;

struct Voice {
    uint64_t id = 0;
    std::shared_ptr<AudioClip> clip;
    float volume = 1.f;
    bool loop = false;
    bool music = false;
    bool paused = false;
    double played = 0;     // seconds played before the last resume
    double resumedAt = 0;  // unscaled time of the last start or resume
    int channel = AudioDevice::kNoChannel;
    // SetVoiceLoop changes loop without telling the mixer, so the two can differ; Update reads
    // this one to know if the channel must be cut.
    bool mixerLoops = false;  // what the mixer was told when the channel started
};

struct ChunkEntry {
    // Weak, so a decoded chunk does not keep its clip alive, and so a new clip at a reused address
    // can be told apart.
    std::weak_ptr<AudioClip> clip;
    Mix_Chunk* chunk = nullptr;  // nullptr: the mixer could not decode it (logged once)
};

struct State {
    AudioBackend backend = AudioBackend::Closed;
    bool hooked = false;
    bool quitHooked = false;
    // Starts at 1, because 0 stands for no voice in ids, channelVoice and g_mixerVoice.
    uint64_t nextId = 1;
    std::vector<Voice> voices;  // in start order
    std::array<uint64_t, AudioDevice::kChannelCount> channelVoice{};
    std::map<const AudioClip*, ChunkEntry> chunks;
};

State& S() {
    static auto* state = new State;  // used from engine teardown, never destroyed
    return *state;
}

// Read by SDL_mixer's thread: which voice the mixer last started on each channel, and the
// queue that carries its "channel finished" notes to the main thread.
std::array<std::atomic<uint64_t>, AudioDevice::kChannelCount> g_mixerVoice{};
std::atomic<TaskQueue*> g_finishedQueue{nullptr};

double Now() {
    return Time::unscaledTimeAsDouble();
}

float Clamp01(float value) {
    return std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f);
}

// The pointer goes into the voices vector, so adding or erasing a voice can make it invalid.
Voice* FindVoice(uint64_t id) {
    if (id == 0) return nullptr;
    for (auto& v : S().voices)
        if (v.id == id) return &v;
    return nullptr;
}

// With played at 2 and resumedAt at 10, a running voice at 11.5 has played 3.5 seconds; a paused
// one stays at 2.
double Played(const Voice& v, double now) {
    return v.played + (v.paused ? 0.0 : std::max(0.0, now - v.resumedAt));
}

bool Ended(const Voice& v, double now) {
    return !v.loop && Played(v, now) >= v.clip->lengthAsDouble();
}

bool MixerOn() {
    return S().backend == AudioBackend::Mixer;
}

int MixVolume(float volume) {
    // Source 0.5 under listener 0.5 gives 0.25, and with a MIX_MAX_VOLUME of 128 that is 32.
    float v = Clamp01(volume) * AudioListener::volume();
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

// SDL_mixer calls this on its audio thread (or inside Mix_HaltChannel on ours): only note the
// channel and the voice it was playing, and let the main thread decide.
void OnChannelFinished(int channel) {
    if (channel < 0 || channel >= AudioDevice::kChannelCount) return;
    uint64_t voice = g_mixerVoice[channel].load();
    TaskQueue* queue = g_finishedQueue.load();
    if (!queue || voice == 0) return;
    queue->Post([channel, voice] {
        auto& s = S();
        if (s.channelVoice[channel] != voice) return;  // stopped or replaced meanwhile
        s.channelVoice[channel] = 0;
        // Only the channel is lost. The voice stays listed until the clock ends it, and a looping
        // one can get a channel again in Update.
        if (Voice* v = FindVoice(voice)) v->channel = AudioDevice::kNoChannel;
    });
}

Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    auto& chunks = S().chunks;
    auto it = chunks.find(clip.get());
    if (it != chunks.end()) {
        if (it->second.clip.lock() == clip) return it->second.chunk;
        if (it->second.chunk) Mix_FreeChunk(it->second.chunk);  // an old clip at this address
        chunks.erase(it);
    }
    const auto& wav = clip->wavData();
    // The final 1 makes SDL_mixer close the SDL_RWops; the WAV bytes stay with the clip.
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) Log::Error("Audio: cannot decode clip '" + clip->name() + "': " + Mix_GetError());
    chunks[clip.get()] = ChunkEntry{clip, chunk};
    return chunk;
}

void MixerStart(Voice& v) {
    const int channel = v.channel;
    Mix_HaltChannel(channel);  // whatever tail is left; its note names the old voice
    Mix_Chunk* chunk = ChunkFor(v.clip);
    if (!chunk) return;  // stays mapped and silent
    // Must come after the halt, whose note has to carry the old id, and before the play, or a very
    // short sound could finish under the old id.
    g_mixerVoice[channel].store(v.id);
    Mix_Volume(channel, MixVolume(v.volume));
    v.mixerLoops = v.loop;
    // -1 repeats until halted, 0 plays once. On failure the voice keeps its channel and its clock,
    // just without sound.
    if (Mix_PlayChannel(channel, chunk, v.loop ? -1 : 0) < 0) {
        Log::Error("Audio: cannot play '" + v.clip->name() + "': " + Mix_GetError());
        return;
    }
    // Matters when OpenMixer picks up a loop that was paused during silent output.
    if (v.paused) Mix_Pause(channel);
}

void Unmap(Voice& v, bool halt) {
    if (v.channel == AudioDevice::kNoChannel) return;
    auto& s = S();
    // The slot is cleared as well as the voice, so the note caused by the halt no longer matches
    // and is dropped.
    s.channelVoice[v.channel] = 0;
    if (halt && MixerOn()) Mix_HaltChannel(v.channel);
    v.channel = AudioDevice::kNoChannel;
}

void Assign(Voice& v, int channel) {
    auto& s = S();
    if (uint64_t other = s.channelVoice[channel]; other != 0 && other != v.id) {
        if (Voice* o = FindVoice(other)) o->channel = AudioDevice::kNoChannel;
    }
    s.channelVoice[channel] = v.id;
    v.channel = channel;
    if (MixerOn()) MixerStart(v);
}

int FreeSoundChannel() {
    auto& s = S();
    for (int c = 1; c < AudioDevice::kChannelCount; ++c)
        if (s.channelVoice[c] == 0) return c;
    return AudioDevice::kNoChannel;
}

// A new sound matters more than the oldest one-pass sound; loops are never cut for it.
int StealSoundChannel(uint64_t except) {
    // The list is in start order, so the first match is the oldest.
    for (auto& v : S().voices)
        if (v.id != except && !v.music && !v.loop && v.channel > AudioDevice::kMusicChannel)
            return v.channel;
    return AudioDevice::kNoChannel;
}

// Music takes its channel from whatever music holds it. Another sound looks for a free channel,
// then steals; with all 16 held by loops it stays virtual.
void Place(Voice& v) {
    if (v.music) {
        Assign(v, AudioDevice::kMusicChannel);
        return;
    }
    int channel = FreeSoundChannel();
    if (channel == AudioDevice::kNoChannel) channel = StealSoundChannel(v.id);
    if (channel != AudioDevice::kNoChannel) Assign(v, channel);
}

void FreeChunks() {
    for (auto& [clip, entry] : S().chunks)
        if (entry.chunk) Mix_FreeChunk(entry.chunk);
    S().chunks.clear();
}

const char* SilentReason() {
    if (Application::isHeadless()) return "headless";
    if (const char* e = std::getenv("KOVA_SILENT_AUDIO"); e && std::string(e) == "1")
        return "KOVA_SILENT_AUDIO=1";
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && std::string(d) == "dummy")
        return "SDL_AUDIODRIVER=dummy";
    return nullptr;
}

void EnsureHooks() {
    auto& s = S();
    // Close does not reset the flag, so opening again adds no second Update hook.
    if (s.hooked) return;
    s.hooked = true;
    g_finishedQueue.store(&TaskQueue::Named("audio"));
    Engine::AddHook(FramePhase::Input, "AudioDevice::Update", [] { AudioDevice::Update(); });
}

}  // namespace

AudioBackend AudioDevice::Open() {
    auto& s = S();
    if (s.backend != AudioBackend::Closed) return s.backend;
    EnsureHooks();
    if (const char* reason = SilentReason()) {
        s.backend = AudioBackend::Silent;
        Log::Info(std::string("Audio: silent output (") + reason + ")");
        return s.backend;
    }
    // A failed attempt counts as open, so later sounds do not retry the device; Close or a direct
    // OpenMixer call can change that.
    if (!OpenMixer()) {
        s.backend = AudioBackend::Silent;
        Log::Warning("Audio: no audio device, sound is silent");
    }
    return s.backend;
}

bool AudioDevice::OpenMixer() {
    auto& s = S();
    if (s.backend == AudioBackend::Mixer) return true;
    EnsureHooks();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: SDL audio does not start: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kMixFrequency, MIX_DEFAULT_FORMAT, kMixChannels, kMixChunkFrames) != 0) {
        Log::Warning(std::string("Audio: cannot open the audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannelCount);
    Mix_ReserveChannels(kChannelCount);  // channels are chosen here, never by the mixer
    for (auto& v : g_mixerVoice) v.store(0);
    Mix_ChannelFinished(&OnChannelFinished);
    s.backend = AudioBackend::Mixer;
    if (!s.quitHooked) {
        s.quitHooked = true;
        Application::AddQuitHook([] { AudioDevice::Close(); });
    }
    Log::Info(std::string("Audio: SDL_mixer on ") +
              (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    // Voices that were running silently: loops are picked up, one-pass sounds stay unheard.
    for (auto& v : s.voices) {
        if (v.channel == kNoChannel) continue;
        if (v.loop)
            MixerStart(v);
        else
            Unmap(v, false);
    }
    return true;
}

void AudioDevice::Close() {
    auto& s = S();
    if (s.backend == AudioBackend::Mixer) {
        // Removed first, so the halt below posts no notes. Voices keep their channel numbers,
        // which is how OpenMixer later finds the loops to start.
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        FreeChunks();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        for (auto& v : g_mixerVoice) v.store(0);
    }
    s.backend = AudioBackend::Closed;
}

AudioBackend AudioDevice::backend() {
    return S().backend;
}

uint64_t AudioDevice::StartVoice(std::shared_ptr<AudioClip> clip, float volume, bool loop,
                                 bool music) {
    // A zero length would also make std::fmod in VoicePosition divide by zero.
    if (!clip || clip->lengthAsDouble() <= 0) return 0;
    Open();
    auto& s = S();
    Voice v;
    v.id = s.nextId++;
    v.clip = std::move(clip);
    v.volume = Clamp01(volume);
    v.loop = loop;
    v.music = music;
    v.resumedAt = Now();
    // Placed only once it is in the list, since the channel must be recorded on the stored copy.
    // Place adds and removes no voices, so back() is still this one below.
    s.voices.push_back(std::move(v));
    Place(s.voices.back());
    return s.voices.back().id;
}

void AudioDevice::StopVoice(uint64_t voice) {
    auto& voices = S().voices;
    auto it =
        std::find_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.id == voice; });
    if (it == voices.end()) return;
    // Unmapped before erasing, otherwise channelVoice would still name a voice that is gone.
    Unmap(*it, true);
    voices.erase(it);
}

void AudioDevice::StopAll() {
    for (auto& v : S().voices) Unmap(v, true);
    S().voices.clear();
}

void AudioDevice::SetVoicePaused(uint64_t voice, bool paused) {
    Voice* v = FindVoice(voice);
    if (!v || v->paused == paused) return;
    const double now = Now();
    if (paused) {
        // Time is banked before paused changes, because Played ignores the running part once it is
        // set. Started at 10 and paused at 12.5, the voice holds 2.5; resumed at 20, it is at 3.5
        // when the clock reads 21.
        v->played = Played(*v, now);
    } else {
        v->resumedAt = now;
    }
    v->paused = paused;
    if (MixerOn() && v->channel != kNoChannel) {
        if (paused)
            Mix_Pause(v->channel);
        else
            Mix_Resume(v->channel);
    }
}

void AudioDevice::SetVoiceVolume(uint64_t voice, float volume) {
    Voice* v = FindVoice(voice);
    if (!v) return;
    v->volume = Clamp01(volume);
    if (MixerOn() && v->channel != kNoChannel) Mix_Volume(v->channel, MixVolume(v->volume));
}

void AudioDevice::SetVoiceLoop(uint64_t voice, bool loop) {
    Voice* v = FindVoice(voice);
    if (!v || v->loop == loop) return;
    const double now = Now();
    // A 1.5 second clip that has looped for 4 seconds is 1 second into its pass, so it ends half a
    // second from now. The mixer is not told; Update cuts the channel then.
    if (!loop) {
        // Continue from the place in the current pass, ending at its end.
        v->played = std::fmod(Played(*v, now), v->clip->lengthAsDouble());
        v->resumedAt = now;
    }
    // Turned on, a channel started for one pass still finishes; its note unmaps the voice and
    // Update can start it again.
    v->loop = loop;
}

bool AudioDevice::IsVoiceActive(uint64_t voice) {
    const Voice* v = FindVoice(voice);
    return v && !Ended(*v, Now());
}

bool AudioDevice::IsVoicePaused(uint64_t voice) {
    const Voice* v = FindVoice(voice);
    return v && v->paused && !Ended(*v, Now());
}

double AudioDevice::VoicePosition(uint64_t voice) {
    const Voice* v = FindVoice(voice);
    const double now = Now();
    if (!v || Ended(*v, now)) return 0;
    const double played = Played(*v, now);
    // 7 seconds into a 3 second loop is position 1.
    return v->loop ? std::fmod(played, v->clip->lengthAsDouble()) : played;
}

float AudioDevice::VoiceVolume(uint64_t voice) {
    const Voice* v = FindVoice(voice);
    return v && !Ended(*v, Now()) ? v->volume : 0.f;
}

int AudioDevice::VoiceChannel(uint64_t voice) {
    const Voice* v = FindVoice(voice);
    return v && !Ended(*v, Now()) ? v->channel : kNoChannel;
}

int AudioDevice::ActiveVoiceCount() {
    const double now = Now();
    return static_cast<int>(std::count_if(S().voices.begin(), S().voices.end(),
                                          [&](const Voice& v) { return !Ended(v, now); }));
}

void AudioDevice::ApplyVolumes() {
    if (!MixerOn()) return;
    for (auto& v : S().voices)
        if (v.channel != kNoChannel) Mix_Volume(v.channel, MixVolume(v.volume));
}

void AudioDevice::Update() {
    auto& s = S();
    const double now = Now();
    // Ended voices go first, which frees channels for the waiting loops and lets go of clips
    // before the chunk sweep below.
    for (auto it = s.voices.begin(); it != s.voices.end();) {
        if (Ended(*it, now)) {
            // A one-pass sound may still be sounding its last buffer: let it; a channel the
            // mixer still loops must be cut.
            Unmap(*it, it->mixerLoops);
            it = s.voices.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& v : s.voices) {
        // A one-pass sound that lost its channel is not brought back, and a paused loop waits
        // until it is resumed.
        if (v.channel != kNoChannel || !v.loop || v.paused) continue;
        if (v.music) {
            // Displaced music waits for channel 0 to be free and does not evict the current
            // holder.
            if (s.channelVoice[kMusicChannel] == 0) Assign(v, kMusicChannel);
        } else if (int c = FreeSoundChannel(); c != kNoChannel) {
            Assign(v, c);
        }
    }
    if (MixerOn()) {
        for (auto it = s.chunks.begin(); it != s.chunks.end();) {
            if (it->second.clip.expired()) {
                if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
                it = s.chunks.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace engine
