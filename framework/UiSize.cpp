/*
 * Reads its own rectangle afresh on each Update and skips the frame while either rectangle is
 * missing.
 */
#include "framework/UiSize.h"

#include "engine/core/GameObject.h"

void UiSize::Update() {
    engine::RectTransform* target = m_rectTransform.get();
    engine::RectTransform* own = gameObject()->rectTransform();
    if (!target || !own) return;
    engine::Rect rect = own->rect();
    target->sizeDelta = engine::Vector2{rect.width, rect.height} + m_xy;
}
