#pragma once
// Clipping of a subtree to a rect (Mask uses its object's graphic rect, RectMask2D its own
// rect; the clip is the rect's axis-aligned box on the screen), and SpotlightMask: a darkening
// overlay with shaped holes through which the pointer reaches what lies below (tutorials). A
// SpotlightMask whose material is one of the guide mask shaders takes its one hole from the
// material's properties instead of `holes`.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Darkening.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Mask : public Component {
  public:
    // False hides the mask's own graphic; it still clips and still takes raycasts.
    bool showMaskGraphic = true;
};

class RectMask2D : public Component {};

class SpotlightMask : public Graphic {
  public:
    using Shape = HoleShape;
    // Centres in local units of the mask's rect (pivot at the origin).
    using Hole = DarkHole;

    SpotlightMask();

    std::vector<Hole> holes;
    // Width (local units) over which the darkening fades in at a hole's edge.
    float softness = 0;
    // Pointer presses inside a hole go through to what lies below.
    bool passThroughHoles = true;

    void ClearHoles() { holes.clear(); }
    void AddRectHole(Vector2 center, Vector2 halfSize);
    void AddCircleHole(Vector2 center, float radius);
    // A hole over `target`'s rect as seen in this mask's local space, grown by `padding`
    // (circles get the radius of the half diagonal). False when either is not under a canvas.
    bool HoleAround(const RectTransform* target, Shape shape, float padding, Hole* out) const;
    // True when a local point is inside one of the holes.
    bool InsideHole(Vector2 localPoint) const;
    // The holes drawn: `holes`, or the guide shader's hole read from the material.
    std::vector<Hole> ShownHoles() const;
    // Darkness 0..1 at a local point (0 inside a hole, 1 away from every hole).
    float Coverage(Vector2 localPoint) const;

    bool IsRaycastLocationValid(Vector2 localPoint, Vector2 screenPosition) const override;
    void Draw(const UIDrawContext& context) override;

  private:
    Darkening darkening_;
};

}  // namespace engine
