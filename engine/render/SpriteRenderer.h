#pragma once
// World-space drawing components. Every `Renderer` on an active object is drawn by the world
// pass through each camera, sorted by sorting layer value, then sortingOrder, then submission
// (creation) order; later ones draw on top. Sorting layers are registered by name with a value
// ("Default" is 0).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

class SortingLayer {
  public:
    // Adds or moves a layer; higher values draw on top.
    static void Register(const std::string& name, int value);
    // Unknown names log once and count as "Default" (0).
    static int GetLayerValueFromName(std::string_view name);
    static bool Exists(std::string_view name);
    // Forgets every layer but "Default".
    static void Reset();
};

// Base of everything the world pass draws.
class Renderer : public Component {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    MaterialPtr material;  // nullptr = Material::Default()

    int sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName); }
    // Draws through Graphics with `worldToScreen` mapping world (x, y) to design units.
    virtual void Render(const Matrix2D& worldToScreen) = 0;
    // The local-to-world 2D matrix of this object's transform (position, z rotation, scale).
    Matrix2D localToWorld2D() const;
};

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Renderer {
  public:
    SpritePtr sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // Sliced: the drawn size in world units (the sprite's border keeps its pixel size / ppu).
    Vector2 size{1, 1};

    // The drawn rect in local units around the pivot (empty without a sprite).
    Rect localBounds() const;
    void Render(const Matrix2D& worldToScreen) override;
};

// Draws every renderer through every camera; the world pass calls this.
void RenderWorld();

}  // namespace engine
