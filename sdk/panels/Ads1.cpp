/*
 * Turns the six handles into one list of points that both hit testing and drawing build afresh on
 * each call, so a moved handle needs no notification. kTriangles indexes that list in threes, and
 * an empty list stops both paths before any indexing.
 */
#include "sdk/panels/Ads1.h"

#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"

namespace vantrel {

namespace {

// Twice the signed area of the triangle o, a, b. With o (0,0), a (1,0) and b (0,1) it gives 1;
// swapping a and b gives -1.
float Cross(engine::Vector2 o, engine::Vector2 a, engine::Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c) {
    const float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    // Mixed signs put p outside. A zero counts as neither sign, so a point on an edge is a hit,
    // and the corners may run in either direction.
    return !(negative && positive);
}

}  // namespace

std::vector<engine::Vector2> Ads1::Vertices() const {
    if (!r1) return {};
    std::vector<engine::Vector2> points;
    // A missing handle still fills its slot, with the origin, so the indices in kTriangles stay
    // within the list.
    for (const auto* handle : {&r0, &r1, &r2, &r3, &r4, &r5})
        points.push_back(*handle ? (*handle)->anchoredPosition : engine::Vector2{0, 0});
    return points;
}

bool Ads1::IsRaycastLocationValid(engine::Vector2 localPoint, engine::Vector2 /*screen*/) const {
    const std::vector<engine::Vector2> v = Vertices();
    if (v.empty()) return false;
    for (std::size_t i = 0; i < kTriangles.size(); i += 3)
        if (InTriangle(localPoint, v[kTriangles[i]], v[kTriangles[i + 1]], v[kTriangles[i + 2]]))
            return true;
    return false;
}

void Ads1::Draw(const engine::UIDrawContext& context) {
    const std::vector<engine::Vector2> v = Vertices();
    if (v.empty()) return;
    // White, magenta, cyan, white, yellow, blue: only ever seen when debugging the shape.
    static constexpr std::array<engine::Color, 6> kColors = {
        engine::Color{1, 1, 1}, engine::Color{1, 0, 1},          engine::Color{0, 1, 1},
        engine::Color{1, 1, 1}, engine::Color{1, 0.92f, 0.016f}, engine::Color{0, 0, 1}};
    std::vector<engine::Graphics::Vertex> vertices;
    for (std::size_t i = 0; i < v.size(); ++i) {
        engine::Color c = kColors[i];
        c.a = kVertexAlpha * context.alpha;
        vertices.push_back({v[i], {0, 0}, c});
    }
    engine::Graphics::DrawTriangles(nullptr, vertices,
                                    std::vector<int>(kTriangles.begin(), kTriangles.end()),
                                    context.transform, materialForDrawing());
}

}  // namespace vantrel
