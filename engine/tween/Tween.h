#pragma once
// Handles to running tweens and sequences. A handle is weak: it never keeps a tween alive, and
// every call on a finished (killed) tween is a harmless no-op. Setters chain:
//   Tweens::DOMove(t, to, 0.3f).SetEase(Ease::OutSine).SetDelay(0.2f).OnComplete(cb);
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

namespace detail {
struct TweenCore;
struct TweenAccess;
}  // namespace detail

// What a tween does when a loop ends: start over, play back, or start over from where it ended.
// Sequences treat Incremental as Restart. A yoyo sequence fires its step callbacks only while
// playing forward.
enum class LoopType { Restart, Yoyo, Incremental };

using TweenCallback = Delegate<void()>;

// Anything with `float Evaluate(float)` (a keyframed curve) can serve as an ease.
template <class C>
concept EaseCurve = requires(const C& c, float t) {
    { c.Evaluate(t) } -> std::convertible_to<float>;
};

// Control common to tweens and sequences.
class TweenHandle {
  public:
    TweenHandle() = default;

    // Not killed (a finished tween with auto-kill off stays active until killed).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    bool IsComplete() const;
    // Inside a sequence: nested tweens are driven by their sequence and cannot be controlled.
    bool IsNested() const;

    // Stops the tween for good. With `complete` it first jumps to the end (see Complete);
    // without, no callback fires.
    void Kill(bool complete = false);
    // Jumps to the end value (the end of the current loop for endless loops) and fires
    // OnComplete once; the callbacks of nested tweens and sequence steps fire only
    // `withCallbacks`.
    void Complete(bool withCallbacks = false);
    void Pause();
    void Play();
    void TogglePause();
    // Back to the start values and playing again; OnComplete will fire again at the end.
    void Restart(bool includeDelay = true);
    // Back to the start values, paused.
    void Rewind(bool includeDelay = true);

    // Seconds of one loop, or of all loops (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    // Seconds played (after the delay), within the current loop or in all.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    float Delay() const;

    bool operator==(const TweenHandle& other) const;

  protected:
    std::shared_ptr<detail::TweenCore> lock() const { return core_.lock(); }

    void setEase(Ease ease, Easing::Shape shape);
    void setEaseFunction(EaseFunction fn);
    void setDelay(float seconds);
    void setLoops(int loops, LoopType type);
    void setId(std::string id);
    void setId(long long id);
    void setId(const Object* id);
    void setUpdate(bool ignoreTimeScale);
    void setTimeScale(float scale);
    void setAutoKill(bool autoKill);
    void setRelative(bool relative);
    void setFrom(bool relative);
    void setTarget(const Object* target);
    void setLink(const Object* owner);
    void setOnStart(TweenCallback cb);
    void setOnUpdate(TweenCallback cb);
    void setOnStepComplete(TweenCallback cb);
    void setOnComplete(TweenCallback cb);

    friend class Sequence;
    friend struct detail::TweenAccess;
    std::weak_ptr<detail::TweenCore> core_;
};

// Chainable settings, returning the handle's own type. Settings made after a tween has started
// (or once it sits in a sequence) only apply where that still makes sense; ease, callbacks,
// time scale and auto-kill always apply.
template <class Self>
class TweenSettings : public TweenHandle {
  public:
    Self& SetEase(Ease ease) {
        return apply([&] { setEase(ease, Easing::Shape{}); });
    }
    // The overshoot of Back curves, or the amplitude of Elastic ones.
    Self& SetEase(Ease ease, float overshootOrAmplitude) {
        return apply([&] { setEase(ease, {overshootOrAmplitude, overshootOrAmplitude, 0.f}); });
    }
    Self& SetEase(Ease ease, float amplitude, float period) {
        return apply([&] { setEase(ease, {Easing::kDefaultOvershoot, amplitude, period}); });
    }
    Self& SetEase(EaseFunction fn) {
        return apply([&] { setEaseFunction(std::move(fn)); });
    }
    template <EaseCurve C>
    Self& SetEase(C curve) {
        return apply([&] {
            setEaseFunction(
                [c = std::move(curve)](float t) { return static_cast<float>(c.Evaluate(t)); });
        });
    }
    // Seconds before the tween starts (scaled like the tween itself).
    Self& SetDelay(float seconds) {
        return apply([&] { setDelay(seconds); });
    }
    // `loops` plays in all; -1 plays forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return apply([&] { setLoops(loops, type); });
    }
    Self& SetId(std::string_view id) {
        return apply([&] { setId(std::string(id)); });
    }
    Self& SetId(const char* id) {
        return apply([&] { setId(std::string(id ? id : "")); });
    }
    Self& SetId(long long id) {
        return apply([&] { setId(id); });
    }
    Self& SetId(int id) {
        return apply([&] { setId(static_cast<long long>(id)); });
    }
    Self& SetId(const Object* id) {
        return apply([&] { setId(id); });
    }
    // True runs on unscaled time: it keeps playing at time scale 0.
    Self& SetUpdate(bool ignoreTimeScale) {
        return apply([&] { setUpdate(ignoreTimeScale); });
    }
    Self& SetTimeScale(float scale) {
        return apply([&] { setTimeScale(scale); });
    }
    // On by default: a finished tween is dropped. Off keeps it for Restart until Kill.
    Self& SetAutoKill(bool autoKill = true) {
        return apply([&] { setAutoKill(autoKill); });
    }
    // The end value is an offset from the value found when the tween starts.
    Self& SetRelative(bool relative = true) {
        return apply([&] { setRelative(relative); });
    }
    // Turns a TO tween into a FROM tween: the target jumps to the given value now and tweens
    // back to where it was. `relative` makes the given value an offset from the current one.
    Self& From(bool relative = false) {
        return apply([&] { setFrom(relative); });
    }
    // Kill by target matches it; the tween also dies silently when the target is destroyed.
    Self& SetTarget(const Object* target) {
        return apply([&] { setTarget(target); });
    }
    // The tween dies silently when `owner` is destroyed.
    Self& SetLink(const Object* owner) {
        return apply([&] { setLink(owner); });
    }

    // Once, when the tween first plays (after its delay).
    Self& OnStart(TweenCallback cb) {
        return apply([&] { setOnStart(std::move(cb)); });
    }
    // Every frame the tween advances.
    Self& OnUpdate(TweenCallback cb) {
        return apply([&] { setOnUpdate(std::move(cb)); });
    }
    // At the end of every loop, the last one included.
    Self& OnStepComplete(TweenCallback cb) {
        return apply([&] { setOnStepComplete(std::move(cb)); });
    }
    // Once at the end; never after a plain Kill.
    Self& OnComplete(TweenCallback cb) {
        return apply([&] { setOnComplete(std::move(cb)); });
    }

  private:
    template <class F>
    Self& apply(F&& f) {
        f();
        return static_cast<Self&>(*this);
    }
};

class Tween : public TweenSettings<Tween> {
  public:
    Tween() = default;
};

// A timeline of tweens, intervals and callbacks, itself a tween (it loops, delays, nests).
// Build it before it first plays (the frame it was made in); additions after that are refused.
class Sequence : public TweenSettings<Sequence> {
  public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& Append(const TweenHandle& tween);
    // Alongside the step added last (same start).
    Sequence& Join(const TweenHandle& tween);
    // At `atPosition` seconds from the start of the timeline.
    Sequence& Insert(float atPosition, const TweenHandle& tween);
    // At the start; everything already there moves later.
    Sequence& Prepend(const TweenHandle& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback cb);
    Sequence& InsertCallback(float atPosition, TweenCallback cb);
    Sequence& JoinCallback(TweenCallback cb);

    operator Tween() const {  // NOLINT: a sequence is a tween
        Tween t;
        static_cast<TweenHandle&>(t).core_ = core_;
        return t;
    }
};

}  // namespace engine
