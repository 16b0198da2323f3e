#pragma once
// Canvas fitters sized to the device's screen (window pixels here): CanvasFullScreen sizes
// its rect to the design size stretched to the screen's aspect; CanvasWidth gives the
// canvas scaler a reference resolution for screens less than twice as tall as wide.
// CanvasFullScreenSafe only marks a rect.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/MyComponent.h"

class CanvasFullScreen : public MyComponent {
  public:
    float standard_width = 900;
    float standard_heidth = 1600;
    float device_width = 0;
    float device_height = 0;
    engine::Ref<engine::RectTransform> m_rectTransform;

    void OnAwake() override;

    // The size for a screen of w x h pixels; none for an empty screen (a minimised window).
    static std::optional<engine::Vector2> FitSize(float standardWidth, float standardHeight,
                                                  int screenWidth, int screenHeight);
};

class CanvasFullScreenSafe : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> m_rectTransform;
};

class CanvasWidth : public engine::Component {
  public:
    void Awake() override;

    // The reference resolution for a screen of w x h pixels; none when the screen is at
    // least twice as tall as wide, or empty.
    static std::optional<engine::Vector2> ReferenceFor(int screenWidth, int screenHeight);
};
