/*
 * The static _instance leads to the current canvas, and both area getters share Content, which
 * fills the slot they name. The slots belong to the canvas object, so a newly woken canvas does
 * its own search.
 */
#include "framework/UICanvas.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/CommonFunction.h"

void UICanvas::OnAwake() {
    // A canvas that wakes later replaces the earlier one.
    _instance = this;
}

engine::Transform* UICanvas::transf() {
    UICanvas* canvas = _instance.get();
    return canvas ? canvas->transform() : nullptr;
}

engine::Transform* UICanvas::Content(engine::Ref<engine::Transform> UICanvas::*slot,
                                     const char* name) {
    UICanvas* canvas = _instance.get();
    if (!canvas) {
        engine::Log::Error(std::string("UICanvas: no canvas to find ") + name + " in");
        return nullptr;
    }
    // A reference to the member, so the assignment below fills the canvas's own slot.
    engine::Ref<engine::Transform>& cached = canvas->*slot;
    if (!cached)
        cached = CommonFunction::GetComponentsByName<engine::Transform>(canvas->gameObject(), name);
    return cached.get();
}

engine::Transform* UICanvas::topCentent() {
    return Content(&UICanvas::_topCentent, "TopCentent");
}

engine::Transform* UICanvas::buttomCentent() {
    return Content(&UICanvas::_buttomCentent, "BottomCentent");
}
