/*
 * Turns calls such as DOMove or DOVirtual::Float into value tweens and applies kill, complete,
 * pause, play and restart to groups of them. A factory wraps property access in a getter and a
 * setter, registers the core with the manager and returns a handle that does not own it. Start and
 * end are not settled then: Startup normally reads the getter when the tween first plays, and
 * Render interpolates and calls the setter. The group controls give a predicate to the manager's
 * ForEach and return how many tweens they acted on.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <exception>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/tween/TweenCore.h"

namespace engine {

using detail::TweenAccess;
using detail::TweenCore;
using detail::TweenManager;

namespace {

// ---- value arithmetic ----

float Add(float a, float b) {
    return a + b;
}
// Add, Sub and Mul are overloaded for the four tweened types, so that Lerp and ValueTween can be
// written once for all of them.
Vector2 Add(Vector2 a, Vector2 b) {
    return a + b;
}
Vector3 Add(Vector3 a, Vector3 b) {
    return a + b;
}
// Alpha is treated like the other channels and nothing is clamped, so an overshooting ease can
// take a channel outside the range of its two end colors.
Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
float Sub(float a, float b) {
    return a - b;
}
Vector2 Sub(Vector2 a, Vector2 b) {
    return a - b;
}
Vector3 Sub(Vector3 a, Vector3 b) {
    return a - b;
}
Color Sub(Color a, Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
float Mul(float a, float s) {
    return a * s;
}
Vector2 Mul(Vector2 a, float s) {
    return a * s;
}
Vector3 Mul(Vector3 a, float s) {
    return a * s;
}
Color Mul(Color a, float s) {
    return {a.r * s, a.g * s, a.b * s, a.a * s};
}
// Does not limit t, so eases that overshoot go past the end: from 10 to 20, t = 1.1 gives 21.
template <class T>
T Lerp(T a, T b, float t) {
    return Add(a, Mul(Sub(b, a), t));
}

// Brings an angle into the range above -180 up to and including 180: 350 becomes -10, -270 becomes
// 90, and -180 becomes 180.
float WrapAngle(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

// A tween of one value through a getter and a setter.
template <class T>
struct ValueTween : TweenCore {
    std::function<T()> get;
    std::function<void(T)> set;
    // The end as the caller gave it. It may be an offset or an absolute value, so Resolve derives
    // the real end from it once the current value is known.
    T endParam{};
    T start{}, end{};
    bool fixedStart = false;  // DOVirtual: the start is given, never read
    T fixedStartValue{};
    bool shortestAngles = false;  // rotations in RotateMode::Fast

    // Fixes both ends of the run. In the shortest-angle case, going from 350 to 10 has a
    // difference of -340, which wraps to 20, so the end becomes 370 and the turn is 20 degrees
    // forward. Relative rotations are not wrapped, so an offset of 720 still makes two full turns.
    void Resolve(T current, bool isRelative) {
        start = current;
        end = isRelative ? Add(current, endParam) : endParam;
        if constexpr (std::is_same_v<T, Vector3>) {
            if (shortestAngles && !isRelative) {
                end = {start.x + WrapAngle(end.x - start.x), start.y + WrapAngle(end.y - start.y),
                       start.z + WrapAngle(end.z - start.z)};
            }
        }
    }

    bool Startup() override {
        // ApplyFrom has already resolved both ends; reading the getter again would take the From
        // value as the current one.
        if (fromApplied) return true;
        T current = fixedStartValue;
        // A getter that throws makes Startup fail, and EnsureStarted then kills the tween.
        if (!fixedStart && !Guard("getter", [&] { current = get(); })) return false;
        Resolve(current, relative);
        return true;
    }

    // Caller-supplied getters and setters must not take the whole tween phase down.
    template <class F>
    static bool Guard(const char* what, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            Log::Error(std::string("Tween ") + what + " threw: " + e.what());
        } catch (...) {
            Log::Error(std::string("Tween ") + what + " threw");
        }
        return false;
    }

    // With the target at 5 and a parameter of 2, the tween plays from 2 to 5; if relative, from 7
    // to 5. The first value is set at once, so the target does not show its old state until the
    // tween starts. If the getter throws, fromApplied stays false and the tween is left as it was.
    void ApplyFrom(bool isRelative) override {
        if (fromApplied || fixedStart) return;
        T current{};
        if (!Guard("getter", [&] { current = get(); })) return;
        Resolve(current, isRelative);
        // Swap: play from the given value back to where the target is now.
        std::swap(start, end);
        fromApplied = true;
        Guard("setter", [&] { set(start); });
    }

    void Render(double position, int loop, bool /*silent*/) override {
        // The target may have died in a callback earlier this frame.
        if (!TargetsAlive()) return;
        // A zero duration cannot be divided by, so any positive position means the end; GotoTotal
        // passes 1 for that purpose.
        double f = duration > 0 ? position / duration : (position > 0 ? 1.0 : 0.0);
        // Reversed before easing, so the way back retraces the same curve instead of easing afresh
        // from the far end.
        if (BackwardLoop(loop)) f = 1.0 - f;
        T s = start, e = end;
        // Each loop starts where the previous one ended: from 0 to 10, loop 2 runs from 20 to 30.
        if (loopType == LoopType::Incremental && loop > 0) {
            T shift = Mul(Sub(end, start), static_cast<float>(loop));
            s = Add(s, shift);
            e = Add(e, shift);
        }
        T value;
        // Both ends are assigned directly, so the final value is exact and free of rounding from
        // Lerp or an ease that misses 1.
        if (f >= 1.0) {
            value = e;
        } else if (f <= 0.0) {
            value = s;
        } else {
            value = Lerp(s, e, EaseAt(static_cast<float>(f)));
        }
        // A setter that throws ends the tween; otherwise it would fail and log again on each later
        // frame.
        if (!Guard("setter", [&] { set(value); })) MarkKilled();
    }
};

template <class T>
std::shared_ptr<ValueTween<T>> NewValueTween(const Object* target, float duration) {
    auto core = std::make_shared<ValueTween<T>>();
    // Negative, infinite and NaN durations become 0, which keeps them out of the loop arithmetic
    // in GotoTotal.
    core->duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
    // The default is copied at creation, so changing it later leaves this tween alone.
    core->ease = TweenManager::Get().defaultEase;
    core->delayComplete = true;
    // Without a target no life token is kept, and the tween runs until it finishes or is killed.
    if (target) {
        core->targetRaw = target;
        core->targetLife = target->LifeToken();
        core->hasTarget = true;
    }
    return core;
}

template <class T>
Tween Make(const Object* target, std::function<T()> get, std::function<void(T)> set, T end,
           float duration, const char* what) {
    // A null target is accepted here, since a tween may work purely through its getter and setter;
    // only a destroyed one is refused. Factories that dereference their target must rule out null
    // themselves.
    if (target && !target->IsAlive()) return detail::MissingTarget(what);
    if (!get || !set) {
        Log::Warning(std::string("Tweens: ") + what + " without a getter or a setter");
        return {};
    }
    auto core = NewValueTween<T>(target, duration);
    core->get = std::move(get);
    core->set = std::move(set);
    core->endParam = end;
    // The registry takes shared ownership here. The returned handle is weak, so without this call
    // the core would be destroyed on return.
    TweenManager::Get().Add(core);
    return TweenAccess::Wrap<Tween>(core);
}

// Interpolates Euler angles axis by axis and converts the result to a quaternion on each write.
Tween Rotation(Transform* target, Vector3 to, float duration, RotateMode mode, bool local,
               const char* what) {
    if (!target || !target->IsAlive()) return detail::MissingTarget(what);
    auto core = NewValueTween<Vector3>(target, duration);
    if (local) {
        // The lambdas hold a raw pointer. That works because EnsureStarted and Render check the
        // life token before the getter or setter runs.
        core->get = [target] { return target->localEulerAngles(); };
        core->set = [target](Vector3 e) { target->set_localRotation(Quaternion::Euler(e)); };
    } else {
        core->get = [target] { return target->eulerAngles(); };
        core->set = [target](Vector3 e) { target->set_rotation(Quaternion::Euler(e)); };
    }
    core->endParam = to;
    // Modes other than Fast keep the end angles as given, so a turn of more than 180 degrees is
    // played in full.
    core->shortestAngles = mode == RotateMode::Fast;
    TweenManager::Get().Add(core);
    return TweenAccess::Wrap<Tween>(core);
}

// ---- matching for the global controls ----

bool MatchesObject(const TweenCore& c, const Object* o) {
    // Null matches nothing; otherwise it would equal the null id pointer of a tween whose id kind
    // is Pointer but holds no address.
    if (!o) return false;
    if (c.hasTarget && c.targetRaw == o) return true;
    return c.id.kind == detail::TweenId::Kind::Pointer && c.id.pointer == o;
}
bool MatchesText(const TweenCore& c, std::string_view id) {
    return c.id.kind == detail::TweenId::Kind::Text && c.id.text == id;
}
// The kind test matters because number is 0 in tweens without a numeric id, and searching for 0
// would otherwise match them.
bool MatchesNumber(const TweenCore& c, long long id) {
    return c.id.kind == detail::TweenId::Kind::Number && c.id.number == id;
}

template <class M>
int KillWhere(M&& match, bool complete) {
    return TweenManager::Get().ForEach([&](TweenCore& c) {
        if (!match(c)) return false;
        // Completing first leaves the target on its end value and still fires OnComplete.
        // MarkKilled then covers tweens with autoKill off and does nothing if DoComplete already
        // killed it.
        if (complete) c.DoComplete(false);
        c.MarkKilled();
        return true;
    });
}
template <class M>
int CompleteWhere(M&& match, bool withCallbacks) {
    return TweenManager::Get().ForEach([&](TweenCore& c) {
        // Finished tweens that are still registered are skipped and not counted.
        if (!match(c) || c.complete) return false;
        c.DoComplete(withCallbacks);
        return true;
    });
}
// Here play is the wanted state, so this serves both Pause and Play. Tweens already in that state
// are not counted.
template <class M>
int PauseWhere(M&& match, bool play) {
    return TweenManager::Get().ForEach([&](TweenCore& c) {
        if (!match(c) || c.playing == play) return false;
        c.playing = play;
        // A resumed tween starts moving on the next frame, even if Update has yet to reach it in
        // this one.
        if (play) c.HoldThisFrame();
        return true;
    });
}
template <class M>
int RestartWhere(M&& match) {
    return TweenManager::Get().ForEach([&](TweenCore& c) {
        if (!match(c)) return false;
        // Restarting includes the delay and also sets paused tweens playing.
        c.DoRestart(true, true);
        return true;
    });
}

}  // namespace

namespace detail {

// The four overloads give code outside the unnamed namespace access to Make for the supported
// value types.
Tween MakeTween(const Object* target, std::function<float()> get, std::function<void(float)> set,
                float end, float duration, const char* what) {
    return Make<float>(target, std::move(get), std::move(set), end, duration, what);
}
Tween MakeTween(const Object* target, std::function<Vector2()> get,
                std::function<void(Vector2)> set, Vector2 end, float duration, const char* what) {
    return Make<Vector2>(target, std::move(get), std::move(set), end, duration, what);
}
Tween MakeTween(const Object* target, std::function<Vector3()> get,
                std::function<void(Vector3)> set, Vector3 end, float duration, const char* what) {
    return Make<Vector3>(target, std::move(get), std::move(set), end, duration, what);
}
Tween MakeTween(const Object* target, std::function<Color()> get, std::function<void(Color)> set,
                Color end, float duration, const char* what) {
    return Make<Color>(target, std::move(get), std::move(set), end, duration, what);
}

// Logs and returns an empty handle, so a factory can return this result directly.
Tween MissingTarget(const char* what) {
    Log::Warning(std::string("Tweens: ") + what +
                 " on a missing or destroyed target; nothing to do");
    return {};
}

}  // namespace detail

// ---- transforms ----

#define KOVA_TWEEN_TARGET(what) \
    if (!target || !target->IsAlive()) return detail::MissingTarget(what)

Tween Tweens::DOMove(Transform* target, Vector3 to, float duration) {
    // The macro returns early for a null or destroyed target. It has to come first, because Make
    // lets null through and the getter below would dereference it.
    KOVA_TWEEN_TARGET("DOMove");
    return Make<Vector3>(
        target, [target] { return target->position(); },
        [target](Vector3 p) { target->set_position(p); }, to, duration, "DOMove");
}

namespace {
// One axis of a vector property; the other axes are read fresh every frame so tweens on
// different axes combine.
template <class Get, class Set>
Tween AxisTween(Transform* target, int axis, float to, float duration, Get get, Set set,
                const char* what) {
    // Axis 0 is x, 1 is y and any other value is z. The tween itself is a plain float tween, so
    // relative ends and incremental loops work on that one axis.
    return Make<float>(
        target,
        [target, axis, get] {
            Vector3 v = get(target);
            return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
        },
        [target, axis, get, set](float value) {
            // With x and y tweens on one transform, the x setter reads the y just written by the
            // other and stores it back unchanged.
            Vector3 v = get(target);
            (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
            set(target, v);
        },
        to, duration, what);
}
// Free functions rather than member calls, so one AxisTween body can serve world position, local
// position and local scale.
Vector3 WorldPos(Transform* t) {
    return t->position();
}
void SetWorldPos(Transform* t, Vector3 v) {
    t->set_position(v);
}
Vector3 LocalPos(Transform* t) {
    return t->localPosition();
}
void SetLocalPos(Transform* t, Vector3 v) {
    t->set_localPosition(v);
}
Vector3 LocalScale(Transform* t) {
    return t->localScale();
}
void SetLocalScale(Transform* t, Vector3 v) {
    t->set_localScale(v);
}
}  // namespace

// Starting values are read when the tween first plays, so movement between this call and that
// moment, including during a delay, is taken into account.
Tween Tweens::DOMoveX(Transform* target, float to, float duration) {
    KOVA_TWEEN_TARGET("DOMoveX");
    return AxisTween(target, 0, to, duration, WorldPos, SetWorldPos, "DOMoveX");
}
Tween Tweens::DOMoveY(Transform* target, float to, float duration) {
    KOVA_TWEEN_TARGET("DOMoveY");
    return AxisTween(target, 1, to, duration, WorldPos, SetWorldPos, "DOMoveY");
}
Tween Tweens::DOMoveZ(Transform* target, float to, float duration) {
    KOVA_TWEEN_TARGET("DOMoveZ");
    return AxisTween(target, 2, to, duration, WorldPos, SetWorldPos, "DOMoveZ");
}

Tween Tweens::DOLocalMove(Transform* target, Vector3 to, float duration) {
    KOVA_TWEEN_TARGET("DOLocalMove");
    return Make<Vector3>(
        target, [target] { return target->localPosition(); },
        [target](Vector3 p) { target->set_localPosition(p); }, to, duration, "DOLocalMove");
}
Tween Tweens::DOLocalMoveX(Transform* target, float to, float duration) {
    KOVA_TWEEN_TARGET("DOLocalMoveX");
    return AxisTween(target, 0, to, duration, LocalPos, SetLocalPos, "DOLocalMoveX");
}
Tween Tweens::DOLocalMoveY(Transform* target, float to, float duration) {
    KOVA_TWEEN_TARGET("DOLocalMoveY");
    return AxisTween(target, 1, to, duration, LocalPos, SetLocalPos, "DOLocalMoveY");
}
Tween Tweens::DOLocalMoveZ(Transform* target, float to, float duration) {
    KOVA_TWEEN_TARGET("DOLocalMoveZ");
    return AxisTween(target, 2, to, duration, LocalPos, SetLocalPos, "DOLocalMoveZ");
}

Tween Tweens::DOAnchorPos(RectTransform* target, Vector2 to, float duration) {
    KOVA_TWEEN_TARGET("DOAnchorPos");
    // The rect fields are read and written directly, without a setter call as transforms have.
    return Make<Vector2>(
        target, [target] { return target->anchoredPosition; },
        [target](Vector2 p) { target->anchoredPosition = p; }, to, duration, "DOAnchorPos");
}
Tween Tweens::DOAnchorPosX(RectTransform* target, float to, float duration) {
    KOVA_TWEEN_TARGET("DOAnchorPosX");
    // Only x is assigned, so a y tween on the same rect can run alongside without AxisTween.
    return Make<float>(
        target, [target] { return target->anchoredPosition.x; },
        [target](float x) { target->anchoredPosition.x = x; }, to, duration, "DOAnchorPosX");
}
Tween Tweens::DOAnchorPosY(RectTransform* target, float to, float duration) {
    KOVA_TWEEN_TARGET("DOAnchorPosY");
    return Make<float>(
        target, [target] { return target->anchoredPosition.y; },
        [target](float y) { target->anchoredPosition.y = y; }, to, duration, "DOAnchorPosY");
}
Tween Tweens::DOSizeDelta(RectTransform* target, Vector2 to, float duration) {
    KOVA_TWEEN_TARGET("DOSizeDelta");
    return Make<Vector2>(
        target, [target] { return target->sizeDelta; },
        [target](Vector2 s) { target->sizeDelta = s; }, to, duration, "DOSizeDelta");
}

Tween Tweens::DOScale(Transform* target, Vector3 to, float duration) {
    KOVA_TWEEN_TARGET("DOScale");
    return Make<Vector3>(
        target, [target] { return target->localScale(); },
        [target](Vector3 s) { target->set_localScale(s); }, to, duration, "DOScale");
}
// Uniform scale on three axes. The called overload checks the target, so a warning names DOScale
// either way.
Tween Tweens::DOScale(Transform* target, float to, float duration) {
    return DOScale(target, Vector3{to, to, to}, duration);
}
Tween Tweens::DOScaleX(Transform* target, float to, float duration) {
    KOVA_TWEEN_TARGET("DOScaleX");
    return AxisTween(target, 0, to, duration, LocalScale, SetLocalScale, "DOScaleX");
}
Tween Tweens::DOScaleY(Transform* target, float to, float duration) {
    KOVA_TWEEN_TARGET("DOScaleY");
    return AxisTween(target, 1, to, duration, LocalScale, SetLocalScale, "DOScaleY");
}
Tween Tweens::DOScaleZ(Transform* target, float to, float duration) {
    KOVA_TWEEN_TARGET("DOScaleZ");
    return AxisTween(target, 2, to, duration, LocalScale, SetLocalScale, "DOScaleZ");
}

Tween Tweens::DORotate(Transform* target, Vector3 to, float duration, RotateMode mode) {
    // Rotation checks the target itself, so the macro is not needed here.
    return Rotation(target, to, duration, mode, false, "DORotate");
}
Tween Tweens::DOLocalRotate(Transform* target, Vector3 to, float duration, RotateMode mode) {
    return Rotation(target, to, duration, mode, true, "DOLocalRotate");
}

#undef KOVA_TWEEN_TARGET

// ---- sequences ----

engine::Sequence Tweens::Sequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    // A sequence passes its whole timeline through its ease, so a curved default would distort the
    // timing of its children; Linear keeps their start times as placed.
    core->ease = Ease::Linear;
    core->delayComplete = true;
    TweenManager::Get().Add(core);
    return TweenAccess::Wrap<engine::Sequence>(core);
}

// ---- global controls ----

int Tweens::Kill(const Object* targetOrId, bool complete) {
    // The pointer is compared with both the target and a pointer id. ForEach visits only top-level
    // tweens, so one inside a sequence is not found by its own target; it goes when its sequence
    // is killed.
    return KillWhere([&](const TweenCore& c) { return MatchesObject(c, targetOrId); }, complete);
}
int Tweens::Kill(std::string_view id, bool complete) {
    return KillWhere([&](const TweenCore& c) { return MatchesText(c, id); }, complete);
}
int Tweens::Kill(long long id, bool complete) {
    return KillWhere([&](const TweenCore& c) { return MatchesNumber(c, id); }, complete);
}
int Tweens::KillAll(bool complete) {
    // Nested tweens are killed through their sequences and do not add to the count.
    return KillWhere([](const TweenCore&) { return true; }, complete);
}
int Tweens::Complete(const Object* targetOrId, bool withCallbacks) {
    // Children of a sequence cannot be completed from here on their own; a matching sequence takes
    // them to its end.
    return CompleteWhere([&](const TweenCore& c) { return MatchesObject(c, targetOrId); },
                         withCallbacks);
}
int Tweens::Complete(std::string_view id, bool withCallbacks) {
    return CompleteWhere([&](const TweenCore& c) { return MatchesText(c, id); }, withCallbacks);
}
int Tweens::Pause(const Object* targetOrId) {
    // Pausing also freezes a delay that is still running, because Update returns before counting
    // it.
    return PauseWhere([&](const TweenCore& c) { return MatchesObject(c, targetOrId); }, false);
}
int Tweens::Pause(std::string_view id) {
    return PauseWhere([&](const TweenCore& c) { return MatchesText(c, id); }, false);
}
int Tweens::Play(const Object* targetOrId) {
    return PauseWhere([&](const TweenCore& c) { return MatchesObject(c, targetOrId); }, true);
}
int Tweens::Play(std::string_view id) {
    return PauseWhere([&](const TweenCore& c) { return MatchesText(c, id); }, true);
}
int Tweens::Restart(const Object* targetOrId) {
    // Finished tweens can be restarted this way only if autoKill was off, as the others have left
    // the registry.
    return RestartWhere([&](const TweenCore& c) { return MatchesObject(c, targetOrId); });
}
int Tweens::Restart(std::string_view id) {
    return RestartWhere([&](const TweenCore& c) { return MatchesText(c, id); });
}
bool Tweens::IsTweening(const Object* targetOrId) {
    return TweenManager::Get().ForEach([&](const TweenCore& c) {
        // The life check leaves out tweens whose object is gone but which Update has not yet
        // killed. Paused tweens do count.
        return MatchesObject(c, targetOrId) && c.TargetsAlive();
    }) > 0;
}
bool Tweens::IsTweening(std::string_view id) {
    return TweenManager::Get().ForEach(
               [&](const TweenCore& c) { return MatchesText(c, id) && c.TargetsAlive(); }) > 0;
}
int Tweens::ActiveCount() {
    return TweenManager::Get().ActiveCount();
}

float Tweens::timeScale() {
    auto& m = TweenManager::Get();
    // Applies a pending world reset first, so the value read is the restored 1 and not the scale
    // of the old world.
    m.CheckWorld();
    return m.timeScale;
}
void Tweens::set_timeScale(float scale) {
    auto& m = TweenManager::Get();
    // Without this, a pending reset would run later and overwrite the new scale.
    m.CheckWorld();
    // Negative scales become 0, which stops all tweens where they are; infinite or NaN input falls
    // back to normal speed.
    m.timeScale = std::isfinite(scale) ? std::max(0.f, scale) : 1.f;
}
Ease Tweens::defaultEase() {
    auto& m = TweenManager::Get();
    m.CheckWorld();
    return m.defaultEase;
}
void Tweens::set_defaultEase(Ease ease) {
    auto& m = TweenManager::Get();
    m.CheckWorld();
    // Affects value tweens created from now on; sequences and delayed calls set Linear themselves.
    m.defaultEase = ease;
}

// ---- DOVirtual ----

Tween DOVirtual::Float(float from, float to, float duration, Delegate<void(float)> onUpdate) {
    auto core = NewValueTween<float>(nullptr, duration);
    // With a fixed start, neither Startup nor ApplyFrom calls the getter, so the one below merely
    // fills the slot and its 0 is not used as a start value.
    core->fixedStart = true;
    core->fixedStartValue = from;
    core->endParam = to;
    core->get = [] { return 0.f; };
    // The setter is the caller's callback, so it receives each rendered value, including those of
    // rewinds.
    core->set = [cb = std::move(onUpdate)](float v) { cb(v); };
    TweenManager::Get().Add(core);
    return TweenAccess::Wrap<Tween>(core);
}

// Works as Float does, interpolating the three components separately; no object is tied to it, so
// it has to finish or be killed to stop.
Tween DOVirtual::Vector3(engine::Vector3 from, engine::Vector3 to, float duration,
                         Delegate<void(engine::Vector3)> onUpdate) {
    auto core = NewValueTween<engine::Vector3>(nullptr, duration);
    core->fixedStart = true;
    core->fixedStartValue = from;
    core->endParam = to;
    core->get = [] { return engine::Vector3{}; };
    core->set = [cb = std::move(onUpdate)](engine::Vector3 v) { cb(v); };
    TweenManager::Get().Add(core);
    return TweenAccess::Wrap<Tween>(core);
}

Tween DOVirtual::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
    // The wait is the tween's duration, not its delay, so it repeats with loops: a wait of 2 with
    // 3 loops calls back at 2, 4 and 6 seconds. The value runs from 0 to 0 and its setter ignores
    // it.
    auto core = NewValueTween<float>(nullptr, delay);
    core->ease = Ease::Linear;
    core->ignoreTimeScale = ignoreTimeScale;
    core->get = [] { return 0.f; };
    core->set = [](float) {};
    // On every loop end, so DelayedCall(...).SetLoops(-1) repeats; OnComplete stays free.
    core->onStepComplete = std::move(callback);
    TweenManager::Get().Add(core);
    return TweenAccess::Wrap<Tween>(core);
}

float DOVirtual::EasedValue(float from, float to, float t, Ease ease) {
    // Computes a single value without creating a tween. With a linear ease, from 10 to 20 at t =
    // 0.25 gives 12.5.
    return from + (to - from) * Easing::Evaluate(ease, t);
}

}  // namespace engine
