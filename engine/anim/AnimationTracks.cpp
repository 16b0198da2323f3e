/*
 * Plays named skeleton animations on numbered tracks and reports their progress. Setting, adding
 * and clearing animations changes the track slots and the next_ chains behind them and puts
 * notices in queue_; Drain then calls the handlers, those of the entry before those of the state.
 * Update moves time in a first loop over the tracks and looks for passed keys and completions in a
 * second, against the times the previous Update left. Handlers run after these loops, so they may
 * change tracks_.
 */
#include "engine/anim/AnimationTracks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Track times are sums of float frame steps: a key this close counts as reached, so a 0.5 s
// animation completes on the 30th 1/60 s frame.
constexpr double kEpsilon = 1e-5;
// A huge step over a very short loop reports the last passes only.
constexpr long long kMaxPassesPerUpdate = 64;

bool Loops(const TrackEntry& e) {
    return e.loop && e.animationDuration() > 0;
}

// Zero-based loop number; the duration must be above 0. The tolerance moves a time just short of a
// boundary into the next pass: with a duration of 0.5, 0.499995 gives pass 1.
long long PassOf(double trackTime, double duration) {
    return static_cast<long long>(std::floor((trackTime + kEpsilon) / duration));
}

// The end of the current play of `last`, where a queued entry starts by default.
double TrackComplete(const TrackEntry& last) {
    const double duration = last.animationDuration();
    const double t = last.trackTime();
    if (duration > 0) {
        // A 0.5 s loop at 1.2 s is in pass 2, so its play ends at 1.5. A non-looping entry past
        // its duration gives its current time instead.
        if (last.loop) return duration * static_cast<double>(1 + PassOf(t, duration));
        if (t < duration) return duration;
    }
    return t;
}

}  // namespace

float TrackEntry::animationTime() const {
    const double duration = animationDuration();
    if (Loops(*this)) {
        // PassOf may count the next pass a hair before the boundary, which makes this remainder
        // slightly negative; the clamp brings it back to 0.
        const double w = trackTime_ - duration * static_cast<double>(PassOf(trackTime_, duration));
        return static_cast<float>(std::clamp(w, 0.0, duration));
    }
    return static_cast<float>(std::clamp(trackTime_, 0.0, duration));
}

bool TrackEntry::IsComplete() const {
    return trackTime_ + kEpsilon >= animationDuration();
}

AnimationTracks::AnimationTracks(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)) {}

AnimationTracks::~AnimationTracks() {
    *alive_ = false;
}

void AnimationTracks::set_data(std::shared_ptr<const SkeletonData> data) {
    ClearTracks();
    data_ = std::move(data);
}

bool AnimationTracks::HasAnimation(std::string_view animationName) const {
    return data_ && data_->FindAnimation(animationName);
}

float AnimationTracks::Duration(std::string_view animationName) const {
    const SkeletonAnimationData* a = data_ ? data_->FindAnimation(animationName) : nullptr;
    return a ? a->duration : 0.f;
}

int AnimationTracks::CheckTrack(int trackIndex) const {
    if (trackIndex >= 0 && trackIndex < kMaxTracks) return trackIndex;
    Log::Error("AnimationTracks: track " + std::to_string(trackIndex) +
               " is out of range; track 0 is used");
    return 0;
}

TrackEntryPtr AnimationTracks::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[trackIndex];
}

TrackEntryPtr AnimationTracks::NewEntry(int trackIndex, std::string_view animationName, bool loop) {
    auto entry = std::make_shared<TrackEntry>();
    entry->data_ = data_;
    entry->animation_ = data_ ? data_->FindAnimation(animationName) : nullptr;
    entry->name_ = std::string(animationName);
    entry->trackIndex_ = trackIndex;
    entry->loop = loop;
    if (!entry->animation_) {
        Log::Warning("AnimationTracks: no animation '" + entry->name_ + "' in skeleton '" +
                     (data_ ? data_->name : std::string("(none)")) + "'; it completes at once");
    }
    if (static_cast<int>(tracks_.size()) <= trackIndex) tracks_.resize(trackIndex + 1);
    return entry;
}

// Changes the slot before anything is delivered, so handlers find the new entry in place. A
// replaced entry reports Interrupt, then End, ahead of the new entry's Start.
void AnimationTracks::SetCurrent(int trackIndex, TrackEntryPtr entry, bool interrupt) {
    TrackEntryPtr from = tracks_[trackIndex];
    tracks_[trackIndex] = entry;
    if (from) {
        if (interrupt) Queue(Kind::Interrupt, from);
        from->ended_ = true;
        Queue(Kind::End, from);
    }
    Queue(Kind::Start, entry);
}

// Drops the whole chain behind an entry, front to back. These entries report End without having
// had a Start. Unlinking them one at a time keeps a long chain from being freed recursively.
void AnimationTracks::DisposeNext(TrackEntry& entry) {
    TrackEntryPtr next = std::move(entry.next_);
    entry.next_ = nullptr;
    while (next) {
        next->ended_ = true;
        Queue(Kind::End, next);
        TrackEntryPtr after = std::move(next->next_);
        next->next_ = nullptr;
        next = std::move(after);
    }
}

TrackEntryPtr AnimationTracks::SetAnimation(int trackIndex, std::string_view animationName,
                                            bool loop) {
    trackIndex = CheckTrack(trackIndex);
    TrackEntryPtr entry = NewEntry(trackIndex, animationName, loop);
    if (TrackEntryPtr current = tracks_[trackIndex]) DisposeNext(*current);
    SetCurrent(trackIndex, entry, true);
    Drain();
    return entry;
}

TrackEntryPtr AnimationTracks::AddAnimation(int trackIndex, std::string_view animationName,
                                            bool loop, float delay) {
    trackIndex = CheckTrack(trackIndex);
    TrackEntryPtr entry = NewEntry(trackIndex, animationName, loop);
    TrackEntryPtr last = tracks_[trackIndex];
    if (!last) {
        // A first entry becomes current at once and its Start goes out now; the delay only holds
        // back its time.
        entry->delay = delay;
        SetCurrent(trackIndex, entry, true);
        Drain();
        return entry;
    }
    while (last->next_) last = last->next_;
    last->next_ = entry;
    // Behind a fresh non-looping 1 s entry, a delay of -0.2 becomes 0.8 and 0 becomes 1.
    if (delay <= 0) delay = static_cast<float>(delay + TrackComplete(*last));
    entry->delay = delay;
    return entry;
}

void AnimationTracks::ClearTrackQueued(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return;
    TrackEntryPtr current = std::move(tracks_[trackIndex]);
    tracks_[trackIndex] = nullptr;
    if (!current) return;
    current->ended_ = true;
    Queue(Kind::End, current);
    DisposeNext(*current);
}

void AnimationTracks::ClearTrack(int trackIndex) {
    ClearTrackQueued(trackIndex);
    Drain();
}

void AnimationTracks::ClearTracks() {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrackQueued(i);
    // Emptied before delivery, so an animation that an End handler sets is not wiped here.
    tracks_.clear();
    Drain();
}

void AnimationTracks::Update(float delta) {
    // Time never runs backwards here: negative scales count as 0.
    const double scaled = std::max(static_cast<double>(delta) * timeScale, 0.0);
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntryPtr current = tracks_[i];
        if (!current) continue;
        // The times reached by the previous Update become the lower bounds for key events. They
        // stay -1 until the entry has been through the second loop once.
        current->animationLast_ = current->nextAnimationLast_;
        current->trackLast_ = current->nextTrackLast_;
        double currentDelta = scaled * std::max(current->timeScale, 0.f);

        if (current->delay > 0) {
            current->delay = static_cast<float>(current->delay - currentDelta);
            if (current->delay > kEpsilon) continue;
            // What is left of the step after the delay moves the entry: a delay of 0.1 and a step
            // of 0.25 leave 0.15.
            currentDelta = std::max(-static_cast<double>(current->delay), 0.0);
            current->delay = 0;
        }

        if (TrackEntryPtr next = current->next_) {
            // The queued entry takes over once the current one has played to its start,
            // carrying the time past that point over.
            const double over = current->trackLast_ - next->delay;
            // A trackLast_ of -1 means the current entry has not reported its first events yet;
            // the takeover waits until it has.
            if (current->trackLast_ >= 0 && over >= -kEpsilon) {
                next->delay = 0;
                const double currentScale = std::max(current->timeScale, 0.f);
                // The overshoot is in the current entry's scaled time, so dividing by its scale
                // gives the state's time, to which this step is added: 0.1 over at scale 2 with a
                // step of 0.02 gives 0.07 for a next entry at scale 1. A current scale of 0 would
                // divide by zero.
                next->trackTime_ += currentScale == 0
                                        ? 0
                                        : (std::max(over, 0.0) / currentScale + scaled) *
                                              std::max(next->timeScale, 0.f);
                current->trackTime_ += currentDelta;
                current->next_ = nullptr;
                SetCurrent(static_cast<int>(i), next, true);
                continue;
            }
        } else if (current->trackLast_ >= current->trackEnd) {
            tracks_[i] = nullptr;
            current->ended_ = true;
            Queue(Kind::End, current);
            continue;
        }
        current->trackTime_ += currentDelta;
    }

    for (const TrackEntryPtr& current : tracks_) {
        if (!current || current->delay > 0) continue;
        QueueEvents(*current);
        current->nextAnimationLast_ = current->animationTime();
        current->nextTrackLast_ = current->trackTime_;
    }
    Drain();
}

void AnimationTracks::QueueEvents(TrackEntry& entry) {
    const TrackEntryPtr self = entry.shared_from_this();
    const double duration = entry.animationDuration();
    const std::vector<SkeletonEvent> none;
    const std::vector<SkeletonEvent>& events = entry.animation_ ? entry.animation_->events : none;
    // The window is open below and closed above, both shifted by the tolerance, so a key fired at
    // the end of one step is not fired again by the next.
    auto fire = [&](double lower, double upper) {
        for (const SkeletonEvent& e : events)
            if (e.time > lower + kEpsilon && e.time <= upper + kEpsilon &&
                e.time <= duration + kEpsilon)
                Queue(Kind::Event, self, e);
    };

    if (!Loops(entry)) {
        const double now = std::min(entry.trackTime_, duration);
        const double last = entry.animationLast_;
        fire(last, now);
        // Fires on the step that crosses the duration. With length 0, now is 0 and last starts at
        // -1, so the entry completes on its first visit here.
        if (now + kEpsilon >= duration && last + kEpsilon < duration) Queue(Kind::Complete, self);
        return;
    }
    const bool first = entry.trackLast_ < 0;
    long long from = first ? 0 : PassOf(entry.trackLast_, duration);
    const long long to = PassOf(entry.trackTime_, duration);
    from = std::max(from, to - kMaxPassesPerUpdate);
    for (long long pass = from; pass <= to; ++pass) {
        const double base = static_cast<double>(pass) * duration;
        // With a duration of 0.5, going from 0.4 to 1.1 covers the rest of pass 0, all of pass 1
        // and pass 2 up to 0.1, with two Completes. The lower bound -1 lets a key at time 0 fire
        // in each new pass.
        const double lower = (pass == from && !first) ? entry.trackLast_ - base : -1.0;
        const double upper = pass == to ? entry.trackTime_ - base : duration;
        fire(lower, upper);
        if (pass < to) Queue(Kind::Complete, self);
    }
}

void AnimationTracks::Queue(Kind kind, const TrackEntryPtr& entry, SkeletonEvent event) {
    queue_.push_back(Notice{kind, entry, std::move(event)});
}

void AnimationTracks::Drain() {
    // A call from inside a handler only adds to queue_; the outer loop below delivers it in order.
    if (draining_) return;
    draining_ = true;
    // A handler may destroy the object that owns this state.
    const std::shared_ptr<bool> alive = alive_;
    while (!queue_.empty()) {
        Notice n = std::move(queue_.front());
        queue_.pop_front();
        TrackEntry* e = n.entry.get();
        switch (n.kind) {
            case Kind::Start:
                e->Start.Invoke(e);
                if (*alive) Start.Invoke(e);
                break;
            case Kind::Interrupt:
                e->Interrupt.Invoke(e);
                if (*alive) Interrupt.Invoke(e);
                break;
            case Kind::End:
                e->End.Invoke(e);
                if (*alive) End.Invoke(e);
                break;
            case Kind::Complete:
                e->Complete.Invoke(e);
                if (*alive) Complete.Invoke(e);
                break;
            case Kind::Event:
                e->Event.Invoke(e, n.event);
                if (*alive) Event.Invoke(e, n.event);
                break;
        }
        // The object is gone, so not even draining_ may be touched.
        if (!*alive) return;
    }
    draining_ = false;
}

}  // namespace engine
