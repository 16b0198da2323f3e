/*
 * Each getter returns its cached reference and searches the scene only while that reference is
 * empty. A failed search is not remembered, so it is repeated, and logged again, on the next call.
 */
#include "framework/UIManager.h"

#include <string>

#include "engine/core/Log.h"

namespace {
engine::GameObject* FindActive(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    if (!go) engine::Log::Error(std::string("UIManager: no active object named ") + name);
    return go;
}
}  // namespace

engine::Transform* UIManager::UIRoot() {
    if (!mUIRoot)
        if (engine::GameObject* go = FindActive("UI Root")) mUIRoot = go->transform();
    return mUIRoot.get();
}

engine::Transform* UIManager::Canvas() {
    if (!mCanvas)
        if (engine::GameObject* go = FindActive("Canvas")) mCanvas = go->transform();
    return mCanvas.get();
}

engine::GameObject* UIManager::FindGameObject() {
    // Cached separately from mCanvas, although both look up the same name.
    if (!m_gameObject) m_gameObject = FindActive("Canvas");
    return m_gameObject.get();
}
