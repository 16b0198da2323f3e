#pragma once
// The developer switches, packaged as the data asset "ConfigDev". Start-up and the developer
// mode turn some of them on or off in memory for the run.
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/SettingsAsset.h"

class ConfigDev : public SettingsAsset<ConfigDev> {
  public:
    static constexpr std::string_view kAssetName = "ConfigDev";

    bool isDebugModel = false;
    // Shows the debug-button rows of ButtonExtension.
    bool isShowDebugBtn = false;
    bool isShowFPS = false;
    bool isShowGUI = false;
    // The board's debug overlay draws only while this is on.
    bool IsTimeScale = false;
    // At launch: delete every persistent setting, then turn the switch off.
    bool IsClear = false;
    bool isLog = false;
    // At launch: boosters 1 to 4 are flagged unlocked.
    bool isLock = false;
    // Using a booster leaves its stored count unchanged.
    bool isLimitSkill = false;
    // Turned off whenever the player's profile loads.
    bool releaseLevel = false;
    std::int32_t releaseLevelCount = 200;
    bool closeGuide = false;
};

// Members named as the fields; absent ones keep the defaults above.
bool FromJson(const nlohmann::ordered_json& json, ConfigDev& config);
