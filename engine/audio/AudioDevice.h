#pragma once
// The audio output behind AudioSource: SDL_mixer when a device opens, else a silent output.
// Playback state (position, end, pause) is kept in unscaled engine time for both, so game
// logic sees the same isPlaying on a desktop and in CI. Main thread only.
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

enum class AudioBackend { Closed, Silent, Mixer };

class AudioDevice {
  public:
    // Channel 0 carries music sources, 1..kSoundChannels everything else. A voice without a
    // channel ("virtual", kNoChannel) keeps its time but is not heard.
    static constexpr int kMusicChannel = 0;
    static constexpr int kSoundChannels = 16;
    static constexpr int kChannelCount = 1 + kSoundChannels;
    static constexpr int kNoChannel = -1;

    // Opens the output on first use. Silent when the engine runs headless, when
    // SDL_AUDIODRIVER=dummy or KOVA_SILENT_AUDIO=1, or when no device opens (logged);
    // SDL_mixer otherwise. Later calls return the open backend.
    static AudioBackend Open();
    // Opens SDL_mixer whatever the environment says (tests with the dummy driver). False
    // when it does not open; the output then stays as it was.
    static bool OpenMixer();
    // Releases SDL_mixer. Voices go on in engine time; the next Open decides again.
    static void Close();
    static AudioBackend backend();

    // Starts a voice at the start of `clip`; 0 (nothing plays) for no clip or an empty one.
    // `volume` is the source's effective volume (0..1), scaled by the listener volume.
    static uint64_t StartVoice(std::shared_ptr<AudioClip> clip, float volume, bool loop,
                               bool music);
    static void StopVoice(uint64_t voice);
    static void StopAll();
    // A paused voice keeps its position until resumed.
    static void SetVoicePaused(uint64_t voice, bool paused);
    static void SetVoiceVolume(uint64_t voice, float volume);
    // Turning looping off lets the voice end at the end of the current pass.
    static void SetVoiceLoop(uint64_t voice, bool loop);

    // Started and neither stopped nor ended (a paused voice is active).
    static bool IsVoiceActive(uint64_t voice);
    static bool IsVoicePaused(uint64_t voice);
    // Seconds into the clip (wrapped for looping voices); 0 for a voice that is not active.
    static double VoicePosition(uint64_t voice);
    // The voice's own volume (before the listener volume); 0 for a voice that is not active.
    static float VoiceVolume(uint64_t voice);
    // The channel a voice is mapped to, or kNoChannel.
    static int VoiceChannel(uint64_t voice);
    static int ActiveVoiceCount();

    // Re-applies every channel volume (the listener volume changed).
    static void ApplyVolumes();
    // Per-frame work (registered as an engine hook by Open): drops ended voices, frees their
    // channels and gives free channels to looping voices waiting for one.
    static void Update();
};

}  // namespace engine
