/*
 * Advances tweens through time, turning elapsed seconds into rendered positions, loop counts and
 * callbacks. Once a frame the manager calls Update on its top-level entries; that scales the time,
 * uses up the delay, starts the tween and hands the new total to GotoTotal, which calls the
 * virtual Render. A sequence's Render moves its own timeline and drives its children through the
 * same EnsureStarted and GotoTotal. A callback may kill or restart the tween that fires it, so
 * callers compare killed and version afterwards and give up when either changed. Registry entries
 * are removed only while no loop is walking the registry.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine::detail {

// ---- TweenCore ----

bool TweenCore::TargetsAlive() const {
    // The flag is needed because an empty weak_ptr looks the same as an expired one: a tween that
    // never had a target counts as alive, one whose token expired does not.
    if (hasTarget) {
        auto life = targetLife.lock();
        if (!life || !life->alive) return false;
    }
    if (hasLink) {
        auto life = linkLife.lock();
        if (!life || !life->alive) return false;
    }
    return true;
}

bool TweenCore::Controllable(const char* what) const {
    if (killed) return false;
    if (parent) {
        Log::Warning(std::string("Tween: ") + what +
                     " ignored on a tween inside a sequence; control the sequence instead");
        return false;
    }
    return true;
}

// A custom curve is never asked for its end points, so whatever it returns there, 0 stays 0 and 1
// stays 1. Built-in eases get t unchanged.
float TweenCore::EaseAt(float t) const {
    if (easeFn) {
        if (t <= 0.f) return 0.f;
        if (t >= 1.f) return 1.f;
        return easeFn(t);
    }
    return Easing::Evaluate(ease, t, easeShape);
}

void TweenCore::Fire(const TweenCallback& cb, const char* what) {
    if (!cb) return;
    // A copy, so a callback that replaces or kills its own tween keeps running safely.
    TweenCallback copy = cb;
    Engine::SafeCall(std::string("Tween ") + what, [&] { copy(); });
}

// Update skips a tween while holdFrame equals the current frame count, so one made or restarted in
// mid-frame does not receive a delta that passed before it existed.
void TweenCore::HoldThisFrame() {
    holdFrame = Engine::InFrame() ? Time::frameCount() : -1;
}

void TweenCore::MarkKilled() {
    if (killed) return;
    killed = true;
    playing = false;
    // GotoTotal, EnsureStarted, DoComplete and DriveForward keep a copy of version; the bump tells
    // any of them still on the stack that its run is over.
    ++version;
    if (auto* seq = dynamic_cast<SequenceCore*>(this))
        for (auto& item : seq->items)
            if (item.tween) item.tween->MarkKilled();
    // Compacting may release the last reference to this core, so nothing here may touch members
    // afterwards, and callers that go on hold a shared_ptr first. Nested tweens skip this because
    // their sequence owns them.
    if (!parent) TweenManager::Get().CompactSoon();
}

// Startup and OnStart are tracked apart, and both happen once in a tween's life: RewindState
// leaves the two flags set, so a restart neither reads the start value again nor repeats OnStart.
// A silent start also uses up OnStart.
bool TweenCore::EnsureStarted(bool silent) {
    if (killed) return false;
    if (!startupDone) {
        if (!TargetsAlive() || !Startup()) {
            MarkKilled();
            return false;
        }
        startupDone = true;
    }
    if (!started) {
        started = true;
        uint32_t v = version;
        if (!silent) Fire(onStart, "OnStart");
        if (killed || version != v) return false;
    }
    return true;
}

// Forward moves render the end of each loop passed, then the position inside the current one. With
// duration 0.5, 3 loops and total 0.4, a target of 1.2 gives two finished loops: Render(0.5, 0),
// Render(0.5, 1), each followed by OnStepComplete, then Render(0.2, 2) and OnUpdate. A false
// return means the caller must not go on with this tween.
bool TweenCore::GotoTotal(double target, bool silent) {
    if (killed) return false;
    const uint32_t v = version;
    // A callback may have killed or restarted this tween, or destroyed its target.
    auto aborted = [&] {
        if (!killed && !TargetsAlive()) MarkKilled();
        return killed || version != v;
    };
    const bool finite = loops >= 0;
    const double full = FullDuration();
    if (target < 0) target = 0;
    // Snaps to the exact end: with a full length of 0.5, a target of 0.499995 becomes 0.5 instead
    // of leaving a sliver for another frame.
    if (finite && target >= full - kTimeEpsilon) target = full;

    if (target < total && duration > 0) {
        // Going back (sequence rewinds and yoyos): values only, no callbacks.
        total = target;
        complete = false;
        // No slack is added here, so a target on a boundary shows the start of the later loop:
        // duration 1 and target 1.0 give loop 1 at position 0.
        int loop = static_cast<int>(std::floor(target / duration));
        if (finite) loop = std::min(loop, loops - 1);
        completedLoops = loop;
        Render(std::max(0.0, target - loop * duration), loop, true);
        return !aborted();
    }
    if (complete) return true;

    int targetLoops;
    if (duration <= 0) {
        // Zero-length loops: an endless one ends a loop per frame, a finite one ends at once.
        targetLoops = finite ? loops : completedLoops + 1;
    } else if (finite && target >= full) {
        targetLoops = loops;
    } else {
        // Slack counts a loop as finished when rounding left it just short: 0.299999 over a
        // duration of 0.1 gives 3 loops, not 2.
        targetLoops = static_cast<int>(std::floor((target + kTimeEpsilon) / duration));
        if (finite) targetLoops = std::min(targetLoops, loops);
    }
    // A huge step over a tiny endless loop: skip the loops nobody could see.
    if (!finite && targetLoops - completedLoops > 64) {
        int skip = targetLoops - completedLoops - 2;
        // Yoyo direction depends on whether the loop number is odd, so an even skip keeps the
        // direction. From 0 to 101 loops the skip is 99, cut to 98 for Yoyo, which leaves three
        // loops to render.
        if (loopType == LoopType::Yoyo) skip -= skip % 2;
        completedLoops += skip;
    }

    // Zero-length loops show their end at position 1 (0 would be their start).
    const double endPosition = duration > 0 ? duration : 1.0;
    while (completedLoops < targetLoops) {
        Render(endPosition, completedLoops, silent);
        if (aborted()) return false;
        ++completedLoops;
        // The last loop leaves before its OnStepComplete, because the completion branch below
        // fires OnUpdate, OnStepComplete and OnComplete in that order.
        if (finite && completedLoops == loops) break;
        if (!silent) Fire(onStepComplete, "OnStepComplete");
        if (aborted()) return false;
    }
    total = duration <= 0 ? 0.0 : target;
    if (finite && completedLoops == loops) {
        total = full;
        complete = true;
        if (!silent) {
            Fire(onUpdate, "OnUpdate");
            if (aborted()) return false;
            Fire(onStepComplete, "OnStepComplete");
            if (aborted()) return false;
            Fire(onComplete, "OnComplete");
            if (aborted()) return false;
        }
        return true;
    }
    // The slack above can put the loop boundary slightly past the target, which would make this
    // difference negative; hence the floor at 0.
    double position =
        duration <= 0 ? endPosition : std::max(0.0, target - completedLoops * duration);
    Render(position, completedLoops, silent);
    if (aborted()) return false;
    if (!silent) Fire(onUpdate, "OnUpdate");
    return !aborted();
}

void TweenCore::Update(double scaledDelta, double unscaledDelta, float globalScale) {
    if (killed || !playing || complete) return;
    if (holdFrame == Time::frameCount()) return;
    // Keeps this core alive if a callback or MarkKilled drops the registry's reference.
    auto self = shared_from_this();
    if (!TargetsAlive() || Spent()) {
        MarkKilled();
        return;
    }
    double dt = (ignoreTimeScale ? unscaledDelta : scaledDelta) * timeScale * globalScale;
    if (dt < 0) dt = 0;
    if (!delayComplete) {
        elapsedDelay += dt;
        if (elapsedDelay + kTimeEpsilon < delay) return;
        // Time beyond the delay is played in the same frame: delay 0.5, elapsed 0.48 and a step of
        // 0.05 leave 0.03 to play. Startup comes after this point, so start values are read when
        // the delay ends.
        dt = std::max(0.0, elapsedDelay - delay);
        elapsedDelay = delay;
        delayComplete = true;
    }
    if (!EnsureStarted(false)) return;
    const uint32_t v = version;
    if (!GotoTotal(total + dt, false)) return;
    if (version == v && complete && autoKill) MarkKilled();
}

// Jumps to the end, skipping the remaining delay. Without withCallbacks the start, update and step
// callbacks stay silent, but OnComplete still fires.
void TweenCore::DoComplete(bool withCallbacks) {
    if (killed || complete) return;
    auto self = shared_from_this();
    if (!TargetsAlive()) {
        MarkKilled();
        return;
    }
    ++version;
    delayComplete = true;
    elapsedDelay = delay;
    if (!EnsureStarted(!withCallbacks)) return;
    const uint32_t v = version;
    if (loops < 0) {
        // Endless: finish the loop in progress and stop there.
        Render(duration > 0 ? duration : 1.0, completedLoops, !withCallbacks);
        if (killed || version != v) return;
        // With duration 2 and 3 loops done, total becomes 8. A Yoyo loop with an odd number
        // finishes on the start value.
        total = (completedLoops + 1) * duration;
        complete = true;
        Fire(onComplete, "OnComplete");
    } else if (withCallbacks) {
        if (!GotoTotal(FullDuration(), false)) return;
    } else {
        if (!GotoTotal(FullDuration(), true)) return;
        Fire(onComplete, "OnComplete");
    }
    if (killed || version != v) return;
    if (autoKill) MarkKilled();
}

void TweenCore::RewindState() {
    total = 0;
    completedLoops = 0;
    complete = false;
    // Before Startup there are no captured start values to show, so resetting the counters is
    // enough.
    if (!startupDone) return;
    if (auto* seq = dynamic_cast<SequenceCore*>(this)) {
        seq->Rewind();
    } else {
        Render(0, 0, true);
    }
}

void TweenCore::DoRestart(bool includeDelay, bool play) {
    if (killed) return;
    auto self = shared_from_this();
    // Stops a GotoTotal that is still running when the restart comes from one of its callbacks.
    ++version;
    RewindState();
    if (includeDelay) {
        elapsedDelay = 0;
        delayComplete = delay <= 0;
    }
    playing = play;
    HoldThisFrame();
}

// ---- SequenceCore ----

bool SequenceCore::Startup() {
    // Items with equal start times keep the order they were added in, which is also the order they
    // are driven in. CanAdd refuses new items after this, so indices and references into items
    // stay valid during playback.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.start < b.start; });
    return true;
}

// A child that finished but was not killed still counts as live, since the next loop can play it
// again. An empty sequence is not inert.
bool SequenceCore::Inert() const {
    if (items.empty() || onStart || onUpdate || onStepComplete || onComplete) return false;
    for (const Item& item : items) {
        if (!item.tween) return false;
        if (item.tween->killed) continue;
        const auto* nested = dynamic_cast<const SequenceCore*>(item.tween.get());
        if (!nested || !nested->Inert()) return false;
    }
    return true;
}

// A finite one still ends on its own and is left to do so; an endless one would loop forever.
bool SequenceCore::Spent() const {
    return loops < 0 && startupDone && Inert();
}

bool SequenceCore::CanAdd(const char* what) const {
    if (killed) return false;
    if (startupDone || started) {
        Log::Warning(std::string("Sequence: ") + what +
                     " ignored, the sequence has already started playing");
        return false;
    }
    return true;
}

void SequenceCore::Add(double at, const TweenHandle& handle, const char* what) {
    if (!CanAdd(what)) return;
    auto child = TweenAccess::Core(handle);
    if (!child) {
        Log::Warning(std::string("Sequence: ") + what + " of a tween that is not active");
        return;
    }
    // Walking up the parents also catches a sequence added to one of its own descendants, which
    // would make the drive recurse without end.
    for (const TweenCore* p = this; p; p = p->parent) {
        if (p == child.get()) {
            Log::Warning(std::string("Sequence: ") + what + " of a sequence into itself");
            return;
        }
    }
    if (child->parent) {
        Log::Warning(std::string("Sequence: ") + what + " of a tween already in a sequence");
        return;
    }
    if (child->started || child->startupDone) {
        Log::Warning(std::string("Sequence: ") + what + " of a tween that has already started");
        return;
    }
    if (child->loops < 0) {
        Log::Warning("Sequence: endless loops are not allowed inside a sequence; playing once");
        child->loops = 1;
    }
    // The child's delay becomes part of its place on the timeline.
    at = std::max(0.0, at);
    lastInsertTime = at;
    // Inserted at 1 with delay 0.5, duration 2 and 2 loops, a child starts at 1.5 and stretches
    // the sequence to 5.5, while lastInsertTime stays 1.
    double start = at + child->delay;
    child->delay = 0;
    child->delayComplete = true;
    child->elapsedDelay = 0;
    // A finished child must survive so that rewinds and later loops can play it again.
    child->autoKill = false;
    child->playing = true;
    child->parent = this;
    items.push_back(Item{start, child, {}, false});
    duration = std::max(duration, start + child->FullDuration());
    // With parent set, the registry drops the child; from here items keeps it alive.
    TweenManager::Get().CompactSoon();
}

void SequenceCore::AddCallback(double at, TweenCallback cb, const char* what) {
    if (!CanAdd(what)) return;
    at = std::max(0.0, at);
    items.push_back(Item{at, nullptr, std::move(cb), false});
    duration = std::max(duration, at);
}

void SequenceCore::ShiftAll(double seconds) {
    for (auto& item : items) item.start += seconds;
    duration += seconds;
    lastInsertTime += seconds;
}

void SequenceCore::DriveForward(double to, bool silent) {
    const uint32_t v = version;
    for (size_t i = 0; i < items.size(); ++i) {
        if (killed || version != v) return;
        Item& item = items[i];
        if (item.start > to + kTimeEpsilon) continue;
        if (!item.tween) {
            if (item.fired) continue;
            // Marked before firing, so a callback that drives the sequence again does not run
            // twice. Silent passes mark it too.
            item.fired = true;
            if (!silent) Fire(item.callback, "sequence callback");
            continue;
        }
        TweenCore& child = *item.tween;
        if (child.killed) continue;
        if (!child.TargetsAlive()) {
            child.MarkKilled();
            continue;
        }
        double local = std::min(std::max(0.0, to - item.start), child.FullDuration());
        // A nested sequence is driven even when its time stands still, so the callbacks at its
        // start fire again after a rewind.
        if (child.startupDone && (child.complete || (local == child.total && !child.IsSequence())))
            continue;
        if (!child.EnsureStarted(silent)) continue;
        child.GotoTotal(local, silent);
    }
}

void SequenceCore::DriveBackward(double to) {
    // Reverse order matters when children change the same property: the earliest one is restored
    // last, so its start value is what remains.
    for (size_t i = items.size(); i-- > 0;) {
        if (killed) return;
        Item& item = items[i];
        if (!item.tween) {
            if (item.fired && (to <= 0 || item.start > to + kTimeEpsilon)) item.fired = false;
            continue;
        }
        TweenCore& child = *item.tween;
        if (child.killed || !child.startupDone) continue;
        if (!child.TargetsAlive()) {
            child.MarkKilled();
            continue;
        }
        double local = std::min(std::max(0.0, to - item.start), child.FullDuration());
        if (local <= 0) {
            if (child.total > 0 || child.complete || child.IsSequence()) child.RewindState();
        } else if (local < child.total) {
            child.GotoTotal(local, true);
        }
    }
}

void SequenceCore::Rewind() {
    DriveBackward(0);
    for (auto& item : items) item.fired = false;
    seqTime = 0;
    renderedLoop = -1;
}

void SequenceCore::Render(double position, int loop, bool silent) {
    double t = position;
    if (duration > 0) {
        if (BackwardLoop(loop)) t = duration - position;
        // The ease bends the whole timeline; the clamp holds overshooting curves inside it.
        // Linear, with duration 4, position 1 on a backward loop shows time 3.
        t = std::clamp(static_cast<double>(EaseAt(static_cast<float>(t / duration))) * duration,
                       0.0, duration);
    }
    if (loop != renderedLoop) {
        // Yoyo turns round where it stands; other loop types put the children back before playing
        // again.
        if (renderedLoop >= 0 && loopType != LoopType::Yoyo) Rewind();
        renderedLoop = loop;
    }
    if (t >= seqTime) {
        DriveForward(t, silent);
    } else {
        DriveBackward(t);
    }
    seqTime = t;
}

// ---- TweenManager ----

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    return manager;
}

void TweenManager::EnsureHook() {
    if (hookAdded_) return;
    hookAdded_ = true;
    Engine::AddHook(FramePhase::Tweens, "Tweens", [] { TweenManager::Get().Update(); });
    // Tweens held across an engine reset belong to a world that no longer exists.
    Engine::AddResetHook([] { TweenManager::Get().worldReset_ = true; });
}

void TweenManager::CheckWorld() {
    if (!worldReset_) return;
    worldReset_ = false;
    // MarkKilled can compact active_, so the walk uses a copy. While another loop is indexing
    // active_, it is not cleared; the killed entries go when the last Busy ends.
    auto dropped = active_;
    if (busy_ == 0) active_.clear();
    for (auto& c : dropped) c->MarkKilled();
    timeScale = 1;
    defaultEase = Ease::OutQuad;
}

void TweenManager::Add(const std::shared_ptr<TweenCore>& core) {
    // Must precede the push, or a pending reset would kill the new tween along with the old ones.
    CheckWorld();
    EnsureHook();
    core->HoldThisFrame();
    active_.push_back(core);
}

void TweenManager::Update() {
    CheckWorld();
    if (active_.empty()) return;
    Busy busy(*this);
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    // Tweens added by callbacks wait for the next frame. Busy prevents removals, so the indices
    // stay valid, and copying the pointer guards against reallocation.
    size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenCore> c = active_[i];
        if (c->killed || c->parent) continue;
        c->Update(scaled, unscaled, timeScale);
    }
}

void TweenManager::CompactSoon() {
    if (busy_ == 0) Compact();
}

void TweenManager::Compact() {
    active_.erase(
        std::remove_if(active_.begin(), active_.end(),
                       [](const std::shared_ptr<TweenCore>& c) { return c->killed || c->parent; }),
        active_.end());
}

int TweenManager::ActiveCount() {
    CheckWorld();
    int n = 0;
    for (auto& c : active_)
        if (!c->killed && !c->parent) ++n;
    return n;
}

}  // namespace engine::detail
