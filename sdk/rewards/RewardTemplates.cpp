/*
 * Builds small UI pieces for panel templates: themed sprites, centred nodes, click bindings, a
 * video mark and a two-layer progress bar. Each piece is attached to the parent it is given and
 * returned for further setup, while clicks are bound to an owner object.
 */
#include "sdk/rewards/RewardTemplates.h"

#include <string>
#include <utility>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace vantrel::rewards {

engine::SpritePtr Art(PanelTheme theme, std::string_view name) {
    return PanelTemplates::Sprite(theme, name);
}

void OnClick(engine::Button* button, const engine::Object* owner, std::function<void()> fn) {
    if (!button) return;
    button->onClick.AddListener(engine::Delegate<void()>::Owned(owner, std::move(fn)));
}

engine::GameObject* Node(engine::Transform* parent, std::string_view name, engine::Vector2 position,
                         engine::Vector2 size) {
    auto* go = engine::GameObject::Create(std::string(name), parent, true);
    engine::RectTransform* rt = go->rectTransform();
    // Both anchors sit at the parent's centre, so the position is an offset from there and
    // sizeDelta is the real size; with spread anchors it would be added to the parent's size.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

engine::GameObject* VideoMark(engine::Transform* button, PanelTheme theme, engine::Vector2 at) {
    engine::Image* mark =
        PanelTemplates::Picture(button, "AdIcon", Art(theme, "video_mark"), at, {52, 40});
    // Without this the mark would take the pointer itself instead of leaving it to the button's
    // own graphic.
    mark->raycastTarget = false;
    return mark->gameObject();
}

engine::Image* FillBar(engine::Transform* parent, std::string_view name, PanelTheme theme,
                       engine::Vector2 position, engine::Vector2 size) {
    engine::Image* back = PanelTemplates::Picture(parent, std::string(name) + "Bg",
                                                  Art(theme, "bar_back"), position, size);
    back->type = engine::Image::Type::Sliced;
    back->raycastTarget = false;
    // The fill is a child of the back and 8 units smaller each way: a 200 by 30 bar holds a 192 by
    // 22 fill.
    engine::Image* fill = PanelTemplates::Picture(back->transform(), name, Art(theme, "bar_fill"),
                                                  {0, 0}, {size.x - 8, size.y - 8});
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = static_cast<int>(engine::OriginHorizontal::Left);
    fill->raycastTarget = false;
    return fill;
}

}  // namespace vantrel::rewards
