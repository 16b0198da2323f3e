/*
 * Runs one clip at a time on track 0 of a skeleton player and ties one pending action to it. A new
 * play flushes the earlier action, stores its own, starts the clip and keeps the track entry in
 * the weak `entry_`; callbacks from the player then pass the IsCurrent test and end in RunAction.
 * An entry that is no longer current is ignored, which keeps late callbacks off a newer play.
 * Actions and player calls may destroy this object, so methods hold a Ref to it and test that
 * before going on.
 */
#include "board/useItemSpine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
// Without the empty test, an unset custom name would match an event that has no name.
bool IsClearEvent(std::string_view name, std::string_view custom) {
    return name == "buwei" || name == "xiaochu" || (!custom.empty() && name == custom);
}
}  // namespace

engine::SkeletonPlayer* useItemSpine::Player() {
    // The lookup is repeated on each call until it finds a player, so one added later is still
    // picked up.
    if (!controlAni) controlAni = GetComponentInChildren<engine::SkeletonPlayer>(true);
    engine::SkeletonPlayer* player = controlAni.get();
    if (!player) return nullptr;
    player->state();  // loads the skeleton when not done yet
    return player->valid() ? player : nullptr;
}

// An expired `entry_` matches nothing, and a null `entry` is never current; callers that accept
// null must test for it first.
bool useItemSpine::IsCurrent(const engine::TrackEntry* entry) const {
    engine::TrackEntryPtr current = entry_.lock();
    return current && current.get() == entry;
}

// The action comes last because it may start another play here: fields cleared after it would wipe
// the new action and entry. They are emptied first for the same reason.
void useItemSpine::RunAction() {
    engine::Delegate<void()> action = std::move(_callAction);
    _callAction = {};
    entry_.reset();
    if (action) action();
}

void useItemSpine::FlushPending() {
    if (_callAction) RunAction();
    // With `entry_` empty, the End of the replaced clip fails IsCurrent whenever it comes and
    // can't use up the action stored next.
    entry_.reset();
}

void useItemSpine::Track(const engine::TrackEntryPtr& entry, bool eventFallback) {
    entry_ = entry;
    if (!entry) return;
    // Replaced or cleared by someone else: the action still runs, once.
    entry->End += ENGINE_METHOD(this, useItemSpine::OnEntryEnd);
    // Covers a clip that ends without its event. When the event came first, RunAction has already
    // emptied `entry_`, so this call does nothing.
    if (eventFallback) entry->Complete += ENGINE_METHOD(this, useItemSpine::OnEventClipComplete);
}

void useItemSpine::OnEntryEnd(engine::TrackEntry* entry) {
    if (IsCurrent(entry)) RunAction();
}

void useItemSpine::OnEventClipComplete(engine::TrackEntry* entry) {
    if (IsCurrent(entry)) RunAction();
}

// The handlers sit on the state and outlast a single clip, hence the removal before adding. Needs
// Player() to have run, since `controlAni` is read here without a lookup.
void useItemSpine::UseCompletionHandler(bool destroyAtEnd) {
    engine::SkeletonPlayer* player = controlAni.get();
    if (!player) return;
    auto& complete = player->state().Complete;
    const auto end = ENGINE_METHOD(this, useItemSpine::showPlayEndEvent);
    const auto keep = ENGINE_METHOD(this, useItemSpine::showPlayEndEventNoDestory);
    // One completion handler at a time, so a kept object's end never destroys it.
    while (complete.Remove(end)) {
    }
    while (complete.Remove(keep)) {
    }
    complete.Add(destroyAtEnd ? end : keep);
}

void useItemSpine::playAniNoDestory(std::string_view aniName, engine::Delegate<void()> action) {
    // The flushed action may destroy this object; the Ref then turns false and no member is
    // touched.
    engine::Ref<useItemSpine> self = this;
    FlushPending();
    if (!self) return;
    _callAction = std::move(action);
    eventMode_ = false;
    currentAnimation = std::string(aniName);
    looping = false;
    engine::SkeletonPlayer* player = Player();
    if (!player) return RunAction();
    engine::Ref<engine::SkeletonPlayer> playerRef = player;
    player->Initialize(true);
    if (!self || !playerRef) return;
    player->SetToSetupPose();
    // Handlers of the old clip may run here, but FlushPending has emptied `entry_`, so the new
    // action stays pending.
    player->ClearTracks();
    if (!self || !playerRef) return;
    if (!player->HasAnimation(aniName)) {
        engine::Log::Warning("useItemSpine: '" + player->skeletonName + "' has no animation '" +
                             std::string(aniName) + "' (on '" + name() + "'); ends at once");
        return RunAction();
    }
    // A held pose (setSkin) must not keep the end from coming.
    player->timeScale = 1;
    UseCompletionHandler(false);
    Track(player->SetAnimation(0, aniName, false), false);
}

void useItemSpine::playAni(std::string_view aniName, engine::Delegate<void()> action, bool loopAni,
                           bool doComplete) {
    engine::Ref<useItemSpine> self = this;
    FlushPending();
    if (!self) return;
    _callAction = std::move(action);
    eventMode_ = false;
    currentAnimation = std::string(aniName);
    looping = loopAni;
    engine::SkeletonPlayer* player = Player();
    if (player && !player->HasAnimation(aniName)) {
        engine::Log::Warning("useItemSpine: '" + player->skeletonName + "' has no animation '" +
                             std::string(aniName) + "' (on '" + name() + "')");
        player = nullptr;
    }
    if (!player) {
        // A null track skips the IsCurrent test, so the action runs and the object is destroyed
        // even though nothing was played.
        if (doComplete) showPlayEndEvent(nullptr);
        return;
    }
    player->timeScale = 1;
    // Complete comes at the end of each pass, so a looping clip with doComplete ends after its
    // first pass.
    if (doComplete) UseCompletionHandler(true);
    engine::Ref<engine::SkeletonPlayer> playerRef = player;
    engine::TrackEntryPtr entry = player->SetAnimation(0, aniName, loopAni);
    // Starting a clip may run handlers that destroy this object or the player, so both are tested
    // before the entry is tracked.
    if (!self || !playerRef) return;
    Track(entry, false);
}

// With `eventName` "hit", the first of "hit", "buwei" or "xiaochu" runs the action. That empties
// `entry_`, so a later one from the same entry, or the clip's end, finds it no longer current.
void useItemSpine::showAniWithEvent(std::string_view aniName, std::string_view eventName,
                                    engine::Delegate<void()> action) {
    engine::Ref<useItemSpine> self = this;
    FlushPending();
    if (!self) return;
    _callAction = std::move(action);
    _eventName = std::string(eventName);
    eventMode_ = true;
    currentAnimation = std::string(aniName);
    looping = false;
    engine::SkeletonPlayer* player = Player();
    if (!player) return RunAction();
    if (!player->HasAnimation(aniName)) {
        engine::Log::Warning("useItemSpine: '" + player->skeletonName + "' has no animation '" +
                             std::string(aniName) + "' (on '" + name() + "'); ends at once");
        return RunAction();
    }
    player->timeScale = 1;
    auto& events = player->state().Event;
    const auto handler = ENGINE_METHOD(this, useItemSpine::state_Event);
    while (events.Remove(handler)) {
    }
    events.Add(handler);
    engine::Ref<engine::SkeletonPlayer> playerRef = player;
    engine::TrackEntryPtr entry = player->SetAnimation(0, aniName, false);
    if (!self || !playerRef) return;
    Track(entry, true);
}

void useItemSpine::showPlayEndEvent(engine::TrackEntry* track) {
    if (track && !IsCurrent(track)) return;
    engine::Ref<useItemSpine> self = this;
    RunAction();
    // The action may have destroyed this object already, in which case there is nothing left to
    // destroy.
    if (self) engine::Object::Destroy(gameObject());
}

void useItemSpine::showPlayEndEventNoDestory(engine::TrackEntry* track) {
    if (track && !IsCurrent(track)) return;
    RunAction();
}

void useItemSpine::onlySetSkin(std::string_view skinName) {
    engine::Ref<useItemSpine> self = this;
    FlushPending();
    if (!self) return;
    currentSkin = std::string(skinName);
    engine::SkeletonPlayer* player = Player();
    if (!player) return;
    // The skin name must be set before the forced Initialize, which rebuilds the skeleton with it.
    player->initialSkinName = currentSkin;
    player->Initialize(true);
}

void useItemSpine::setSkin(std::string_view skinName) {
    engine::Ref<useItemSpine> self = this;
    onlySetSkin(skinName);
    if (!self) return;
    currentAnimation = "xiaochu";
    looping = false;
    engine::SkeletonPlayer* player = Player();
    if (!player) return;
    engine::Ref<engine::SkeletonPlayer> playerRef = player;
    engine::TrackEntryPtr entry = player->SetAnimation(0, "xiaochu", false);
    if (!self || !playerRef) return;
    // Time scale 0 freezes the clip just started; each play that gets as far as starting a clip
    // sets it back to 1. A missing clip is not reported here: playElimateAni finds out through
    // animationFound().
    player->timeScale = 0;
    // Stored without Track, as there is no action to run yet; playElimateAni adds the entry's
    // handlers.
    entry_ = entry;
}

void useItemSpine::playElimateAni(engine::Delegate<void()> callAction) {
    // Locked before FlushPending, which empties `entry_`; the shared pointer keeps the held clip
    // reachable for the rest of the call.
    engine::TrackEntryPtr entry = entry_.lock();
    if (_callAction && entry && eventMode_) {
        // Asked again for the same held clear: both actions run at its key event, once each.
        engine::Delegate<void()> before = std::move(_callAction);
        // Repeated requests nest: after calls with A, B and C the pending action runs A, then B,
        // then C.
        _callAction = [before, callAction] {
            before();
            callAction();
        };
        return;
    }
    engine::Ref<useItemSpine> self = this;
    FlushPending();
    if (!self) return;
    _callAction = std::move(callAction);
    eventMode_ = true;
    engine::SkeletonPlayer* player = Player();
    if (!player) return RunAction();
    // In each of these cases the clip can no longer bring its key event, so waiting would leave
    // the caller hanging.
    if (!entry || entry->ended() || !entry->animationFound() || entry->IsComplete()) {
        engine::Log::Warning("useItemSpine: no clear animation is held on '" + name() +
                             "'; the clear ends at once");
        return RunAction();
    }
    player->timeScale = 1;
    // Registered once: a second call must not run the action twice.
    auto& events = player->state().Event;
    const auto handler = ENGINE_METHOD(this, useItemSpine::state_Event);
    while (events.Remove(handler)) {
    }
    events.Add(handler);
    Track(entry, true);
}

void useItemSpine::state_Event(engine::TrackEntry* trackEntry, const engine::SkeletonEvent& e) {
    // The handler stays on the state after its play, so the mode test keeps key events from ending
    // a play that waits for the clip's end.
    if (!eventMode_ || !IsClearEvent(e.name, _eventName)) return;
    if (trackEntry && !IsCurrent(trackEntry)) return;
    RunAction();
}

void useItemSpine::OnDestroy() {
    // Nothing may reach this object or run on its behalf any more.
    _callAction = {};
    entry_.reset();
    // `valid()` is asked before `state()`, because `state()` would load a skeleton that isn't
    // loaded yet, only to remove handlers from it.
    if (engine::SkeletonPlayer* player = controlAni.get(); player && player->valid()) {
        auto& state = player->state();
        state.Complete.Remove(ENGINE_METHOD(this, useItemSpine::showPlayEndEvent));
        state.Complete.Remove(ENGINE_METHOD(this, useItemSpine::showPlayEndEventNoDestory));
        state.Event.Remove(ENGINE_METHOD(this, useItemSpine::state_Event));
    }
}
