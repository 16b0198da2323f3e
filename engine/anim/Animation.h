#pragma once
// The keyframe clip player of an object: clips added under names and played by name, each
// with its own time, speed and wrap mode. Curves are applied every frame while a clip plays;
// key events go to the object's AnimationEvents. Advances in scaled time unless told not to.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/CallbackList.h"
#include "engine/anim/ClipPlayhead.h"
#include "engine/core/Component.h"

namespace engine {

// One clip in an Animation: its playback state.
class ClipState {
  public:
    const std::string& name() const { return name_; }
    const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
    float length() const { return clip_ ? clip_->length : 0.f; }
    // Seconds since the clip started (keeps growing over loops).
    float time() const { return static_cast<float>(playhead_.time()); }
    // Jumps there; key events from that time on fire again.
    void set_time(float seconds) { playhead_.Restart(seconds); }
    float normalizedTime() const { return length() > 0 ? time() / length() : 1.f; }
    void set_normalizedTime(float t) { set_time(t * length()); }
    // Playing. Turning it on does not rewind.
    bool enabled = false;
    // Multiplies the object's time; below 0 counts as 0.
    float speed = 1;
    // Default takes the clip's own.
    WrapMode wrapMode = WrapMode::Default;

  private:
    friend class Animation;
    std::string name_;
    std::shared_ptr<const AnimationClip> clip_;
    detail::ClipPlayhead playhead_;
};

class Animation : public Component {
  public:
    // The clip Play() plays, and plays when the object is enabled with playAutomatically.
    std::shared_ptr<const AnimationClip> clip;
    bool playAutomatically = true;
    // For clips whose state says Default; Default here leaves it to each clip.
    WrapMode wrapMode = WrapMode::Default;
    bool useUnscaledTime = false;

    // Adds `clip` under `name` (the clip's own name when empty). A clip already under that
    // name is replaced and its playback is dropped.
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    // nullptr when no clip has that name.
    ClipState* GetState(std::string_view name) const;
    ClipState* operator[](std::string_view name) const { return GetState(name); }

    // Plays the default clip (added under its name when needed). False (logged) without one.
    bool Play();
    // Stops every other clip and plays this one; one that was stopped starts from its
    // beginning, one already playing goes on. False (logged) when there is no such clip or
    // it is not a legacy clip.
    bool Play(std::string_view name);
    // Stops and rewinds.
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Applies the playing clips at their current times now, without advancing.
    void Sample();

    // A clip that does not loop reached its end (once per play); its name is passed.
    CallbackList<void(const std::string&)> Finished;

    void OnEnable() override;
    void Update() override;

  private:
    std::vector<std::shared_ptr<ClipState>> states_;
    std::set<std::string, std::less<>> unhandledWarned_;
};

}  // namespace engine
