/*
 * Sizes and draws sprite and texture graphics. Both classes derive native and preferred sizes from
 * their source, and skip drawing when the rect is missing or the final alpha is zero. Sprite sizes
 * go through a pixels-per-unit scale, while raw textures are scaled by the part that uvRect
 * selects.
 */
#include "engine/ui/Image.h"

#include "engine/core/Transform.h"

namespace engine {

namespace {
// Sprite pixels per canvas unit: the canvas's reference is 100 pixels per unit.
float PixelsToUnits(const Sprite& s) {
    // A sprite at 200 pixels per unit gives 0.5, so 64 pixels cover 32 canvas units; a zero or
    // negative density counts as 1.
    return s.pixelsPerUnit > 0 ? 100.f / s.pixelsPerUnit : 1.f;
}

ImageType ToDrawType(Image::Type t) {
    switch (t) {
        case Image::Type::Sliced:
            return ImageType::Sliced;
        case Image::Type::Filled:
            return ImageType::Filled;
        default:
            return ImageType::Simple;
    }
}
}  // namespace

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    Vector2 size = sprite->pixelSize() * PixelsToUnits(*sprite);
    // Axis 0 is the width, axis 1 the height.
    rt->SetSizeWithCurrentAnchors(0, size.x);
    rt->SetSizeWithCurrentAnchors(1, size.y);
}

float Image::preferredWidth() const {
    if (!sprite) return 0;
    // A sliced sprite asks only for its two borders, as the middle can shrink away: borders of 10
    // and 10 at scale 1 with a multiplier of 2 give 10.
    if (type == Type::Sliced)
        return (sprite->border.left + sprite->border.right) * PixelsToUnits(*sprite) /
               pixelsPerUnitMultiplier;
    return sprite->pixelSize().x * PixelsToUnits(*sprite);
}

float Image::preferredHeight() const {
    if (!sprite) return 0;
    if (type == Type::Sliced)
        return (sprite->border.bottom + sprite->border.top) * PixelsToUnits(*sprite) /
               pixelsPerUnitMultiplier;
    return sprite->pixelSize().y * PixelsToUnits(*sprite);
}

void Image::Draw(const UIDrawContext& context) {
    RectTransform* rt = rectTransform();
    Color c = DrawColor(context.alpha);
    if (!rt || c.a <= 0) return;
    SpriteDraw d;
    d.sprite = sprite.get();
    d.rect = rt->rect();
    d.transform = context.transform;
    d.color = c;
    d.material = materialForDrawing();
    d.type = ToDrawType(type);
    // Border scale needs the sprite's density, so without a sprite it keeps the SpriteDraw
    // default. A larger multiplier makes the borders thinner.
    if (sprite) {
        float mult = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.f;
        d.borderScale = PixelsToUnits(*sprite) / mult;
    }
    d.fillCenter = fillCenter;
    d.fillMethod = fillMethod;
    d.fillOrigin = fillOrigin;
    d.fillAmount = fillAmount_;
    d.fillClockwise = fillClockwise;
    d.preserveAspect = preserveAspect;
    // An empty fill has nothing to show, so no draw is issued; fillAmount_ is ignored for the
    // other types.
    if (type == Type::Filled && fillAmount_ <= 0) return;
    Graphics::DrawSprite(d);
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !texture) return;
    // A uvRect width of 0.5 on a 256-pixel texture gives 128, so the visible part keeps one texel
    // per unit.
    rt->SetSizeWithCurrentAnchors(0, texture->width() * uvRect.width);
    rt->SetSizeWithCurrentAnchors(1, texture->height() * uvRect.height);
}

float RawImage::preferredWidth() const {
    return texture ? texture->width() * uvRect.width : 0;
}
float RawImage::preferredHeight() const {
    return texture ? texture->height() * uvRect.height : 0;
}

void RawImage::Draw(const UIDrawContext& context) {
    RectTransform* rt = rectTransform();
    Color c = DrawColor(context.alpha);
    if (!rt || c.a <= 0) return;
    if (!texture) {
        // Like the phone engines: no texture shows the colour over a white one.
        Graphics::DrawRect(rt->rect(), c, context.transform, materialForDrawing());
        return;
    }
    Graphics::DrawTexture(texture.get(), rt->rect(), c, context.transform, uvRect,
                          materialForDrawing());
}

}  // namespace engine
