/*
 * Copies the members of a parsed JSON object into a ConfigDev through one AssetFields reader,
 * whose Finish gives the result.
 */
#include "framework/ConfigDev.h"

#include "framework/AssetFields.h"

bool FromJson(const nlohmann::ordered_json& json, ConfigDev& config) {
    AssetFields fields(json, std::string(ConfigDev::kAssetName));
    // The keys must match the asset letter for letter, including the capital in "IsTimeScale" and
    // "IsClear" beside the lower-case "is" of the others.
    fields.Read("isDebugModel", config.isDebugModel)
        .Read("isShowDebugBtn", config.isShowDebugBtn)
        .Read("isShowFPS", config.isShowFPS)
        .Read("isShowGUI", config.isShowGUI)
        .Read("IsTimeScale", config.IsTimeScale)
        .Read("IsClear", config.IsClear)
        .Read("isLog", config.isLog)
        .Read("isLock", config.isLock)
        .Read("isLimitSkill", config.isLimitSkill)
        .Read("releaseLevel", config.releaseLevel)
        .Read("releaseLevelCount", config.releaseLevelCount)
        .Read("closeGuide", config.closeGuide);
    return fields.Finish();
}
