#pragma once
// A UI graphic that draws a sprite (the override sprite when set), and its round variant
// CircleImage, which draws the sprite inside the largest circle of its rect (avatars).
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace vantrel {

class BaseImage : public engine::Graphic {
  public:
    const engine::SpritePtr& sprite() const { return m_Sprite; }
    // A different sprite is stored and redrawn; the same one changes nothing.
    void set_sprite(engine::SpritePtr value);
    engine::SpritePtr m_OverrideSprite;

    // Times the graphic was marked for a redraw of its mesh.
    int redrawCount() const { return redraws_; }

    void Draw(const engine::UIDrawContext& context) override;

  protected:
    // The mesh in local units: vertices and three indices per triangle.
    virtual void BuildMesh(engine::Rect rect, engine::Rect uv, engine::Color color,
                           std::vector<engine::Graphics::Vertex>& vertices,
                           std::vector<int>& indices) const;

  private:
    engine::SpritePtr m_Sprite;
    int redraws_ = 0;
};

class CircleImage : public BaseImage {
  public:
    // Segments of the circle's edge.
    int segments = 48;

  protected:
    void BuildMesh(engine::Rect rect, engine::Rect uv, engine::Color color,
                   std::vector<engine::Graphics::Vertex>& vertices,
                   std::vector<int>& indices) const override;
};

}  // namespace vantrel
