#pragma once
// Template pieces the cash-feature panels share, on top of PanelTemplates: clicks bound to a
// panel, the video mark, a filled progress bar and the art of this library.
#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "sdk/panels/PanelTemplates.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Object;
class Text;
class Transform;
}  // namespace engine

namespace vantrel::rewards {

// The sprite "vantrel/<theme>/<name>", else the shared one.
engine::SpritePtr Art(PanelTheme theme, std::string_view name);
// `fn` on every click while `owner` lives.
void OnClick(engine::Button* button, const engine::Object* owner, std::function<void()> fn);
// The small film mark on a video button; answers its object.
engine::GameObject* VideoMark(engine::Transform* button, PanelTheme theme, engine::Vector2 at);
// A horizontal bar: its back and the filled front image, which it answers.
engine::Image* FillBar(engine::Transform* parent, std::string_view name, PanelTheme theme,
                       engine::Vector2 position, engine::Vector2 size);
// An empty UI object placed at `position` with `size`.
engine::GameObject* Node(engine::Transform* parent, std::string_view name,
                         engine::Vector2 position = {0, 0}, engine::Vector2 size = {0, 0});

}  // namespace vantrel::rewards
