/*
 * Finds which canvas governs another by walking up the transform parents, then derives scale, size
 * and drawing camera from the root it reaches. Nothing is cached, so answers follow reparenting or
 * mode changes at once, at the cost of repeating the walk. Awake also makes sure the object
 * carries a world renderer, whatever the render mode.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// Starts at the parent, so a canvas never finds itself.
Canvas* ParentCanvas(const Canvas* c) {
    for (Transform* t = c->transform()->parent(); t; t = t->parent())
        if (auto* p = t->gameObject()->GetComponent<Canvas>()) return p;
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const {
    return ParentCanvas(this) == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* p = ParentCanvas(c)) c = p;
    return const_cast<Canvas*>(c);
}

Canvas* Canvas::sortingCanvas() const {
    const Canvas* c = this;
    while (!c->overrideSorting) {
        Canvas* p = ParentCanvas(c);
        if (!p) break;
        c = p;
    }
    return const_cast<Canvas*>(c);
}

float Canvas::scaleFactor() const {
    Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::WorldSpace) return 1.f;
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.f;
    return scaler->ComputeScaleFactor();
}

int Canvas::sortingLayerValue() const {
    return SortingLayer::GetLayerValueFromName(sortingLayerName);
}

Vector2 Canvas::canvasSize() const {
    if (rootCanvas()->renderMode == RenderMode::WorldSpace) {
        const RectTransform* rt = rootCanvas()->gameObject()->rectTransform();
        return rt ? rt->rect().size() : Vector2{};
    }
    // With a scale factor of 2, a screen 1440 wide gives a canvas 720 units wide.
    float s = scaleFactor();
    return {Screen::width() / s, Screen::height() / s};
}

bool Canvas::drawsInWorld() const {
    return drawingCamera() != nullptr;
}

Camera* Canvas::drawingCamera() const {
    const Canvas* root = rootCanvas();
    Camera* cam = nullptr;
    if (root->renderMode == RenderMode::ScreenSpaceCamera) {
        cam = root->worldCamera.get();
    } else if (root->renderMode == RenderMode::WorldSpace) {
        cam = root->worldCamera ? root->worldCamera.get() : Camera::main();
    }
    // A world-space canvas whose own camera is switched off gets null; it does not fall back to
    // the main camera.
    return cam && cam->isActiveAndEnabled() ? cam : nullptr;
}

void Canvas::ForceUpdateCanvases() {
    ui::UpdateLayout();
}

void Canvas::Awake() {
    ui::Install();
    if (!GetComponent<detail::CanvasWorldRenderer>())
        gameObject()->AddComponent<detail::CanvasWorldRenderer>();
}

void Canvas::OnEnable() {
    ui::Install();
}

float CanvasScaler::ComputeScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
    // Keeps the divisions and logarithms below away from a zero or negative reference size.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    // Blending exponents makes doubling and halving weigh the same. A 1440x1280 screen against
    // 720x1280 gives logW 1 and logH 0, so a match of 0.5 yields 2^0.5, about 1.41.
    float logW = std::log2(Screen::width() / referenceResolution.x);
    float logH = std::log2(Screen::height() / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

}  // namespace engine
