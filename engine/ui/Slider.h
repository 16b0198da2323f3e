#pragma once
// A value in [minValue, maxValue] set by pressing or dragging along the slider; the fill and
// the handle follow the value.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Anchors of the fill run from the start to the value; the handle's anchors sit at it.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void set_minValue(float v);
    void set_maxValue(float v);
    float value() const { return value_; }
    // Clamped to the range (rounded with wholeNumbers); notifies when it changes.
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void set_normalizedValue(float t);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEnable() override;

    // Moves the fill and handle to the value (runs on every change).
    void UpdateVisuals();

  private:
    void Set(float v, bool notify);
    void UpdateDrag(Vector2 screenPosition);
    bool horizontal() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    float min_ = 0, max_ = 1, value_ = 0;
    Vector2 offset_;  // press point relative to the handle centre
};

}  // namespace engine
