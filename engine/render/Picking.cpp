/*
 * Finds the box colliders under a point and orders them for picking. A screen point becomes a
 * world point through the camera, each enabled collider tests it in its own local space, and the
 * hits are ranked and sorted. The single-result calls take the front of that same list, so they
 * agree with the full ones.
 */
#include "engine/render/Picking.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

// Transforms the origin and both unit axes; subtracting the origin leaves pure axis vectors. Scale
// 2 at (5, 3) gives {2, 0, 0, 2, 5, 3}.
Matrix2D LocalToWorld(const Transform* t) {
    Vector3 o = t->TransformPoint({0, 0, 0});
    Vector3 x = t->TransformPoint({1, 0, 0}) - o;
    Vector3 y = t->TransformPoint({0, 1, 0}) - o;
    return {x.x, x.y, y.x, y.y, o.x, o.y};
}

struct Ranked {
    RaycastHit2D hit;
    int layer = 0, order = 0;
    float z = 0;
    int created = 0;
};

}  // namespace

bool BoxCollider2D::OverlapPoint(Vector2 world) const {
    Matrix2D m = LocalToWorld(transform());
    // Inverse() returns identity for a singular matrix, which would test the world point as if it
    // were local.
    if (std::fabs(m.Determinant()) < 1e-12f) return false;
    Vector2 local = m.Inverse().Apply(world) - offset;
    // Edges count as inside, and a negative size acts like its absolute value.
    return std::fabs(local.x) <= std::fabs(size.x) / 2 &&
           std::fabs(local.y) <= std::fabs(size.y) / 2;
}

std::vector<RaycastHit2D> Picking::OverlapPointAll(Vector2 worldPoint) {
    std::vector<Ranked> ranked;
    for (BoxCollider2D* c : FindObjectsOfType<BoxCollider2D>()) {
        if (!c->enabled() || !c->OverlapPoint(worldPoint)) continue;
        Ranked r;
        r.hit = {c, worldPoint};
        if (const Renderer* rend = c->gameObject()->GetComponentInParent<Renderer>()) {
            r.layer = rend->sortingLayerValue();
            r.order = rend->sortingOrder;
        }
        // Depth comes from the collider's own transform, even when the layer and order come from
        // an ancestor's renderer.
        r.z = c->transform()->position().z;
        r.created = c->GetInstanceID();
        ranked.push_back(r);
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.order != b.order) return a.order > b.order;
        if (a.z != b.z) return a.z < b.z;
        return a.created > b.created;
    });
    std::vector<RaycastHit2D> out;
    out.reserve(ranked.size());
    for (const Ranked& r : ranked) out.push_back(r.hit);
    return out;
}

BoxCollider2D* Picking::OverlapPoint(Vector2 worldPoint) {
    auto hits = OverlapPointAll(worldPoint);
    return hits.empty() ? nullptr : hits.front().collider;
}

std::vector<RaycastHit2D> Picking::RaycastAll(Vector2 screenPoint, const Camera* camera) {
    if (!camera) camera = Camera::main();
    if (!camera) return {};
    Vector3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    return OverlapPointAll({world.x, world.y});
}

// With no hit or no camera the result has a null collider and so tests false.
RaycastHit2D Picking::Raycast(Vector2 screenPoint, const Camera* camera) {
    auto hits = RaycastAll(screenPoint, camera);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

}  // namespace engine
