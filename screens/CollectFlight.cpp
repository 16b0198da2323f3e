/*
 * Loads the flight settings on the first call of Get and hands out the same object from then on.
 * Load starts from the struct's defaults and overwrites only what the asset supplies, so a missing
 * or unusable asset still gives a complete set of numbers.
 */
#include "screens/CollectFlight.h"

#include "engine/core/Log.h"
#include "framework/AddressableBase.h"
#include "framework/LoadManager.h"

namespace {

CollectFlight Load() {
    CollectFlight out;
    DataAssetPtr asset = LoadManager::LoadDataAsset("ConfigCurve");
    std::shared_ptr<const nlohmann::ordered_json> json = asset ? asset->Json() : nullptr;
    if (!json || !json->is_object()) {
        engine::Log::Warning("CollectFlight: no motion settings; the built-in flight is used");
        return out;
    }
    auto number = [&](const char* key, float& into) {
        // A missing key or a value that is not a number leaves the default in place without a
        // warning.
        if (auto it = json->find(key); it != json->end() && it->is_number())
            into = it->get<float>();
    };
    auto curve = [&](const char* key, engine::AnimationCurve& into) {
        std::string error;
        if (auto it = json->find(key);
            it != json->end() && !engine::ParseAnimationCurve(*it, into, &error))
            engine::Log::Warning(std::string("CollectFlight: ") + key + ": " + error);
    };
    number("collectAngleSpeed", out.collectAngleSpeed);
    number("collectSpeed", out.collectSpeed);
    number("collectSpeedAcc", out.collectSpeedAcc);
    curve("m_collectScale", out.m_collectScale);
    curve("m_collectAlpha", out.m_collectAlpha);
    return out;
}

}  // namespace

const CollectFlight& CollectFlight::Get() {
    // Built once, so a failed first load is not tried again.
    static const CollectFlight flight = Load();
    return flight;
}
