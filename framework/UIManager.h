#pragma once
// Single-instance lookup of the scene's UI root ("UI Root") and canvas ("Canvas"), found by
// name among the active objects on first use and kept while they live.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/Singleton.h"

class UIManager : public Singleton<UIManager> {
  public:
    engine::Ref<engine::Transform> mUIRoot;
    engine::Ref<engine::Transform> mCanvas;
    engine::Ref<engine::GameObject> m_gameObject;

    // nullptr (logged) while the scene has no such active object.
    engine::Transform* UIRoot();
    engine::Transform* Canvas();
    engine::GameObject* FindGameObject();
};
