#pragma once
// Spotlight masks of a tutorial step: a full-screen darkening whose hole starts over the
// whole canvas and shrinks smoothly onto a target image, a box (RectGuidance) or a circle
// (CircleGuidance). The hole lives in the mask material's properties ("_Center" and
// "_SliderX"/"_SliderY" or "_Slider", canvas coordinates) that the guide mask shaders draw.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "screens/GuidanceEventPenetrate.h"

class RectGuidance : public engine::Component {
  public:
    // The mask made last; empty once it is gone.
    static inline engine::Ref<RectGuidance> instance;

    std::vector<engine::Ref<engine::Image>> lightList;  // not used
    engine::Ref<engine::Image> target;
    std::array<engine::Vector3, 4> corners{};
    engine::Vector4 center;  // not used
    float targetOffsetX = 0, targetOffsetY = 0;
    engine::MaterialPtr material;
    float currentOffsetX = 0, currentOffsetY = 0;
    float shrinkTime = 0;  // set on the mask template
    engine::Ref<GuidanceEventPenetrate> eventPenetrate;
    float shrinkVelocityX = 0, shrinkVelocityY = 0;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Init(engine::Image* target);
    void initByList(const std::vector<engine::Ref<engine::Image>>& list);
};

class CircleGuidance : public engine::Component {
  public:
    static inline engine::Ref<CircleGuidance> instance;

    engine::Ref<engine::Image> target;
    std::array<engine::Vector3, 4> corners{};
    engine::Vector4 center;  // not used
    float radius = 0;
    engine::MaterialPtr material;
    float currentRadius = 0;
    float shrinkTime = 0.5f;
    engine::Ref<GuidanceEventPenetrate> eventPenetrate;
    float shrinkVelocity = 0;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Init(engine::Image* target);
};

namespace guidance {
// A screen point in the canvas's local coordinates (the scene's "Canvas", else the root
// canvas above `near`); the point itself when there is no canvas.
engine::Vector2 ToCanvas(engine::Vector2 screenPoint, const engine::Component* near);
// The material of the mask's own graphic, made from `shader` and given to the graphic when
// it has none of that shader yet.
engine::MaterialPtr MaskMaterial(engine::Component* mask, std::string_view shader);
}  // namespace guidance
