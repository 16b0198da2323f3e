#pragma once
// The UI's per-frame work: canvas placement and scaling, layout, the ordered list of what each
// canvas draws (shared by drawing and raycasting, so the pointer hits what is seen on top),
// the overlay pass and the pointer-processing hook. Widgets and tests rarely need it directly.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Graphics.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;
class Transform;

namespace ui {

// One graphic as the canvases draw it this frame.
struct DrawItem {
    Graphic* graphic = nullptr;
    Matrix2D transform;  // local -> design units
    float alpha = 1.f;   // canvas groups
    bool clipped = false;
    Rect clip;            // design units, when clipped
    bool visible = true;  // false: a hidden mask graphic (still hit)
    bool blocksRaycasts = true;
};

// The graphics of one root or override-sorted canvas, back to front.
struct Batch {
    Canvas* canvas = nullptr;
    bool inWorld = false;  // drawn by a camera's world pass
    int layerValue = 0;
    int order = 0;
    int sequence = 0;
    bool raycastable = true;
    std::vector<DrawItem> items;
};

// Adds the frame hooks and the overlay pass (once per process).
void Install();
// Places root canvases and runs layout for every canvas tree.
void UpdateLayout();
// Layout, then every batch in drawing order (world batches first, then overlays).
std::vector<Batch> BuildBatches();
// Draws a batch's items.
void DrawBatch(const Batch& batch);
// The local -> design matrix of a rect under a canvas (false when not under a canvas).
bool LocalToScreen(const RectTransform* rect, Matrix2D* out);
// The 2D matrix of a transform's local placement (position, rotation seen from the front,
// scale).
Matrix2D LocalMatrix(const Transform* t);

}  // namespace ui
}  // namespace engine
