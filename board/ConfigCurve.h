#pragma once
// The curves and speeds of board motions, packaged as the data asset "ConfigCurve": swap
// timing, falling and the collect flight of a piece to its goal widget. A missing asset
// serves the class defaults (see SettingsAsset).
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationCurve.h"
#include "framework/SettingsAsset.h"

class ConfigCurve : public SettingsAsset<ConfigCurve> {
  public:
    static constexpr std::string_view kAssetName = "ConfigCurve";

    engine::AnimationCurve m_exchangeZ;  // not read
    engine::AnimationCurve m_exchange;   // not read
    // Scaled seconds between an accepted swap and its resolution.
    float exchageTime = 1.f;
    std::int32_t exchageZ = -10;    // not read
    engine::AnimationCurve m_Drop;  // not read
    float dropStartSpeed = 0.f;     // not read
    // A falling piece's acceleration and top speed, board units.
    float dropAddSpeed = 2800.f;
    float dropmaxSpeed = 1400.f;
    // Start speed, acceleration (units of the goal widget's canvas) and turn rate (degrees per
    // second) of a collect flight. Without the asset the icons must still fly in: a still
    // icon would hold the board busy for good.
    float collectSpeed = 220.f;
    float collectSpeedAcc = 1000.f;
    float collectAngleSpeed = 360.f;
    // Scale and alpha of the collected icon over its flight.
    engine::AnimationCurve m_collectScale;
    engine::AnimationCurve m_collectAlpha;
    engine::AnimationCurve m_RocketMove;  // not read

    // Seconds the collect curves are played over.
    static constexpr float kCollectSeconds = 1.2f;
};

bool FromJson(const nlohmann::ordered_json& json, ConfigCurve& config);
