#pragma once
// The tween engine: shortcuts that animate transforms, UI and sprite properties and plain
// values, plus the global controls (kill, complete, pause by id or target). Tweens advance in
// the engine's tween phase, on scaled time unless SetUpdate(true); a tween made during a frame
// starts counting on the next one. Targets are held weakly: a destroyed target ends its tween
// silently. The default ease is Ease::OutQuad, sequences default to Ease::Linear. Main thread
// only. An Engine::Reset (a new world) drops every tween; the engine keeps a "[Tweens]" marker
// object in the persistent scene to notice it.
#include <concepts>
#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

// How a rotation tween reads its end angles: Fast takes the shortest way on each axis,
// FastBeyond360 takes the angles literally (six full turns stay six turns).
enum class RotateMode { Fast, FastBeyond360 };

// UI and sprite properties, matched by shape so this library needs no UI or render header.
template <class T>
concept ColorTarget = std::derived_from<T, Object> && requires(T& t, Color c) {
    { t.color() } -> std::convertible_to<Color>;
    t.set_color(c);
};
// A sprite renderer keeps its colour in a plain field.
template <class T>
concept ColorFieldTarget = std::derived_from<T, Object> && !ColorTarget<T> && requires(T & t) {
    requires std::same_as<std::remove_cvref_t<decltype(t.color)>, Color>;
};
template <class T>
concept AlphaTarget = std::derived_from<T, Object> && requires(T& t, float a) {
    { t.alpha() } -> std::convertible_to<float>;
    t.set_alpha(a);
};
template <class T>
concept FillTarget = std::derived_from<T, Object> && requires(T& t, float f) {
    { t.fillAmount() } -> std::convertible_to<float>;
    t.set_fillAmount(f);
};
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vector2> ||
    std::same_as<T, Vector3> || std::same_as<T, Color>;

namespace detail {
// Value tweens over getter/setter pairs; `target` (may be null) ties the tween's life to an
// object. The getter and setter are only called while that object is alive.
Tween MakeTween(const Object* target, std::function<float()> get, std::function<void(float)> set,
                float end, float duration, const char* what);
Tween MakeTween(const Object* target, std::function<Vector2()> get,
                std::function<void(Vector2)> set, Vector2 end, float duration, const char* what);
Tween MakeTween(const Object* target, std::function<Vector3()> get,
                std::function<void(Vector3)> set, Vector3 end, float duration, const char* what);
Tween MakeTween(const Object* target, std::function<Color()> get, std::function<void(Color)> set,
                Color end, float duration, const char* what);
Tween MissingTarget(const char* what);
}  // namespace detail

class Tweens {
  public:
    // ---- Transforms (world and local positions, anchored UI positions, scale, rotation).
    static Tween DOMove(Transform* target, Vector3 to, float duration);
    static Tween DOMoveX(Transform* target, float to, float duration);
    static Tween DOMoveY(Transform* target, float to, float duration);
    static Tween DOMoveZ(Transform* target, float to, float duration);
    static Tween DOLocalMove(Transform* target, Vector3 to, float duration);
    static Tween DOLocalMoveX(Transform* target, float to, float duration);
    static Tween DOLocalMoveY(Transform* target, float to, float duration);
    static Tween DOLocalMoveZ(Transform* target, float to, float duration);
    static Tween DOAnchorPos(RectTransform* target, Vector2 to, float duration);
    static Tween DOAnchorPosX(RectTransform* target, float to, float duration);
    static Tween DOAnchorPosY(RectTransform* target, float to, float duration);
    static Tween DOSizeDelta(RectTransform* target, Vector2 to, float duration);
    // Local scale.
    static Tween DOScale(Transform* target, Vector3 to, float duration);
    static Tween DOScale(Transform* target, float to, float duration);
    static Tween DOScaleX(Transform* target, float to, float duration);
    static Tween DOScaleY(Transform* target, float to, float duration);
    static Tween DOScaleZ(Transform* target, float to, float duration);
    // Euler angles in degrees.
    static Tween DORotate(Transform* target, Vector3 to, float duration,
                          RotateMode mode = RotateMode::Fast);
    static Tween DOLocalRotate(Transform* target, Vector3 to, float duration,
                               RotateMode mode = RotateMode::Fast);

    // ---- UI and sprites: images, texts, sprite renderers (colour), canvas groups (alpha).
    template <class T>
    requires ColorTarget<T> || ColorFieldTarget<T>
    static Tween DOColor(T* target, Color to, float duration) {
        if (!target || !target->IsAlive()) return detail::MissingTarget("DOColor");
        if constexpr (ColorTarget<T>) {
            return detail::MakeTween(
                target, [target] { return static_cast<Color>(target->color()); },
                [target](Color c) { target->set_color(c); }, to, duration, "DOColor");
        } else {
            return detail::MakeTween(
                target, [target] { return target->color; },
                [target](Color c) { target->color = c; }, to, duration, "DOColor");
        }
    }
    // The alpha of a canvas group, or the colour alpha of an image, text or sprite.
    template <class T>
    requires AlphaTarget<T> || ColorTarget<T> || ColorFieldTarget<T>
    static Tween DOFade(T* target, float to, float duration) {
        if (!target || !target->IsAlive()) return detail::MissingTarget("DOFade");
        if constexpr (AlphaTarget<T>) {
            return detail::MakeTween(
                target, [target] { return static_cast<float>(target->alpha()); },
                [target](float a) { target->set_alpha(a); }, to, duration, "DOFade");
        } else if constexpr (ColorTarget<T>) {
            return detail::MakeTween(
                target, [target] { return static_cast<Color>(target->color()).a; },
                [target](float a) {
                    Color c = target->color();
                    c.a = a;
                    target->set_color(c);
                },
                to, duration, "DOFade");
        } else {
            return detail::MakeTween(
                target, [target] { return target->color.a; },
                [target](float a) { target->color.a = a; }, to, duration, "DOFade");
        }
    }
    template <FillTarget T>
    static Tween DOFillAmount(T* target, float to, float duration) {
        if (!target || !target->IsAlive()) return detail::MissingTarget("DOFillAmount");
        return detail::MakeTween(
            target, [target] { return static_cast<float>(target->fillAmount()); },
            [target](float f) { target->set_fillAmount(f); }, to, duration, "DOFillAmount");
    }

    // ---- Any value through a getter and a setter (float, Vector2, Vector3, Color). With a
    // target, the tween ends silently when that object is destroyed.
    template <class G, class S>
    requires TweenValue<std::decay_t<std::invoke_result_t<G&>>>
    static Tween To(G getter, S setter, std::decay_t<std::invoke_result_t<G&>> to, float duration) {
        return To(nullptr, std::move(getter), std::move(setter), to, duration);
    }
    template <class G, class S>
    requires TweenValue<std::decay_t<std::invoke_result_t<G&>>>
    static Tween To(const Object* target, G getter, S setter,
                    std::decay_t<std::invoke_result_t<G&>> to, float duration) {
        using V = std::decay_t<std::invoke_result_t<G&>>;
        return detail::MakeTween(target, std::function<V()>(std::move(getter)),
                                 std::function<void(V)>(std::move(setter)), to, duration, "To");
    }

    // An empty timeline to fill with Append, Join, Insert, intervals and callbacks.
    static engine::Sequence Sequence();

    // ---- Control of top-level tweens and sequences (nested ones follow their sequence).
    // Matches tweens whose target or id is `targetOrId`. Returns how many were affected.
    static int Kill(const Object* targetOrId, bool complete = false);
    static int Kill(std::string_view id, bool complete = false);
    static int Kill(const char* id, bool complete = false) {
        return Kill(std::string_view(id ? id : ""), complete);
    }
    static int Kill(long long id, bool complete = false);
    static int Kill(int id, bool complete = false) {
        return Kill(static_cast<long long>(id), complete);
    }
    static int KillAll(bool complete = false);
    static int Complete(const Object* targetOrId, bool withCallbacks = false);
    static int Complete(std::string_view id, bool withCallbacks = false);
    static int Complete(const char* id, bool withCallbacks = false) {
        return Complete(std::string_view(id ? id : ""), withCallbacks);
    }
    static int Pause(const Object* targetOrId);
    static int Pause(std::string_view id);
    static int Play(const Object* targetOrId);
    static int Play(std::string_view id);
    static int Restart(const Object* targetOrId);
    static int Restart(std::string_view id);
    // True while an active tween has this target or id (playing or paused).
    static bool IsTweening(const Object* targetOrId);
    static bool IsTweening(std::string_view id);
    static bool IsTweening(const char* id) { return IsTweening(std::string_view(id ? id : "")); }
    // Active top-level tweens and sequences.
    static int ActiveCount();

    // Multiplies the time of every tween (scaled and unscaled alike). Back to 1 on world reset.
    static float timeScale();
    static void set_timeScale(float scale);
    // The ease of new tweens (not sequences). Back to OutQuad on world reset.
    static Ease defaultEase();
    static void set_defaultEase(Ease ease);
};

// Tweens that drive no object property.
class DOVirtual {
  public:
    // Calls `onUpdate` with the eased value from `from` to `to` every frame for `duration`.
    static Tween Float(float from, float to, float duration, Delegate<void(float)> onUpdate);
    static Tween Vector3(engine::Vector3 from, engine::Vector3 to, float duration,
                         Delegate<void(engine::Vector3)> onUpdate);
    // Calls `callback` once after `delay` seconds (again after every further `delay` with
    // SetLoops); unscaled unless told otherwise, as on the phone engines. Kill it like any tween.
    static Tween DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);
    // The eased fraction of `from`..`to` at normalised time `t`.
    static float EasedValue(float from, float to, float t, Ease ease);
};

}  // namespace engine
