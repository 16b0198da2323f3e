/*
 * Steps a tutorial through its list by re-aiming one shared mask, and builds that mask's template
 * in code. RegisterMaskTemplate has to run before the first Next, which otherwise logs a warning
 * and shows nothing.
 */
#include "screens/GuideManagers.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "screens/GuidanceEventPenetrate.h"
#include "screens/RectGuidance.h"
#include "screens/ScreenUi.h"

void GuideManagers::Next() {
    if (isFinish || currentIndex >= static_cast<int>(guideList.size())) return;
    // The mask is made once and kept for later steps. The early return comes before the index
    // moves, so a missing template does not use up a step.
    if (!maskPrefabs) {
        if (!engine::Templates::Has(kMaskTemplate)) {
            engine::Log::Warning(std::string("GuideManagers: no template ") + kMaskTemplate);
            return;
        }
        maskPrefabs = engine::Templates::Instantiate(kMaskTemplate, transform());
    }
    auto* mask = maskPrefabs ? maskPrefabs->GetComponentInChildren<RectGuidance>(true) : nullptr;
    engine::GameObject* step = guideList[static_cast<size_t>(currentIndex)].go.get();
    // A step whose object is gone, or carries no image, passes null as the target; the index still
    // advances, so the list cannot get stuck on it.
    if (mask) mask->Init(step ? step->GetComponent<engine::Image>() : nullptr);
    ++currentIndex;
}

namespace {

// How long the hole takes to close in on a target.
constexpr float kShrinkSeconds = 0.3f;
// The darkening around the hole.
constexpr engine::Color kMaskColor{0, 0, 0, 0.72f};

engine::GameObject* BuildMask(engine::Transform* parent) {
    engine::GameObject* go = screen_ui::Fill(GuideManagers::kMaskTemplate, parent);
    auto* dark = go->AddComponent<engine::SpotlightMask>();
    dark->set_color(kMaskColor);
    dark->softness = 6;
    // The pointer filter decides what passes, not the hole.
    dark->passThroughHoles = false;
    dark->material = engine::Material::FromShader(engine::kGuideRectShader);
    go->AddComponent<GuidanceEventPenetrate>();
    go->AddComponent<RectGuidance>()->shrinkTime = kShrinkSeconds;
    return go;
}

}  // namespace

void GuideManagers::RegisterMaskTemplate() {
    engine::Templates::Register(kMaskTemplate, BuildMask);
}
