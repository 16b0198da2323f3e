// Commonfun's own setters.
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/Commonfun.h"
#include "framework/LoadManager.h"

// Hiding means writing an empty text; the label object itself stays active.
void Commonfun::SetLabel(const engine::Ref<engine::Text>& label, std::string_view content,
                         bool isShow) {
    CommonFunction::SetLabel(label, isShow ? content : std::string_view());
}

void Commonfun::SetRichText(const engine::Ref<engine::Text>& label, std::string_view content) {
    CommonFunction::SetLabel(label, content);
}

// The value goes in as a width, not as a 0 to 1 share; the height is left alone.
void Commonfun::SetBar(const engine::Ref<engine::RectTransform>& rect, float value) {
    if (rect) rect->sizeDelta.x = value;
}

// True picks id1 and false id2; SetSpriteProgressIndex relies on this order.
void Commonfun::SetSprite(const engine::Ref<engine::Image>& image, bool b, std::string_view id1,
                          std::string_view id2) {
    CommonFunction::SetSprite(image, b ? id1 : id2);
}

void Commonfun::SetColor(const engine::Ref<engine::Image>& image, bool iscolor,
                         engine::Color color1, engine::Color color2) {
    if (image) image->set_color(iscolor ? color1 : color2);
}

// mat2 matters only when isGray is false. Leaving it out resets the image to the default material,
// so a custom material set earlier is not restored.
void Commonfun::SetImageMat(const engine::Ref<engine::Image>& image, bool isGray,
                            std::string_view mat1, std::optional<std::string_view> mat2) {
    if (!image) return;
    if (isGray)
        image->material = LoadManager::LoadMaterial(mat1);
    else
        image->material = mat2 ? LoadManager::LoadMaterial(*mat2) : nullptr;  // nullptr: default
}
