#pragma once
// Keeps a target rectangle the size of this object's rectangle plus a fixed offset, every
// frame (for frames and backgrounds that follow a resizing panel).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class UiSize : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> m_rectTransform;
    engine::Vector2 m_xy;  // width, then height

    void Update() override;
};
