#pragma once
// An invisible tap area of free shape: a fan of triangles around the handle r0 through r1 to
// r5 and back to r1, following the handles (children placed on the template) as they move.
// Without r1 there is no shape and nothing is hit.
#include <array>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {
class RectTransform;
}

namespace vantrel {

class Ads1 : public engine::Graphic {
  public:
    engine::Ref<engine::RectTransform> r0, r1, r2, r3, r4, r5;

    static constexpr std::array<int, 15> kTriangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1};
    // Nearly invisible: the area takes taps, the player sees nothing.
    static constexpr float kVertexAlpha = 1.f / 255.f;

    // The six handle positions (their anchored positions), or none without r1.
    std::vector<engine::Vector2> Vertices() const;

    bool IsRaycastLocationValid(engine::Vector2 localPoint,
                                engine::Vector2 screenPosition) const override;
    void Draw(const engine::UIDrawContext& context) override;
};

}  // namespace vantrel
