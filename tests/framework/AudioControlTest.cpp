/*
 * Drives the audio manager over small generated sounds and stepped frames, then reads back which
 * source plays which clip at which volume. A test stores any settings first and then wakes the
 * manager, because the volumes are read at that moment. Requests go through static calls, and
 * results are read from the manager's sound pool and its single music source. The settings, the
 * assets directory and the loaded table outlive a test, so the fixtures reset them on both sides.
 * Later tests cover the table's parsing, the component that plays after a delay or on a click, and
 * finally the packaged table, checked against a list of names.
 */
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "framework/AudioControl.h"
#include "framework/AudioSpace.h"
#include "framework/DelayFunction.h"
#include "framework/DispathMethod.h"
#include "framework/LoadManager.h"
#include "framework/PlayAudio.h"
#include "framework/UserUtility.h"
#include "tests/framework/ProfileAudioTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using profile_test::ForgetRun;
using profile_test::TestAssets;

engine::Settings& Settings() {
    return engine::Settings::Shared();
}

// Gives a test an empty settings store and its own asset folder. The manager is not created here,
// so a test can store volumes or write a different table before anything wakes.
class AudioTest : public testing_support::EngineFixture {
  protected:
    // The base fixture comes up first. Settings are emptied so that volumes saved by an earlier
    // test cannot leak in, and ForgetRun follows the directory change so nothing loaded from
    // another folder is reused.
    void SetUp() override {
        EngineFixture::SetUp();
        MyDebug::SetEnabled(true);
        Settings().DeleteAll();
        engine::Paths::SetAssetsDir(assets_.path());
        ForgetRun();
        // The lengths are chosen against the frame step, where 18 steps make 0.3 s: "short" (0.1
        // s) is over by then, while "long" (2.0 s) is still running. Changing a length means
        // checking the Step counts of the tests again.
        assets_.Sound("short", 0.1);
        assets_.Sound("long", 2.0);
        assets_.Sound("tune", 3.0);
        assets_.Sound("tune2", 3.0);
    }
    // Undoes SetUp while the engine is still up; the base fixture goes last.
    void TearDown() override {
        ForgetRun();
        Settings().DeleteAll();
        engine::Paths::SetAssetsDir("");
        MyDebug::ResetToBuildDefault();
        EngineFixture::TearDown();
    }

    // The audio table of these tests, then the manager woken over it.
    AudioControl* Manager() {
        // Rows exist for particular cases: "dup" appears twice with different clips, "ring" has
        // its own volume, "loopy" asks for looping, and AudioType is given once by name ("BGM")
        // and once by number (1). Rows without AudioType are sounds. Reordering the two "dup" rows
        // would change which clip wins.
        assets_.DataAsset("AudioSpace", R"({"m_eliminateClips": [
            {"m_key": "hit", "m_clip": "short"},
            {"m_key": "ring", "m_clip": "long", "m_Volume": 0.5},
            {"m_key": "dup", "m_clip": "short"},
            {"m_key": "dup", "m_clip": "long"},
            {"m_key": "loopy", "m_clip": "long", "m_loop": true},
            {"m_key": "music", "m_clip": "tune", "AudioType": "BGM", "m_Volume": 0.3,
             "m_loop": true},
            {"m_key": "music2", "m_clip": "tune2", "AudioType": 1},
            {"m_key": "sound_click_button", "m_clip": "short"}
        ]})");
        // The table has to be on disk before the manager is created and looks keys up in it.
        assets_.Write();
        engine::GameObject* go = AudioControl::Create();
        AudioControl* audio = go->GetComponent<AudioControl>();
        // The static play calls reach the manager through _instance, so a test that went on with
        // another instance would inspect the wrong pool.
        EXPECT_EQ(AudioControl::_instance.get(), audio);
        return audio;
    }

    // A snapshot in pool order, holding plain pointers. It does not follow later growth, so it is
    // taken again after each request; comparing two snapshots shows both added and replaced
    // sources.
    static std::vector<engine::AudioSource*> Pool(AudioControl* audio) {
        std::vector<engine::AudioSource*> sources;
        for (const auto& ref : audio->m_SoundAudioSources) sources.push_back(ref.get());
        return sources;
    }
    // A null source or one without a clip gives an empty string, so a wrong state shows up as a
    // failed comparison instead of a crash.
    static std::string ClipOf(const engine::AudioSource* source) {
        return source && source->clip() ? source->clip()->name() : std::string();
    }

    TestAssets assets_;
};

TEST_F(AudioTest, WakesWithTheProfileAndTheStoredVolumes) {
    // Both values differ from the default of 1 and from each other, so a skipped read or a swapped
    // pair of keys would show.
    LocalData::SetFloat("SoundVolume", 0.4f);
    LocalData::SetFloat("MusicVolume", 0.8f);
    Settings().SetInt("S_USER_COIN", 9);
    ForgetRun();  // a new run: the values come from the settings
    AudioControl* audio = Manager();
    EXPECT_FLOAT_EQ(audio->m_SoundVolume, 0.4f);
    EXPECT_FLOAT_EQ(audio->m_BGMVolume, 0.8f);
    EXPECT_EQ(UserUtility::Instance()->Gold(), 9);
    EXPECT_EQ(audio->gameObject()->scene(), engine::World::Get().persistentScene);
    // The delegate is bound anew for the lookup, so the match has to come from the target object
    // and method, not from the identity of the registered delegate.
    EXPECT_TRUE(DispathMethod::hasFun(
        AudioControl::BGM, DispathMethod::MethodDelgate::Bind(audio, &AudioControl::SetBGM)));
    EXPECT_TRUE(DispathMethod::hasFun(
        AudioControl::Sound, DispathMethod::MethodDelgate::Bind(audio, &AudioControl::SetSound)));
    // Listeners and senders meet through these strings, so their exact text is part of the
    // contract.
    EXPECT_EQ(AudioControl::BGM, "AudioControlBGM");
    EXPECT_EQ(AudioControl::Sound, "AudioControlSound");
}

TEST_F(AudioTest, VolumesDefaultToFull) {
    AudioControl* audio = Manager();
    EXPECT_EQ(audio->m_SoundVolume, 1.f);
    EXPECT_EQ(audio->m_BGMVolume, 1.f);
}

TEST_F(AudioTest, PoolGrowsOnlyWhenEverySourceIsBusyAndReusesTheLastIdleOne) {
    AudioControl* audio = Manager();
    // The first request creates source 0. It is still busy in the same frame, so the second
    // creates source 1 and "ring" creates source 2.
    AudioControl::PlayAudioDic("hit", false);
    AudioControl::PlayAudioDic("hit", false);
    AudioControl::PlayAudioDic("ring", false);
    std::vector<engine::AudioSource*> pool = Pool(audio);
    ASSERT_EQ(pool.size(), 3u);
    for (engine::AudioSource* source : pool) {
        EXPECT_TRUE(source->isPlaying());
        // Pool sources hang under the manager's transform, so they go away together with its
        // object.
        EXPECT_EQ(source->transform()->parent(), audio->transform());
    }

    Step(18);  // 0.3 s: both short sounds have ended, the long one plays on
    EXPECT_FALSE(pool[0]->isPlaying());
    EXPECT_FALSE(pool[1]->isPlaying());
    EXPECT_TRUE(pool[2]->isPlaying());

    // Sources 0 and 1 are both idle now. The search keeps the last match, so source 1 is taken and
    // source 0 stays silent.
    AudioControl::PlayAudioDic("hit", false);
    EXPECT_EQ(Pool(audio), pool);  // no new source
    EXPECT_FALSE(pool[0]->isPlaying());
    EXPECT_TRUE(pool[1]->isPlaying());  // the last idle one in pool order

    // Source 0 is the only idle one left and takes this request. The next one finds 0, 1 and 2
    // busy, which brings the pool to four.
    AudioControl::PlayAudioDic("hit", false);
    AudioControl::PlayAudioDic("hit", false);
    EXPECT_EQ(Pool(audio).size(), 4u);
}

TEST_F(AudioTest, TableLookupsAndSoundSettings) {
    LocalData::SetFloat("SoundVolume", 0.6f);
    AudioControl* audio = Manager();
    AudioControl::PlayAudioDic("dup", false);  // the later row wins
    AudioControl::PlayAudioDic("loopy", false);
    AudioControl::PlayAudioDic("ring", false);
    std::vector<engine::AudioSource*> pool = Pool(audio);
    ASSERT_EQ(pool.size(), 3u);
    // "dup" maps to "short" in its first row and to "long" in its second, so this name tells which
    // row was kept.
    EXPECT_EQ(ClipOf(pool[0]), "long");
    EXPECT_FALSE(pool[1]->loop());             // table sounds never loop
    EXPECT_FLOAT_EQ(pool[2]->volume(), 0.6f);  // the player's volume, not the row's 0.5

    // The log length is taken before the unknown keys are asked for, so that even one extra line
    // from either call is noticed.
    const size_t lines = LogLines().size();
    AudioControl::PlayAudioDic("nope", false);
    AudioControl::PlayAudioDic("nope", true);
    EXPECT_EQ(Pool(audio).size(), 3u);
    // The second unknown key was requested as music, so the music source has to be checked as well
    // as the pool.
    EXPECT_FALSE(audio->m_BGMAudioSource->isPlaying());
    EXPECT_EQ(LogLines().size(), lines);  // reports nothing
}

// The stored 0.8 and the row's 0.3 are kept apart: the source plays at 0.8, while the row's value
// only lands in m_BGMVolumecache. Looping, unlike for sounds, does follow the row.
TEST_F(AudioTest, MusicPlaysAtThePlayersMusicVolume) {
    LocalData::SetFloat("MusicVolume", 0.8f);
    AudioControl* audio = Manager();
    AudioControl::PlayAudioDic("music", true);
    engine::AudioSource* music = audio->m_BGMAudioSource.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->isMusic());
    EXPECT_EQ(ClipOf(music), "tune");
    EXPECT_FLOAT_EQ(music->volume(), 0.8f);
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(audio->m_BGMVolumecache, 0.3f);

    // Music has one source, so the new clip replaces the old one on it. This row has no m_loop,
    // and the loop flag left by "music" must be cleared. The pool stays empty because music does
    // not draw from it.
    AudioControl::PlayAudioDic("music2", true);
    EXPECT_EQ(ClipOf(music), "tune2");
    EXPECT_FALSE(music->loop());
    EXPECT_TRUE(Pool(audio).empty());
}

TEST_F(AudioTest, VolumeUpdates) {
    AudioControl* audio = Manager();
    AudioControl::PlayAudioDic("music", true);
    AudioControl::PlayAudioDic("ring", false);
    engine::AudioSource* music = audio->m_BGMAudioSource.get();
    engine::AudioSource* first = Pool(audio).at(0);

    // A music change reaches the running source and its device voice without a frame being
    // stepped, so both are read right after the call.
    audio->updateMusicVolume(0.f);
    EXPECT_EQ(music->volume(), 0.f);
    EXPECT_EQ(engine::AudioDevice::VoiceVolume(music->voice()), 0.f);  // silenced at once

    audio->updateSoundVolume(0.f);
    EXPECT_EQ(first->volume(), 1.f);  // a sound already playing keeps its volume
    // The first "ring" lasts 2 s and is still busy, so this request opens a second source. That
    // one picks up the new volume, because a sound's volume is set when it starts.
    AudioControl::PlayAudioDic("ring", false);
    EXPECT_EQ(Pool(audio).at(1)->volume(), 0.f);

    // Neither is stored.
    EXPECT_FALSE(Settings().HasKey("SoundVolume"));
    // Updating a volume changes only the live manager; writing the value to the settings is left
    // to the caller.
    EXPECT_FALSE(Settings().HasKey("MusicVolume"));
}

TEST_F(AudioTest, SdkPauseHoldsTheMusicUntilResume) {
    AudioControl* audio = Manager();
    AudioControl::PlayAudioDic("music", true);
    engine::AudioSource* music = audio->m_BGMAudioSource.get();
    Step(30);
    const float before = music->time();
    EXPECT_GT(before, 0.f);

    // Pausing differs from stopping: isPlaying turns false, yet the voice is kept in the paused
    // state so that playback can go on from the same position.
    AudioControl::PauseBgm();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(engine::AudioDevice::IsVoicePaused(music->voice()));
    // A full second passes, which would move the position clearly if the voice were still
    // advancing.
    Step(60);
    EXPECT_FLOAT_EQ(music->time(), before);

    AudioControl::ResumeBgm();
    EXPECT_TRUE(music->isPlaying());
    // About 0.5 s was played before the pause and 0.5 s more is added here. That stays well inside
    // the 3 s clip, so the looping track cannot wrap and make the later time smaller.
    Step(30);
    EXPECT_GT(music->time(), before);

    // A new clip started while paused plays.
    AudioControl::PauseBgm();
    AudioControl::PlayAudioDic("music2", true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(ClipOf(music), "tune2");
    // Sounds are not held.
    AudioControl::PlayAudioDic("ring", false);
    // Pausing reaches only the music source; the pooled "ring" keeps running.
    AudioControl::PauseBgm();
    EXPECT_TRUE(Pool(audio).at(0)->isPlaying());
}

TEST_F(AudioTest, ProfileSwitchesGateThePlayersRequests) {
    AudioControl* audio = Manager();
    UserUtility* user = UserUtility::Instance();
    engine::AudioSource* music = audio->m_BGMAudioSource.get();

    // The sound switch gates named sounds and the button click alike, and an empty pool shows that
    // no source was even created for them.
    user->U_sound(false);
    user->PlaySound("hit");
    user->OnBtnSound();
    EXPECT_TRUE(Pool(audio).empty());
    user->PlayMusic("music");  // the music switch is still on
    EXPECT_TRUE(music->isPlaying());

    // The switches do not touch what already plays; they gate later requests.
    user->U_music(false);
    EXPECT_TRUE(music->isPlaying());
    // The music is stopped by hand first. Otherwise the track that the switch left running would
    // hide whether the next request was refused.
    music->Stop();
    user->PlayMusic("music");
    EXPECT_FALSE(music->isPlaying());

    // Playing through the manager does not consult the switches.
    AudioControl::PlayAudioDic("hit", false);
    EXPECT_EQ(Pool(audio).size(), 1u);

    user->U_sound(true);
    // Lets the 0.1 s "hit" run out. Without the wait its source would be busy, and the click would
    // open a second one instead of reusing the first.
    Step(18);
    user->OnBtnSound();
    ASSERT_EQ(Pool(audio).size(), 1u);
    EXPECT_TRUE(Pool(audio)[0]->isPlaying());
    EXPECT_EQ(ClipOf(Pool(audio)[0]), "short");
}

// The static calls have to tolerate a missing manager. The clip is a real, loaded one, so the
// silence comes from the absent manager and not from a null clip; the source count also rules out
// a fallback source being made.
TEST_F(AudioTest, WithoutAManagerPlayRequestsDoNothing) {
    assets_.Write();
    auto clip = engine::AudioClips::Load("short");
    ASSERT_NE(clip, nullptr);
    AudioControl::PlayBGM(clip, 1.f, true);
    AudioControl::PlaySound(clip, 1.f, false);
    AudioControl::PlayAudioDic("hit", false);
    AudioControl::PauseBgm();
    AudioControl::ResumeBgm();
    UserUtility::Instance()->PlaySound("hit");
    EXPECT_EQ(engine::AudioDevice::ActiveVoiceCount(), 0);
    EXPECT_EQ(engine::FindObjectsOfType<engine::AudioSource>().size(), 0u);
}

TEST_F(AudioTest, ADestroyedManagerLeavesOnlyInertHooks) {
    AudioControl* audio = Manager();
    // Destroyed at once rather than at the end of the frame, so the calls below already meet a
    // manager that is gone.
    engine::Object::DestroyImmediate(audio->gameObject());
    EXPECT_EQ(AudioControl::_instance.get(), nullptr);
    // These events had handlers bound to the destroyed component. Sending them must not run a
    // method on it, whatever is still registered.
    DispathMethod::dispathEvent(AudioControl::BGM, true);
    DispathMethod::dispathEvent(AudioControl::Sound, false);
    AudioControl::PauseBgm();
    AudioControl::PlayAudioDic("hit", false);
    UserUtility::Instance()->U_music(false);
    EXPECT_EQ(engine::AudioDevice::ActiveVoiceCount(), 0);

    // The next manager works as the first did.
    engine::GameObject* next = AudioControl::Create();
    // The table written by Manager() is still in place, so creating the object is enough. A pool
    // of exactly one shows that nothing was carried over from the first manager.
    AudioControl::PlayAudioDic("hit", false);
    EXPECT_EQ(next->GetComponent<AudioControl>()->m_SoundAudioSources.size(), 1u);
}

TEST_F(AudioTest, MissingSourcesAreReportedAndSoundsStillPlay) {
    assets_.DataAsset("AudioSpace", R"({"m_eliminateClips": [{"m_key": "hit", "m_clip": "short"},
        {"m_key": "music", "m_clip": "tune", "AudioType": "BGM"}]})");
    assets_.Write();
    // Adding the component to a bare object leaves it without the music source and the template
    // source that the other tests rely on.
    engine::GameObject* go = engine::GameObject::Create("bare");
    AudioControl* audio = go->AddComponent<AudioControl>();
    AudioControl::PlayAudioDic("music", true);
    EXPECT_TRUE(Logged("AudioControl: no music source; music not played"));
    // The two gaps are handled differently. Without a music source the request is dropped and
    // logged, whereas a missing template is logged and a working pool source is still made.
    AudioControl::PlayAudioDic("hit", false);
    EXPECT_TRUE(Logged("AudioControl: no sound template source"));
    ASSERT_EQ(Pool(audio).size(), 1u);
    EXPECT_TRUE(Pool(audio)[0]->isPlaying());
}

TEST_F(AudioTest, AnUnloadableTableFindsNothingAndIsTriedAgain) {
    assets_.Write();  // no AudioSpace in the index
    // With no table, a lookup gives null instead of failing, and the failed load must not be
    // remembered as final, since the second half of the test loads it successfully.
    EXPECT_EQ(AudioSpace::GetAudioByKey("hit"), nullptr);
    EXPECT_EQ(AudioSpace::Instance(), nullptr);

    // Three entries for three outcomes: a good row, a row whose clip cannot be loaded, and a
    // number where an object is expected.
    assets_.DataAsset("AudioSpace", R"({"m_eliminateClips": [{"m_key": "hit", "m_clip": "short"},
        {"m_key": "broken", "m_clip": "no-such-clip"}, 5]})");
    assets_.Write();
    // The loader keeps its answer per id; a new loader asks the index again.
    engine::Object::DestroyImmediate(LoadManager::Instance()->gameObject());
    ForgetRun();
    const MyAudioClip* hit = AudioSpace::GetAudioByKey("hit");
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(hit->m_clip, nullptr);
    EXPECT_EQ(hit->m_clip->name(), "short");
    // The row names neither a volume nor a type, so these are the defaults: full volume and a
    // sound.
    EXPECT_EQ(hit->m_Volume, 1.f);
    EXPECT_EQ(hit->AudioType, AudioType::Sound);
    const MyAudioClip* broken = AudioSpace::GetAudioByKey("broken");
    ASSERT_NE(broken, nullptr);
    // A row with an unloadable clip is kept with a null m_clip, so finding a key does not promise
    // a clip. Code that uses the row must check the pointer.
    EXPECT_EQ(broken->m_clip, nullptr);
    EXPECT_TRUE(Logged("clip 'no-such-clip' not loaded"));
    EXPECT_TRUE(Logged("AudioSpace.m_eliminateClips[2]: not an object; skipped"));
    // Of the three entries only the number 5 is dropped; the row with the missing clip still
    // counts.
    EXPECT_EQ(AudioSpace::Instance()->m_eliminateClips.size(), 2u);
}

// Needs no engine fixture, since the function works only on the vector and map passed to it.
TEST(AudioSpaceTest, LaterRowsReplaceEarlierOnes) {
    std::vector<MyAudioClip> rows(3);
    rows[0].m_key = "a";
    rows[0].m_Volume = 0.1f;
    rows[1].m_key = "b";
    rows[2].m_key = "a";
    rows[2].m_Volume = 0.3f;
    std::map<std::string, MyAudioClip, std::less<>> dic;
    // An entry from an earlier fill. The final size of two ("a" and "b") shows it was cleared out,
    // where merging would have left three.
    dic["stale"] = MyAudioClip{};
    AudioSpace::ResolveMyAudioClip(rows, dic);
    ASSERT_EQ(dic.size(), 2u);  // replaced, not merged
    EXPECT_FLOAT_EQ(dic.at("a").m_Volume, 0.3f);
    // The table data may hold the type as a number, as the "music2" row does with 1, so reordering
    // the enumerators would change what existing data means.
    EXPECT_EQ(static_cast<int>(AudioType::BGM), 1);
    EXPECT_EQ(static_cast<int>(AudioPlayMode::OnClick), 1);
}

// ----------------------------------------------------------------------------- PlayAudio

// The scene's frame scheduler, through which PlayAudio waits.
void AddScheduler() {
    // A test may build several players, and the check keeps them on one scheduler.
    if (!DelayFunction::getInstance())
        engine::GameObject::Create("DelayFunction")->AddComponent<DelayFunction>();
}

// Builds a player with the 2 s "long" clip. The returned pointer belongs to its game object and is
// dead once that object is destroyed.
PlayAudio* MakePlayer(AudioPlayMode mode, ::AudioType type, float delay) {
    AddScheduler();
    // Holds back the component's waking until the function ends, so that it sees the fields set
    // below. The mode matters most, as it decides on waking whether a Button is added.
    engine::BuildScope scope;
    engine::GameObject* go = engine::GameObject::Create("player");
    auto* player = go->AddComponent<PlayAudio>();
    player->m_clip = engine::AudioClips::Load("long");
    player->m_mode = mode;
    player->AudioType = type;
    player->m_delay = delay;
    return player;
}

TEST_F(AudioTest, PlayAudioShownPlaysAfterItsDelayWhileItsObjectLives) {
    AudioControl* audio = Manager();
    PlayAudio* kept = MakePlayer(AudioPlayMode::Show, AudioType::Sound, 0.5f);
    EXPECT_EQ(kept->gameObject()->GetComponent<engine::Button>(), nullptr);
    PlayAudio* dropped = MakePlayer(AudioPlayMode::Show, AudioType::Sound, 1.f);
    // Steps add up over the test: 12 make 0.2 s, 42 make 0.7 s and 102 make 1.7 s, set against
    // delays of 0.5 s and 1 s.
    Step(12);  // 0.2 s
    EXPECT_TRUE(Pool(audio).empty());
    // The second player is destroyed while its wait is still pending, so the scheduler must not
    // play for it when the second is up.
    engine::Object::Destroy(dropped->gameObject());
    Step(30);  // 0.7 s: the first has played
    EXPECT_EQ(Pool(audio).size(), 1u);
    Step(60);  // past the second's delay: destroyed, it plays nothing
    EXPECT_EQ(Pool(audio).size(), 1u);

    // Shown again it plays again, on a second source while the first sound still plays.
    kept->gameObject()->SetActive(false);
    kept->gameObject()->SetActive(true);
    // The object is shown again at 1.7 s, so its second sound starts near 2.2 s. This step ends
    // near 2.4 s, just before the first sound, begun at 0.5 s, finishes at 2.5 s. More steps would
    // let the first one end and break the check below.
    Step(40);
    ASSERT_EQ(Pool(audio).size(), 2u);
    EXPECT_TRUE(Pool(audio)[0]->isPlaying());
    EXPECT_TRUE(Pool(audio)[1]->isPlaying());
}

TEST_F(AudioTest, PlayAudioOnClickAddsAButtonAndPlaysOnEachClick) {
    AudioControl* audio = Manager();
    PlayAudio* player = MakePlayer(AudioPlayMode::OnClick, AudioType::BGM, 0.f);
    engine::Button* button = player->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    // With a delay of 0, five frames would be ample for a sound started on enabling to show up.
    Step(5);
    EXPECT_FALSE(audio->m_BGMAudioSource->isPlaying());  // enabling plays nothing in this mode
    button->onClick.Invoke();
    // The click's request may still pass through the scheduler, so frames are stepped before
    // looking. The type is BGM, so the clip lands on the music source and the pool stays empty.
    Step(2);
    EXPECT_TRUE(audio->m_BGMAudioSource->isPlaying());
    EXPECT_EQ(ClipOf(audio->m_BGMAudioSource.get()), "long");
    EXPECT_TRUE(Pool(audio).empty());
}

TEST_F(AudioTest, PlayAudioKeepsAButtonItsObjectHas) {
    Manager();
    engine::GameObject* go = engine::GameObject::Create("withButton");
    auto* button = go->AddComponent<engine::Button>();
    // The mode is left at its default, and the click listener counted below shows that this
    // default is the click mode.
    go->AddComponent<PlayAudio>();
    EXPECT_EQ(go->GetComponent<engine::Button>(), button);
    // Exactly one listener: the existing button is hooked, and hooked once, so one click cannot
    // play twice.
    EXPECT_EQ(button->onClick.listenerCount(), 1);
}

// ------------------------------------------------------------------------ packaged table

class PackagedAudioTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Paths::SetAssetsDir(KOVA_ASSETS_DIR);
        // Drops a table loaded from another folder; otherwise the checks could run on a test's own
        // rows.
        ForgetRun();
    }
    void TearDown() override {
        ForgetRun();
        engine::Paths::SetAssetsDir("");
        EngineFixture::TearDown();
    }
};

TEST_F(PackagedAudioTest, EveryNameTheGamePlaysHasASound) {
    AudioSpace* table = AudioSpace::Instance();
    ASSERT_NE(table, nullptr);
    std::set<std::string> keys;
    for (const MyAudioClip& row : table->m_eliminateClips) {
        SCOPED_TRACE(row.m_key);
        // A repeated key would go unnoticed in play, because the later row replaces the earlier
        // one. The insertion fails on the second occurrence and names it through the trace.
        EXPECT_TRUE(keys.insert(row.m_key).second) << "listed twice";
        EXPECT_NE(row.m_clip, nullptr);
        // Accepted volumes run from just above 0 up to and including 1; a row at 0 would be
        // silent.
        EXPECT_GT(row.m_Volume, 0.f);
        EXPECT_LE(row.m_Volume, 1.f);
    }
    // Read after Instance() has loaded the table, since loading is what logs rejected rows.
    EXPECT_FALSE(Logged("AudioSpace"));  // nothing rejected, ignored or missing

    // A name without a row plays nothing and logs nothing, so this list is what catches a missing
    // one. Names are compared byte for byte, so the text encoding here has to match that of the
    // table.
    const std::vector<std::string> sounds = {"sound_click_button",
                                             "转盘弹出",
                                             "转盘旋转",
                                             "hb气泡弹出",
                                             "hb气泡点击",
                                             "通用点击",
                                             "错误音",
                                             "关闭按钮",
                                             "开始按钮",
                                             "确定按钮",
                                             "次数增加",
                                             "SoundPlayerMove",
                                             "SoundError",
                                             "合成炸弹音效",
                                             "合成彩球音效",
                                             "单火箭",
                                             "SoundBomb2",
                                             "soundskill5cake2",
                                             "soundskill5cake3",
                                             "炸弹+炸弹",
                                             "火箭+炸弹",
                                             "彩球+彩球",
                                             "sound_rake",
                                             "sound_basket",
                                             "锤子音效",
                                             "sound_skillT_2",
                                             "sound_skill4_2",
                                             "淤泥出现",
                                             "sound_shuaxin",
                                             "remove_0",
                                             "remove_1",
                                             "remove_2",
                                             "remove_3",
                                             "remove_4",
                                             "remove_5",
                                             "remove_6",
                                             "juicy",
                                             "yummy",
                                             "delicious",
                                             "fantastic",
                                             "partytime",
                                             "胜利飞音效",
                                             "StepAdd",
                                             "SoundCollect",
                                             "SoundCollectionComplete",
                                             "道具数量增加",
                                             "Win",
                                             "sound_win_star",
                                             "失败界面",
                                             "sound_targetboard"};
    for (const std::string& name : sounds) {
        SCOPED_TRACE(name);
        const MyAudioClip* row = AudioSpace::GetAudioByKey(name);
        ASSERT_NE(row, nullptr);
        // The type is checked too, so that a name meant as a sound cannot sit in the table as
        // music.
        EXPECT_EQ(row->AudioType, AudioType::Sound);
    }
    for (const char* name : {"BGM", "胜利BGM"}) {
        SCOPED_TRACE(name);
        const MyAudioClip* row = AudioSpace::GetAudioByKey(name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->AudioType, AudioType::BGM);
    }
    // Background music has to repeat for as long as a level or screen lasts; the other track is
    // not held to this.
    EXPECT_TRUE(AudioSpace::GetAudioByKey("BGM")->m_loop);
}

}  // namespace
