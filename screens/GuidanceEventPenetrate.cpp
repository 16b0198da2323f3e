/*
 * Decides whether a spotlight mask takes a touch or lets it through, by testing the point against
 * a list of target images. The setters fill the list, and the raycast query prunes it before use.
 */
#include "screens/GuidanceEventPenetrate.h"

#include <algorithm>

#include "engine/ui/RectTransformUtility.h"

void GuidanceEventPenetrate::SetTargetImage(engine::Image* target) {
    // A mask moved to a new target keeps no old one: they would block every touch between.
    imageList.clear();
    targetImage = target;
    SetTargetImageByList(target);
}

void GuidanceEventPenetrate::SetTargetImageByList(engine::Image* target) {
    // A null target adds nothing, so SetTargetImage(nullptr) leaves a mask that takes every touch.
    if (target) imageList.emplace_back(target);
}

void GuidanceEventPenetrate::clearnImageList() {
    imageList.clear();
}

bool GuidanceEventPenetrate::IsRaycastLocationValid(engine::Vector2 screenPosition) {
    std::erase_if(imageList, [](const engine::Ref<engine::Image>& image) { return !image; });
    if (imageList.empty()) return true;
    isInner = false;
    for (const auto& image : imageList) {
        // One miss is enough: with two targets, a point inside just one is still taken by the
        // mask.
        if (!engine::RectTransformUtility::RectangleContainsScreenPoint(image->rectTransform(),
                                                                        screenPosition)) {
            isInner = true;
            return true;
        }
    }
    return false;
}
