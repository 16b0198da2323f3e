/*
 * Compares the area available with the design resolution and applies the two ratios either to the
 * rect size or to the local scale. setScale picks the path from resourceType and adjustMode, and
 * each path asks RatiosOf for fresh ratios, so calling it again after a layout change fits the
 * object anew. The results are computed from the design size and not from the current one, so
 * repeated calls do not accumulate. Awake must have run before a fit outside a canvas, since the
 * fallback area is recorded there.
 */
#include "framework/UIBackgroundAdjustor.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/ui/Canvas.h"

namespace {
// Area divided by design size per axis; 1 means no change.
struct Ratios {
    float w = 1;
    float h = 1;
};

Ratios RatiosOf(const UIBackgroundAdjustor& a) {
    engine::Vector2 area = a.FitArea();
    Ratios r;
    // An unset design side would divide by zero: that axis is left as it is.
    if (a.standard_width > 0) r.w = area.x / a.standard_width;
    if (a.standard_height > 0) r.h = area.y / a.standard_height;
    return r;
}
}  // namespace

// The size is read once, so a later change of resolution does not reach the fallback area.
void UIBackgroundAdjustor::Awake() {
    device_width = static_cast<float>(engine::Screen::width());
    device_height = static_cast<float>(engine::Screen::height());
}

// A nested canvas may cover only part of the screen, so the root canvas is the one measured.
engine::Vector2 UIBackgroundAdjustor::FitArea() const {
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>())
        if (engine::Canvas* root = canvas->rootCanvas()) return root->canvasSize();
    return {device_width, device_height};
}

void UIBackgroundAdjustor::setScale() {
    if (resourceType == AdjustResourceType_Item) {
        setItemScale();
        return;
    }
    switch (adjustMode) {
        case AdjustMode_Size_Height:
        case AdjustMode_Size_Width:
        case AdjustMode_Size_All:
            SetBackgroundSize();
            break;
        default:
            SetBackgroundScale();
            break;
    }
}

void UIBackgroundAdjustor::SetBackgroundSize() {
    engine::RectTransform* rt = gameObject()->rectTransform();
    if (!rt) return;
    Ratios r = RatiosOf(*this);
    // Starting from the current size lets the one-sided modes keep the other side when the fit is
    // not uniform.
    engine::Vector2 size = rt->sizeDelta;
    switch (adjustMode) {
        case AdjustMode_Size_Height:
        case AdjustMode_Scale_Height:
            size.y = standard_height * r.h;
            // Both sides use the height ratio: for a 1280 x 720 design in a 1440 x 900 area it is
            // 1.25, giving 1600 x 900.
            if (needUniformScale) size.x = standard_width * r.h;
            break;
        case AdjustMode_Size_Width:
        case AdjustMode_Scale_Width:
            size.x = standard_width * r.w;
            if (needUniformScale) size.y = standard_height * r.w;
            break;
        default:
            if (needUniformScale) {
                // The larger ratio covers the area: 1440 x 720 gives ratios 1.125 and 1, so the
                // size becomes 1440 x 810.
                float s = std::max(r.w, r.h);
                size = {standard_width * s, standard_height * s};
            } else {
                size = {standard_width * r.w, standard_height * r.h};
            }
            break;
    }
    rt->sizeDelta = size;
}

void UIBackgroundAdjustor::SetBackgroundScale() {
    Ratios r = RatiosOf(*this);
    // The current scale is the starting point, so z and any axis not fitted keep their values.
    engine::Vector3 scale = transform()->localScale();
    switch (adjustMode) {
        case AdjustMode_Scale_Height:
            scale.y = r.h;
            if (needUniformScale) scale.x = r.h;
            break;
        case AdjustMode_Scale_Width:
            scale.x = r.w;
            if (needUniformScale) scale.y = r.w;
            break;
        // Besides AdjustMode_Scale, the size modes land here when this method is called directly.
        default:
            if (needUniformScale) {
                float s = std::max(r.w, r.h);
                scale.x = scale.y = s;
            } else {
                scale.x = r.w;
                scale.y = r.h;
            }
            break;
    }
    transform()->set_localScale(scale);
}

void UIBackgroundAdjustor::setItemScale() {
    Ratios r = RatiosOf(*this);
    engine::Vector3 scale = transform()->localScale();
    if (needUniformScale) {
        // With ratios 1.125 and 1 the item takes 1, where a background would take 1.125 and
        // overflow.
        scale.x = scale.y = std::min(r.w, r.h);
    } else {
        scale.x = r.w;
        scale.y = r.h;
    }
    transform()->set_localScale(scale);
}
