/*
 * Fills a ConfigCurve from its JSON asset through one AssetFields reader, whose Finish result
 * tells the caller how the load went.
 */
#include "board/ConfigCurve.h"

#include "framework/AssetFields.h"

bool FromJson(const nlohmann::ordered_json& json, ConfigCurve& config) {
    AssetFields fields(json, std::string(ConfigCurve::kAssetName));
    // The strings are the asset's own keys, spelling included, as in exchageTime; renaming a
    // member must leave its key as it is.
    fields.Read("m_exchangeZ", config.m_exchangeZ)
        .Read("m_exchange", config.m_exchange)
        .Read("exchageTime", config.exchageTime)
        .Read("exchageZ", config.exchageZ)
        .Read("m_Drop", config.m_Drop)
        .Read("dropStartSpeed", config.dropStartSpeed)
        .Read("dropAddSpeed", config.dropAddSpeed)
        .Read("dropmaxSpeed", config.dropmaxSpeed)
        .Read("collectSpeed", config.collectSpeed)
        .Read("collectSpeedAcc", config.collectSpeedAcc)
        .Read("collectAngleSpeed", config.collectAngleSpeed)
        .Read("m_collectScale", config.m_collectScale)
        .Read("m_collectAlpha", config.m_collectAlpha)
        .Read("m_RocketMove", config.m_RocketMove);
    return fields.Finish();
}
