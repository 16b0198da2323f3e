/*
 * Checks reading WAV data into clips, making clips from samples, and loading clips by name through
 * a cache. BuildWav turns a WavLayout into file bytes, so the parser tests run from memory with
 * one aspect changed at a time. The cache tests write files into their own assets folder and must
 * clear both the cache and the folder setting, since these are shared by the process. The last
 * tests read the sound files that come with the assets and hold them to a fixed format.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/audio/AudioClip.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AudioClip;
using engine::AudioClips;

// Hand-built WAV files, so each field can be broken on its own.
struct WavLayout {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    // A negative value means the block size is worked out from channels and bits; zero or more is
    // written as given.
    int blockAlignOverride = -1;
    // The number of bytes really written. With the defaults, 1600 bytes of 16-bit mono are 800
    // frames, or 0.1 s at 8000 Hz.
    uint32_t dataBytes = 1600;
    int dataSizeOverride = -1;  // what the header claims
    bool withFmt = true;
    bool withData = true;
    bool extensible = false;
    bool oddChunkBeforeData = false;
    // Zero means the normal size, 16 bytes or 40 for the extensible form, so a size of zero cannot
    // be asked for.
    uint32_t fmtSizeOverride = 0;
};

// WAV numbers are little-endian, so the low byte goes first. Bits above the lowest 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Copies exactly four characters and no terminator, so the id must have at least four.
void PutId(std::vector<uint8_t>& out, const char* id) {
    out.insert(out.end(), id, id + 4);
}

// Everything after the RIFF size field is collected in body first, because that size has to be
// known before the final bytes are put together. Chunks are written in the order fmt, optional
// LIST, data.
std::vector<uint8_t> BuildWav(const WavLayout& s) {
    std::vector<uint8_t> body;
    PutId(body, "WAVE");
    if (s.withFmt) {
        const uint16_t blockAlign = s.blockAlignOverride >= 0
                                        ? static_cast<uint16_t>(s.blockAlignOverride)
                                        : static_cast<uint16_t>(s.channels * s.bits / 8);
        const uint32_t fmtSize = s.fmtSizeOverride ? s.fmtSizeOverride : (s.extensible ? 40 : 16);
        std::vector<uint8_t> fmt;
        // 0xFFFE marks the extensible form. The real encoding then goes into the first two bytes
        // of the sub-format GUID, and guidTail supplies the other fourteen.
        Put16(fmt, s.extensible ? 0xFFFE : s.format);
        Put16(fmt, s.channels);
        Put32(fmt, s.rate);
        Put32(fmt, s.rate * blockAlign);
        Put16(fmt, blockAlign);
        Put16(fmt, s.bits);
        if (s.extensible) {
            // The size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and
            // 16 of GUID make 22. With the 16 basic bytes and this 2-byte field the chunk comes to
            // 40.
            Put16(fmt, 22);
            Put16(fmt, s.bits);
            Put32(fmt, 4);  // channel mask
            Put16(fmt, s.format);
            static const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            fmt.insert(fmt.end(), guidTail, guidTail + 14);
        }
        // Resizing can cut as well as pad. A size of 14 loses the bits field, 20 cuts the
        // extension short, and 18 adds two zero bytes to a plain chunk.
        fmt.resize(fmtSize, 0);  // a declared size is also the written size
        PutId(body, "fmt ");
        Put32(body, fmtSize);
        body.insert(body.end(), fmt.begin(), fmt.end());
    }
    if (s.oddChunkBeforeData) {
        PutId(body, "LIST");
        // The size says 3 although 4 bytes follow, because RIFF padding is not counted. A reader
        // that forgets the pad byte looks for the next chunk one byte too early and misses "data".
        Put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // padded to even
    }
    if (s.withData) {
        PutId(body, "data");
        Put32(body,
              s.dataSizeOverride >= 0 ? static_cast<uint32_t>(s.dataSizeOverride) : s.dataBytes);
        // A repeating byte pattern, kept to 8 bits by the cast. The loop follows dataBytes even
        // when the header claims another size.
        for (uint32_t i = 0; i < s.dataBytes; ++i) body.push_back(static_cast<uint8_t>(i * 7));
    }
    std::vector<uint8_t> out;
    PutId(out, "RIFF");
    // The RIFF size leaves out the "RIFF" id and the size field itself, which is why body alone is
    // counted.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

class AudioClipTest : public testing_support::EngineFixture {};

struct GoodCase {
    const char* label;
    WavLayout layout;
    int frames;
    double seconds;
};

TEST_F(AudioClipTest, ReadsTheLengthAndFormatOfSupportedEncodings) {
    // Frames are data bytes divided by channels times bytes per sample, and seconds are frames
    // divided by rate. For 24-bit stereo that is 48000 / 6 = 8000 frames, or 1 s. In the partial
    // frame case 403 / 4 gives 100 whole frames, or 0.0125 s, and the last 3 bytes are dropped.
    const GoodCase cases[] = {
        {"pcm16 mono", {.dataBytes = 1600}, 800, 0.1},
        {"pcm8 mono", {.bits = 8, .dataBytes = 4000}, 4000, 0.5},
        {"pcm24 stereo", {.channels = 2, .bits = 24, .dataBytes = 6 * 8000}, 8000, 1.0},
        {"pcm32", {.rate = 1000, .bits = 32, .dataBytes = 4 * 250}, 250, 0.25},
        {"float32 stereo",
         {.format = 3, .channels = 2, .bits = 32, .dataBytes = 8 * 2000},
         2000,
         0.25},
        {"extensible pcm16", {.dataBytes = 800, .extensible = true}, 400, 0.05},
        {"odd chunk before data", {.dataBytes = 160, .oddChunkBeforeData = true}, 80, 0.01},
        {"partial last frame ignored", {.channels = 2, .dataBytes = 4 * 100 + 3}, 100, 0.0125},
        {"empty data", {.dataBytes = 0}, 0, 0.0},
        {"longer fmt chunk", {.dataBytes = 16, .fmtSizeOverride = 18}, 8, 0.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto clip = AudioClip::FromWav(c.label, BuildWav(c.layout));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.label);
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_DOUBLE_EQ(clip->lengthAsDouble(), c.seconds);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.seconds));
        EXPECT_EQ(clip->channels(), c.layout.channels);
        EXPECT_EQ(clip->frequency(), static_cast<int>(c.layout.rate));
        EXPECT_EQ(clip->bitsPerSample(), c.layout.bits);
        // Format 3 is IEEE float; the other supported rows are integer PCM, including the
        // extensible one, which carries format 1 inside.
        EXPECT_EQ(clip->isFloat(), c.layout.format == 3);
        // The mixer's copy is a plain 44-byte-header file with whole frames only.
        const auto& wav = clip->wavData();
        // Longer fmt chunks and extra chunks must be gone from this copy. The float stereo case,
        // for example, gives 44 + 2000 * 2 * 4 = 16044 bytes.
        ASSERT_EQ(wav.size(),
                  44u + static_cast<size_t>(c.frames) * c.layout.channels * (c.layout.bits / 8));
        EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
        // The RIFF header takes 12 bytes and a 16-byte fmt chunk with its own header takes 24, so
        // "data" starts at 36.
        EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
        // Feeding the copy back in shows that its header agrees with its contents.
        auto again = AudioClip::FromWav("again", wav);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->samples(), c.frames);
    }
    // The log is not cleared between cases, so this one check covers the whole table: good files
    // must not cause even a warning.
    EXPECT_FALSE(Logged("AudioClip '"));
}

struct BadCase {
    const char* label;
    WavLayout layout;
    const char* message;
};

TEST_F(AudioClipTest, RejectsBrokenOrUnsupportedFilesWithAReason) {
    // Fields left out keep valid defaults, so each row fails for what it sets. The 4-bit row also
    // gets a block size of 0, since 1 * 4 / 8 rounds down, yet the encoding is the reason
    // expected.
    const BadCase cases[] = {
        {"no fmt", {.withFmt = false}, "no fmt chunk"},
        {"no data", {.withData = false}, "no data chunk"},
        {"adpcm", {.format = 2, .bits = 4}, "unsupported encoding"},
        {"pcm12", {.bits = 12}, "unsupported encoding"},
        {"float64", {.format = 3, .bits = 64}, "unsupported encoding"},
        {"zero channels", {.channels = 0}, "unsupported channel count 0"},
        {"nine channels", {.channels = 9, .dataBytes = 18}, "unsupported channel count 9"},
        {"zero rate", {.rate = 0}, "bad sample rate 0"},
        {"block size", {.blockAlignOverride = 3}, "block size"},
        {"short fmt", {.fmtSizeOverride = 14}, "broken fmt chunk"},
        {"short extensible", {.extensible = true, .fmtSizeOverride = 20}, "broken extensible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Without clearing, a message from an earlier row could satisfy a later check.
        ClearLog();
        EXPECT_EQ(AudioClip::FromWav(c.label, BuildWav(c.layout)), nullptr);
        EXPECT_TRUE(Logged(std::string("AudioClip '") + c.label + "': " + c.message));
    }
}

TEST_F(AudioClipTest, RejectsFilesThatAreNotWave) {
    // Empty input, input that ends after the first id, the right container with another content
    // type, and another container with the right type. Both ids have to match, and short input
    // must be turned down before they are read.
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        {'R', 'I', 'F', 'F'},
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '},
        {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
    };
    for (const auto& bytes : inputs) {
        ClearLog();
        EXPECT_EQ(AudioClip::FromWav("x", bytes), nullptr);
        EXPECT_TRUE(Logged("AudioClip 'x': not a RIFF/WAVE file"));
    }
}

TEST_F(AudioClipTest, CutShortDataPlaysWhatIsThereWithAWarning) {
    // Claims 1 s, holds 0.25 s: the clip is as long as what can be played.
    auto clip = AudioClip::FromWav(
        "short", BuildWav({.rate = 1000, .dataBytes = 500, .dataSizeOverride = 2000}));
    ASSERT_NE(clip, nullptr);
    // The length follows the bytes present: 500 / 2 = 250 frames at 1000 Hz. The claimed 2000
    // bytes appear only in the warning.
    EXPECT_EQ(clip->samples(), 250);
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    EXPECT_TRUE(Logged("data chunk cut short (500 of 2000 bytes)"));
}

TEST_F(AudioClipTest, FromSamplesKeepsEverySampleAndRejectsBadFormats) {
    std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 5, -5, 0};
    // The eight values are interleaved stereo, so they make 4 frames, which last 1 s at 4 Hz.
    auto clip = AudioClip::FromSamples("made", samples, 2, 4);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 4);
    EXPECT_FLOAT_EQ(clip->length(), 1.f);
    const auto& wav = clip->wavData();
    ASSERT_EQ(wav.size(), 44u + samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Joins the two bytes with the low one first; the cast restores the sign. For -1000 the
        // bytes are 0x18 and 0xFC, giving 0xFC18, or 64536, which becomes -1000 as a 16-bit value.
        int16_t s = static_cast<int16_t>(wav[44 + 2 * i] | (wav[45 + 2 * i] << 8));
        EXPECT_EQ(s, samples[i]) << i;
    }
    EXPECT_EQ(AudioClip::FromSamples("bad", samples, 0, 4), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("bad", samples, 1, 0), nullptr);
    EXPECT_TRUE(Logged("AudioClip 'bad'"));
}

// Loading by name from a resources folder of the test's own.
class AudioClipsTest : public testing_support::EngineFixture {
  protected:
    // The process id and test name keep runs side by side out of each other's folders, and
    // remove_all drops leftovers from a run that was broken off. The cache is cleared too, because
    // a clip cached under the same name would hide the file written here.
    void SetUp() override {
        EngineFixture::SetUp();
        root_ = std::filesystem::temp_directory_path() /
                ("kova-audio-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "resources" / "sounds" / "ui");
        engine::Paths::SetAssetsDir(root_.string());
        AudioClips::Clear();
    }
    void TearDown() override {
        AudioClips::Clear();
        engine::Paths::SetAssetsDir("");
        std::filesystem::remove_all(root_);
        EngineFixture::TearDown();
    }
    // A failed ASSERT leaves only this helper, so the test itself carries on. Any subfolder in the
    // name must already exist; SetUp makes "ui".
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(
            engine::Files::WriteBytes((root_ / "resources" / "sounds" / name).string(), bytes));
    }
    std::filesystem::path root_;
};

TEST_F(AudioClipsTest, LoadsByNameReadsTheLengthAndCaches) {
    // 66150 values are 33075 stereo frames, and 33075 / 22050 = 1.5.
    std::vector<int16_t> samples(22050 * 3, 100);  // stereo pairs: 1.5 s at 22050 Hz
    Write("tone.wav", AudioClip::EncodeWav16(samples, 2, 22050));
    Write("ui/tap.wav", AudioClip::EncodeWav16(std::vector<int16_t>(441), 1, 44100));

    auto clip = AudioClips::Load("tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_TRUE(AudioClips::IsCached("tone"));
    // Compares pointers: the second load must return the very same clip, and the name with its
    // extension must lead to it as well.
    EXPECT_EQ(AudioClips::Load("tone"), clip);
    EXPECT_EQ(AudioClips::Load("tone.wav"), clip);

    auto tap = AudioClips::Load("ui/tap");
    ASSERT_NE(tap, nullptr);
    EXPECT_FLOAT_EQ(tap->length(), 0.01f);

    // The cache answers even when the file has gone; Clear forgets it.
    std::filesystem::remove(root_ / "resources" / "sounds" / "tone.wav");
    EXPECT_EQ(AudioClips::Load("tone"), clip);
    AudioClips::Clear();
    EXPECT_FALSE(AudioClips::IsCached("tone"));
    // With the cache empty the file is looked for again, and it was removed above.
    EXPECT_EQ(AudioClips::Load("tone"), nullptr);
}

TEST_F(AudioClipsTest, MissingOrBrokenClipsLogAndAreTriedAgain) {
    EXPECT_EQ(AudioClips::Load("no_such_sound"), nullptr);
    EXPECT_TRUE(Logged("AudioClips: sound 'no_such_sound' not found at " +
                       AudioClips::PathOf("no_such_sound")));
    EXPECT_FALSE(AudioClips::IsCached("no_such_sound"));

    Write("broken.wav", {'n', 'o', 'p', 'e'});
    ClearLog();
    EXPECT_EQ(AudioClips::Load("broken"), nullptr);
    // The file was found this time, so the reason comes from the WAV parser, under the clip's name
    // rather than its path.
    EXPECT_TRUE(Logged("AudioClip 'broken': not a RIFF/WAVE file"));

    // A file that appears later is found: failures are not cached.
    Write("no_such_sound.wav", AudioClip::EncodeWav16(std::vector<int16_t>(80), 1, 8000));
    auto clip = AudioClips::Load("no_such_sound");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 0.01f);
}

TEST_F(AudioClipsTest, NamesThatLeaveTheSoundsFolderAreRefused) {
    // This puts a valid file in "resources", just above "sounds". The names that climb out would
    // find it, so a null result has to come from the name check and not from a missing file.
    Write("../escape.wav", AudioClip::EncodeWav16(std::vector<int16_t>(8), 1, 8000));
    // Besides names that climb out, empty and absolute names, doubled or trailing slashes,
    // backslashes and "." parts are refused, even where they would stay inside the folder.
    for (const char* name :
         {"", "../escape", "/etc/passwd", "ui/../../escape", "a//b", "a\\b", "./tone", "ui/"}) {
        SCOPED_TRACE(name);
        ClearLog();
        EXPECT_EQ(AudioClips::Load(name), nullptr);
        EXPECT_TRUE(Logged("AudioClips: bad clip name"));
    }
}

// The committed sounds made by scripts/make-sounds.py.
TEST(PackagedSounds, EveryGeneratedFileIsAValidWaveOfTheDocumentedFormat) {
    const std::string folder = std::string(KOVA_ASSETS_DIR) + "/resources/sounds";
    auto files = engine::Files::ListFilesRecursive(folder, {".wav"});
    ASSERT_TRUE(files.has_value());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(files->empty());
    for (const auto& path : *files) {
        SCOPED_TRACE(path);
        auto bytes = engine::Files::ReadBytes(path);
        ASSERT_TRUE(bytes.has_value());
        // The checks below read at fixed offsets within the first 44 bytes, so a shorter file has
        // to stop the test here.
        ASSERT_GE(bytes->size(), 44u);
        EXPECT_EQ(std::memcmp(bytes->data(), "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(bytes->data() + 8, "WAVE", 4), 0);
        EXPECT_EQ(std::memcmp(bytes->data() + 12, "fmt ", 4), 0);
        EXPECT_EQ(std::memcmp(bytes->data() + 36, "data", 4), 0);
        // The top byte is widened to unsigned before the shift, because 0x80 or more moved up by
        // 24 bits does not fit a signed int.
        const uint32_t riffSize = (*bytes)[4] | ((*bytes)[5] << 8) | ((*bytes)[6] << 16) |
                                  (static_cast<uint32_t>((*bytes)[7]) << 24);
        EXPECT_EQ(riffSize, bytes->size() - 8);

        auto clip = AudioClip::FromWav(path, *bytes);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->bitsPerSample(), 16);
        EXPECT_EQ(clip->frequency(), 22050);
        // Canonical header: everything after byte 44 is 16-bit mono samples.
        EXPECT_EQ(clip->samples(), static_cast<int>((bytes->size() - 44) / 2));
        EXPECT_GT(clip->length(), 0.f);
        EXPECT_LE(clip->length(), 10.f);
    }
}

TEST(PackagedSounds, TheMusicLoopAndButtonClickLoadByName) {
    // Drops any assets override and cached clip, so both names are read from the default assets
    // folder.
    engine::Paths::SetAssetsDir("");
    AudioClips::Clear();
    auto music = AudioClips::Load("music_loop");
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(music->length(), 8.f);
    auto click = AudioClips::Load("click");
    ASSERT_NE(click, nullptr);
    EXPECT_LT(click->length(), 0.1f);
    AudioClips::Clear();
}

}  // namespace
