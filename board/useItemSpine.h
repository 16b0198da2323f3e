#pragma once
// The board's wrapper of one object's skeletal animation: play once and keep, play and
// destroy, play until a key event, hold a skin's clear animation on its first frame. Each
// play's action runs exactly once; without a player, skeleton or clip it runs at once, so a
// caller waiting on it (a busy counter) is never left waiting.
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationTracks.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

class useItemSpine : public engine::Component {
  public:
    // The skeleton player; when unset, the first one on the object or its children.
    engine::Ref<engine::SkeletonPlayer> controlAni;
    engine::Delegate<void()> _callAction;
    std::string _eventName;
    // The animation and skin last asked for (kept also when no skeleton shows them).
    std::string currentAnimation;
    std::string currentSkin;
    bool looping = false;

    // Plays `aniName` once from the setup pose and runs `action` at its end; the object stays.
    void playAniNoDestory(std::string_view aniName, engine::Delegate<void()> action);
    // Plays `aniName` (looping when asked); with doComplete, runs `action` at its (first) end
    // and destroys the object.
    void playAni(std::string_view aniName, engine::Delegate<void()> action, bool loopAni,
                 bool doComplete);
    // Plays `aniName` once and runs `action` at its key event `eventName` (or "buwei" /
    // "xiaochu"); at the clip's end when no such event comes.
    void showAniWithEvent(std::string_view aniName, std::string_view eventName,
                          engine::Delegate<void()> action);
    virtual void showPlayEndEvent(engine::TrackEntry* track);
    virtual void showPlayEndEventNoDestory(engine::TrackEntry* track);
    void onlySetSkin(std::string_view skinName);
    // Shows the first frame of the skin's clear animation ("xiaochu"), held until
    // playElimateAni.
    void setSkin(std::string_view skinName);
    // Runs the held clear animation on; `callAction` runs at its clear key event.
    void playElimateAni(engine::Delegate<void()> callAction);
    void state_Event(engine::TrackEntry* trackEntry, const engine::SkeletonEvent& e);

    void OnDestroy() override;

  private:
    // The player with a loaded skeleton, else nullptr.
    engine::SkeletonPlayer* Player();
    // Runs the pending action once (it is taken first, so it never runs twice).
    void RunAction();
    // A play replacing one whose action is still pending finishes that one first.
    void FlushPending();
    void Track(const engine::TrackEntryPtr& entry, bool eventFallback);
    void OnEntryEnd(engine::TrackEntry* entry);
    void OnEventClipComplete(engine::TrackEntry* entry);
    bool IsCurrent(const engine::TrackEntry* entry) const;
    void UseCompletionHandler(bool destroyAtEnd);

    std::weak_ptr<engine::TrackEntry> entry_;
    // Key events end only a play that waits for one.
    bool eventMode_ = false;
};
