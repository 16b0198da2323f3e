/*
 * Turns the canvas trees into sorted batches of draw items and draws them. Each frame the hooks
 * process pointer events, then place and lay out the canvases. The first render pass that needs
 * batches builds them through FrameBatches, and later passes reuse the cached list until the
 * Present hook drops it. StartBatch and Walk call each other to flatten a tree: Walk carries
 * transform, alpha and clip downwards, and StartBatch opens a separate batch for each
 * override-sorted canvas. World batches are drawn by CanvasWorldRenderer, the others by the
 * overlay pass.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace ui {

namespace {

// Batches built for this frame's drawing; dropped at the end of the frame so nothing points at
// objects destroyed later.
struct FrameCache {
    bool valid = false;
    std::vector<Batch> batches;
};
FrameCache& Cache() {
    static FrameCache cache;
    return cache;
}

// Builds on the first request and then returns the same list, so the art, world and overlay passes
// agree on what is drawn. The reference is good only until the cache is cleared.
const std::vector<Batch>& FrameBatches() {
    FrameCache& cache = Cache();
    if (!cache.valid) {
        cache.batches = BuildBatches();
        cache.valid = true;
    }
    return cache.batches;
}

// Passes over disabled or dying components and goes on looking, so a disabled first match does not
// hide an enabled second one.
template <class T>
T* EnabledComponent(const GameObject* go) {
    for (auto& c : go->components()) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled() && t->IsAlive()) return t;
    }
    return nullptr;
}

// Rects that do not meet give an empty one: spans 0 to 10 and 20 to 30 yield x0 = 20, x1 = 10 and
// a width of 0, which the drawing code skips.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Takes the upright box around the four transformed corners. A mask turned by 45 degrees therefore
// clips to a larger box: a 100 by 100 rect gives one about 141 wide.
Rect BoundsOf(Rect r, const Matrix2D& m) {
    Vector2 p[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}),
                    m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.yMin()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Canvas units to design units for a root canvas: centred on the surface, scaled; a world
// canvas through its own placement and its camera.
Matrix2D RootMatrix(const Canvas* root) {
    if (root->renderMode == RenderMode::WorldSpace) {
        const Camera* cam = root->drawingCamera();
        const Transform* t = root->transform();
        // Transforming the origin and the two unit points and subtracting the origin leaves the
        // axes with rotation and scale included, which are the columns of the 2D matrix.
        const Vector3 o = t->TransformPoint({0, 0, 0});
        const Vector3 x = t->TransformPoint({1, 0, 0}) - o;
        const Vector3 y = t->TransformPoint({0, 1, 0}) - o;
        const Matrix2D toWorld{x.x, x.y, y.x, y.y, o.x, o.y};
        return cam ? cam->worldToScreenMatrix() * toWorld : toWorld;
    }
    // The scale applies first, then the shift to the centre. On a 1920 by 1080 surface with scale
    // 2, canvas point (10, 0) lands at (980, 540).
    float s = root->scaleFactor();
    return Matrix2D::Translate({Screen::width() * 0.5f, Screen::height() * 0.5f}) *
           Matrix2D::Scale({s, s});
}

void PlaceRootCanvas(Canvas* canvas) {
    RectTransform* rt = canvas->gameObject()->rectTransform();
    // A world canvas stays where its owner put it.
    if (!rt || canvas->renderMode == RenderMode::WorldSpace) return;
    float s = canvas->scaleFactor();
    // Both anchors at one point make sizeDelta the full size of the rect, whatever the parent's
    // size.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = canvas->canvasSize();
    rt->set_localRotation(Quaternion::identity());
    // World placement: the design surface itself for overlays (world = screen points), in
    // front of the camera for camera canvases.
    Vector3 position{Screen::width() * 0.5f, Screen::height() * 0.5f, 0};
    float worldScale = s;
    // Relies on drawsInWorld() being true only when there is a drawing camera, as cam is used
    // directly.
    if (canvas->drawsInWorld()) {
        Camera* cam = canvas->drawingCamera();
        Vector3 cp = cam->transform()->position();
        position = {cp.x, cp.y, cp.z + canvas->planeDistance};
        // Converts screen scale to world scale: with s = 2 and 100 screen units per world unit,
        // one canvas unit is 0.02 world units.
        float unitsToScreen = cam->unitsToScreen();
        worldScale = unitsToScreen > 0 ? s / unitsToScreen : s;
    }
    // A local scale is multiplied by the parent's, so dividing by that first gives the wanted
    // world scale. A zero parent scale leaves the value undivided.
    Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    rt->set_localScale(
        {div(worldScale, parentScale.x), div(worldScale, parentScale.y), div(1, parentScale.z)});
    rt->set_position(position);
}

std::vector<Canvas*> RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : detail::ObjectsOfType<Canvas>())
        if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
    return roots;
}

// Copies the sorting canvas's layer and order to each world renderer, so the world pass sorts UI
// by the same values as the batches.
void SyncWorldRenderers() {
    for (Canvas* c : detail::ObjectsOfType<Canvas>()) {
        auto* r = c->GetComponent<detail::CanvasWorldRenderer>();
        if (!r) continue;
        Canvas* sorting = c->sortingCanvas();
        if (!sorting) continue;
        r->sortingLayerName = sorting->sortingLayerName;
        r->sortingOrder = sorting->sortingOrder;
    }
}

// What a node inherits from its ancestors. Walk takes it by value, so a change reaches the node's
// descendants but never its siblings.
struct WalkState {
    Matrix2D transform;
    float alpha = 1.f;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;
};

// Declared ahead because StartBatch and Walk call each other.
void Walk(GameObject* go, WalkState state, bool isBatchRoot, Batch& batch,
          std::vector<Batch>& pending, int& sequence);

void StartBatch(Canvas* canvas, const WalkState& state, bool inWorld, std::vector<Batch>& out,
                int& sequence) {
    Batch batch;
    batch.canvas = canvas;
    batch.inWorld = inWorld;
    batch.layerValue = canvas->sortingLayerValue();
    batch.order = canvas->sortingOrder;
    // Taken before the walk, so a canvas gets a lower number than the canvases nested in it and is
    // drawn beneath them when layer and order are equal.
    batch.sequence = sequence++;
    auto* raycaster = canvas->GetComponent<GraphicRaycaster>();
    batch.raycastable = !raycaster || raycaster->enabled();
    std::vector<Batch> nested;
    WalkState rootState = state;
    rootState.clipped = false;  // override-sorted canvases are not clipped by parent masks
    Walk(canvas->gameObject(), rootState, true, batch, nested, sequence);
    out.push_back(std::move(batch));
    for (auto& n : nested) {
        n.inWorld = inWorld;
        out.push_back(std::move(n));
    }
}

void Walk(GameObject* go, WalkState state, bool isBatchRoot, Batch& batch,
          std::vector<Batch>& pending, int& sequence) {
    Transform* t = go->transform();
    // The state given to a batch root already includes its placement: RootMatrix for a root
    // canvas, the parent walk for a nested one. Applying it again would place it twice.
    if (!isBatchRoot) state.transform = state.transform * LocalMatrix(t);
    for (auto& c : go->components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        if (auto* sel = dynamic_cast<Selectable*>(comp)) {
            // The scale is multiplied on the right, so it acts around the object's own origin and
            // also scales its children.
            float s = sel->drawScale();
            if (s != 1.f) state.transform = state.transform * Matrix2D::Scale({s, s});
        } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
            // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. A group that ignores its
            // parents starts again from its own alpha and raycast setting.
            if (group->ignoreParentGroups) {
                state.alpha = group->alpha();
                state.blocksRaycasts = group->blocksRaycasts;
            } else {
                state.alpha *= group->alpha();
                state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            }
        }
    }
    // Checked after the component loop, so the state passed to a nested batch already holds this
    // canvas's own scale and group alpha. A batch root is excluded, or it would start itself again
    // without end.
    if (!isBatchRoot) {
        if (auto* canvas = go->GetComponent<Canvas>()) {
            if (!canvas->enabled()) return;  // a switched-off canvas hides its subtree
            // A nested canvas that does not override sorting falls through, and its graphics join
            // the current batch.
            if (canvas->overrideSorting) {
                StartBatch(canvas, state, batch.inWorld, pending, sequence);
                return;
            }
        }
    }
    RectTransform* rt = go->rectTransform();
    Mask* mask = EnabledComponent<Mask>(go);
    // A Mask clips only when an enabled Graphic sits beside it; RectMask2D needs none.
    Graphic* maskGraphic = mask ? EnabledComponent<Graphic>(go) : nullptr;
    if (rt) {
        for (auto& c : go->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            DrawItem item;
            item.graphic = g;
            item.transform = state.transform;
            item.alpha = state.alpha;
            item.clipped = state.clipped;
            item.clip = state.clip;
            // A hidden mask graphic stays in the list, since raycasting reads the same items.
            item.visible = !(maskGraphic == g && !mask->showMaskGraphic);
            item.blocksRaycasts = state.blocksRaycasts;
            batch.items.push_back(item);
        }
        // Done after this object's own items are stored, so the mask's graphic keeps the outer
        // clip and only the children get the narrower one.
        if (maskGraphic || EnabledComponent<RectMask2D>(go)) {
            Rect r = BoundsOf(rt->rect(), state.transform);
            state.clip = state.clipped ? Intersect(state.clip, r) : r;
            state.clipped = true;
        }
    }
    // Children are added after their parent and in order, which makes the item list run back to
    // front. An inactive child drops out with its whole subtree.
    for (Transform* child : t->children()) {
        GameObject* cgo = child->gameObject();
        if (cgo->activeSelf()) Walk(cgo, state, false, batch, pending, sequence);
    }
}

// The sprite art of every image the canvases draw this frame, drawn together before the first
// pass needs any of it: a new screen's art is then rasterised on several threads at once.
void PrepareArt(const std::vector<Batch>& batches) {
    std::vector<const Texture*> art;
    for (const Batch& b : batches)
        for (const DrawItem& item : b.items) {
            // These tests follow the ones in DrawBatch, with image checks added, so no art is
            // prepared for something that will not show.
            if (!item.visible || item.alpha <= 0.f || !item.graphic->IsAlive()) continue;
            if (item.clipped && (item.clip.width <= 0 || item.clip.height <= 0)) continue;
            auto* image = dynamic_cast<const Image*>(item.graphic);
            if (!image || !image->sprite || image->DrawColor(item.alpha).a <= 0) continue;
            if (image->type == Image::Type::Filled && image->fillAmount() <= 0) continue;
            const Texture* texture = image->sprite->texture.get();
            if (texture && !texture->drawn()) art.push_back(texture);
        }
    // One texture alone gains nothing from several threads and is left for later.
    if (art.size() > 1) Texture::DrawDeferredTogether(art);
}

void LayoutAll() {
    for (Canvas* root : RootCanvases()) {
        // Placement comes first because it sets the root's size, from which the children are laid
        // out.
        PlaceRootCanvas(root);
        LayoutRebuilder::LayoutSubtree(root->transform());
    }
}

}  // namespace

// Rotates the scaled x and y axes in 3D and drops their depth. A turn of 90 degrees about z with
// scale 2 gives axes (0, 2) and (-2, 0); a turn of 60 degrees about y halves the width.
Matrix2D LocalMatrix(const Transform* t) {
    Vector3 p = t->localPosition();
    Quaternion q = t->localRotation();
    Vector3 s = t->localScale();
    Vector3 ax = q * Vector3{s.x, 0, 0};
    Vector3 ay = q * Vector3{0, s.y, 0};
    return {ax.x, ax.y, ay.x, ay.y, p.x, p.y};
}

void Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Input applies the frame's pointer changes first; the pointer processing reads them.
    Input::EnsureFrameHook();
    Engine::AddHook(FramePhase::Input, "ui.events", [] { EventSystem::Process(); });
    // Layout before rendering, and also when nothing renders (headless without a display), so
    // positions read during the next frame's updates are current.
    Engine::AddHook(FramePhase::Network, "ui.prepare", [] {
        LayoutAll();
        SyncWorldRenderers();
    });
    Engine::AddHook(FramePhase::Present, "ui.endframe", [] {
        // The batches hold raw pointers to graphics and canvases, so they must not outlive the
        // frame.
        Cache().valid = false;
        Cache().batches.clear();
    });
    // A fresh world starts with no press, hover or selection.
    Engine::AddResetHook([] {
        EventSystem::Reset();
        Cache().valid = false;
        Cache().batches.clear();
    });
    // Ordered just before the world pass so the art is ready when the first canvas draws.
    Graphics::AddPass(Graphics::kWorldPassOrder - 1, "ui.art", [] { PrepareArt(FrameBatches()); });
    Graphics::AddPass(100, "ui.overlay", [] {
        for (const Batch& b : FrameBatches())
            if (!b.inWorld) DrawBatch(b);
    });
}

void UpdateLayout() {
    LayoutAll();
}

std::vector<Batch> BuildBatches() {
    // The matrices and clip rects below are read from the transforms, so layout has to be current
    // first.
    LayoutAll();
    std::vector<Batch> batches;
    int sequence = 0;
    for (Canvas* root : RootCanvases()) {
        // A world canvas has a screen place only through a camera.
        if (root->renderMode == RenderMode::WorldSpace && !root->drawsInWorld()) continue;
        WalkState state;
        state.transform = RootMatrix(root);
        StartBatch(root, state, root->drawsInWorld(), batches, sequence);
    }
    // The layer outranks the order: layer 0 with order 50 still lies below layer 1 with order 0.
    // The sequence is different for each batch, so no two compare equal.
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        if (a.inWorld != b.inWorld) return a.inWorld;  // overlays above the world
        if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
    return batches;
}

void DrawBatch(const Batch& batch) {
    for (const DrawItem& item : batch.items) {
        // A graphic may have been destroyed since the batches were built, so this is tested before
        // each draw.
        if (!item.visible || item.alpha <= 0.f || !item.graphic->IsAlive()) continue;
        if (item.clipped) {
            // Skipping has to happen before the push; each PushClipRect needs its PopClipRect.
            if (item.clip.width <= 0 || item.clip.height <= 0) continue;
            Graphics::PushClipRect(item.clip);
        }
        UIDrawContext context{item.transform, item.alpha};
        item.graphic->Draw(context);
        if (item.clipped) Graphics::PopClipRect();
    }
}

// Collects the ancestors up to the root canvas, then multiplies their matrices from the root
// downwards. The steps match Walk (local matrix, then drawScale), so change both together or
// pointer positions drift from what is drawn. When it returns false, out is left untouched.
bool LocalToScreen(const RectTransform* rect, Matrix2D* out) {
    if (!rect) return false;
    std::vector<Transform*> chain;
    Canvas* root = nullptr;
    for (Transform* t = const_cast<RectTransform*>(rect); t; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) {
            root = c;
            break;
        }
        chain.push_back(t);
    }
    if (!root) return false;
    PlaceRootCanvas(root);
    Matrix2D m = RootMatrix(root);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Transform* t = *it;
        // Going from the root down means the parent's rect is settled before the child's layout
        // uses it.
        if (t->IsRect()) static_cast<RectTransform*>(t)->ApplyLayout();
        m = m * LocalMatrix(t);
        for (auto& c : t->gameObject()->components()) {
            if (auto* sel = dynamic_cast<Selectable*>(c.get()); sel && sel->enabled()) {
                float s = sel->drawScale();
                if (s != 1.f) m = m * Matrix2D::Scale({s, s});
            }
        }
    }
    *out = m;
    return true;
}

}  // namespace ui

// ------------------------------------------------------------------ canvas world renderer

void detail::CanvasWorldRenderer::Render(const Matrix2D& worldToScreen) {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->enabled()) return;
    Canvas* root = canvas->rootCanvas();
    if (!root || !root->drawsInWorld()) return;
    // Drawn once, by the canvas's own camera (the world pass goes through every camera).
    Matrix2D camMatrix = root->drawingCamera()->worldToScreenMatrix();
    // The comparison is exact, so the pass has to hand in the very values worldToScreenMatrix()
    // returns.
    if (camMatrix.a != worldToScreen.a || camMatrix.b != worldToScreen.b ||
        camMatrix.c != worldToScreen.c || camMatrix.d != worldToScreen.d ||
        camMatrix.tx != worldToScreen.tx || camMatrix.ty != worldToScreen.ty)
        return;
    // An override-sorted nested canvas has its own batch and draws it from its own renderer, at
    // its own place in the world order.
    for (const ui::Batch& b : ui::FrameBatches())
        if (b.canvas == canvas && b.inWorld) ui::DrawBatch(b);
}

}  // namespace engine
