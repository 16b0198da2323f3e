#pragma once
// UI images: `Image` draws a sprite (or a plain colour without one) simple, 9-sliced or
// partly filled; `RawImage` draws a texture, or a part of it.
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };

    SpritePtr sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    // One of the Origin* enums of engine/render/Graphics.h for the fill method.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Sliced: the border is drawn at sprite pixels / this (times 100 / the sprite's ppu).
    float pixelsPerUnitMultiplier = 1.f;

    float fillAmount() const { return fillAmount_; }
    void set_fillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

    // Sizes the rect to the sprite's pixel size (at 100 pixels per unit).
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;
    void Draw(const UIDrawContext& context) override;

  private:
    float fillAmount_ = 1.f;
};

class RawImage : public Graphic {
  public:
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};  // normalised, y-up

    void SetNativeSize();
    float preferredWidth() const override;
    float preferredHeight() const override;
    void Draw(const UIDrawContext& context) override;
};

}  // namespace engine
