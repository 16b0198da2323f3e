#pragma once
// Destroys its own object (and everything under it) `delay` seconds of scaled time after it
// starts running.
#include "engine/core/Component.h"

class DelayDestory : public engine::Component {
  public:
    float delay = 1.f;

    void Start() override;
};
