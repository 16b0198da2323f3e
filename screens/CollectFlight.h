#pragma once
// The timing of a collected goal icon's flight, read once from the packaged motion settings
// "ConfigCurve"; missing values keep the defaults below.
#include "engine/anim/AnimationCurve.h"

struct CollectFlight {
    float collectAngleSpeed = 360;
    float collectSpeed = 300;
    float collectSpeedAcc = 1500;
    engine::AnimationCurve m_collectScale;
    engine::AnimationCurve m_collectAlpha;

    static const CollectFlight& Get();
};
