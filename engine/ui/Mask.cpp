/*
 * Darkens its rect except for holes, and decides whether a press inside a hole passes through.
 * Drawing, coverage and hit tests take their holes from ShownHoles, so they work from the same
 * shapes. HoleAround computes a hole that surrounds another rect but does not add it; the caller
 * has to put it into holes.
 */
#include "engine/ui/Mask.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/UISystem.h"

namespace engine {

SpotlightMask::SpotlightMask() {
    set_color({0, 0, 0, 0.7f});
}

void SpotlightMask::AddRectHole(Vector2 center, Vector2 halfSize) {
    Hole h;
    h.shape = Shape::Rect;
    h.center = center;
    h.halfSize = {std::fabs(halfSize.x), std::fabs(halfSize.y)};
    holes.push_back(h);
}

void SpotlightMask::AddCircleHole(Vector2 center, float radius) {
    Hole h;
    h.shape = Shape::Circle;
    h.center = center;
    h.radius = std::fabs(radius);
    holes.push_back(h);
}

bool SpotlightMask::HoleAround(const RectTransform* target, Shape shape, float padding,
                               Hole* out) const {
    Matrix2D own, other;
    if (!target || !ui::LocalToScreen(rectTransform(), &own) || !ui::LocalToScreen(target, &other))
        return false;
    // A transform scaled to zero on an axis cannot be inverted; out is left as it was.
    if (own.Determinant() == 0) return false;
    Matrix2D toLocal = own.Inverse() * other;
    Rect r = target->rect();
    Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    Vector2 lo = toLocal.Apply(corners[0]), hi = lo;
    // All four corners are needed, as relative rotation can make any of them the extreme: a 100 by
    // 100 square turned by 45 degrees gives a box about 141 wide.
    for (Vector2 c : corners) {
        Vector2 p = toLocal.Apply(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Hole h;
    h.shape = shape;
    h.center = (lo + hi) * 0.5f;
    Vector2 half = (hi - lo) * 0.5f;
    h.halfSize = {half.x + padding, half.y + padding};
    // Half the diagonal, so the circle encloses the box: half sizes 30 and 40 with padding 5 give
    // 50 + 5 = 55.
    h.radius = half.magnitude() + padding;
    *out = h;
    return true;
}

bool SpotlightMask::InsideHole(Vector2 p) const {
    return Darkening::InsideAny(ShownHoles(), p);
}

float SpotlightMask::Coverage(Vector2 p) const {
    return Darkening::Coverage(ShownHoles(), softness, p);
}

std::vector<SpotlightMask::Hole> SpotlightMask::ShownHoles() const {
    const Material* m = materialForDrawing();
    if (!m) return holes;
    const Vector4 c = m->GetVector("_Center");
    Hole h;
    h.center = {c.x, c.y};
    // With a guide shader the material's parameters describe the single hole, and the holes list
    // is ignored.
    if (m->shader() == kGuideRectShader) {
        h.shape = Shape::Rect;
        h.halfSize = {std::fabs(m->GetFloat("_SliderX")), std::fabs(m->GetFloat("_SliderY"))};
        return {h};
    }
    if (m->shader() == kGuideCircleShader) {
        h.shape = Shape::Circle;
        h.radius = std::fabs(m->GetFloat("_Slider"));
        return {h};
    }
    return holes;
}

bool SpotlightMask::IsRaycastLocationValid(Vector2 localPoint, Vector2) const {
    return !(passThroughHoles && InsideHole(localPoint));
}

void SpotlightMask::Draw(const UIDrawContext& context) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Material* m = materialForDrawing();
    // The guide shaders are drawn here; the material is not a blend mode for the texture.
    const bool guide = m && (m->shader() == kGuideRectShader || m->shader() == kGuideCircleShader);
    darkening_.Draw(rt->rect(), context.transform, DrawColor(context.alpha), ShownHoles(), softness,
                    guide ? nullptr : m);
}

}  // namespace engine
