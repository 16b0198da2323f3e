#pragma once
// A darkening with shaped holes (boxes and circles, soft at their edges), drawn as one
// texture that is rebuilt only when the holes, the rect or the drawn size change. Spotlight
// masks of the UI and the camera's dark effect both draw through it.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

enum class HoleShape { Rect, Circle };

struct DarkHole {
    HoleShape shape = HoleShape::Rect;
    Vector2 center;            // local units of the darkened rect
    Vector2 halfSize{50, 50};  // Rect
    float radius = 50;         // Circle
    bool operator==(const DarkHole&) const = default;
};

class Darkening {
  public:
    // Darkness 0..1 at a point: 0 inside a hole, rising over `softness` units outside it, 1
    // away from every hole (and everywhere without holes).
    static float Coverage(const std::vector<DarkHole>& holes, float softness, Vector2 p);
    static bool InsideAny(const std::vector<DarkHole>& holes, Vector2 p);

    // Draws `rect` (local units through `transform`) in `color` except the holes.
    void Draw(Rect rect, const Matrix2D& transform, Color color, const std::vector<DarkHole>& holes,
              float softness, const Material* material = nullptr);

    // The dark-effect shader: the whole surface darkened in "_DarkColor" except the first
    // "_ItemCnt" circles of "_Item" (screen x, y from the top, radius), soft over
    // "_SmoothLength" units. At most kMaxDarkItems circles are drawn.
    static constexpr int kMaxDarkItems = 16;
    void DrawDarkEffect(const Material& material);

  private:
    void Rebuild(Rect rect, int w, int h, const std::vector<DarkHole>& holes, float softness);

    TexturePtr texture_;
    std::vector<DarkHole> builtHoles_;
    Rect builtRect_;
    float builtSoftness_ = -1;
};

}  // namespace engine
