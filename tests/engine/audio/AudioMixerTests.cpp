// The SDL_mixer output, driven by SDL's dummy audio driver: a real mixer thread that calls
// the channel-finished callback, without a sound card.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AudioBackend;
using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;
using engine::GameObject;

// A sawtooth that climbs from 0 to 9800 in steps of 200 and starts again every 50 samples, which
// is 441 Hz at this rate. The sample count is cut to a whole number: 0.5 s gives 11025.
std::shared_ptr<AudioClip> Tone(double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 50) * 200);
    return AudioClip::FromSamples("tone", samples, 1, 22050);
}

class AudioMixerTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // SDL picks its audio driver when audio is initialised, so the variable is set and any
        // open device closed before OpenMixer().
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioDevice::Close();
        // A skip here leaves out the test body, but TearDown still runs.
        if (!AudioDevice::OpenMixer()) GTEST_SKIP() << "SDL_mixer does not open here";
        ASSERT_EQ(AudioDevice::backend(), AudioBackend::Mixer);
    }
    void TearDown() override {
        EngineFixture::TearDown();  // sources go while the mixer is still open
        AudioDevice::Close();
        // With the sources gone, no voice may be left behind by any test.
        EXPECT_EQ(AudioDevice::ActiveVoiceCount(), 0);
    }
    // Frames of zero length: the main-thread queues drain, engine time stands still.
    bool PumpUntil(const std::function<bool()>& done) {
        // The deadline uses the real clock because the mixer thread runs in real time while engine
        // time is held. It turns a lost callback into a failed test instead of an endless wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            engine::Engine::Step(0.f);
        }
        return true;
    }
    // The source is attached to a new GameObject, so the returned pointer is valid only while that
    // object and its component live.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool loop) {
        auto* s = GameObject::Create("source")->AddComponent<AudioSource>();
        s->set_clip(std::move(clip));
        s->set_loop(loop);
        return s;
    }
};

TEST_F(AudioMixerTest, TheMixersFinishedNoteFreesTheChannelOnTheMainThread) {
    AudioSource* s = MakeSource(Tone(0.02), false);
    s->Play();
    // The id is kept so that the channel can still be looked up after the mixer has finished with
    // it.
    const uint64_t voice = s->voice();
    ASSERT_NE(AudioDevice::VoiceChannel(voice), AudioDevice::kNoChannel);
    // The mixer plays the 20 ms out while engine time stands still: the channel comes free
    // through the queue, the voice still counts in engine time.
    ASSERT_TRUE(
        PumpUntil([&] { return AudioDevice::VoiceChannel(voice) == AudioDevice::kNoChannel; }));
    EXPECT_TRUE(s->isPlaying());
    // At 60 frames a second, three frames are 50 ms, enough for the 20 ms clip to end in engine
    // time too.
    Step(3);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioMixerTest, StateFollowsEngineTimeAsOnTheSilentOutput) {
    AudioSource* s = MakeSource(Tone(0.5), false);
    s->Play();
    // 15 frames at 60 a second are 0.25 s, half of the clip. The 60 frames after the pause would
    // run past its end if the pause did not hold.
    Step(15);
    s->Pause();
    const float heldAt = s->time();
    EXPECT_NEAR(heldAt, 0.25f, 0.02f);
    Step(60);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), heldAt);
    s->UnPause();
    s->set_volume(0.5f);
    engine::AudioListener::set_volume(0.5f);
    // 0.25 s are left and 20 frames give about 0.33 s, so the clip ends; the volume changes must
    // not disturb that.
    Step(20);
    EXPECT_FALSE(s->isPlaying());
    // The listener volume is static and would otherwise carry over into later tests.
    engine::AudioListener::set_volume(1.f);
}

TEST_F(AudioMixerTest, SourcesDestroyedWhileTheMixerPlaysThemAreSafe) {
    // Ref turns false once its object is destroyed, which the check at the end relies on; a raw
    // pointer could not tell.
    std::vector<engine::Ref<AudioSource>> sources;
    auto loop = Tone(0.3);
    auto shot = Tone(0.01);
    // Even sources loop and odd ones play once, each with a one-shot on top, and every third is
    // paused, so voices are in mixed states when they are destroyed.
    for (int i = 0; i < 24; ++i) {  // more than there are channels
        AudioSource* s = MakeSource(loop, i % 2 == 0);
        s->Play();
        s->PlayOneShot(shot);
        if (i % 3 == 0) s->Pause();
        sources.push_back(s);
    }
    for (int round = 0; round < 20; ++round) {
        // A real pause lets the mixer thread finish the 10 ms shots between frames, so its
        // callbacks can overlap with the destruction below.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        Step();
        // Two ways out are covered: Destroy on the component alone for the even sources, and later
        // DestroyImmediate on the whole game object for the odd ones. The remaining rounds give
        // late callbacks time to arrive.
        if (round == 3) {
            for (size_t i = 0; i < sources.size(); i += 2)
                engine::Object::Destroy(sources[i].get());
        }
        if (round == 6) {
            for (size_t i = 1; i < sources.size(); i += 2)
                engine::Object::DestroyImmediate(sources[i]->gameObject());
        }
    }
    for (auto& r : sources) EXPECT_FALSE(r);
    EXPECT_EQ(AudioDevice::ActiveVoiceCount(), 0);
    // Notes the mixer posted for the stopped channels are drained without finding anyone.
    PumpUntil([] { return true; });
    Step(2);
}

TEST_F(AudioMixerTest, ClosingKeepsVoicesGoingSilentlyAndReopeningResumesLoops) {
    AudioSource* music = MakeSource(Tone(0.5), true);
    // Set before Play(), because the voice is then expected on the music channel.
    music->set_isMusic(true);
    music->Play();
    ASSERT_EQ(AudioDevice::VoiceChannel(music->voice()), AudioDevice::kMusicChannel);
    AudioDevice::Close();
    EXPECT_EQ(AudioDevice::backend(), AudioBackend::Closed);
    // 40 frames are about 0.67 s, longer than the 0.5 s clip, so still playing means that the loop
    // went round without a device.
    Step(40);
    EXPECT_TRUE(music->isPlaying());
    ASSERT_TRUE(AudioDevice::OpenMixer());
    // The same voice has to regain its channel on reopening, without another Play().
    EXPECT_EQ(AudioDevice::VoiceChannel(music->voice()), AudioDevice::kMusicChannel);
    Step(40);
    EXPECT_TRUE(music->isPlaying());
}

}  // namespace
