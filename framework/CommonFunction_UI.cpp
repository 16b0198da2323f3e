// Null-safe setters of labels, images, sliders and bars.
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/CommonFunction.h"
#include "framework/LoadManager.h"

void CommonFunction::SetLabel(const engine::Ref<engine::Text>& label, std::string_view content) {
    // The text is copied into its own string, so `content` need not outlive the call.
    if (label) label->set_text(std::string(content));
}

void CommonFunction::SetFillAmount(const engine::Ref<engine::Image>& image, float value) {
    // The value is passed on as given, with no clamping here.
    if (image) image->set_fillAmount(value);
}

void CommonFunction::SetSlider(const engine::Ref<engine::Slider>& slider, float value) {
    if (slider) slider->set_value(value);
}

void CommonFunction::SetSprite(const engine::Ref<engine::Image>& image, std::string_view id) {
    // The loader is asked only when there is an image to receive the sprite.
    if (image) image->sprite = LoadManager::LoadSprite(id);
}

void CommonFunction::SetImageGray(const engine::Ref<engine::Image>& /*image*/, bool /*isGray*/) {}
