/*
 * Passes HUD requests on to the audio, event and position-lookup code.
 */
#include "framework/GameManager.h"

#include <any>

#include "framework/AudioControl.h"
#include "framework/DispathMethod.h"

void GameManager::PlaySound(std::string_view key) {
    AudioControl::PlayAudioDic(key, false);
}

void GameManager::AddProp(int type, int num) {
    // Handlers must read the payload as int; zero or negative num dispatches nothing.
    for (int i = 0; i < num; ++i)
        DispathMethod::dispathEvent("refreshItemStateAdd", std::any(type));
}

engine::Vector3 GameManager::GetPropPos(int type) {
    // Calling an unset std::function would throw.
    if (propPos_)
        if (std::optional<engine::Vector3> pos = propPos_(type)) return *pos;
    return engine::Vector3::zero();
}
