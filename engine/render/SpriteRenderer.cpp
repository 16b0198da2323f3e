/*
 * Draws the 2D world and keeps the table of sorting layer names. RenderWorld gathers the enabled
 * renderers, sorts them once, and then for each camera clears if asked, draws what its culling
 * mask lets through and runs its image effects. Each draw combines the camera's view matrix with
 * the object's own matrix. The layer table is one shared static that the sort reads by name, so
 * layers should be registered before the frame that relies on them.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsInternal.h"

namespace engine {

namespace {
struct Layers {
    std::map<std::string, int, std::less<>> values{{"Default", 0}};
    std::set<std::string, std::less<>> reported;
};
Layers& L() {
    static Layers l;
    return l;
}
}  // namespace

void SortingLayer::Register(const std::string& name, int value) {
    if (name.empty()) return;
    L().values[name] = value;
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    auto& l = L();
    if (auto it = l.values.find(name); it != l.values.end()) return it->second;
    // The insert succeeds just the first time, so a name looked up by many sort comparisons each
    // frame logs once until Reset.
    if (l.reported.insert(std::string(name)).second)
        Log::Warning("SortingLayer: unknown layer '" + std::string(name) + "', drawn as Default");
    return 0;
}

bool SortingLayer::Exists(std::string_view name) {
    return L().values.count(name) > 0;
}

void SortingLayer::Reset() {
    L() = Layers{};
}

Matrix2D Renderer::localToWorld2D() const {
    const Transform* t = transform();
    // The images of the origin and the two unit points give the matrix; subtracting the origin
    // leaves pure axes without the translation.
    Vector3 o = t->TransformPoint({0, 0, 0});
    Vector3 x = t->TransformPoint({1, 0, 0}) - o;
    Vector3 y = t->TransformPoint({0, 1, 0}) - o;
    return {x.x, x.y, y.x, y.y, o.x, o.y};
}

Rect SpriteRenderer::localBounds() const {
    if (!sprite) return {};
    Vector2 s = drawMode == SpriteDrawMode::Sliced ? size : sprite->worldSize();
    // A 2 x 1 sprite with pivot (0.25, 0.5) spans x from -0.5 to 1.5; flipX turns that into -1.5
    // to 0.5.
    Rect r{-sprite->pivot.x * s.x, -sprite->pivot.y * s.y, s.x, s.y};
    // Flips mirror around the object's origin, not the rect's centre.
    if (flipX) r.x = -(r.x + r.width);
    if (flipY) r.y = -(r.y + r.height);
    return r;
}

void SpriteRenderer::Render(const Matrix2D& worldToScreen) {
    if (!sprite || color.a <= 0) return;
    SpriteDraw d;
    d.sprite = sprite.get();
    d.rect = localBounds();
    d.transform = worldToScreen * localToWorld2D();
    d.color = color;
    d.flipX = flipX;
    d.flipY = flipY;
    d.material = material.get();
    if (drawMode == SpriteDrawMode::Sliced) {
        d.type = ImageType::Sliced;
        // Borders are in pixels and the rect in world units: at 100 pixels per unit a 20 pixel
        // border takes 0.2 units.
        d.borderScale = 1.f / sprite->pixelsPerUnit;
    }
    Graphics::DrawSprite(d);
}

void RenderWorld() {
    std::vector<Renderer*> renderers;
    for (Renderer* r : FindObjectsOfType<Renderer>())
        if (r->enabled()) renderers.push_back(r);
    // Creation order is the submission order that breaks ties.
    std::stable_sort(renderers.begin(), renderers.end(), [](const Renderer* a, const Renderer* b) {
        int la = a->sortingLayerValue(), lb = b->sortingLayerValue();
        if (la != lb) return la < lb;
        return a->sortingOrder < b->sortingOrder;
    });
    for (Camera* cam : Camera::allCameras()) {
        if (cam->clearFlags == CameraClearFlags::SolidColor)
            detail::ClearSurface(cam->backgroundColor.r, cam->backgroundColor.g,
                                 cam->backgroundColor.b);
        Matrix2D view = cam->worldToScreenMatrix();
        for (Renderer* r : renderers) {
            if (!r->IsAlive() || !r->gameObject()) continue;
            int layer = r->gameObject()->layer();
            // Layer 3 tests mask bit 8. A layer outside 0 to 31 has no bit in the mask and is
            // drawn.
            if (layer >= 0 && layer < 32 && !(cam->cullingMask & (1 << layer))) continue;
            Engine::SafeCall("Renderer::Render", [&] { r->Render(view); });
        }
        for (Component* c : cam->gameObject()->GetComponents<Component>()) {
            auto* effect = dynamic_cast<ICameraImageEffect*>(c);
            if (!effect || !c->isActiveAndEnabled()) continue;
            Engine::SafeCall("ICameraImageEffect::OnRenderImage",
                             [&] { effect->OnRenderImage(*cam); });
        }
    }
}

}  // namespace engine
