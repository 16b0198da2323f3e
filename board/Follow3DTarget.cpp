/*
 * Each frame, projects the target to screen coordinates, places the mark image there and then
 * turns the pointer towards it; a button press adds a timed progress component that reports back
 * through UpdataValue.
 */
#include "board/Follow3DTarget.h"

#include "board/AddTimeProgress.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "framework/CommonFunction.h"

void Follow3DTarget::Update() {
    engine::Image* mark = m_imageTarget.get();
    if (!mark || !m_target) return;
    const engine::Vector3 screen = CommonFunction::Pos3DToScreenPosition(m_target);
    engine::Transform* t = mark->transform();
    if (engine::RectTransform* rect = mark->gameObject()->rectTransform())
        rect->anchoredPosition = {screen.x, screen.y};
    else
        t->set_localPosition(screen);
    // Runs after the mark has moved, so the pointer aims at this frame's position.
    if (engine::Image* pointer = m_image.get())
        CommonFunction::UILookAtTarget(pointer->transform(), t);
}

void Follow3DTarget::OnButton() {
    gameObject()->AddComponent<AddTimeProgress>()->OnPlay(
        2.f, ENGINE_METHOD(this, Follow3DTarget::UpdataValue), {}, false, false);
}

void Follow3DTarget::UpdataValue(float value) {
    CommonFunction::SetObjcetProgress(m_objectLists, value);
}
