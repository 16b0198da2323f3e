#pragma once
// Pointer picking for the board: axis-aligned (in local space) box colliders and rays from
// screen points through the camera, hits ordered top-most first.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;

class BoxCollider2D : public Component {
  public:
    Vector2 size{1, 1};  // local units
    Vector2 offset;

    // True when the world point lies inside (the transform's rotation and scale apply).
    bool OverlapPoint(Vector2 world) const;
};

struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    Vector2 point;  // world
    explicit operator bool() const { return collider != nullptr; }
};

// Top-most first means: higher sorting layer, then higher sortingOrder of the Renderer on the
// collider's object (or its nearest ancestor; none counts as "Default" 0), then nearer the
// camera (smaller z), then created later.
class Picking {
  public:
    // Colliders under a screen (design) point seen through `camera` (Camera::main() when null).
    static std::vector<RaycastHit2D> RaycastAll(Vector2 screenPoint,
                                                const Camera* camera = nullptr);
    static RaycastHit2D Raycast(Vector2 screenPoint, const Camera* camera = nullptr);
    // Colliders containing a world point, top-most first.
    static std::vector<RaycastHit2D> OverlapPointAll(Vector2 worldPoint);
    static BoxCollider2D* OverlapPoint(Vector2 worldPoint);
};
using Physics2D = Picking;

}  // namespace engine
