/*
 * Holds the shared drawing state of canvas graphics: the set colour, a timed tint over it, and
 * lookups of the rect and canvas. No per-frame update is needed, since tint() computes the fade
 * from the clock whenever it is asked.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
float Now(bool unscaled) {
    return unscaled ? Time::unscaledTime() : Time::time();
}
}  // namespace

const Material* Graphic::materialForDrawing() const {
    return material ? material.get() : nullptr;
}

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

Color Graphic::tint() const {
    // Also avoids dividing by zero: a fade without duration shows its target at once.
    if (fade_.duration <= 0) return fade_.to;
    float t = (Now(fade_.unscaled) - fade_.start) / fade_.duration;
    return Color::Lerp(fade_.from, fade_.to, Mathf::Clamp01(t));
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Read before fade_ is overwritten, so a fade that interrupts another starts from the tint now
    // showing and does not jump.
    Color current = tint();
    if (!useAlpha) target.a = current.a;
    fade_.from = current;
    fade_.to = target;
    fade_.duration = duration;
    fade_.unscaled = ignoreTimeScale;
    fade_.start = Now(ignoreTimeScale);
}

void Graphic::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
    Color c = tint();
    c.a = target;
    CrossFadeColor(c, duration, ignoreTimeScale, true);
}

bool Graphic::IsRaycastLocationValid(Vector2, Vector2) const {
    return true;
}

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color_ * tint();
    c.a *= groupAlpha;
    return c;
}

}  // namespace engine
