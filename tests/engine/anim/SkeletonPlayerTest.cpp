/*
 * Plays animations on a SkeletonPlayer frame by frame and checks what its tracks report and what
 * its transforms and renderers show. The fixture builds a player on the "hero" skeleton, a test
 * starts or queues animations by name, and Step advances frames of 1/60 s. Expected frame counts
 * are seconds times 60, so a 0.5 s animation finishes on frame 30, and timing tests usually check
 * the frame before as well. Record turns the callbacks of the state into strings in notes_, which
 * Count and ElementsAre then read. Later tests run AnimationTracks without an object and check how
 * SkeletonData is parsed and loaded.
 */
#include "engine/anim/SkeletonPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/anim/SkeletonTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// player_ is a plain pointer to a component that its game object holds, so it must not be used
// once that object is destroyed. notes_ is not cleared within a test, so counts add up from the
// first recorded notification.
class SkeletonPlayerTest : public testing_support::EngineFixture {
  protected:
    // The order matters: the base engine comes first, then the skeleton and its sprites are
    // registered, and only then is the player made, because activating it looks "hero" up by name.
    void SetUp() override {
        EngineFixture::SetUp();
        anim_tests::RegisterHero();
        player_ = Make("hero");
    }
    // The time scale, skeleton cache and sprite registry are reached through static calls and
    // would outlive the test, so they are reset here before the base fixture shuts down. Without
    // this a test that changed the scale would shift the frame counts of the next one.
    void TearDown() override {
        Time::set_timeScale(1);
        SkeletonData::ClearCache();
        Sprites::Clear();
        EngineFixture::TearDown();
    }

    // Returns a player that has already been activated, so its skeleton has been looked up. A name
    // that isn't registered still gives a usable pointer; the player then reports valid() as
    // false.
    SkeletonPlayer* Make(const std::string& skeleton, const std::string& name = "actor") {
        auto* go = GameObject::Create(name);
        go->SetActive(false);  // fields first, as a template builder does
        auto* p = go->AddComponent<SkeletonPlayer>();
        p->skeletonName = skeleton;
        go->SetActive(true);
        return p;
    }

    // Every notification of the state, in order: "start jump", "event top", ...
    void Record(AnimationTracks& state) {
        // The lambda keeps only the pointer to the text, which works because the callers pass
        // string literals that live as long as the program. Call Record once per state: a second
        // call would add the handlers again and double each note.
        auto note = [this](const char* what) {
            return [this, what](TrackEntry* e) {
                notes_.push_back(std::string(what) + " " + e->animationName());
            };
        };
        state.Start += note("start");
        state.Interrupt += note("interrupt");
        state.End += note("end");
        state.Complete += note("complete");
        // Event handlers take a second argument, so they can't share the helper above. The note
        // carries the name of the event, not of the animation: "event top", not "event jump".
        state.Event +=
            [this](TrackEntry*, const SkeletonEvent& e) { notes_.push_back("event " + e.name); };
    }
    // Compares whole strings, so "complete jump" must match exactly, and a misspelt note simply
    // counts 0. Take care with checks that expect 0.
    int Count(const std::string& note) const {
        return static_cast<int>(std::count(notes_.begin(), notes_.end(), note));
    }
    // Reads the root of the skeleton's parts, which the animations move, not the transform of the
    // game object.
    float RootY() const { return player_->skeletonRoot()->localPosition().y; }

    SkeletonPlayer* player_ = nullptr;
    std::vector<std::string> notes_;
};

TEST_F(SkeletonPlayerTest, CompletesExactlyOnTime) {
    // Recording must begin before SetAnimation, since the start notification is delivered inside
    // that call.
    Record(player_->state());
    TrackEntryPtr entry = player_->SetAnimation(0, "jump", false);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->animationFound());
    EXPECT_FLOAT_EQ(entry->animationDuration(), 0.5f);
    int completes = 0;
    // Holds a copy of the event, so its values can be checked after the callback has returned.
    SkeletonEvent top;
    entry->Complete += [&](TrackEntry* e) {
        EXPECT_EQ(e, entry.get());
        ++completes;
    };
    entry->Event += [&](TrackEntry*, const SkeletonEvent& e) { top = e; };
    EXPECT_THAT(notes_, ElementsAre("start jump")) << "the state hears the start at once";

    // 14 frames are 0.233 s, just short of the event at 0.25 s.
    Step(14);
    EXPECT_EQ(Count("event top"), 0);
    Step(1);
    EXPECT_EQ(Count("event top"), 1) << "0.25 s is the 15th frame";
    EXPECT_EQ(top.intValue, 7);
    EXPECT_EQ(top.stringValue, "s");

    Step(14);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(entry->IsComplete());
    Step(1);
    EXPECT_EQ(completes, 1) << "0.5 s at 60 fps completes on the 30th frame";
    EXPECT_TRUE(entry->IsComplete());

    // Another full second shows that an entry that doesn't loop completes once and is neither
    // repeated nor ended by running past its duration.
    Step(60);
    EXPECT_EQ(completes, 1);
    EXPECT_THAT(notes_, ElementsAre("start jump", "event top", "complete jump"));
    EXPECT_EQ(player_->currentAnimationName(), "jump") << "a finished entry holds its last pose";
    EXPECT_FALSE(entry->ended());
}

TEST_F(SkeletonPlayerTest, TimeScalesShortenTheAnimation) {
    // frames is the frame on which "jump" must complete: 30 divided by the product of the scales,
    // rounded up. With engine and player both at 2 that is 30 / 4 = 7.5, so frame 8: seven frames
    // reach only 0.467 s, eight reach 0.533 s. With unscaled set, the engine's factor drops out.
    struct Case {
        const char* what;
        float engineScale, playerScale, stateScale, entryScale;
        bool unscaled;
        int frames;
    };
    const Case cases[] = {
        {"plain", 1, 1, 1, 1, false, 30},
        {"engine time scale 2", 2, 1, 1, 1, false, 15},
        {"player time scale 2", 1, 2, 1, 1, false, 15},
        {"state time scale 2", 1, 1, 2, 1, false, 15},
        {"entry time scale 2", 1, 1, 1, 2, false, 15},
        {"scales multiply", 2, 2, 1, 1, false, 8},
        {"half speed", 1, 0.5f, 1, 1, false, 60},
        {"unscaled ignores the engine", 2, 1, 1, 1, true, 30},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh engine and its own player, so no earlier entry is still running.
        // player_ from SetUp is not used in this test after the reset.
        Engine::Reset();
        SkeletonPlayer* p = Make("hero");
        p->timeScale = c.playerScale;
        p->unscaledTime = c.unscaled;
        p->state().timeScale = c.stateScale;
        Time::set_timeScale(c.engineScale);
        TrackEntryPtr e = p->SetAnimation(0, "jump", false);
        // The entry exists only after SetAnimation, so its scale is set here, before the first
        // Step, and covers the whole play.
        e->timeScale = c.entryScale;
        int completes = 0;
        e->Complete += [&](TrackEntry*) { ++completes; };
        Step(c.frames - 1);
        EXPECT_EQ(completes, 0) << c.what;
        Step(1);
        EXPECT_EQ(completes, 1) << c.what;
        Time::set_timeScale(1);
    }
}

TEST_F(SkeletonPlayerTest, LoopsCompleteEveryPass) {
    Record(player_->state());
    player_->SetAnimation(0, "idle", true);
    // The passes end on frames 30, 60 and 90. The checks fall on frames 29, 30 and 90, so a pass
    // counted early or twice would show.
    Step(29);
    EXPECT_EQ(Count("complete idle"), 0);
    Step(1);
    EXPECT_EQ(Count("complete idle"), 1);
    Step(60);
    EXPECT_EQ(Count("complete idle"), 3);
    EXPECT_EQ(Count("event blink"), 3) << "0.1, 0.6 and 1.1 s";
    // Frame 96 is 1.6 s, the blink at 0.1 s of the fourth pass. The entry has still not ended,
    // because a new pass of a loop reuses it.
    Step(6);  // 1.6 s
    EXPECT_EQ(Count("event blink"), 4);
    EXPECT_EQ(Count("end idle"), 0);
}

TEST_F(SkeletonPlayerTest, QueuedAnimationStartsAfterTheFirst) {
    Record(player_->state());
    player_->SetAnimation(0, "jump", false);
    // A delay of 0 is not kept as given: it is replaced by the time at which the previous entry
    // ends, here the 0.5 s of the jump.
    TrackEntryPtr queued = player_->AddAnimation(0, "short", false, 0);
    EXPECT_FLOAT_EQ(queued->delay, 0.5f) << "it waits for the end of the jump";
    EXPECT_EQ(player_->state().GetCurrent(0)->next(), queued);

    // The jump completes on frame 30 but stays current until the queued entry takes over on frame
    // 31.
    Step(30);
    EXPECT_EQ(player_->currentAnimationName(), "jump");
    EXPECT_EQ(Count("start short"), 0);
    Step(1);
    EXPECT_EQ(player_->currentAnimationName(), "short");
    EXPECT_THAT(notes_, ElementsAre("start jump", "event top", "complete jump", "interrupt jump",
                                    "end jump", "start short"));
    // The takeover frame already counts as the first of the 15 frames "short" needs, so 13 more
    // leave it one short. It completes on frame 45, which is 0.5 s + 0.25 s.
    Step(13);
    EXPECT_EQ(Count("complete short"), 0);
    Step(1);
    EXPECT_EQ(Count("complete short"), 1) << "0.25 s after it took over";
}

TEST_F(SkeletonPlayerTest, QueueBehindALoopWaitsForTheLoopToEnd) {
    player_->SetAnimation(0, "idle", true);
    Step(10);
    TrackEntryPtr queued = player_->AddAnimation(0, "short", false);
    // The delay counts from the start of the loop, not from the moment of queueing. Although 10
    // frames have passed, it is 0.5 s, the end of the running pass, so the change comes on frame
    // 31.
    EXPECT_FLOAT_EQ(queued->delay, 0.5f);
    Step(20);
    EXPECT_EQ(player_->currentAnimationName(), "idle");
    Step(1);
    EXPECT_EQ(player_->currentAnimationName(), "short");
}

TEST_F(SkeletonPlayerTest, PositiveDelayCountsFromThePreviousStart) {
    Record(player_->state());
    player_->SetAnimation(0, "jump", false);
    player_->AddAnimation(0, "short", false, 0.2f);
    // 0.2 s is 12 frames, and as with a computed delay the takeover comes one frame later, on the
    // 13th.
    Step(12);
    EXPECT_EQ(player_->currentAnimationName(), "jump");
    Step(1);
    EXPECT_EQ(player_->currentAnimationName(), "short");
    EXPECT_EQ(Count("complete jump"), 0) << "interrupted before its end";
    EXPECT_EQ(Count("end jump"), 1);
}

TEST_F(SkeletonPlayerTest, AddOnAnEmptyTrackPlaysAfterItsDelay) {
    int completes = 0;
    TrackEntryPtr e = player_->AddAnimation(1, "short", false, 0.25f);
    e->Complete += [&](TrackEntry*) { ++completes; };
    // With nothing playing before it, the entry becomes current at once, even though its delay is
    // still running.
    EXPECT_EQ(player_->state().GetCurrent(1), e);
    Step(29);
    EXPECT_EQ(completes, 0);
    Step(1);
    EXPECT_EQ(completes, 1) << "0.25 s of delay, then 0.25 s of play";
}

TEST_F(SkeletonPlayerTest, MissingAnimationLogsAndCompletesAtOnce) {
    // The last case matters most: at time scale 0 the player's clock stands still, yet a missing
    // animation must still complete, or code waiting for it would hang.
    struct Case {
        const char* what;
        bool loop;
        float timeScale;
    };
    for (const Case& c : {Case{"once", false, 1}, Case{"looped", true, 1},
                          Case{"held at time scale 0", false, 0}}) {
        // Clears messages from the previous pass, so the log check can only be met by this call to
        // SetAnimation.
        ClearLog();
        player_->timeScale = c.timeScale;
        TrackEntryPtr e = player_->SetAnimation(0, "nope", c.loop);
        ASSERT_TRUE(e) << c.what;
        EXPECT_FALSE(e->animationFound());
        EXPECT_TRUE(Logged("no animation 'nope' in skeleton 'hero'")) << c.what;
        int completes = 0;
        e->Complete += [&](TrackEntry*) { ++completes; };
        Step(1);
        EXPECT_EQ(completes, 1) << c.what;
        Step(30);
        EXPECT_EQ(completes, 1) << c.what << ": once only";
    }
}

TEST_F(SkeletonPlayerTest, MissingQueuedAnimationCompletesWhenItsTurnComes) {
    Record(player_->state());
    player_->SetAnimation(0, "jump", false);
    player_->AddAnimation(0, "gone", false);
    player_->AddAnimation(0, "short", false);
    // The jump fills 30 frames. On frame 31 "gone" takes over and completes at once, and on frame
    // 32 "short" follows, so a missing name costs one frame and doesn't block the queue.
    Step(31);
    EXPECT_EQ(Count("complete gone"), 1);
    Step(1);
    EXPECT_EQ(player_->currentAnimationName(), "short") << "the next one follows right after";
}

TEST_F(SkeletonPlayerTest, MissingSkeletonCompletesEverything) {
    SkeletonPlayer* ghost = Make("no_such_skeleton", "ghost");
    EXPECT_FALSE(ghost->valid());
    EXPECT_TRUE(Logged("no skeleton named 'no_such_skeleton'"));
    int completes = 0;
    // The result is used without a check, so SetAnimation has to return an entry even when the
    // player has no skeleton.
    ghost->SetAnimation(0, "anything", false)->Complete += [&](TrackEntry*) { ++completes; };
    Step(1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(ghost->skeletonRoot(), nullptr);
}

TEST_F(SkeletonPlayerTest, HandlersRemovedThenAddedRunOnce) {
    // OnEnd is bound to Complete below, so ends counts completed plays, not End notifications.
    struct Listener : Component {
        int ends = 0;
        void OnEnd(TrackEntry*) { ++ends; }
    };
    auto* listener = player_->gameObject()->AddComponent<Listener>();
    // The same delegate is kept for both -= and +=, so that the removal finds what was added. On
    // the first pass there is nothing to remove, which must be harmless.
    auto handler = Delegate<void(TrackEntry*)>::Bind(listener, &Listener::OnEnd);
    for (int play = 0; play < 3; ++play) {
        player_->state().Complete -= handler;
        player_->state().Complete += handler;
        player_->SetAnimation(0, "short", false);
        Step(15);
    }
    EXPECT_EQ(listener->ends, 3);
    EXPECT_EQ(player_->state().Complete.count(), 1);

    player_->state().Event +=
        Delegate<void(TrackEntry*, const SkeletonEvent&)>([](TrackEntry*, const SkeletonEvent&) {});
    // The handler is not removed by hand. Because it was bound to the component, it drops out of
    // the list, and count falls from 1 to 0 after the next play.
    Object::DestroyImmediate(listener);
    player_->SetAnimation(0, "short", false);
    Step(15);  // the handler of the destroyed listener is skipped
    EXPECT_EQ(player_->state().Complete.count(), 0);
}

TEST_F(SkeletonPlayerTest, HandlersMaySetTheNextAnimation) {
    Record(player_->state());
    TrackEntryPtr jump = player_->SetAnimation(0, "jump", false);
    // The entry's handler runs before those of the state, as the next test shows, yet the notes
    // below list "complete jump" before "interrupt jump". Notifications raised by this nested call
    // therefore have to wait until the current one has been delivered in full.
    jump->Complete += [this](TrackEntry*) { player_->SetAnimation(0, "short", false); };
    Step(30);
    EXPECT_EQ(player_->currentAnimationName(), "short");
    EXPECT_THAT(notes_, ElementsAre("start jump", "event top", "complete jump", "interrupt jump",
                                    "end jump", "start short"));
    // Started from a handler on frame 30, "short" gets its full 15 frames from here, unlike a
    // queued entry, which takes over one frame later.
    Step(15);
    EXPECT_EQ(Count("complete short"), 1);
}

TEST_F(SkeletonPlayerTest, DestroyedFromAHandlerIsSafe) {
    bool stateHeard = false;
    player_->state().Complete += [&](TrackEntry*) { stateHeard = true; };
    TrackEntryPtr e = player_->SetAnimation(0, "short", false);
    // player_ dangles once this has run, so the checks below use only the entry, which the test
    // holds itself, and a search by name.
    e->Complete += [this](TrackEntry*) { Object::DestroyImmediate(player_->gameObject()); };
    Step(20);
    EXPECT_EQ(Find("actor"), nullptr);
    EXPECT_FALSE(stateHeard) << "nothing more is delivered once the player is gone";
    EXPECT_EQ(e->animationName(), "short") << "entries held by callers stay valid";
}

TEST_F(SkeletonPlayerTest, ClearingEndsEntries) {
    Record(player_->state());
    player_->SetAnimation(0, "idle", true);
    player_->SetAnimation(1, "fade", false);
    TrackEntryPtr queued = player_->AddAnimation(1, "short", false);
    // Track 5 was never used, so clearing it must do nothing.
    player_->ClearTrack(5);
    player_->ClearTrack(1);
    EXPECT_EQ(player_->state().GetCurrent(1), nullptr);
    EXPECT_TRUE(queued->ended());
    EXPECT_EQ(Count("end fade"), 1);
    EXPECT_EQ(Count("end short"), 1) << "a dropped queued entry ends too";
    player_->ClearTracks();
    EXPECT_EQ(Count("end idle"), 1);
    EXPECT_EQ(player_->currentAnimationName(), "");
    Step(60);
    EXPECT_EQ(Count("complete idle"), 0);

    // A negative track is logged and falls back to track 0 rather than failing.
    player_->SetAnimation(-3, "short", false);
    EXPECT_TRUE(Logged("track -3 is out of range"));
    EXPECT_EQ(player_->currentAnimationName(0), "short");
}

TEST_F(SkeletonPlayerTest, SkinsPickTheSprites) {
    EXPECT_EQ(player_->skinName(), "default");
    EXPECT_EQ(player_->slotSprite("body"), "anim_test/red");
    ASSERT_TRUE(player_->slotRenderer("body"));
    EXPECT_EQ(player_->slotRenderer("body")->sprite->name, "red");

    // The renderers change inside SetSkin: the sprite is checked below with no Step in between.
    EXPECT_TRUE(player_->SetSkin("blue"));
    EXPECT_EQ(player_->slotSprite("body"), "anim_test/blue");
    EXPECT_EQ(player_->slotSprite("hat"), "anim_test/blue")
        << "slots the skin lacks use the default skin";
    EXPECT_EQ(player_->slotRenderer("body")->sprite->name, "blue");

    // These are plain fields, so the player copies them to its slot renderers only on the next
    // frame, hence the Step.
    player_->material = Material::Grey();
    player_->sortingOrder = 7;
    Step(1);
    EXPECT_EQ(player_->slotRenderer("hat")->material, Material::Grey());
    EXPECT_EQ(player_->slotRenderer("hat")->sortingOrder, 7);

    // An unknown skin is refused and the current one stays. Initialize differs: with an unknown
    // initial skin it goes back to the default.
    EXPECT_FALSE(player_->SetSkin("gold"));
    EXPECT_TRUE(Logged("has no skin 'gold'"));
    EXPECT_EQ(player_->skinName(), "blue");
    EXPECT_TRUE(player_->HasSkin("default"));
    EXPECT_TRUE(player_->HasAnimation("fade"));
    EXPECT_FALSE(player_->HasAnimation("Fade"));
    EXPECT_FLOAT_EQ(player_->Duration("fade"), 1);
    EXPECT_FLOAT_EQ(player_->Duration("nope"), 0);
}

TEST_F(SkeletonPlayerTest, InitializeAppliesTheInitialSkinAndKeepsHandlers) {
    int completes = 0;
    // No frame is stepped while "idle" plays, so the single completion expected later can only
    // come from "short" after the first re-initialise.
    player_->state().Complete += [&](TrackEntry*) { ++completes; };
    Record(player_->state());
    player_->SetAnimation(0, "idle", true);
    player_->initialSkinName = "blue";
    player_->Initialize(true);
    EXPECT_EQ(player_->skinName(), "blue");
    EXPECT_EQ(Count("end idle"), 1) << "tracks are cleared";
    EXPECT_EQ(player_->currentAnimationName(), "");
    Transform* root = player_->skeletonRoot();
    player_->Initialize(true);
    EXPECT_EQ(player_->skeletonRoot(), root) << "the same skeleton keeps its parts";

    player_->SetAnimation(0, "short", false);
    Step(15);
    EXPECT_EQ(completes, 1) << "handlers on the state survive a re-initialise";

    player_->initialSkinName = "gold";
    player_->Initialize(true);
    EXPECT_EQ(player_->skinName(), "default");
    EXPECT_TRUE(Logged("has no skin 'gold'"));
}

TEST_F(SkeletonPlayerTest, StartingAnimationPlaysOnInitialize) {
    auto* go = GameObject::Create("auto");
    go->SetActive(false);
    auto* p = go->AddComponent<SkeletonPlayer>();
    p->skeletonName = "hero";
    p->startingAnimation = "idle";
    p->startingLoop = true;
    // Activation alone starts the animation; no Step is needed before the checks.
    go->SetActive(true);
    EXPECT_EQ(p->currentAnimationName(), "idle");
    EXPECT_TRUE(p->state().GetCurrent(0)->loop);
}

TEST_F(SkeletonPlayerTest, MotionMakesAnimationsVisible) {
    player_->SetAnimation(0, "jump", false);
    Step(15);
    EXPECT_NEAR(RootY(), 1, 1e-3f) << "at the top of the jump";
    Step(15);
    EXPECT_NEAR(RootY(), 0, 1e-3f);

    player_->SetAnimation(0, "idle", true);
    // Four frames are 0.067 s, so the wave gives 0.1 * sin(48 degrees), about 0.074. That is far
    // enough from 0 to prove the root moves.
    Step(4);
    const float t = player_->state().GetCurrent(0)->animationTime();
    EXPECT_NEAR(RootY(), 0.1f * std::sin(2 * kPi * t / 0.5f), 1e-4f);
    EXPECT_GT(RootY(), 0.05f);

    player_->SetAnimation(0, "fade", false);
    // Frame 30 is the middle of the 1 s fade, so the hat's alpha has dropped from 1 to 0.5. The
    // body keeps 1 because the alpha motion names only the hat.
    Step(30);
    EXPECT_NEAR(player_->slotRenderer("hat")->color.a, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(player_->slotRenderer("body")->color.a, 1);
    EXPECT_NEAR(player_->skeletonRoot()->localEulerAngles().z, 0, 0.5f) << "half a wave period";
    EXPECT_FLOAT_EQ(player_->gameObject()->transform()->localPosition().y, 0)
        << "the object itself is left to its owner";

    // The hat keeps its setup placement; its 0.2-unit size scales the 1-unit sprite.
    Transform* hat = player_->slotRenderer("hat")->transform();
    EXPECT_FLOAT_EQ(hat->localPosition().y, 0.5f);
    EXPECT_NEAR(hat->localScale().x, 0.2f, 1e-5f);
}

TEST_F(SkeletonPlayerTest, HigherTracksOverrideLowerOnes) {
    player_->SetAnimation(0, "jump", false);
    player_->SetAnimation(1, "tall", false);
    Step(15);
    // On frame 15 the jump alone would give 1 and "tall" gives 3. The result is 3, not 4: the
    // higher track replaces the value instead of adding to it.
    EXPECT_FLOAT_EQ(RootY(), 3);
    player_->ClearTrack(1);
    // The pose is worked out again on the next frame, so the lower track shows only after a Step.
    Step(1);
    EXPECT_LT(RootY(), 1.01f);
}

TEST_F(SkeletonPlayerTest, TimeScaleZeroHoldsTheFirstFrameUntilReleased) {
    // The board's "set a skin and show the first frame of the clear" pattern.
    player_->SetSkin("blue");
    player_->SetAnimation(0, "xiaochu", false);
    // Set before any frame is stepped, so the animation is held at time 0, where its scale is 1.
    player_->timeScale = 0;
    Step(60);
    EXPECT_FLOAT_EQ(player_->skeletonRoot()->localScale().x, 1) << "the first frame";
    int clears = 0;
    player_->timeScale = 1;
    player_->state().Event += [&](TrackEntry*, const SkeletonEvent& e) {
        if (e.name == "xiaochu") ++clears;
    };
    // The 60 held frames must not count: the event at 0.2 s comes on frame 12 after the release,
    // so 11 frames stay silent.
    Step(11);
    EXPECT_EQ(clears, 0);
    Step(1);
    EXPECT_EQ(clears, 1) << "0.2 s after the release";
    Step(60);
    EXPECT_EQ(clears, 1);
    EXPECT_NEAR(player_->skeletonRoot()->localScale().x, 0, 1e-4f);
}

TEST_F(SkeletonPlayerTest, InactiveObjectsWait) {
    int completes = 0;
    player_->SetAnimation(0, "short", false)->Complete += [&](TrackEntry*) { ++completes; };
    player_->gameObject()->SetActive(false);
    // 60 frames would be enough to finish "short" four times over. None of them may count, so it
    // still needs all 15 after it is activated again.
    Step(60);
    EXPECT_EQ(completes, 0);
    player_->gameObject()->SetActive(true);
    Step(15);
    EXPECT_EQ(completes, 1);
}

TEST_F(SkeletonPlayerTest, StateWorksWithoutAnObject) {
    AnimationTracks state(anim_tests::Hero());
    int completes = 0;
    state.SetAnimation(0, "short", false)->Complete += [&](TrackEntry*) { ++completes; };
    // The caller supplies the time step here, with no engine clock or player scale involved.
    // Rounding in how the steps are summed could shift the end by a frame, which the split into 14
    // + 1 would reveal.
    for (int i = 0; i < 14; ++i) state.Update(1 / 60.f);
    EXPECT_EQ(completes, 0);
    state.Update(1 / 60.f);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(state.HasAnimation("jump"));
    EXPECT_FLOAT_EQ(state.Duration("jump"), 0.5f);
}

// --- data -----------------------------------------------------------------------------------

TEST(SkeletonDataTest, ReadsTheDescription) {
    // Hero() parses the text anew on each call and doesn't go through the cache, so this test
    // needs no registration.
    auto hero = anim_tests::Hero();
    ASSERT_EQ(hero->slots.size(), 2u);
    EXPECT_EQ(hero->slots[1].name, "hat");
    EXPECT_FLOAT_EQ(hero->slots[1].size.x, 0.2f);
    ASSERT_TRUE(hero->FindAnimation("idle"));
    const SkeletonMotion& wave = hero->FindAnimation("idle")->motion.at(0);
    EXPECT_FALSE(wave.useCurve);
    EXPECT_FLOAT_EQ(wave.offset, 0) << "added channels wave around 0";
    // 0.125 s is a quarter of the 0.5 s period, where the sine peaks, so the value is the full
    // amplitude.
    EXPECT_NEAR(wave.Evaluate(0.125f), 0.1f, 1e-6f);
    EXPECT_TRUE(hero->FindAnimation("fade")->motion.at(0).useCurve);
    EXPECT_EQ(hero->FindSlotIndex("hat"), 1);
    EXPECT_EQ(hero->FindSlotIndex("tail"), -1);

    SkeletonData bare;
    // The error argument is optional and left out here. At time 0 the sine is 0, so Evaluate
    // returns the bare offset, which for scale must be 1, or the parts would shrink to nothing.
    ASSERT_TRUE(ParseSkeletonData(Json::parse(R"({"animations": {"a": {"duration": 1,
        "motion": [{"channel": "scale", "amplitude": 0.5, "period": 1}]}}})"),
                                  bare));
    ASSERT_EQ(bare.slots.size(), 1u) << "a skeleton without slots gets one";
    EXPECT_FLOAT_EQ(bare.FindAnimation("a")->motion[0].Evaluate(0), 1) << "factors wave around 1";
}

TEST(SkeletonDataTest, RejectsMalformedDescriptions) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The texts are valid JSON, so only the description is at fault. Several animations leave out
    // "duration" and still expect a message about their event or motion, so a missing duration
    // must not be reported first. The "main" case lists no slots: it relies on the slot that is
    // added by default having that name.
    const Case cases[] = {
        {"[]", "must be an object"},
        {R"({"slots": [{"position": [0, 0]}]})", "a slot needs a \"name\""},
        {R"({"slots": [{"name": "a"}, {"name": "a"}]})", "listed twice"},
        {R"({"slots": [{"name": "a", "position": [0]}]})", "[x, y]"},
        {R"({"slots": [{"name": "a", "color": [1]}]})", "color"},
        {R"({"skins": {"s": {"tail": "x"}}})", "unknown slot 'tail'"},
        {R"({"skins": {"s": {"main": 3}}})", "needs a sprite name"},
        {R"({"skins": []})", "\"skins\" must be an object"},
        {R"({"animations": {"a": {"duration": -1}}})", "\"duration\""},
        {R"({"animations": {"a": {"events": [{"time": 1}]}}})", "an event needs a \"name\""},
        {R"({"animations": {"a": {"events": [{"name": "e", "time": -1}]}}})", "negative time"},
        {R"({"animations": {"a": {"motion": [{"channel": "spin"}]}}})", "needs a \"channel\""},
        {R"({"animations": {"a": {"motion": [{"channel": "y", "period": 0}]}}})", "\"period\""},
        {R"({"animations": {"a": {"motion": [{"channel": "y", "keys": [[0]]}]}}})", "motion curve"},
        {R"({"animations": {"a": {"motion": [{"slot": "tail", "channel": "y"}]}}})",
         "unknown slot 'tail'"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left from an earlier one can't satisfy the check.
        SkeletonData data;
        std::string error;
        EXPECT_FALSE(ParseSkeletonData(Json::parse(c.json), data, &error)) << c.json;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.json;
    }
}

TEST(SkeletonDataTest, ShippedSkeletonsAreComplete) {
    // This is a plain TEST without the fixture, so it clears the shared caches itself. Skeletons
    // and sprites registered by earlier tests then can't stand in for the shipped ones.
    SkeletonData::ClearCache();
    Sprites::Clear();
    auto butterfly = SkeletonData::Load("ButterflySpine");
    ASSERT_TRUE(butterfly);
    for (const char* name : {"fei", "zhakai"}) {
        ASSERT_TRUE(butterfly->FindAnimation(name)) << name;
        EXPECT_GT(butterfly->FindAnimation(name)->duration, 0) << name;
    }
    for (int id = 1; id <= 6; ++id)
        EXPECT_TRUE(butterfly->FindSkin("block_" + std::to_string(id) + "_Fly")) << id;
    // Checks the sprite of each slot in each skin, so a misspelt or missing sprite is reported
    // with the skin and slot that name it.
    for (const SkeletonSkinData& skin : butterfly->skins)
        for (const auto& [slot, sprite] : skin.attachments)
            EXPECT_TRUE(Sprites::Exists(sprite)) << skin.name << "/" << slot << ": " << sprite;
    SkeletonData::ClearCache();
}

}  // namespace
}  // namespace engine
