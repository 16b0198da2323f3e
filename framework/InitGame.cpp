#include "framework/InitGame.h"

#include "engine/core/Engine.h"
#include "framework/ConfigManager.h"
#include "framework/LoadManager.h"

void InitGame::Awake() {
    // The platform's default first, as the component always did; the cap follows below.
    engine::Application::set_targetFrameRate(-1);
    instance_ = this;
    ConfigManager::Instance()->InitConfigManager();
    LoadManager::AddAllAsset();
    engine::Application::set_targetFrameRate(kTargetFrameRate);
}
