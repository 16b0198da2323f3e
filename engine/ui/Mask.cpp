#include "engine/ui/Mask.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// Texels of the darkening texture per design unit: fine enough for crisp-looking edges,
// small enough to rebuild every frame while a hole animates.
constexpr float kTexelsPerUnit = 0.5f;
constexpr int kMaxTextureSide = 512;

float SignedDistance(const SpotlightMask::Hole& h, Vector2 p) {
    Vector2 d = p - h.center;
    if (h.shape == SpotlightMask::Shape::Circle) return d.magnitude() - h.radius;
    float qx = std::fabs(d.x) - h.halfSize.x, qy = std::fabs(d.y) - h.halfSize.y;
    float outside = Vector2{std::max(qx, 0.f), std::max(qy, 0.f)}.magnitude();
    return outside + std::min(std::max(qx, qy), 0.f);
}
}  // namespace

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
    if (own.Determinant() == 0) return false;
    Matrix2D toLocal = own.Inverse() * other;
    Rect r = target->rect();
    Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    Vector2 lo = toLocal.Apply(corners[0]), hi = lo;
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
    h.radius = half.magnitude() + padding;
    *out = h;
    return true;
}

bool SpotlightMask::InsideHole(Vector2 p) const {
    for (const Hole& h : holes)
        if (SignedDistance(h, p) < 0) return true;
    return false;
}

float SpotlightMask::Coverage(Vector2 p) const {
    if (holes.empty()) return 1.f;
    float d = SignedDistance(holes[0], p);
    for (size_t i = 1; i < holes.size(); ++i) d = std::min(d, SignedDistance(holes[i], p));
    if (softness <= 0) return d < 0 ? 0.f : 1.f;
    return Mathf::Clamp01(d / softness);
}

bool SpotlightMask::IsRaycastLocationValid(Vector2 localPoint, Vector2) const {
    return !(passThroughHoles && InsideHole(localPoint));
}

void SpotlightMask::Rebuild(Rect rect, Vector2 designSize) {
    int w =
        std::clamp(static_cast<int>(std::ceil(designSize.x * kTexelsPerUnit)), 1, kMaxTextureSide);
    int h =
        std::clamp(static_cast<int>(std::ceil(designSize.y * kTexelsPerUnit)), 1, kMaxTextureSide);
    if (!texture_ || texture_->width() != w || texture_->height() != h) {
        texture_ = Texture::Create(w, h);
        texture_->set_name("SpotlightMask");
    }
    auto& px = texture_->mutablePixels();
    for (int y = 0; y < h; ++y) {
        float ly = rect.y + (y + 0.5f) / h * rect.height;
        std::uint8_t* row = px.data() + static_cast<size_t>(h - 1 - y) * w * 4;  // rows top-down
        for (int x = 0; x < w; ++x) {
            float lx = rect.x + (x + 0.5f) / w * rect.width;
            float a = Coverage({lx, ly});
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255.f));
        }
    }
    texture_->Apply();
    builtHoles_ = holes;
    builtRect_ = rect;
    builtSoftness_ = softness;
}

void SpotlightMask::Draw(const UIDrawContext& context) {
    RectTransform* rt = rectTransform();
    Color c = DrawColor(context.alpha);
    if (!rt || c.a <= 0) return;
    Rect rect = rt->rect();
    if (holes.empty()) {
        Graphics::DrawRect(rect, c, context.transform, materialForDrawing());
        return;
    }
    Vector2 designSize{rect.width * Vector2{context.transform.a, context.transform.b}.magnitude(),
                       rect.height * Vector2{context.transform.c, context.transform.d}.magnitude()};
    int w =
        std::clamp(static_cast<int>(std::ceil(designSize.x * kTexelsPerUnit)), 1, kMaxTextureSide);
    int h =
        std::clamp(static_cast<int>(std::ceil(designSize.y * kTexelsPerUnit)), 1, kMaxTextureSide);
    if (!texture_ || builtHoles_ != holes || builtRect_ != rect || builtSoftness_ != softness ||
        texture_->width() != w || texture_->height() != h)
        Rebuild(rect, designSize);
    Graphics::DrawTexture(texture_.get(), rect, c, context.transform, {0, 0, 1, 1},
                          materialForDrawing());
}

}  // namespace engine
