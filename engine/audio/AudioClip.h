#pragma once
// Sound data: an AudioClip is one WAV sound (PCM or float) shared by every source that plays
// it; AudioClips loads the packaged clips by name and keeps them for the run.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // Parses a RIFF/WAVE file: PCM of 8, 16, 24 or 32 bits, or 32-bit float, 1 to 8 channels.
    // nullptr and an "AudioClip '<name>': ..." error for anything else. A data chunk that
    // claims more bytes than the file holds is cut to what is there (with a warning).
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
    // A clip of interleaved 16-bit samples made by code; nullptr for bad channels/frequency.
    static std::shared_ptr<AudioClip> FromSamples(std::string name,
                                                  std::span<const int16_t> samples, int channels,
                                                  int frequency);
    // A canonical 44-byte-header WAV of 16-bit samples (also what tests and tools write).
    static std::vector<uint8_t> EncodeWav16(std::span<const int16_t> samples, int channels,
                                            int frequency);

    const std::string& name() const { return name_; }
    float length() const { return length_; }  // seconds
    double lengthAsDouble() const { return lengthSeconds_; }
    int samples() const { return frames_; }  // sample frames per channel
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int bitsPerSample() const { return bits_; }
    bool isFloat() const { return float_; }
    // The clip as a canonical WAV file (header rebuilt, data cut to whole frames): what the
    // mixer decodes, so its length always matches length().
    const std::vector<uint8_t>& wavData() const { return wav_; }

  private:
    AudioClip() = default;
    std::string name_;
    int frames_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    int bits_ = 0;
    bool float_ = false;
    double lengthSeconds_ = 0;
    float length_ = 0;
    std::vector<uint8_t> wav_;
};

class AudioClips {
  public:
    // "click" (or "click.wav") reads Paths::ResourcesDir()/sounds/click.wav once and keeps it.
    // A missing or broken file logs an error and gives nullptr; it is tried again next time.
    static std::shared_ptr<AudioClip> Load(std::string_view name);
    // The file a clip name stands for.
    static std::string PathOf(std::string_view name);
    static bool IsCached(std::string_view name);
    // Forgets the cache (sources keep the clips they hold).
    static void Clear();
};

}  // namespace engine
