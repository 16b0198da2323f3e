/*
 * Forwards the calls made on weak tween handles to the shared core that holds the real state. Each
 * operation that touches the core locks the handle first, so an expired one does nothing or
 * reports false or zero, and the core cannot vanish halfway through a call. Playback control
 * additionally asks the core's Controllable, while settings that shape the timeline pass through
 * Shapeable. Sequence calls turn "append", "join" or "prepend" into a time position and leave the
 * insertion to the sequence core.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/TweenCore.h"

namespace engine {

using detail::TweenCore;

namespace {
// Settings that shape the timeline are frozen once a tween plays or sits in a sequence.
bool Shapeable(const std::shared_ptr<TweenCore>& c, const char* what) {
    // A missing or killed tween is refused silently; only a live one that is too late to change
    // logs a warning.
    if (!c || c->killed) return false;
    if (c->started || c->startupDone || c->parent) {
        Log::Warning(std::string("Tween: ") + what + " ignored, the tween has already started");
        return false;
    }
    return true;
}
}  // namespace

// ---- state ----

bool TweenHandle::IsActive() const {
    auto c = lock();
    return c && !c->killed;
}

bool TweenHandle::IsPlaying() const {
    auto c = lock();
    if (!c || c->killed || c->complete) return false;
    // A nested tween counts as playing only if every sequence around it plays too, so pausing the
    // outermost one is enough to make this false.
    for (const TweenCore* p = c.get(); p; p = p->parent)
        if (!p->playing) return false;
    return true;
}

bool TweenHandle::IsComplete() const {
    auto c = lock();
    return c && !c->killed && c->complete;
}

bool TweenHandle::IsNested() const {
    auto c = lock();
    return c && c->parent;
}

float TweenHandle::Duration(bool includeLoops) const {
    auto c = lock();
    if (!c) return 0;
    return static_cast<float>(includeLoops ? c->FullDuration() : c->duration);
}

float TweenHandle::Elapsed(bool includeLoops) const {
    auto c = lock();
    if (!c) return 0;
    if (includeLoops) return static_cast<float>(c->total);
    if (c->duration <= 0) return 0;
    // With loops of 2 seconds, a total of 5 and two loops completed, this leaves 1 second. After
    // the last loop the subtraction would give 0, so a complete tween reports the full loop length
    // instead. The final max hides tiny negative rounding results.
    double inLoop = c->total - c->completedLoops * c->duration;
    if (c->complete) inLoop = c->duration;
    return static_cast<float>(std::max(0.0, inLoop));
}

int TweenHandle::CompletedLoops() const {
    auto c = lock();
    return c ? c->completedLoops : 0;
}

float TweenHandle::Delay() const {
    auto c = lock();
    return c ? static_cast<float>(c->delay) : 0.f;
}

// Compares ownership rather than locked pointers, so two handles to the same tween stay equal
// after it is gone, and handles to different dead tweens stay distinct. Empty handles equal each
// other.
bool TweenHandle::operator==(const TweenHandle& other) const {
    return !core_.owner_before(other.core_) && !other.core_.owner_before(core_);
}

// ---- control ----

void TweenHandle::Kill(bool complete) {
    auto c = lock();
    if (!c || !c->Controllable("Kill")) return;
    // The jump to the end has to come before the tween is marked as killed. The local shared
    // pointer keeps the core alive through both steps.
    if (complete) c->DoComplete(false);
    c->MarkKilled();
}

void TweenHandle::Complete(bool withCallbacks) {
    auto c = lock();
    if (!c || !c->Controllable("Complete")) return;
    c->DoComplete(withCallbacks);
}

void TweenHandle::Pause() {
    auto c = lock();
    if (!c || !c->Controllable("Pause")) return;
    c->playing = false;
}

void TweenHandle::Play() {
    auto c = lock();
    // An already playing tween returns here, so a repeated Play does not hold it for another
    // frame.
    if (!c || !c->Controllable("Play") || c->playing) return;
    c->playing = true;
    c->HoldThisFrame();
}

void TweenHandle::TogglePause() {
    auto c = lock();
    if (!c) return;
    // Looks at the tween's own flag, not IsPlaying, which would also count a finished tween as
    // stopped. Pause and Play do the Controllable check themselves.
    if (c->playing) {
        Pause();
    } else {
        Play();
    }
}

void TweenHandle::Restart(bool includeDelay) {
    auto c = lock();
    if (!c || !c->Controllable("Restart")) return;
    c->DoRestart(includeDelay, true);
}

void TweenHandle::Rewind(bool includeDelay) {
    auto c = lock();
    if (!c || !c->Controllable("Rewind")) return;
    // Shares DoRestart with Restart; the false leaves the tween paused at its start.
    c->DoRestart(includeDelay, false);
}

// ---- settings ----

void TweenHandle::setEase(Ease ease, Easing::Shape shape) {
    if (auto c = lock()) {
        c->ease = ease;
        // Drops an earlier custom curve, so that the named ease does not remain set beside it.
        c->easeFn = nullptr;
        c->easeShape = shape;
    }
}

void TweenHandle::setEaseFunction(EaseFunction fn) {
    if (auto c = lock()) c->easeFn = std::move(fn);
}

void TweenHandle::setDelay(float seconds) {
    auto c = lock();
    if (!Shapeable(c, "SetDelay")) return;
    // NaN, infinity and negative delays all become 0, and a delay of 0 is marked as already over
    // below.
    c->delay = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    c->elapsedDelay = 0;
    c->delayComplete = c->delay <= 0;
}

void TweenHandle::setLoops(int loops, LoopType type) {
    auto c = lock();
    if (!Shapeable(c, "SetLoops")) return;
    // Zero plays once, and any negative count is stored as -1, the single value for endless.
    if (loops == 0) loops = 1;
    c->loops = loops < 0 ? -1 : loops;
    c->loopType = type;
}

void TweenHandle::setId(std::string id) {
    if (auto c = lock()) {
        // Clears the whole id first, so that no text, number or pointer of an earlier kind lingers
        // beside the new one.
        c->id = {};
        c->id.kind = detail::TweenId::Kind::Text;
        c->id.text = std::move(id);
    }
}

void TweenHandle::setId(long long id) {
    if (auto c = lock()) {
        c->id = {};
        c->id.kind = detail::TweenId::Kind::Number;
        c->id.number = id;
    }
}

void TweenHandle::setId(const Object* id) {
    if (auto c = lock()) {
        c->id = {};
        c->id.kind = id ? detail::TweenId::Kind::Pointer : detail::TweenId::Kind::None;
        c->id.pointer = id;
    }
}

void TweenHandle::setUpdate(bool ignoreTimeScale) {
    if (auto c = lock()) c->ignoreTimeScale = ignoreTimeScale;
}

void TweenHandle::setTimeScale(float scale) {
    // Negative scales stop the tween at 0 rather than running it backwards; NaN and infinity fall
    // back to normal speed.
    if (auto c = lock()) c->timeScale = std::isfinite(scale) ? std::max(0.f, scale) : 1.f;
}

void TweenHandle::setAutoKill(bool autoKill) {
    // A nested tween cannot have auto-kill switched on here, as its sequence drives it.
    if (auto c = lock()) c->autoKill = autoKill && !c->parent;
}

void TweenHandle::setRelative(bool relative) {
    auto c = lock();
    if (!Shapeable(c, "SetRelative")) return;
    if (c->fromApplied) {
        Log::Warning("Tween: SetRelative after From ignored; use From(true)");
        return;
    }
    c->relative = relative;
}

void TweenHandle::setFrom(bool relative) {
    auto c = lock();
    if (!Shapeable(c, "From")) return;
    // From moves the target at once, so the targets must still exist at this point and not just
    // when the tween starts.
    if (!c->TargetsAlive()) return;
    c->ApplyFrom(relative);
}

void TweenHandle::setTarget(const Object* target) {
    auto c = lock();
    if (!c) return;
    c->targetRaw = target;
    // Remembers that a target was given, which an empty life token alone could not tell apart from
    // having none. Passing null clears all three fields.
    c->hasTarget = target != nullptr;
    c->targetLife = target ? target->LifeToken() : nullptr;
}

void TweenHandle::setLink(const Object* owner) {
    auto c = lock();
    if (!c) return;
    c->hasLink = owner != nullptr;
    c->linkLife = owner ? owner->LifeToken() : nullptr;
}

void TweenHandle::setOnStart(TweenCallback cb) {
    // Assignment replaces the earlier callback, here and in the three setters below; callbacks do
    // not add up.
    if (auto c = lock()) c->onStart = std::move(cb);
}
void TweenHandle::setOnUpdate(TweenCallback cb) {
    if (auto c = lock()) c->onUpdate = std::move(cb);
}
void TweenHandle::setOnStepComplete(TweenCallback cb) {
    if (auto c = lock()) c->onStepComplete = std::move(cb);
}
void TweenHandle::setOnComplete(TweenCallback cb) {
    if (auto c = lock()) c->onComplete = std::move(cb);
}

// ---- Sequence ----

namespace {
// Gives null for an expired handle or a core that is not a sequence. The raw pointer does not own
// anything, so callers keep their shared pointer in scope while using it.
detail::SequenceCore* SeqOf(const std::shared_ptr<TweenCore>& c) {
    return c ? dynamic_cast<detail::SequenceCore*>(c.get()) : nullptr;
}
}  // namespace

Sequence& Sequence::Append(const TweenHandle& tween) {
    auto c = lock();
    if (auto* s = SeqOf(c)) s->Add(s->duration, tween, "Append");
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    auto c = lock();
    if (auto* s = SeqOf(c)) s->Add(s->lastInsertTime, tween, "Join");
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const TweenHandle& tween) {
    auto c = lock();
    if (auto* s = SeqOf(c)) s->Add(atPosition, tween, "Insert");
    return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& tween) {
    auto c = lock();
    auto* s = SeqOf(c);
    auto child = detail::TweenAccess::Core(tween);
    // Checked before anything moves, so a refused call leaves the timeline unshifted.
    if (!s || !child || !s->CanAdd("Prepend")) return *this;
    // Endless children count as one loop, because their full duration is infinite and would push
    // every later step out of reach. A delay of 0.5 before three loops of 1 second makes room for
    // 3.5 seconds.
    double length = child->delay + (child->loops < 0 ? child->duration : child->FullDuration());
    // Shifting comes first; after the insertion it would move the new child away from 0 as well.
    s->ShiftAll(length);
    s->Add(0, tween, "Prepend");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto c = lock();
    auto* s = SeqOf(c);
    if (!s || !s->CanAdd("AppendInterval")) return *this;
    // Taken before the duration grows, so a following Join starts together with the interval.
    // Appending 0.5 to a timeline of 1 second sets this to 1 and the duration to 1.5. An interval
    // that is not positive and finite still moves the join point to the end.
    s->lastInsertTime = s->duration;
    if (std::isfinite(seconds) && seconds > 0) s->duration += seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    auto c = lock();
    auto* s = SeqOf(c);
    if (!s || !s->CanAdd("PrependInterval")) return *this;
    // Intervals that are zero, negative or not finite leave the steps where they are.
    if (std::isfinite(seconds) && seconds > 0) s->ShiftAll(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback cb) {
    auto c = lock();
    if (auto* s = SeqOf(c)) s->AddCallback(s->duration, std::move(cb), "AppendCallback");
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, TweenCallback cb) {
    auto c = lock();
    if (auto* s = SeqOf(c)) s->AddCallback(atPosition, std::move(cb), "InsertCallback");
    return *this;
}

Sequence& Sequence::JoinCallback(TweenCallback cb) {
    auto c = lock();
    // Fires at the start of the step added last, not at its end; AppendCallback is the one that
    // uses the end of the timeline.
    if (auto* s = SeqOf(c)) s->AddCallback(s->lastInsertTime, std::move(cb), "JoinCallback");
    return *this;
}

}  // namespace engine
