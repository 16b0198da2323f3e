/*
 * Runs the spotlight masks: Init measures the target image, prepares the mask material and sets
 * the starting size of the hole, then Update brings that size closer to the target frame by frame.
 * Corners are read as screen points and pass through ToCanvas, so that the centre and the sizes
 * given to the shader share one coordinate space. Until Init has received an image there is no
 * material and Update returns at once. The box and the circle share the measuring and smoothing
 * helpers and differ in how many sizes they shrink.
 */
#include "screens/RectGuidance.h"

#include <algorithm>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace guidance {

namespace {
// An object named "Canvas" wins over the hierarchy. Otherwise the nearest canvas above `near` is
// found and exchanged for its root, so nested canvases still share one coordinate space. Null when
// neither way leads to a canvas.
engine::RectTransform* CanvasRect(const engine::Component* near) {
    if (engine::GameObject* named = engine::GameObject::Find("Canvas"))
        if (engine::RectTransform* rt = named->rectTransform()) return rt;
    if (!near) return nullptr;
    engine::Canvas* canvas = near->gameObject()->GetComponentInParent<engine::Canvas>();
    if (canvas && canvas->rootCanvas()) canvas = canvas->rootCanvas();
    return canvas ? canvas->gameObject()->rectTransform() : nullptr;
}
}  // namespace

engine::Vector2 ToCanvas(engine::Vector2 screenPoint, const engine::Component* near) {
    // Starting from the screen point gives the result for a scene without a canvas.
    engine::Vector2 local = screenPoint;
    if (engine::RectTransform* rt = CanvasRect(near))
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, nullptr,
                                                                         &local);
    return local;
}

engine::MaterialPtr MaskMaterial(engine::Component* mask, std::string_view shader) {
    auto* graphic = mask->gameObject()->GetComponent<engine::Graphic>();
    // A mask without a graphic still gets a material, so Init can go on setting properties, but no
    // graphic here draws with it.
    if (!graphic) {
        engine::Log::Warning(mask->GetTypeName() + ": no mask image on " + mask->name());
        return engine::Material::FromShader(shader);
    }
    // A material that already has the shader is kept, so a repeated Init goes on with the same
    // object.
    if (!graphic->material || graphic->material->shader() != shader)
        graphic->material = engine::Material::FromShader(shader);
    return graphic->material;
}

// The four screen corners of the scene's canvas, bottom-left first.
std::array<engine::Vector2, 4> CanvasScreenCorners(const engine::Component* near) {
    if (engine::RectTransform* rt = CanvasRect(near))
        return engine::RectTransformUtility::GetScreenCorners(rt);
    // Without a canvas all four corners are zero.
    return {};
}

}  // namespace guidance

namespace {

// One target measured in both spaces: the screen corners are kept on the mask, the canvas values
// set the hole.
struct TargetBox {
    std::array<engine::Vector2, 4> screen{};  // bottom-left, top-left, top-right, bottom-right
    std::array<engine::Vector2, 4> canvas{};
    engine::Vector2 centre;  // canvas coordinates
};

TargetBox Measure(engine::Image* target, const engine::Component* mask) {
    TargetBox box;
    box.screen = engine::RectTransformUtility::GetScreenCorners(target->rectTransform());
    for (size_t i = 0; i < 4; ++i) box.canvas[i] = guidance::ToCanvas(box.screen[i], mask);
    // The middle is taken on the screen and then converted. Corners 0 and 3 give the horizontal
    // middle, 0 and 1 the vertical one: an upright box from (100,200) to (300,300) gives
    // (200,250).
    const engine::Vector2 mid{(box.screen[0].x + box.screen[3].x) / 2,
                              (box.screen[0].y + box.screen[1].y) / 2};
    box.centre = guidance::ToCanvas(mid, mask);
    return box;
}

// Takes `image` as a mask's target: hands it to the mask's pointer filter and measures it,
// the corners kept as the mask's screen corners. None without an image.
template <class Mask>
std::optional<TargetBox> TakeTarget(Mask& mask, engine::Image* image) {
    // The target is set even when it is null, and then nothing else changes: the filter, the
    // corners and a running shrink keep their earlier values.
    mask.target = image;
    if (!image) return std::nullopt;
    mask.eventPenetrate = mask.template GetComponent<GuidanceEventPenetrate>();
    if (mask.eventPenetrate) mask.eventPenetrate->SetTargetImage(image);
    TargetBox box = Measure(image, &mask);
    for (size_t i = 0; i < 4; ++i) mask.corners[i] = box.screen[i];
    return box;
}

// One smoothing step; the value is taken (and true returned) only when it really moved.
bool Shrink(float& current, float target, float& velocity, float smoothTime) {
    const float next =
        engine::Mathf::SmoothDamp(current, target, velocity, smoothTime, engine::Time::deltaTime());
    if (engine::Mathf::Approximately(next, current)) return false;
    current = next;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------- RectGuidance

void RectGuidance::Awake() {
    instance = this;
}

void RectGuidance::OnDestroy() {
    // A newer mask may have taken the place already; its entry must survive the end of this one.
    if (instance.get() == this) instance = nullptr;
}

void RectGuidance::Init(engine::Image* image) {
    const std::optional<TargetBox> taken = TakeTarget(*this, image);
    if (!taken) return;
    const TargetBox& box = *taken;
    // Half the width and half the height, since the hole is measured from its centre: canvas
    // corners 200 apart across and 100 apart upwards give 100 and 50.
    targetOffsetX = engine::Vector2::Distance(box.canvas[0], box.canvas[3]) / 2;
    targetOffsetY = engine::Vector2::Distance(box.canvas[0], box.canvas[1]) / 2;

    material = guidance::MaskMaterial(this, engine::kGuideRectShader);
    material->SetVector("_Center", {box.centre.x, box.centre.y, 0, 0});

    // The hole starts at least as large as the canvas around the centre.
    const auto canvasCorners = guidance::CanvasScreenCorners(this);
    for (size_t i = 0; i < 4; ++i) {
        const float d =
            engine::Vector2::Distance(guidance::ToCanvas(canvasCorners[i], this), box.centre);
        // Corners 0 and 2 feed X, 1 and 3 feed Y, so each axis sees a corner on both of its sides.
        // With a 720 x 1280 canvas and the target in its middle, each distance is about 734, more
        // than the 360 and 640 needed. The maximum with the old value means a repeated Init never
        // makes the hole smaller at the start.
        float& offset = i % 2 == 0 ? currentOffsetX : currentOffsetY;
        offset = std::max(offset, d);
    }
    material->SetFloat("_SliderX", currentOffsetX);
    material->SetFloat("_SliderY", currentOffsetY);
}

void RectGuidance::initByList(const std::vector<engine::Ref<engine::Image>>& /*list*/) {}

void RectGuidance::Update() {
    if (!material) return;
    // The axes shrink independently, each with its own velocity, so one may come to rest before
    // the other.
    if (Shrink(currentOffsetX, targetOffsetX, shrinkVelocityX, shrinkTime))
        material->SetFloat("_SliderX", currentOffsetX);
    if (Shrink(currentOffsetY, targetOffsetY, shrinkVelocityY, shrinkTime))
        material->SetFloat("_SliderY", currentOffsetY);
}

// ---------------------------------------------------------------------------- CircleGuidance

void CircleGuidance::Awake() {
    instance = this;
}

void CircleGuidance::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void CircleGuidance::Init(engine::Image* image) {
    const std::optional<TargetBox> taken = TakeTarget(*this, image);
    if (!taken) return;
    const TargetBox& box = *taken;
    // Half the diagonal, so the circle passes through the corners of the target box: a box of 60 x
    // 80 gives a radius of 50.
    radius = engine::Vector2::Distance(box.canvas[0], box.canvas[2]) / 2;

    material = guidance::MaskMaterial(this, engine::kGuideCircleShader);
    material->SetVector("_Center", {box.centre.x, box.centre.y, 0, 0});

    // Measured between each canvas corner's canvas point and its screen point, not from the
    // centre as the box does.
    for (const engine::Vector2 corner : guidance::CanvasScreenCorners(this))
        currentRadius = std::max(
            currentRadius, engine::Vector2::Distance(guidance::ToCanvas(corner, this), corner));
    material->SetFloat("_Slider", currentRadius);
}

void CircleGuidance::Update() {
    if (!material) return;
    if (Shrink(currentRadius, radius, shrinkVelocity, shrinkTime))
        material->SetFloat("_Slider", currentRadius);
}
