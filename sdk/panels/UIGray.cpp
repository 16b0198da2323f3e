/*
 * Swaps the material of the images and texts found below the object at the moment of the call;
 * children added later keep their own until the next SetGray.
 */
#include "sdk/panels/UIGray.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/LoadMgr.h"

namespace vantrel {

void UIGray::set_isGray(bool value) {
    if (value == _isGray) return;
    _isGray = value;
    SetGray(value);
}

void UIGray::SetGray(bool isGray) {
    // A null material puts the default back. SetGray leaves _isGray alone, so isGray() reports
    // only what came through set_isGray.
    const std::shared_ptr<engine::Material> material = isGray ? grayMaterial() : nullptr;
    for (engine::Image* image : gameObject()->GetComponentsInChildren<engine::Image>(true))
        image->material = material;
    for (engine::Text* text : gameObject()->GetComponentsInChildren<engine::Text>(true))
        text->material = material;
}

const std::shared_ptr<engine::Material>& UIGray::grayMaterial() {
    static std::shared_ptr<engine::Material> material;
    if (!material) {
        material = LoadMgr::ins().GetRes<engine::Material>(kShaderPath);
        if (!material) {
            CommFun::LogErr("UIGray: no grey material " + std::string(kShaderPath));
            // The built-in grey is kept in the same static, so a failed load is logged once and
            // not tried again.
            material = engine::Material::Grey();
        }
    }
    return material;
}

}  // namespace vantrel
