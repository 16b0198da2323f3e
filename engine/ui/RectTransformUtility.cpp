/*
 * Maps points and corners between the screen, a rect's local units and world space. A rect under a
 * canvas is mapped by the matrix from ui::LocalToScreen; when that call fails, the screen
 * conversions treat the rect as a world object and go through a camera. The containment test and
 * the world point lookup build on the screen-to-local conversion, and the screen box builds on the
 * screen corners. No state is kept between calls.
 */
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>

#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// Both public corner functions return their points in this order, so changing it changes what
// their indices mean.
std::array<Vector2, 4> LocalCorners(const RectTransform* rect) {
    Rect r = rect->rect();
    return {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMin(), r.yMax()}, Vector2{r.xMax(), r.yMax()},
            Vector2{r.xMax(), r.yMin()}};
}
}  // namespace

bool RectTransformUtility::LocalToScreenMatrix(const RectTransform* rect, Matrix2D* out) {
    return ui::LocalToScreen(rect, out);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector2* localPoint) {
    if (!rect || !localPoint) return false;
    Matrix2D m;
    if (ui::LocalToScreen(rect, &m)) {
        // A zero determinant means the rect is flattened on the screen and has no inverse. It
        // fails here and does not fall through to the camera path, which is for rects outside a
        // canvas.
        if (m.Determinant() == 0) return false;
        *localPoint = m.Inverse().Apply(screenPoint);
        return true;
    }
    // A rect outside any canvas sits in the world: go through the camera.
    const Camera* cam = camera ? camera : Camera::main();
    if (!cam) return false;
    Vector3 world = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    // The camera supplies x and y; the depth comes from the rect's own position.
    Vector3 local = rect->InverseTransformPoint({world.x, world.y, rect->position().z});
    *localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, &local)) return false;
    return rect->rect().Contains(local);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector3* worldPoint) {
    Vector2 local;
    // On failure *worldPoint is left as the caller had it.
    if (!worldPoint || !ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, &local))
        return false;
    *worldPoint = rect->TransformPoint({local.x, local.y, 0});
    return true;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    Vector3 s = camera->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

std::array<Vector2, 4> RectTransformUtility::GetScreenCorners(const RectTransform* rect) {
    std::array<Vector2, 4> out{};
    // A null rect gives four zero points, which GetScreenRect turns into an empty box at the
    // origin.
    if (!rect) return out;
    auto corners = LocalCorners(rect);
    Matrix2D m;
    if (ui::LocalToScreen(rect, &m)) {
        for (int i = 0; i < 4; ++i) out[i] = m.Apply(corners[i]);
        return out;
    }
    const Camera* cam = Camera::main();
    for (int i = 0; i < 4; ++i) {
        Vector3 w = rect->TransformPoint({corners[i].x, corners[i].y, 0});
        // With no main camera this yields the world x and y unchanged.
        out[i] = WorldToScreenPoint(cam, w);
    }
    return out;
}

std::array<Vector3, 4> RectTransformUtility::GetWorldCorners(const RectTransform* rect) {
    std::array<Vector3, 4> out{};
    if (!rect) return out;
    auto corners = LocalCorners(rect);
    // Brings the placement up to date first, as the screen corners do.
    Matrix2D unused;
    ui::LocalToScreen(rect, &unused);
    for (int i = 0; i < 4; ++i) out[i] = rect->TransformPoint({corners[i].x, corners[i].y, 0});
    return out;
}

Rect RectTransformUtility::GetScreenRect(const RectTransform* rect) {
    auto c = GetScreenCorners(rect);
    // Starting from a real corner, not from zero, keeps the origin out of the box. A 100 x 100
    // square turned by 45 degrees gives a box of about 141 x 141.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
