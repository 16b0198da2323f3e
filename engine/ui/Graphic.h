#pragma once
// Base of everything a canvas draws (images, texts, masks' overlays): a colour, whether it
// takes pointer raycasts, and an optional hit filter. Widgets' colour transitions go through a
// separate tint so that color() stays what the game set (tweens animate color()/alpha()).
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"

namespace engine {

class Canvas;
class RectTransform;

// A component on a graphic's object (or an ancestor up to its canvas) that can refuse a hit
// at a point: through it the pointer reaches what lies below.
class ICanvasRaycastFilter {
  public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPosition) = 0;
};

// What a graphic is drawn with this frame.
struct UIDrawContext {
    Matrix2D transform;  // local units -> design units
    float alpha = 1.f;   // canvas groups' alpha
};

class Graphic : public Component {
  public:
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void set_alpha(float a) { color_.a = a; }

    // Takes part in pointer raycasts (its rect, then filters).
    bool raycastTarget = true;
    // Per-widget hit filter: return false to let the pointer through at that point.
    Delegate<bool(Vector2 screenPosition)> hitFilter;

    // nullptr draws with Material::Default(); Material::Grey() greys the graphic.
    MaterialPtr material;
    const Material* materialForDrawing() const;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above (or on) this object; nullptr outside any canvas.
    Canvas* canvas() const;

    // Colour and alpha transitions of widgets (fades over `duration` seconds).
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha = true);
    void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale);
    Color tint() const;

    // Natural size for layouts (text extent, sprite size); -1 when the graphic has none.
    virtual float preferredWidth() const { return -1; }
    virtual float preferredHeight() const { return -1; }

    // Whether a point of the rect (local units) counts as a hit; shaped graphics override.
    virtual bool IsRaycastLocationValid(Vector2 localPoint, Vector2 screenPosition) const;
    // Draws the graphic; `context.alpha` must multiply the colour's alpha.
    virtual void Draw(const UIDrawContext& context) = 0;

    // Colour to draw with: color() x tint x the groups' alpha.
    Color DrawColor(float groupAlpha) const;

  private:
    Color color_ = Color::white();
    struct Fade {
        Color from = Color::white(), to = Color::white();
        float start = 0, duration = 0;
        bool unscaled = true;
    } fade_;
};

}  // namespace engine
