/*
 * Draws a tinted rectangle with holes cut out of it. The holes are baked into the alpha of a
 * cached texture, and Draw calls Rebuild only when the holes, rectangle, softness or texture size
 * differ from the last build. The colour is applied at drawing time, so fading it costs no
 * rebuild. DrawDarkEffect turns material properties into circular holes and hands them to Draw.
 */
#include "engine/render/Darkening.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/device/Screen.h"

namespace engine {

namespace {
// Texels of the darkening texture per design unit: fine enough for crisp-looking edges,
// small enough to rebuild every frame while a hole animates.
constexpr float kTexelsPerUnit = 0.5f;
constexpr int kMaxTextureSide = 512;

// Distance from p to the hole's edge, negative inside. For a box with half size (50, 20), an
// offset of (53, 24) gives q = (3, 4) and a distance of 5; an offset of (40, 10) gives -10, the
// distance to the nearest side.
float SignedDistance(const DarkHole& h, Vector2 p) {
    Vector2 d = p - h.center;
    if (h.shape == HoleShape::Circle) return d.magnitude() - h.radius;
    float qx = std::fabs(d.x) - h.halfSize.x, qy = std::fabs(d.y) - h.halfSize.y;
    float outside = Vector2{std::max(qx, 0.f), std::max(qy, 0.f)}.magnitude();
    return outside + std::min(std::max(qx, qy), 0.f);
}

// Rounds up and stays within 1 to 512: 300 units take 150 texels, while 2000 would take 1000 and
// get 512.
int TextureSide(float designLength) {
    return std::clamp(static_cast<int>(std::ceil(designLength * kTexelsPerUnit)), 1,
                      kMaxTextureSide);
}
}  // namespace

bool Darkening::InsideAny(const std::vector<DarkHole>& holes, Vector2 p) {
    return std::any_of(holes.begin(), holes.end(),
                       [p](const DarkHole& h) { return SignedDistance(h, p) < 0; });
}

// Returns 0 inside a hole, rising to 1 at softness units outside it: a distance of 4 with softness
// 10 gives 0.4. Taking the smallest distance merges overlapping holes into one shape. A softness
// of 0 or less gives a hard edge and avoids the division.
float Darkening::Coverage(const std::vector<DarkHole>& holes, float softness, Vector2 p) {
    if (holes.empty()) return 1.f;
    float d = SignedDistance(holes[0], p);
    for (size_t i = 1; i < holes.size(); ++i) d = std::min(d, SignedDistance(holes[i], p));
    if (softness <= 0) return d < 0 ? 0.f : 1.f;
    return Mathf::Clamp01(d / softness);
}

void Darkening::Rebuild(Rect rect, int w, int h, const std::vector<DarkHole>& holes,
                        float softness) {
    if (!texture_ || texture_->width() != w || texture_->height() != h) {
        texture_ = Texture::Create(w, h);
        texture_->set_name("Darkening");
    }
    auto& px = texture_->mutablePixels();
    for (int y = 0; y < h; ++y) {
        // Samples at texel centres, hence the 0.5; y runs upwards here while the rows are stored
        // from the top.
        float ly = rect.y + (y + 0.5f) / h * rect.height;
        std::uint8_t* row = px.data() + static_cast<size_t>(h - 1 - y) * w * 4;  // rows top-down
        for (int x = 0; x < w; ++x) {
            float lx = rect.x + (x + 0.5f) / w * rect.width;
            float a = Coverage(holes, softness, {lx, ly});
            // White texels leave the hue to the draw colour; only alpha carries the coverage.
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255.f));
        }
    }
    texture_->Apply();
    builtHoles_ = holes;
    builtRect_ = rect;
    builtSoftness_ = softness;
}

void Darkening::Draw(Rect rect, const Matrix2D& transform, Color color,
                     const std::vector<DarkHole>& holes, float softness, const Material* material) {
    if (color.a <= 0) return;
    if (holes.empty()) {
        Graphics::DrawRect(rect, color, transform, material);
        return;
    }
    // The lengths of the transformed axes bring scaling into the texture size, so an enlarged
    // rectangle gets more texels, up to the cap.
    const int w = TextureSide(rect.width * Vector2{transform.a, transform.b}.magnitude());
    const int h = TextureSide(rect.height * Vector2{transform.c, transform.d}.magnitude());
    if (!texture_ || builtHoles_ != holes || builtRect_ != rect || builtSoftness_ != softness ||
        texture_->width() != w || texture_->height() != h)
        Rebuild(rect, w, h, holes, softness);
    Graphics::DrawTexture(texture_.get(), rect, color, transform, {0, 0, 1, 1}, material);
}

void Darkening::DrawDarkEffect(const Material& material) {
    const float height = static_cast<float>(Screen::height());
    const std::vector<Vector4> items = material.GetVectorArray("_Item");
    // Bounds the count by the array's real size as well, so the index below stays in range; a
    // negative count becomes 0 and the surface is filled without holes.
    const int count = std::clamp(material.GetInt("_ItemCnt"), 0,
                                 std::min(kMaxDarkItems, static_cast<int>(items.size())));
    std::vector<DarkHole> holes;
    for (int i = 0; i < count; ++i) {
        const Vector4& v = items[static_cast<size_t>(i)];
        DarkHole h;
        h.shape = HoleShape::Circle;
        // Item positions count y from the top, while the surface counts it from the bottom.
        h.center = {v.x, height - v.y};
        h.radius = std::max(0.f, v.z);
        holes.push_back(h);
    }
    const Rect surface{0, 0, static_cast<float>(Screen::width()), height};
    Draw(surface, Matrix2D::Identity(), material.GetColor("_DarkColor"), holes,
         static_cast<float>(std::max(0, material.GetInt("_SmoothLength"))));
}

}  // namespace engine
