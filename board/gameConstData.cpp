/*
 * Serves parsed level records from a cache keyed by level id, and two settings of the scene's
 * instance. getLevelData tries the cache before it loads and parses text, so a record placed by
 * SetLevelData takes precedence over the file.
 */
#include "board/gameConstData.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "framework/LoadManager.h"

// With several instances, the one that wakes last is used.
void gameConstData::Awake() {
    i = this;
}

std::shared_ptr<const levelBean> gameConstData::ParseLevelText(std::string_view text,
                                                               std::string_view origin) {
    // Empty text returns before parsing and adds no log line here.
    if (text.empty()) return nullptr;
    std::optional<nlohmann::ordered_json> json = engine::Resources::ParseJson(text, origin);
    if (!json) return nullptr;
    auto bean = std::make_shared<levelBean>();
    if (!FromJson(*json, *bean)) {
        engine::Log::Error("gameConstData: " + std::string(origin) + " holds no level record");
        return nullptr;
    }
    return bean;
}

std::shared_ptr<const levelBean> gameConstData::getLevelData(int levelId) {
    if (auto it = levelCache_.find(levelId); it != levelCache_.end()) return it->second;
    const std::string name = "level" + std::to_string(levelId);
    std::shared_ptr<const levelBean> bean = ParseLevelText(LoadManager::LoadString(name), name);
    if (bean) levelCache_[levelId] = bean;
    return bean;
}

void gameConstData::SetLevelData(int levelId, std::shared_ptr<const levelBean> bean) {
    if (bean) {
        levelCache_[levelId] = std::move(bean);
    } else {
        levelCache_.erase(levelId);
    }
}

// Records that callers still hold stay alive through their shared pointers.
void gameConstData::ClearLevelCache() {
    levelCache_.clear();
}

// The fallbacks 1 and 2 equal the initial values of the members.
float gameConstData::CurrentScale() {
    return i ? i->currentScale : 1.f;
}

int gameConstData::BoomRange() {
    return i ? i->boomRange : 2;
}
