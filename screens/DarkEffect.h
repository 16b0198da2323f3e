#pragma once
// A camera's dark effect: the camera's picture darkened except round holes around chosen
// objects, drawn by the dark-effect shader from the material's properties each frame.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Darkening.h"
#include "engine/render/Material.h"

class DarkEffect : public engine::Component, public engine::ICameraImageEffect {
  public:
    struct Item {
        engine::Ref<engine::Transform> target;
        int radius = 0;  // screen units
    };

    int _smoothLength = 20;
    engine::Color _darkColor{0, 0, 0, 1};
    std::vector<Item> _items;
    engine::MaterialPtr _mainMaterial;
    engine::Ref<engine::Camera> _mainCamera;
    std::vector<engine::Vector4> _itemDatas;

    void OnEnable() override;
    // Items whose target is gone are left out, and no more than the shader draws are sent.
    void OnRenderImage(const engine::Camera& camera) override;

  private:
    engine::Darkening darkening_;
};
