/*
 * Drives audio sources through a headless engine and compares what each source reports with what
 * the audio device holds for it. A test typically builds a source on a new game object, steps 60
 * frames for each second of unscaled time, then reads the playing state and clip position from the
 * source. Volume, channel and the number of active voices come from the device, looked up by the
 * voice id the source hands out. The device and the listener volume are reached through static
 * calls and so outlive a single object, which is why the fixture restores the volume and counts
 * leftover voices after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;
using engine::GameObject;

// Silent clip of an exact length: 1000 frames a second.
std::shared_ptr<AudioClip> ClipOf(double seconds, const char* name = "clip") {
    // The vector's elements start at zero, which makes the clip silent. Rounding keeps a product
    // that lands just under a whole number from losing a frame: 0.5 s gives 500 samples, and 0.0 s
    // gives an empty clip.
    return AudioClip::FromSamples(
        name, std::vector<int16_t>(static_cast<size_t>(std::lround(seconds * 1000))), 1, 1000);
}

// The tests run headless, which picks the silent output; its state runs on unscaled time.
class AudioSourceTest : public testing_support::EngineFixture {
  protected:
    // The base set-up comes first. The ASSERT is fatal, so if another output were opened the test
    // body would not run against it.
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_EQ(AudioDevice::Open(), engine::AudioBackend::Silent);
    }
    // The voices are counted after the base tear-down, once the sources are gone; counted earlier,
    // a source still playing at the end of a test would be taken for a leak.
    void TearDown() override {
        engine::AudioListener::set_volume(1.f);
        EngineFixture::TearDown();
        EXPECT_EQ(AudioDevice::ActiveVoiceCount(), 0) << "a destroyed source left a voice";
    }
    // The object is already live when the component is added, so the clip arrives after OnEnable
    // and nothing starts by itself. A test that wants sound has to call Play.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool loop = false,
                            const char* name = "source") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->set_clip(std::move(clip));
        s->set_loop(loop);
        return s;
    }
    // Steps whole frames for about `seconds` of unscaled time.
    void StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds * 60))); }
};

TEST_F(AudioSourceTest, PlayPauseUnPauseStopStateMachine) {
    AudioSource* s = MakeSource(ClipOf(1.0));
    EXPECT_FALSE(s->isPlaying());
    s->Pause();  // nothing playing: nothing to pause
    s->UnPause();
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.f);
    StepSeconds(0.25);
    // 0.25 s is 15 frames. The tolerance of 0.02 s is slightly more than one frame (1/60 s, about
    // 0.017 s).
    EXPECT_NEAR(s->time(), 0.25f, 0.02f);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    const float heldAt = s->time();
    EXPECT_NEAR(heldAt, 0.25f, 0.02f);
    StepSeconds(3.0);  // longer than the clip: a paused clip does not end
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), heldAt);
    s->Pause();  // twice is once
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // No frame has run since UnPause, so the position must equal the held one, without the
    // one-frame tolerance used after stepping.
    EXPECT_FLOAT_EQ(s->time(), heldAt);
    StepSeconds(0.5);
    EXPECT_TRUE(s->isPlaying());
    // About 0.75 s of the 1 s clip has now sounded. The 3 s spent paused do not count, or the clip
    // would have ended.
    EXPECT_NEAR(s->time(), heldAt + 0.5f, 0.02f);

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.f);
    s->UnPause();  // a stopped source does not come back
    EXPECT_FALSE(s->isPlaying());
    StepSeconds(0.1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStartEvenWhenPaused) {
    AudioSource* s = MakeSource(ClipOf(1.0));
    s->Play();
    StepSeconds(0.5);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0.f);
    StepSeconds(0.25);
    s->Pause();
    // Play on a paused source is not a resume: it drops the held position of about 0.25 s and
    // begins again at 0.
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.f);
    // The restarted clip ends a full length later.
    StepSeconds(0.9);
    EXPECT_TRUE(s->isPlaying());
    // The restarted clip stands at about 0.9 s here, and 12 more frames carry it past its 1 s end.
    // Had the restart kept the 0.25 s position, the clip would have ended before the check above.
    StepSeconds(0.2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OnePassSoundsEndAfterTheirLengthAndLoopsGoOn) {
    struct Case {
        const char* label;
        bool loop;
        bool oneShot;
        // Expected both shortly after one clip length (0.6 s) and much later (2.6 s), so a sound
        // that ends late or starts again is caught too.
        bool playingAfter;
    };
    const Case cases[] = {
        {"Play", false, false, false},
        {"Play looping", true, false, true},
        {"PlayOneShot", false, true, false},
        {"PlayOneShot on a looping source", true, true, false},  // one-shots never loop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // One-shot cases get no clip of their own, so isPlaying can only be reporting the
        // one-shot.
        AudioSource* s = MakeSource(c.oneShot ? nullptr : ClipOf(0.5), c.loop);
        if (c.oneShot)
            s->PlayOneShot(ClipOf(0.5));
        else
            s->Play();
        // 24 frames bring the 0.5 s sound to 0.4 s, still inside its first pass; the 0.2 s below
        // take it over the end.
        StepSeconds(0.4);
        EXPECT_TRUE(s->isPlaying());
        StepSeconds(0.2);
        EXPECT_EQ(s->isPlaying(), c.playingAfter);
        StepSeconds(2.0);
        EXPECT_EQ(s->isPlaying(), c.playingAfter);
        // For a loop the position wraps at the clip's end instead of growing: after 2.6 s it must
        // still lie within 0 to 0.5 s.
        if (c.loop && !c.oneShot) {
            EXPECT_GE(s->time(), 0.f);
            EXPECT_LT(s->time(), 0.5f);
        }
        // Destroying the object here keeps the looping case from playing on into the next one.
        GameObject* go = s->gameObject();
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(AudioSourceTest, SoundTimeIsUnscaled) {
    // With the scale at 0 scaled time stands still, so a source that followed it would stay at
    // position 0 and never end.
    engine::Time::set_timeScale(0.f);
    AudioSource* s = MakeSource(ClipOf(0.5));
    s->Play();
    StepSeconds(0.3);
    EXPECT_NEAR(s->time(), 0.3f, 0.02f);
    StepSeconds(0.3);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, TurningLoopOffEndsAtTheEndOfTheCurrentPass) {
    AudioSource* s = MakeSource(ClipOf(0.5), true);
    s->Play();
    StepSeconds(1.2);  // 0.2 s into the third pass
    ASSERT_TRUE(s->isPlaying());
    s->set_loop(false);
    // Clearing the flag leaves the position within the current pass, rather than turning it into
    // the 1.2 s played in total.
    EXPECT_NEAR(s->time(), 0.2f, 0.02f);
    StepSeconds(0.2);
    EXPECT_TRUE(s->isPlaying());
    // The pass stood at about 0.4 s, so 9 more frames take it to 0.55 s, beyond the 0.5 s end.
    // With looping off it stops there instead of wrapping.
    StepSeconds(0.15);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesThePlayingVoice) {
    struct Case {
        float in;
        float out;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Out-of-range values go to the nearer bound, infinities included. NaN compares false with
    // everything, so it needs a defined outcome of its own: silence.
    const Case cases[] = {{0.5f, 0.5f}, {0.f, 0.f}, {1.f, 1.f},  {-0.1f, 0.f},
                          {1.5f, 1.f},  {inf, 1.f}, {-inf, 0.f}, {std::nanf(""), 0.f}};
    // A long looping clip keeps one voice alive through all the cases, so the device can be asked
    // about it each time.
    AudioSource* s = MakeSource(ClipOf(5.0), true);
    s->Play();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        s->set_volume(c.in);
        EXPECT_FLOAT_EQ(s->volume(), c.out);
        // No frame is stepped between the setter and this check: the new volume has to reach the
        // device within the call.
        EXPECT_FLOAT_EQ(AudioDevice::VoiceVolume(s->voice()), c.out);
    }
    // Mute silences without stopping; the volume setting survives.
    s->set_volume(0.8f);
    s->set_mute(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume(), 0.8f);
    EXPECT_FLOAT_EQ(AudioDevice::VoiceVolume(s->voice()), 0.f);
    s->set_mute(false);
    EXPECT_FLOAT_EQ(AudioDevice::VoiceVolume(s->voice()), 0.8f);
}

TEST_F(AudioSourceTest, OneShotsScaleTheSourceVolumeAndFollowIt) {
    // Without a clip the source never gets a clip voice, so each voice counted below belongs to a
    // one-shot.
    AudioSource* s = MakeSource(nullptr);
    s->set_volume(0.5f);
    s->PlayOneShot(ClipOf(2.0), 0.5f);
    s->PlayOneShot(ClipOf(2.0), 3.f);  // scale clamped to 1
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(AudioDevice::ActiveVoiceCount(), 2);
    EXPECT_EQ(s->voice(), 0u);  // one-shots leave the clip's voice alone
    // Each shot keeps its own scale, and the product is formed again when the source volume
    // changes. The first shot goes from 0.5 * 0.5 = 0.25 to 1 * 0.5 = 0.5, the second from 0.5 * 1
    // to 1 * 1.
    s->set_volume(1.f);
    // The ids are expected in the order of the PlayOneShot calls, so shots[0] is the one scaled by
    // 0.5.
    const std::vector<uint64_t> shots = s->oneShotVoices();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(AudioDevice::VoiceVolume(shots[0]), 0.5f);
    EXPECT_FLOAT_EQ(AudioDevice::VoiceVolume(shots[1]), 1.f);
    s->set_mute(true);
    EXPECT_FLOAT_EQ(AudioDevice::VoiceVolume(shots[0]), 0.f);
    s->set_mute(false);
    // Pause, UnPause and Stop act on the one-shots as well as on the clip; here there is nothing
    // else for them to act on.
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioDevice::ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, AOneShotKeepsPlayingWhenTheClipChangesOrEnds) {
    AudioSource* s = MakeSource(ClipOf(0.2));
    s->Play();
    s->PlayOneShot(ClipOf(1.0));
    s->set_clip(ClipOf(3.0));  // stops the old clip, not the one-shot
    EXPECT_EQ(s->voice(), 0u);
    EXPECT_TRUE(s->isPlaying());
    // 1.1 s outlasts the 1 s one-shot but not the new 3 s clip, so silence here also shows that
    // set_clip did not start the new clip.
    StepSeconds(1.1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsItAndTheSameClipDoesNot) {
    auto clip = ClipOf(1.0);
    AudioSource* s = MakeSource(clip);
    s->Play();
    StepSeconds(0.2);
    // Setting the clip that is already set is not a change: playback goes on from where it was,
    // with no restart.
    s->set_clip(clip);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 0.02f);
    // This clip has the same length as the first, so it is the different clip object that stops
    // playback. The source then stays stopped until Play is called.
    s->set_clip(ClipOf(1.0, "other"));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->clip()->name(), "other");
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, NothingToPlayPlaysNothing) {
    AudioSource* s = MakeSource(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    s->set_clip(ClipOf(0.0));  // an empty clip
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // Each refused call must also leave the device without a voice, not merely make the source
    // report that it is not playing.
    EXPECT_EQ(AudioDevice::ActiveVoiceCount(), 0);

    // A clip that failed to load is a null clip: the load logs, the source stays quiet.
    s->set_clip(engine::AudioClips::Load("no_such_sound"));
    EXPECT_TRUE(Logged("AudioClips: sound 'no_such_sound' not found"));
    s->Play();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DisabledSourcesRefuseToPlayAndDisablingStops) {
    AudioSource* s = MakeSource(ClipOf(1.0));
    s->set_enabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // The log line carries the game object's name, here the default one from MakeSource.
    EXPECT_TRUE(Logged("AudioSource: cannot play a disabled audio source ('source')"));
    s->PlayOneShot(ClipOf(1.0));
    EXPECT_FALSE(s->isPlaying());

    // Turned off before enabling again; otherwise enabling would start the clip by itself and the
    // next check would fail.
    s->set_playOnAwake(false);
    s->set_enabled(true);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    ASSERT_TRUE(s->isPlaying());
    // Deactivating the object is the second way to disable a source, and it must stop the sound
    // just as disabling the component does.
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->gameObject()->SetActive(true);
    EXPECT_FALSE(s->isPlaying());  // no play on awake: stays stopped
    EXPECT_EQ(AudioDevice::ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    GameObject* go = nullptr;
    AudioSource* s = nullptr;
    {
        engine::BuildScope scope;  // fields set before OnEnable, as a template builder does
        go = GameObject::Create("music");
        s = go->AddComponent<AudioSource>();
        s->set_clip(ClipOf(1.0));
    }
    // The source plays as soon as the scope has closed, before any frame is stepped.
    EXPECT_TRUE(s->isPlaying());
    StepSeconds(0.5);
    // Disabling drops the position of 0.5 s, so the 0 below tells a fresh start from a resume.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.f);

    // Added to a live object, the clip comes after OnEnable: nothing plays by itself.
    AudioSource* late = MakeSource(ClipOf(1.0));
    EXPECT_FALSE(late->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceStopsItsVoices) {
    enum class How { Destroy, DestroyImmediate, DestroyParent, DestroyWhilePaused };
    for (How how :
         {How::Destroy, How::DestroyImmediate, How::DestroyParent, How::DestroyWhilePaused}) {
        SCOPED_TRACE(static_cast<int>(how));
        GameObject* parent = GameObject::Create("parent");
        // One of the cases destroys the parent, after which the raw pointer may no longer be used.
        // The Ref turns false then, which the clean-up at the end of the pass relies on.
        engine::Ref<GameObject> parentRef(parent);
        auto* s = GameObject::Create("child", parent->transform())->AddComponent<AudioSource>();
        s->set_clip(ClipOf(2.0));
        s->set_loop(true);
        s->Play();
        // The clip loops and the one-shot lasts 2 s, so neither ends by itself during the few
        // frames stepped below. Only destruction can bring the voice count to 0.
        s->PlayOneShot(ClipOf(2.0));
        engine::Ref<AudioSource> ref(s);
        // The id is copied now because the source cannot be asked for it once it is destroyed.
        const uint64_t voice = s->voice();
        ASSERT_TRUE(AudioDevice::IsVoiceActive(voice));
        switch (how) {
            case How::Destroy:
                engine::Object::Destroy(s->gameObject());
                break;
            case How::DestroyImmediate:
                // Here the component alone is destroyed and its game object stays; the first case
                // destroys the whole object.
                engine::Object::DestroyImmediate(s);
                break;
            case How::DestroyParent:
                engine::Object::Destroy(parent);
                break;
            case How::DestroyWhilePaused:
                s->Pause();
                engine::Object::Destroy(s);
                break;
        }
        // Gives a deferred Destroy frames to complete. Three frames are 0.05 s, far less than the
        // one-shot's length.
        Step(3);
        EXPECT_FALSE(ref);
        EXPECT_FALSE(AudioDevice::IsVoiceActive(voice));
        EXPECT_EQ(AudioDevice::ActiveVoiceCount(), 0);
        if (parentRef) engine::Object::DestroyImmediate(parentRef.get());
    }
}

TEST_F(AudioSourceTest, SoundsShareSixteenChannelsAndMusicHasItsOwn) {
    std::vector<AudioSource*> sounds;
    for (int i = 0; i < AudioDevice::kSoundChannels; ++i) {
        sounds.push_back(MakeSource(ClipOf(3.0)));
        sounds.back()->Play();
        // Sound channels are numbered from 1 and handed out in order while free ones remain.
        EXPECT_EQ(AudioDevice::VoiceChannel(sounds.back()->voice()), i + 1);
        // Spacing the starts by 3 frames gives each sound a different age, so the first is clearly
        // the oldest. With sixteen channels the whole loop takes about 0.8 s, so the 3 s clips are
        // all still playing afterwards.
        StepSeconds(0.05);
    }
    AudioSource* music = MakeSource(ClipOf(3.0), true);
    music->set_isMusic(true);
    music->Play();
    EXPECT_EQ(AudioDevice::VoiceChannel(music->voice()), AudioDevice::kMusicChannel);

    // Every sound channel busy: the newest sound takes the oldest one's channel; the old
    // sound goes on unheard and still counts as playing.
    AudioSource* extra = MakeSource(ClipOf(3.0));
    extra->Play();
    // Channel 1 belonged to sounds[0], the earliest start. That sound keeps its voice but now
    // reports kNoChannel.
    EXPECT_EQ(AudioDevice::VoiceChannel(extra->voice()), 1);
    EXPECT_EQ(AudioDevice::VoiceChannel(sounds[0]->voice()), AudioDevice::kNoChannel);
    EXPECT_TRUE(sounds[0]->isPlaying());
    EXPECT_EQ(AudioDevice::VoiceChannel(music->voice()), AudioDevice::kMusicChannel);

    // A second music source takes the music channel.
    AudioSource* music2 = MakeSource(ClipOf(3.0), true);
    music2->set_isMusic(true);
    music2->Play();
    EXPECT_EQ(AudioDevice::VoiceChannel(music2->voice()), AudioDevice::kMusicChannel);
    EXPECT_EQ(AudioDevice::VoiceChannel(music->voice()), AudioDevice::kNoChannel);
    EXPECT_TRUE(music->isPlaying());
    // When it stops, the waiting loop gets the channel back at the next frame.
    music2->Stop();
    // Stop alone does not hand the channel over; waiting loops are given free channels while a
    // frame runs.
    Step();
    EXPECT_EQ(AudioDevice::VoiceChannel(music->voice()), AudioDevice::kMusicChannel);
}

TEST_F(AudioSourceTest, LoopsAreNotCutForNewSoundsAndWaitForAFreeChannel) {
    std::vector<AudioSource*> loops;
    for (int i = 0; i < AudioDevice::kSoundChannels; ++i) {
        loops.push_back(MakeSource(ClipOf(1.0), true));
        loops.back()->Play();
    }
    AudioSource* waiting = MakeSource(ClipOf(1.0), true);
    waiting->Play();
    // Unlike the one-pass sounds in the test above, loops keep their channels, so the newcomer
    // plays unheard until one is free.
    EXPECT_EQ(AudioDevice::VoiceChannel(waiting->voice()), AudioDevice::kNoChannel);
    EXPECT_TRUE(waiting->isPlaying());
    for (auto* l : loops) EXPECT_NE(AudioDevice::VoiceChannel(l->voice()), AudioDevice::kNoChannel);

    // Read before Stop, which ends the voice the channel is looked up by. Which loop is stopped
    // does not matter; the waiting one must end up on that same channel.
    const int freed = AudioDevice::VoiceChannel(loops[5]->voice());
    loops[5]->Stop();
    Step();
    EXPECT_EQ(AudioDevice::VoiceChannel(waiting->voice()), freed);
}

TEST_F(AudioSourceTest, EndedSoundsFreeTheirChannels) {
    AudioSource* a = MakeSource(ClipOf(0.2));
    a->Play();
    const int channel = AudioDevice::VoiceChannel(a->voice());
    EXPECT_NE(channel, AudioDevice::kNoChannel);
    StepSeconds(0.3);
    EXPECT_EQ(AudioDevice::ActiveVoiceCount(), 0);
    AudioSource* b = MakeSource(ClipOf(0.2));
    b->Play();
    // Had the ended sound kept its channel, this one would have been given a different number.
    EXPECT_EQ(AudioDevice::VoiceChannel(b->voice()), channel);
}

TEST_F(AudioSourceTest, InstantiateClonesTheTemplateAsAChild) {
    GameObject* manager = GameObject::Create("AudioControl");
    auto* templ = GameObject::Create("Sound", manager->transform())->AddComponent<AudioSource>();
    auto clip = ClipOf(0.5);
    templ->set_clip(clip);
    templ->set_volume(0.3f);
    templ->set_loop(true);
    templ->set_mute(true);
    // Off for now, so that making the clone starts nothing and the clone can be seen to stay quiet
    // until it is played.
    templ->set_playOnAwake(false);

    AudioSource* clone = AudioSource::Instantiate(templ, manager->transform());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, templ);
    EXPECT_EQ(clone->gameObject()->name(), "Sound(Clone)");
    EXPECT_EQ(clone->transform()->parent(), manager->transform());
    // Compares the shared pointers: the clone refers to the same clip object rather than to a copy
    // of its samples.
    EXPECT_EQ(clone->clip(), clip);
    EXPECT_FLOAT_EQ(clone->volume(), 0.3f);
    EXPECT_TRUE(clone->loop());
    EXPECT_TRUE(clone->mute());
    EXPECT_FALSE(clone->playOnAwake());
    EXPECT_FALSE(clone->isMusic());
    EXPECT_FALSE(clone->isPlaying());
    EXPECT_FALSE(templ->isPlaying());

    // Template and clone play independently; starting one leaves the other stopped.
    clone->Play();
    EXPECT_TRUE(clone->isPlaying());
    EXPECT_FALSE(templ->isPlaying());

    // A template that plays on awake gives a clone that plays at once.
    templ->set_playOnAwake(true);
    AudioSource* playing = AudioSource::Instantiate(templ, manager->transform());
    // The template is still muted, and the copy still counts as playing: mute affects what is
    // heard, not the playing state.
    EXPECT_TRUE(playing->isPlaying());

    // A null original is reported in the log and gives null back, so callers have to check the
    // result.
    EXPECT_EQ(AudioSource::Instantiate(nullptr, nullptr), nullptr);
    EXPECT_TRUE(Logged("AudioSource::Instantiate: the original is gone"));
}

TEST_F(AudioSourceTest, ListenerVolumeIsClamped) {
    // The same clamping as for a source's volume, with NaN going to 0. The last value set would
    // stay in force for later tests if TearDown did not restore 1.
    const std::pair<float, float> cases[] = {
        {0.4f, 0.4f}, {-1.f, 0.f}, {7.f, 1.f}, {std::nanf(""), 0.f}};
    for (auto [in, out] : cases) {
        engine::AudioListener::set_volume(in);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), out);
    }
}

}  // namespace
