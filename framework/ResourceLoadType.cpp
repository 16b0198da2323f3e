/*
 * Loads the loader settings once and hands out the same shared instance afterwards.
 */
#include "framework/ResourceLoadType.h"

#include "engine/assets/DataAssets.h"

std::shared_ptr<const ResourceLoadType> ResourceLoadType::i() {
    if (!isReady) {
        // Set before the load, so a failed load is not tried again.
        isReady = true;
        Instance = engine::DataAssets::Load<ResourceLoadType>("ResourceLoadType");
    }
    return Instance;
}

bool FromJson(const nlohmann::ordered_json& json, ResourceLoadType& settings) {
    if (!json.is_object()) return false;
    auto text = [&](const char* name) {
        auto it = json.find(name);
        return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // An absent or non-string address becomes empty text and does not fail the load.
    settings.AndroidURL = text("AndroidURL");
    settings.IOSURL = text("IOSURL");
    return true;
}
