/*
 * Copies the members of a parsed JSON object into a ConfigSpeed through one chain of reads, and
 * returns what Finish reports for the chain.
 */
#include "framework/ConfigSpeed.h"

#include "framework/AssetFields.h"

bool FromJson(const nlohmann::ordered_json& json, ConfigSpeed& config) {
    AssetFields fields(json, std::string(ConfigSpeed::kAssetName));
    // Each string is the asset's key and each reference the field it fills. The spellings, such as
    // "raniSkillCreateElimateTime" and "DoubleRainJiangeTime", are part of the data format:
    // changing a string here without the asset breaks the link, while the C++ field can be renamed
    // freely.
    fields.Read("dropOneGridTime", config.dropOneGridTime)
        .Read("rainBoomTime", config.rainBoomTime)
        .Read("rainBoomStopTime", config.rainBoomStopTime)
        .Read("rainBoomJiangeTime", config.rainBoomJiangeTime)
        .Read("boomIntervalElimateTime", config.boomIntervalElimateTime)
        .Read("doubleRainElimateTime", config.doubleRainElimateTime)
        .Read("raniSkillCreateElimateTime", config.raniSkillCreateElimateTime)
        .Read("boardShakeTime", config.boardShakeTime)
        .Read("doubleRainShakeTime", config.doubleRainShakeTime)
        .Read("DoubleRainJiangeTime", config.DoubleRainJiangeTime)
        .Read("chuiziTime", config.chuiziTime)
        .Read("doubleShakeTime", config.doubleShakeTime)
        .Read("skillCreateTime", config.skillCreateTime)
        .Read("settlementTime", config.settlementTime)
        .Read("settlementShootTime", config.settlementShootTime)
        .Read("boomElimateTime", config.boomElimateTime)
        .Read("rocketBoomTime", config.rocketBoomTime)
        .Read("doubleBoomTime", config.doubleBoomTime);
    return fields.Finish();
}
