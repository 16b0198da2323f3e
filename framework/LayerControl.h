#pragma once
// Publishes the nine layer roots of the main scene (bottom first) under which the game
// creates its panels and effects. The scene sets the m_ fields; waking copies them into the
// statics, which stay for the run (a destroyed root reads as absent).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class LayerControl : public engine::Component {
  public:
    static inline engine::Ref<engine::Transform> BackGround;
    static inline engine::Ref<engine::Transform> GridGround;
    static inline engine::Ref<engine::Transform> LayerWindowUI;
    static inline engine::Ref<engine::Transform> LayerEffect;
    static inline engine::Ref<engine::Transform> LayerGuide;
    static inline engine::Ref<engine::Transform> NewUI;
    static inline engine::Ref<engine::Transform> Shield;
    static inline engine::Ref<engine::Transform> Loading;
    static inline engine::Ref<engine::Transform> OnlyUi;

    engine::Ref<engine::Transform> m_BackGround;
    engine::Ref<engine::Transform> m_GridGround;
    engine::Ref<engine::Transform> m_LayerWindowUI;
    engine::Ref<engine::Transform> m_LayerEffect;
    engine::Ref<engine::Transform> m_LayerGuide;
    engine::Ref<engine::Transform> m_NewUI;
    engine::Ref<engine::Transform> m_Shield;
    engine::Ref<engine::Transform> m_Loading;
    engine::Ref<engine::Transform> m_onlyUi;

    void Awake() override;

    // For scene builders: gives `host` (a UI object) nine full-size children named after the
    // roots, in draw order (OnlyUi on top), and a LayerControl set to them. Waking follows
    // the caller's build scope, or happens before this returns when there is none.
    static LayerControl* CreateLayers(engine::GameObject* host);
};
