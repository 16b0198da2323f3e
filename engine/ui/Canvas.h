#pragma once
// Canvases: the roots of UI drawing. A root canvas covers the design surface (scaled by its
// CanvasScaler) and is drawn either on top of everything (overlay) or among the world's
// sprites by sorting layer and order (camera). A world-space canvas is a rect placed in the
// world like any object (its units are its object's local units) and draws among the sprites
// too, so UI such as labels can sit on the board and move with it. A nested canvas with
// overrideSorting draws as a canvas of its own with its own sort order. CanvasGroup fades and
// blocks a subtree.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Camera mode: the camera whose pass draws the canvas; without one (or while it is
    // switched off) the canvas draws as an overlay. World space: the camera that draws it, the
    // main camera when unset; without any camera it is not drawn.
    Ref<Camera> worldCamera;
    // Camera mode: distance in front of the camera where the canvas sits in the world.
    float planeDistance = 100.f;
    // Nested canvases: sort by their own layer/order instead of drawing inline in the parent.
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    bool isRootCanvas() const;
    // The canvas that sorts this one: itself when root or override-sorted, else the parent's.
    Canvas* rootCanvas() const;
    // The canvas this one draws as: itself when root or override-sorted, else the nearest such
    // ancestor.
    Canvas* sortingCanvas() const;
    // Canvas units to design units of the root canvas (from its CanvasScaler; 1 without, and
    // 1 in world space, where the object's own scale sizes the canvas).
    float scaleFactor() const;
    int sortingLayerValue() const;
    // Root canvases: the size of the canvas in canvas units (world space: its rect's size).
    Vector2 canvasSize() const;
    // True when drawn by the world pass of a camera (camera mode with a working camera, or
    // world space with one).
    bool drawsInWorld() const;
    // The camera whose world pass draws the root canvas, or nullptr (overlay, or no working
    // camera).
    Camera* drawingCamera() const;

    // Brings layout and canvas placement up to date now (for code that reads positions right
    // after changing the UI).
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Scales a root canvas with the screen: with the defaults the canvas is 720 units wide.
class CanvasScaler : public Component {
  public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{720.f, 1280.f};
    // 0 matches the width, 1 the height, between blends them (log scale).
    float matchWidthOrHeight = 0.f;
    // ConstantPixelSize: design units per canvas unit.
    float scaleFactor = 1.f;
    float referencePixelsPerUnit = 100.f;

    // Design units per canvas unit for the current screen.
    float ComputeScaleFactor() const;
};

// Marks a canvas as hit by UI raycasts; disabling it makes that canvas (and nested canvases
// sorted by it) transparent to the pointer. A canvas without one is hit.
class GraphicRaycaster : public Component {
  public:
    bool ignoreReversedGraphics = true;
};

// Fades a subtree (alpha multiplies down the tree) and switches its interactivity and whether
// it takes raycasts.
class CanvasGroup : public Component {
  public:
    float alpha() const { return alpha_; }
    void set_alpha(float a) { alpha_ = Mathf::Clamp01(a); }
    bool interactable = true;
    bool blocksRaycasts = true;
    // Ignore groups above this one.
    bool ignoreParentGroups = false;

  private:
    float alpha_ = 1.f;
};

namespace detail {
// Draws a camera-mode canvas inside the world pass, sorted among sprite renderers by the
// canvas's sorting layer and order. Added to every canvas; idle for the others.
class CanvasWorldRenderer : public Renderer {
  public:
    void Render(const Matrix2D& worldToScreen) override;
};
}  // namespace detail

}  // namespace engine
