/*
 * Builds clips from WAV bytes or raw 16-bit samples and keeps the loaded ones in a map by name.
 * FromWav is the one place where a clip is filled in: it finds the format and data chunks, checks
 * them, and rewrites the sound behind a fresh 44-byte header. FromSamples encodes its samples as
 * WAV and goes through FromWav as well, so both kinds of clip pass the same checks. Load cleans
 * the name first, then asks the map, and reads the disk only on a miss.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <map>
#include <optional>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

uint16_t ReadU16(std::span<const uint8_t> b, size_t at) {
    // WAV numbers are little-endian: bytes 44 AC give 0xAC44, which is 44100. The caller must have
    // checked that at + 1 is inside the span.
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
    // Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
bool IdIs(std::span<const uint8_t> b, size_t at, const char* id) {
    return std::memcmp(b.data() + at, id, 4) == 0;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
void PutId(std::vector<uint8_t>& out, std::string_view id) {
    for (char c : id.substr(0, 4)) out.push_back(static_cast<uint8_t>(c));
}

std::vector<uint8_t> CanonicalWav(uint16_t format, int channels, int frequency, int bits,
                                  std::span<const uint8_t> data) {
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    std::vector<uint8_t> out;
    out.reserve(44 + data.size());
    PutId(out, "RIFF");
    // The RIFF size leaves out its own 8-byte id and size, hence 36 rather than 44: 100 data bytes
    // give 136 here.
    PutU32(out, static_cast<uint32_t>(36 + data.size()));
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, format);
    PutU16(out, static_cast<uint32_t>(channels));
    PutU32(out, static_cast<uint32_t>(frequency));
    // Bytes per second: 44100 Hz stereo at 16 bits has a blockAlign of 4, so 176400.
    PutU32(out, static_cast<uint32_t>(frequency) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, static_cast<uint32_t>(bits));
    PutId(out, "data");
    PutU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The extensible tag is refused here, so FromWav has to swap it for the sub-format before asking.
bool SupportedEncoding(uint16_t format, int bits) {
    if (format == kFormatPcm) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (format == kFormatFloat) return bits == 32;
    return false;
}

// Clip names are plain names below sounds/: "click", "ui/click"; never a way out of it.
std::optional<std::string> CleanName(std::string_view name) {
    std::string clean(name);
    // Dropping the suffix makes "click" and "click.wav" one cache key; a bare ".wav" is too short
    // to be cut.
    if (clean.size() > 4 && clean.ends_with(".wav")) clean.resize(clean.size() - 4);
    if (clean.empty() || clean.front() == '/' || clean.find('\\') != std::string::npos)
        return std::nullopt;
    size_t start = 0;
    // The <= lets a trailing slash produce one last empty part: "ui/" has size 3, start becomes 3,
    // and the empty part is refused.
    while (start <= clean.size()) {
        size_t end = clean.find('/', start);
        if (end == std::string::npos) end = clean.size();
        std::string_view part(clean.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        start = end + 1;
    }
    return clean;
}

std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    // Allocated once and never deleted, so the map outlives static destruction at exit.
    static auto* cache = new std::map<std::string, std::shared_ptr<AudioClip>>;
    return *cache;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> bytes) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Log::Error("AudioClip '" + name + "': " + why);
        return nullptr;
    };
    if (bytes.size() < 12 || !IdIs(bytes, 0, "RIFF") || !IdIs(bytes, 8, "WAVE"))
        return fail("not a RIFF/WAVE file");

    std::optional<std::span<const uint8_t>> fmt;
    std::optional<std::span<const uint8_t>> data;
    size_t pos = 12;
    // A chunk is a 4-byte id, a 4-byte size and the body. The first data chunk is kept, while a
    // later fmt chunk replaces an earlier one, and the two may come in either order.
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = ReadU32(bytes, pos + 4);
        const size_t body = pos + 8;
        const size_t available = bytes.size() - body;
        if (IdIs(bytes, pos, "fmt ")) {
            if (size < 16 || size > available) return fail("broken fmt chunk");
            fmt = bytes.subspan(body, size);
        } else if (IdIs(bytes, pos, "data") && !data) {
            if (size > available) {
                Log::Warning("AudioClip '" + name + "': data chunk cut short (" +
                             std::to_string(available) + " of " + std::to_string(size) +
                             " bytes); playing what is there");
            }
            data = bytes.subspan(body, std::min<size_t>(size, available));
        }
        // After a cut chunk there is no next header to find.
        if (size > available) break;
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!fmt) return fail("no fmt chunk");
    if (!data) return fail("no data chunk");

    uint16_t format = ReadU16(*fmt, 0);
    const int channels = ReadU16(*fmt, 2);
    const uint32_t frequency = ReadU32(*fmt, 4);
    const int blockAlign = ReadU16(*fmt, 12);
    const int bits = ReadU16(*fmt, 14);
    if (format == kFormatExtensible) {
        if (fmt->size() < 40) return fail("broken extensible fmt chunk");
        format = ReadU16(*fmt, 24);  // first two bytes of the sub-format GUID
    }
    if (!SupportedEncoding(format, bits))
        return fail("unsupported encoding (format " + std::to_string(format) + ", " +
                    std::to_string(bits) + " bits)");
    if (channels < 1 || channels > kMaxChannels)
        return fail("unsupported channel count " + std::to_string(channels));
    // Compared while still unsigned, so a value above INT32_MAX is refused before the casts to int
    // below.
    if (frequency < 1 || frequency > kMaxFrequency)
        return fail("bad sample rate " + std::to_string(frequency));
    if (blockAlign != channels * bits / 8)
        return fail("block size " + std::to_string(blockAlign) + " does not match the format");

    // Channels and bits have been checked, so blockAlign is at least 1. A partial last frame is
    // dropped: 10 bytes at blockAlign 4 give 2 frames, and 8 bytes go into wav_.
    const size_t frames = data->size() / static_cast<size_t>(blockAlign);
    if (frames > static_cast<size_t>(INT32_MAX)) return fail("too long");
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->frames_ = static_cast<int>(frames);
    clip->channels_ = channels;
    clip->frequency_ = static_cast<int>(frequency);
    clip->bits_ = bits;
    clip->float_ = format == kFormatFloat;
    clip->lengthSeconds_ = static_cast<double>(frames) / frequency;
    clip->length_ = static_cast<float>(clip->lengthSeconds_);
    clip->wav_ = CanonicalWav(format, channels, static_cast<int>(frequency), bits,
                              data->first(frames * static_cast<size_t>(blockAlign)));
    return clip;
}

std::vector<uint8_t> AudioClip::EncodeWav16(std::span<const int16_t> samples, int channels,
                                            int frequency) {
    std::vector<uint8_t> data;
    data.reserve(samples.size() * 2);
    // The cast keeps the bit pattern, so -1 is written as FF FF.
    for (int16_t s : samples) PutU16(data, static_cast<uint16_t>(s));
    return CanonicalWav(kFormatPcm, channels, frequency, 16, data);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name,
                                                  std::span<const int16_t> samples, int channels,
                                                  int frequency) {
    // Checked before encoding, because EncodeWav16 takes both numbers as they are.
    if (channels < 1 || channels > kMaxChannels || frequency < 1 || frequency > kMaxFrequency) {
        Log::Error("AudioClip '" + name + "': bad channel count or sample rate");
        return nullptr;
    }
    return FromWav(std::move(name), EncodeWav16(samples, channels, frequency));
}

std::string AudioClips::PathOf(std::string_view name) {
    std::string clean(name);
    if (clean.size() > 4 && clean.ends_with(".wav")) clean.resize(clean.size() - 4);
    return Paths::ResourcesDir() + "/sounds/" + clean + ".wav";
}

std::shared_ptr<AudioClip> AudioClips::Load(std::string_view name) {
    std::optional<std::string> clean = CleanName(name);
    if (!clean) {
        Log::Error("AudioClips: bad clip name '" + std::string(name) + "'");
        return nullptr;
    }
    auto& cache = Cache();
    // Nothing below runs for a cached name, so a file changed on disk is not seen until Clear.
    if (auto it = cache.find(*clean); it != cache.end()) return it->second;
    const std::string path = PathOf(*clean);
    if (!Files::FileExists(path)) {
        Log::Error("AudioClips: sound '" + *clean + "' not found at " + path);
        return nullptr;
    }
    std::optional<std::vector<uint8_t>> bytes = Files::ReadBytes(path);
    if (!bytes) {
        Log::Error("AudioClips: cannot read " + path);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip = AudioClip::FromWav(*clean, *bytes);
    // Only a parsed clip enters the map; FromWav has already logged a failure.
    if (clip) cache.emplace(*clean, clip);
    return clip;
}

bool AudioClips::IsCached(std::string_view name) {
    // A bad name is simply not cached; unlike Load, this logs nothing.
    std::optional<std::string> clean = CleanName(name);
    return clean && Cache().contains(*clean);
}

void AudioClips::Clear() {
    Cache().clear();
}

}  // namespace engine
