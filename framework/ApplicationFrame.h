#pragma once
// Frame-rate readout of the start-up set: caps the app at 60 frames per second, counts frames
// over 0.5 s of real time and draws the rate with two decimals in the debug GUI.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ApplicationFrame : public engine::Component {
  public:
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kFontSize = 50;
    // As authored: components above 1 saturate when drawn.
    static constexpr engine::Color kTextColor{0, 2, 4, 1};

    float m_LastUpdateShowTime = 0;
    float m_UpdateShowDeltaTime = 0.5f;
    int32_t m_FrameUpdate = 0;
    float m_FPS = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

    // What OnGUI draws: "FPS: " and the rate with two decimals.
    std::string LabelText() const;
};
