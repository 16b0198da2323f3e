/*
 * Polls for the key in Update and destroys the owning object on the press.
 */
#include "framework/GameExitManager.h"

#include "engine/core/GameObject.h"
#include "engine/device/Input.h"

void GameExitManager::Update() {
    if (runsOnAndroid && engine::Input::GetKeyDown(engine::KeyCode::Escape))
        engine::Object::Destroy(gameObject());
}
