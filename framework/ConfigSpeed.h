#pragma once
// The board-effect timings in seconds of scaled time, packaged as the data asset
// "ConfigSpeed". The defaults are those of a new asset; the packaged one sets every field.
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/SettingsAsset.h"

class ConfigSpeed : public SettingsAsset<ConfigSpeed> {
  public:
    static constexpr std::string_view kAssetName = "ConfigSpeed";

    // Time for a falling piece to pass one cell; 0 would make moves instant.
    float dropOneGridTime = 0.f;
    float rainBoomTime = 1.f;
    float rainBoomStopTime = 1.f;
    float rainBoomJiangeTime = 0.05f;
    float boomIntervalElimateTime = 0.05f;
    float doubleRainElimateTime = 0.5f;
    float raniSkillCreateElimateTime = 0.5f;
    float boardShakeTime = 1.f;
    float doubleRainShakeTime = 0.f;
    float DoubleRainJiangeTime = 0.1f;
    float chuiziTime = 1.f;
    float doubleShakeTime = 0.5f;
    float skillCreateTime = 0.1f;
    float settlementTime = 0.1f;
    float settlementShootTime = 0.1f;
    float boomElimateTime = 0.2f;
    float rocketBoomTime = 1.f;
    float doubleBoomTime = 0.5f;
};

bool FromJson(const nlohmann::ordered_json& json, ConfigSpeed& config);
