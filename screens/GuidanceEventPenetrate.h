#pragma once
// The pointer filter of a spotlight mask: with targets set, a touch passes through the mask
// only where every target image lies under it; without targets the mask takes every touch.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

class GuidanceEventPenetrate : public engine::Component, public engine::ICanvasRaycastFilter {
  public:
    engine::Ref<engine::Image> targetImage;
    std::vector<engine::Ref<engine::Image>> imageList;
    // Set when the last asked point lay outside a target (the mask took it).
    bool isInner = false;

    // Aims the mask at `target` alone: earlier targets are forgotten.
    void SetTargetImage(engine::Image* target);
    // Adds a target to the ones already set.
    void SetTargetImageByList(engine::Image* target);
    void clearnImageList();

    // True when the mask takes the pointer at this screen point. Targets that are gone no
    // longer count.
    bool IsRaycastLocationValid(engine::Vector2 screenPosition) override;
};
