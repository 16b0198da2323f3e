/*
 * Finds a sprite renderer through the object's hierarchy at awake, unless one is already assigned,
 * and on request gives it the sprite loaded under a name.
 */
#include "board/shadow.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/LoadManager.h"

void shadow::OnAwake() {
    if (!spriteRend) spriteRend = GetComponentInChildren<engine::SpriteRenderer>(true);
}

void shadow::refreshSprite(std::string_view spriteName) {
    engine::SpriteRenderer* renderer = spriteRend.get();
    if (!renderer) {
        engine::Log::Warning("shadow: no sprite renderer on '" + name() + "'");
        return;
    }
    renderer->sprite = LoadManager::LoadSprite(spriteName);
}
