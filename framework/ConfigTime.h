#pragma once
// The element-motion timings in seconds, packaged as the data asset "ConfigTime". The class
// has no defaults of its own (0 everywhere): the asset provides every value.
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/SettingsAsset.h"

class ConfigTime : public SettingsAsset<ConfigTime> {
  public:
    static constexpr std::string_view kAssetName = "ConfigTime";

    float normal_elementTime = 0.f;
    // Seconds per cell height of a rocket flight.
    float m_RocketMove = 0.f;
    float h_jiangeTime = 0.f;
    float H_V_elementTime = 0.f;
    float boom_elementTime = 0.f;
    float three_H_V_elementTime = 0.f;
    float double_boom_elementTime = 0.f;
    float raniBoom_elementTime = 0.f;
    float skill_Gather_together = 0.f;
};

bool FromJson(const nlohmann::ordered_json& json, ConfigTime& config);
