#pragma once
// Developer frame-rate readout: counts frames over 0.5 s of real time and draws the rate in
// the debug GUI near the bottom-left corner. Added by the developer mode; lifts the frame-rate
// cap to 144 so the readout shows what the device can do.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

class ShowFPS : public engine::Component {
  public:
    static constexpr int kTargetFrameRate = 144;

    float m_LastUpdateShowTime = 0;
    float m_UpdateShowDeltaTime = 0.5f;
    int32_t m_FrameUpdate = 0;
    float m_FPS = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

    // What OnGUI draws: "FPS: " and the rate in its shortest decimal form.
    std::string LabelText() const;
};
