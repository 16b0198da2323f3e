#pragma once
// Conversions between design-surface points (origin bottom-left, y up) and UI rects. For rects
// under a canvas the mapping is the canvas's own (the same for overlay and camera canvases),
// so the camera arguments are accepted for familiarity and used only for rects outside any
// canvas (world objects) and for world points.
#include <array>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace engine {

class RectTransformUtility {
  public:
    // Local units of `rect` to design units; false when the rect is not under a canvas.
    static bool LocalToScreenMatrix(const RectTransform* rect, Matrix2D* out);
    // The screen point in the rect's local units (pivot at the origin). False when the rect
    // is not under a canvas or is collapsed to zero size on an axis.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2* localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
    // The world point on the rect's plane under a screen point.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3* worldPoint);
    // A world point on the screen: through the camera, or for a null camera the point itself
    // (an overlay canvas's world space is the design surface).
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);

    // Corners bottom-left, top-left, top-right, bottom-right: on the screen, and in world
    // space (through the transforms).
    static std::array<Vector2, 4> GetScreenCorners(const RectTransform* rect);
    static std::array<Vector3, 4> GetWorldCorners(const RectTransform* rect);
    // The axis-aligned screen box of the rect.
    static Rect GetScreenRect(const RectTransform* rect);
};

}  // namespace engine
