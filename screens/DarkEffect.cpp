/*
 * Prepares the data for a darkening pass with holes around moving targets. For each rendered image
 * it projects the live targets through the camera, writes centres and radii into the material and
 * then draws, so the properties must be set before the draw call.
 */
#include "screens/DarkEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"

void DarkEffect::OnEnable() {
    if (!_mainMaterial) _mainMaterial = engine::Material::FromShader(engine::kDarkEffectShader);
    _mainCamera = GetComponent<engine::Camera>();
}

void DarkEffect::OnRenderImage(const engine::Camera& camera) {
    if (!_mainMaterial) return;
    const float height = static_cast<float>(engine::Screen::height());
    std::vector<engine::Vector4> data;
    for (const Item& item : _items) {
        if (!item.target) continue;
        // Counted after the skip above, so vanished targets use up no places.
        if (static_cast<int>(data.size()) >= engine::Darkening::kMaxDarkItems) break;
        const engine::Vector3 p = camera.WorldToScreenPoint(item.target->position());
        // Flips y to count from the top: with a height of 1920, a point at y 1500 becomes 420.
        data.push_back({p.x, height - p.y, static_cast<float>(item.radius), 0});
    }
    if (_itemDatas.size() != data.size()) _itemDatas.resize(data.size());
    std::copy(data.begin(), data.end(), _itemDatas.begin());
    _mainMaterial->SetInt("_SmoothLength", _smoothLength);
    _mainMaterial->SetColor("_DarkColor", _darkColor);
    _mainMaterial->SetInt("_ItemCnt", static_cast<int>(_itemDatas.size()));
    _mainMaterial->SetVectorArray("_Item", _itemDatas);
    darkening_.DrawDarkEffect(*_mainMaterial);
}
