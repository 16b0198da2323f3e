/*
 * Builds the named layer objects under a host and hands their transforms to one component, which
 * on waking copies them from its m_ fields to the names without that prefix.
 */
#include "framework/LayerControl.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

void LayerControl::Awake() {
    BackGround = m_BackGround;
    GridGround = m_GridGround;
    LayerWindowUI = m_LayerWindowUI;
    LayerEffect = m_LayerEffect;
    LayerGuide = m_LayerGuide;
    NewUI = m_NewUI;
    Shield = m_Shield;
    Loading = m_Loading;
    OnlyUi = m_onlyUi;
}

LayerControl* LayerControl::CreateLayers(engine::GameObject* host) {
    if (!host) return nullptr;
    engine::BuildScope scope;
    auto layer = [host](const char* name) -> engine::Ref<engine::Transform> {
        engine::GameObject* go = engine::GameObject::Create(name, host->transform(), true);
        // Stretched over the parent, so every layer shares the canvas's space.
        engine::RectTransform* rt = go->rectTransform();
        // Anchors at 0 and 1 span the parent and sizeDelta is added to that span, so under a 1080
        // by 1920 parent a layer is 1080 by 1920 too.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        rt->anchoredPosition = {0, 0};
        return go->transform();
    };
    // Braced initialisers run left to right, so the layers are created in this order. The indices
    // below rely on it: roots[3] is LayerEffect.
    engine::Ref<engine::Transform> roots[] = {
        layer("BackGround"),  layer("GridGround"), layer("LayerWindowUI"),
        layer("LayerEffect"), layer("LayerGuide"), layer("NewUI"),
        layer("Shield"),      layer("Loading"),    layer("OnlyUi"),
    };
    auto* control = host->AddComponent<LayerControl>();
    // Awake copies these fields, so it must not run before the last one is set.
    control->m_BackGround = roots[0];
    control->m_GridGround = roots[1];
    control->m_LayerWindowUI = roots[2];
    control->m_LayerEffect = roots[3];
    control->m_LayerGuide = roots[4];
    control->m_NewUI = roots[5];
    control->m_Shield = roots[6];
    control->m_Loading = roots[7];
    control->m_onlyUi = roots[8];
    return control;
}
