/*
 * Derives the letterbox from the stored window size on each call instead of caching it, so both
 * coordinate conversions follow the latest SetWindowSize and stay inverses of each other.
 */
#include "engine/device/Screen.h"

#include <algorithm>

namespace engine {

namespace {
struct State {
    int windowW = Screen::kDesignWidth;
    int windowH = Screen::kDesignHeight;
    std::optional<Rect> safeArea;
};
State& S() {
    static State s;
    return s;
}
float Scale() {
    const State& s = S();
    float sx = static_cast<float>(s.windowW) / Screen::kDesignWidth;
    float sy = static_cast<float>(s.windowH) / Screen::kDesignHeight;
    float scale = std::min(sx, sy);
    return scale > 0 ? scale : 1.f;
}
}  // namespace

Rect Screen::safeArea() {
    if (S().safeArea) return *S().safeArea;
    return {0, 0, static_cast<float>(kDesignWidth), static_cast<float>(kDesignHeight)};
}
void Screen::SetSafeAreaOverride(std::optional<Rect> area) {
    S().safeArea = area;
}

int Screen::windowWidth() {
    return S().windowW;
}
int Screen::windowHeight() {
    return S().windowH;
}

// The smaller ratio fits the whole surface and the rest is split into equal bars: a 1080 x 1280
// window has scale min(1.5, 1) = 1 and gives {180, 0, 720, 1280}.
Rect Screen::viewport() {
    float scale = Scale();
    float w = kDesignWidth * scale, h = kDesignHeight * scale;
    return {(S().windowW - w) / 2, (S().windowH - h) / 2, w, h};
}

Vector2 Screen::WindowToDesign(Vector2 p) {
    Rect v = viewport();
    float scale = Scale();
    // The subtraction flips y: in a 1080 x 1280 window, pixel (180, 0) becomes (0, 1280), the top
    // left corner of the surface.
    return {(p.x - v.x) / scale, kDesignHeight - (p.y - v.y) / scale};
}

Vector2 Screen::DesignToWindow(Vector2 p) {
    Rect v = viewport();
    float scale = Scale();
    return {v.x + p.x * scale, v.y + (kDesignHeight - p.y) * scale};
}

void Screen::SetWindowSize(int width, int height) {
    S().windowW = width > 0 ? width : kDesignWidth;
    S().windowH = height > 0 ? height : kDesignHeight;
}

}  // namespace engine
