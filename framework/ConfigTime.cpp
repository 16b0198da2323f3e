/*
 * Copies the members of a parsed JSON object into a ConfigTime through one AssetFields reader and
 * returns the result of Finish.
 */
#include "framework/ConfigTime.h"

#include "framework/AssetFields.h"

bool FromJson(const nlohmann::ordered_json& json, ConfigTime& config) {
    AssetFields fields(json, std::string(ConfigTime::kAssetName));
    // A new timing needs its field in the class and a read in this chain; without the read it
    // stays at 0.
    fields.Read("normal_elementTime", config.normal_elementTime)
        .Read("m_RocketMove", config.m_RocketMove)
        .Read("h_jiangeTime", config.h_jiangeTime)
        .Read("H_V_elementTime", config.H_V_elementTime)
        .Read("boom_elementTime", config.boom_elementTime)
        .Read("three_H_V_elementTime", config.three_H_V_elementTime)
        .Read("double_boom_elementTime", config.double_boom_elementTime)
        .Read("raniBoom_elementTime", config.raniBoom_elementTime)
        .Read("skill_Gather_together", config.skill_Gather_together);
    return fields.Finish();
}
