#pragma once
// Access to the UI canvas that woke last and to its top and bottom content areas (children
// named "TopCentent" and "BottomCentent"), found on first use and kept while they live.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/MyComponent.h"

class UICanvas : public MyComponent {
  public:
    void OnAwake() override;

    // The canvas's transform; nullptr without a canvas.
    static engine::Transform* transf();
    // nullptr (logged) without a canvas; nullptr when the area is not found, searched again
    // on the next call.
    static engine::Transform* topCentent();
    static engine::Transform* buttomCentent();

    static inline engine::Ref<UICanvas> _instance;
    engine::Ref<engine::Transform> _topCentent;
    engine::Ref<engine::Transform> _buttomCentent;

  private:
    static engine::Transform* Content(engine::Ref<engine::Transform> UICanvas::*slot,
                                      const char* name);
};
