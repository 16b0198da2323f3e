#pragma once
// Small builders the screens' templates share: UI objects placed on the 720 x 1280 design
// surface, images from the screens' art, labels and buttons.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class Text;
class Button;
class Transform;
}  // namespace engine

namespace screen_ui {

inline constexpr engine::Color kInk{0.36f, 0.22f, 0.12f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};

// The screens' sprite "screens/<name>", or a sprite of any atlas when given as "atlas/name".
engine::SpritePtr Art(std::string_view name);

// A UI object under `parent`, anchored at `anchor` of the parent, centred on `position`.
engine::GameObject* Node(const std::string& name, engine::Transform* parent,
                         engine::Vector2 position, engine::Vector2 size,
                         engine::Vector2 anchor = {0.5f, 0.5f});
// Stretched over its parent.
engine::GameObject* Fill(const std::string& name, engine::Transform* parent);

// An image of the screens' art (sliced when the sprite has a border).
engine::Image* AddImage(engine::GameObject* go, std::string_view art, bool raycast = false);
engine::Image* ImageNode(const std::string& name, engine::Transform* parent, std::string_view art,
                         engine::Vector2 position, engine::Vector2 size);

// A centred label that does not take the pointer.
engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text,
                    int size, engine::Vector2 position, engine::Vector2 box,
                    engine::Color color = kInk);

// A button drawn with `art`; `onClick` runs on each click.
engine::Button* ButtonNode(const std::string& name, engine::Transform* parent, std::string_view art,
                           engine::Vector2 position, engine::Vector2 size,
                           std::function<void()> onClick);

}  // namespace screen_ui

namespace screen_ui {
// The count pulse of the screens' labels: up to 1.5 in 0.15 s and back in 0.15 s.
void Pulse(engine::Transform* t);

// The screens' button click, and a sound-table entry, both only when the player's sound is on.
void ClickSound();
void PlayerSound(std::string_view id);
}  // namespace screen_ui
