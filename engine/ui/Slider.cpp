/*
 * Holds a value between two limits and shows it through the anchors of the fill and handle rects.
 * A pointer position becomes a fraction of the track, then a value, and passes through Set, which
 * limits it, redraws and notifies. Pressing the handle stores a grab offset that later drag events
 * subtract.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Slider::set_minValue(float v) {
    min_ = v;
    Set(value_, true);
    // Set returns early when the value still fits, yet its place on the track has moved: 5 sits at
    // 0.5 in 0..10 but at 0.25 in 0..20.
    UpdateVisuals();
}

void Slider::set_maxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below.
    if (Mathf::Approximately(min_, max_)) return 0;
    return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::set_normalizedValue(float t) {
    set_value(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(t)));
}

void Slider::Set(float v, bool notify) {
    // The limits may be given in reverse, but std::clamp needs them in order.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    // NaN would pass through the clamp, so non-finite input becomes the lower limit.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // An unchanged value ends here, without a redraw or an event.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    int axis = horizontal() ? 0 : 1;
    float t = normalizedValue();
    auto setAxis = [](Vector2& v, int a, float value) { (a == 0 ? v.x : v.y) = value; };
    if (RectTransform* fill = fillRect.get()) {
        // Starts from a full stretch and then cuts one side: at t = 0.25 the fill spans 0..0.25 of
        // its parent, or 0.75..1 when reversed.
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        if (reversed()) {
            setAxis(fill->anchorMin, axis, 1 - t);
        } else {
            setAxis(fill->anchorMax, axis, t);
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = {0, 0};
        handle->anchorMax = {1, 1};
        float at = reversed() ? 1 - t : t;
        // Equal anchors pin the handle to one point along the axis while it stays stretched across
        // the other.
        setAxis(handle->anchorMin, axis, at);
        setAxis(handle->anchorMax, axis, at);
    }
}

void Slider::UpdateDrag(Vector2 screenPosition) {
    // Anchors are fractions of the parent, so the parent of the handle, or else of the fill, is
    // the track to measure on.
    RectTransform* clickRect = nullptr;
    if (handleRect && handleRect->parent() && handleRect->parent()->IsRect())
        clickRect = static_cast<RectTransform*>(handleRect->parent());
    else if (fillRect && fillRect->parent() && fillRect->parent()->IsRect())
        clickRect = static_cast<RectTransform*>(fillRect->parent());
    if (!clickRect) return;
    Rect r = clickRect->rect();
    float size = horizontal() ? r.width : r.height;
    if (size <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, screenPosition,
                                                                  nullptr, &local))
        return;
    // Local points count from the pivot; subtracting the rect's corner makes them count from its
    // edge. On a track with x = -100 and width 200, local 0 becomes 100, so t = 0.5.
    local = local - Vector2{r.x, r.y} - offset_;
    float t = Mathf::Clamp01((horizontal() ? local.x : local.y) / size);
    set_normalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable())
        return;
    Selectable::OnPointerDown(eventData);
    // Clears the last grab, which would otherwise shift a press on the track.
    offset_ = {};
    Vector2 local;
    // Grabbing the handle keeps the grab point under the pointer instead of jumping.
    if (handleRect &&
        RectTransformUtility::RectangleContainsScreenPoint(handleRect.get(), eventData.position) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(
            handleRect.get(), eventData.position, nullptr, &local)) {
        // The value stays as it is until the pointer moves.
        offset_ = local;
    } else {
        UpdateDrag(eventData.position);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // The drag starts without a minimum distance, so small adjustments count.
    eventData.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable())
        return;
    UpdateDrag(eventData.position);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value inside the limits without an event; the redraw below covers a value
    // that didn't change.
    Set(value_, false);
    UpdateVisuals();
}

}  // namespace engine
