/*
 * Draws a sprite as a textured mesh. Draw picks the sprite, its texture area and the colour, while
 * the virtual BuildMesh supplies the geometry: a quad in the base class, a triangle fan for the
 * circle. Both versions replace whatever the output lists held before.
 */
#include "sdk/panels/BaseImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace vantrel {

void BaseImage::set_sprite(engine::SpritePtr value) {
    if (value == m_Sprite) return;
    m_Sprite = std::move(value);
    // Assigning m_OverrideSprite directly does not pass through here and is not counted.
    ++redraws_;
}

void BaseImage::Draw(const engine::UIDrawContext& context) {
    const engine::SpritePtr& shown = m_OverrideSprite ? m_OverrideSprite : m_Sprite;
    engine::RectTransform* rt = rectTransform();
    if (!rt) return;
    const engine::Rect uv = shown ? shown->uvRect() : engine::Rect{0, 0, 1, 1};
    std::vector<engine::Graphics::Vertex> vertices;
    std::vector<int> indices;
    BuildMesh(rt->rect(), uv, DrawColor(context.alpha), vertices, indices);
    engine::Graphics::DrawTriangles(shown ? shown->texture.get() : nullptr, vertices, indices,
                                    context.transform, materialForDrawing());
}

void BaseImage::BuildMesh(engine::Rect rect, engine::Rect uv, engine::Color color,
                          std::vector<engine::Graphics::Vertex>& vertices,
                          std::vector<int>& indices) const {
    vertices = {{{rect.xMin(), rect.yMin()}, {uv.xMin(), uv.yMin()}, color},
                {{rect.xMax(), rect.yMin()}, {uv.xMax(), uv.yMin()}, color},
                {{rect.xMax(), rect.yMax()}, {uv.xMax(), uv.yMax()}, color},
                {{rect.xMin(), rect.yMax()}, {uv.xMin(), uv.yMax()}, color}};
    // Both triangles share the diagonal from corner 0 to corner 2.
    indices = {0, 1, 2, 0, 2, 3};
}

void CircleImage::BuildMesh(engine::Rect rect, engine::Rect uv, engine::Color color,
                            std::vector<engine::Graphics::Vertex>& vertices,
                            std::vector<int>& indices) const {
    // Fewer than three segments would enclose no area.
    const int n = std::max(3, segments);
    const engine::Vector2 centre = rect.center();
    const float radius = std::min(rect.width, rect.height) * 0.5f;
    // The texture is sampled over the same square the circle sits in.
    auto uvOf = [&](engine::Vector2 p) -> engine::Vector2 {
        // The check avoids dividing by zero in an empty rect. In a rect of 100 by 60 the radius is
        // 30, and a point 30 to the right of the centre gets 30 / 60 + 0.5 = 1.
        const float u = radius > 0 ? (p.x - centre.x) / (2 * radius) + 0.5f : 0.5f;
        const float v = radius > 0 ? (p.y - centre.y) / (2 * radius) + 0.5f : 0.5f;
        return {uv.x + u * uv.width, uv.y + v * uv.height};
    };
    vertices.clear();
    indices.clear();
    vertices.push_back({centre, uvOf(centre), color});
    for (int i = 0; i < n; ++i) {
        const float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(n);
        const engine::Vector2 p{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
        vertices.push_back({p, uvOf(p), color});
    }
    for (int i = 0; i < n; ++i) {
        indices.push_back(0);
        indices.push_back(1 + i);
        // The modulo closes the fan: with n = 48 the last triangle is 0, 48, 1.
        indices.push_back(1 + (i + 1) % n);
    }
}

}  // namespace vantrel
