#pragma once
// A sprite dimmer: fades its black sprite in to just under half dark, holds it half a second,
// fades it out and removes its object. Both fades speed up as they go.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

class BlackColor : public engine::Component {
  public:
    // The darkest it gets, and the alpha above which the hold begins.
    static constexpr float kMaxAlpha = 0.472f;
    static constexpr float kHoldFrom = 0.47f;
    static constexpr float kHoldSeconds = 0.5f;

    engine::Ref<engine::SpriteRenderer> darkImg;
    bool isAdd = true;
    float time = 0;
    float addSpeed = 0, jianSpeed = 0;
    float waitTime = 0;
    bool isupdate = false;

    // Starts 0.1 s from now.
    void playDark();
    void Update() override;

  private:
    void Begin();
    void SetAlpha(float a);
};
