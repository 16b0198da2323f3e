#pragma once
// The animation state of a skeleton, on the model of the phone engines' skeletal runtimes:
// numbered tracks, each playing one entry (an animation with a loop flag) with more queued
// behind it; Start, Interrupt, End, Complete and key-event notifications on the state and
// on each entry. Notifications are queued while the state works and delivered when the
// outermost call returns, so handlers may set animations themselves. The Start of an entry
// set on an empty or replaced track (and the End of what it replaced) is delivered before
// SetAnimation returns: handlers for it go on the state, not on the returned entry.
//
// Timing: an entry's time grows by delta * state timeScale * entry timeScale per Update.
// Complete fires when a non-looping entry reaches its duration (once) and at the end of every
// loop of a looping one; a non-looping entry then holds its last pose until replaced.
// A name the skeleton lacks logs a warning and gives an entry of length 0, which completes on
// the next Update whatever the time scale, so no caller waits on it forever. Zero-length
// animations never loop.
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/CallbackList.h"
#include "engine/anim/SkeletonData.h"

namespace engine {

class TrackEntry;
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

class TrackEntry : public std::enable_shared_from_this<TrackEntry> {
  public:
    const std::string& animationName() const { return name_; }
    // nullptr for a name the skeleton lacks.
    const SkeletonAnimationData* animation() const { return animation_; }
    bool animationFound() const { return animation_ != nullptr; }
    float animationDuration() const { return animation_ ? animation_->duration : 0.f; }
    int trackIndex() const { return trackIndex_; }

    bool loop = false;
    // Seconds before the entry starts: a queued entry counts from the start of the one
    // before it, a first entry from now.
    float delay = 0;
    float timeScale = 1;
    // Track time at which the entry ends by itself (its End fires); infinite by default.
    float trackEnd = std::numeric_limits<float>::infinity();

    // Seconds the entry has played (times its time scales), over all loops.
    float trackTime() const { return static_cast<float>(trackTime_); }
    void set_trackTime(float seconds) { trackTime_ = seconds; }
    // The time within the animation: wrapped for loops, held at the end otherwise.
    float animationTime() const;
    // At least one full play of the animation is done.
    bool IsComplete() const;
    // Not current and never to be again (replaced, cleared or ended).
    bool ended() const { return ended_; }
    // The entry queued after this one on its track.
    TrackEntryPtr next() const { return next_; }

    CallbackList<void(TrackEntry*)> Start, Interrupt, End, Complete;
    CallbackList<void(TrackEntry*, const SkeletonEvent&)> Event;

  private:
    friend class AnimationTracks;
    std::shared_ptr<const SkeletonData> data_;  // keeps animation_ valid
    const SkeletonAnimationData* animation_ = nullptr;
    std::string name_;
    int trackIndex_ = 0;
    double trackTime_ = 0;
    double trackLast_ = -1, nextTrackLast_ = -1;
    double animationLast_ = -1, nextAnimationLast_ = -1;
    TrackEntryPtr next_;
    bool ended_ = false;
};

class AnimationTracks {
  public:
    static constexpr int kMaxTracks = 32;

    explicit AnimationTracks(std::shared_ptr<const SkeletonData> data = nullptr);
    ~AnimationTracks();
    AnimationTracks(const AnimationTracks&) = delete;
    AnimationTracks& operator=(const AnimationTracks&) = delete;

    const std::shared_ptr<const SkeletonData>& data() const { return data_; }
    // Clears every track first (their End fires).
    void set_data(std::shared_ptr<const SkeletonData> data);

    // Multiplies every entry's time; 0 holds the pose.
    float timeScale = 1;

    // Replaces what `trackIndex` plays (and drops what was queued there). Track indices
    // outside 0..kMaxTracks-1 log an error and use track 0.
    TrackEntryPtr SetAnimation(int trackIndex, std::string_view animationName, bool loop);
    // Queues behind the last entry of the track, or plays now on an empty track. A delay of 0
    // or less counts from the end of the entry before it (its current loop for a looping one).
    TrackEntryPtr AddAnimation(int trackIndex, std::string_view animationName, bool loop,
                               float delay = 0);
    void ClearTrack(int trackIndex);
    void ClearTracks();
    // nullptr for an empty track.
    TrackEntryPtr GetCurrent(int trackIndex) const;
    const std::vector<TrackEntryPtr>& tracks() const { return tracks_; }

    // Advances every track by `delta` seconds and delivers what happened.
    void Update(float delta);

    bool HasAnimation(std::string_view animationName) const;
    // 0 for a missing animation.
    float Duration(std::string_view animationName) const;

    CallbackList<void(TrackEntry*)> Start, Interrupt, End, Complete;
    CallbackList<void(TrackEntry*, const SkeletonEvent&)> Event;

  private:
    enum class Kind { Start, Interrupt, End, Complete, Event };
    struct Notice {
        Kind kind;
        TrackEntryPtr entry;
        SkeletonEvent event;
    };

    int CheckTrack(int trackIndex) const;
    TrackEntryPtr NewEntry(int trackIndex, std::string_view animationName, bool loop);
    void SetCurrent(int trackIndex, TrackEntryPtr entry, bool interrupt);
    void DisposeNext(TrackEntry& entry);
    void ClearTrackQueued(int trackIndex);
    void QueueEvents(TrackEntry& entry);
    void Queue(Kind kind, const TrackEntryPtr& entry, SkeletonEvent event = {});
    void Drain();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<TrackEntryPtr> tracks_;
    std::deque<Notice> queue_;
    bool draining_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
