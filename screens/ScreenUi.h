#pragma once
// Small builders the screens share: UI objects placed on the 720 x 1280 design surface, images
// from the screens' art, labels, buttons and the full-screen root of a pop-up panel.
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
// The warmer brown of the pop-up panels' texts.
inline constexpr engine::Color kPanelInk{0.42f, 0.25f, 0.11f, 1};

// The screens' sprite "screens/<name>", or a sprite of any atlas when given as "atlas/name".
engine::SpritePtr Art(std::string_view name);

// A UI object under `parent`, anchored at `anchor` of the parent, centred on `position`.
engine::GameObject* Node(const std::string& name, engine::Transform* parent,
                         engine::Vector2 position, engine::Vector2 size,
                         engine::Vector2 anchor = {0.5f, 0.5f});
// Stretched over its parent.
engine::GameObject* Fill(const std::string& name, engine::Transform* parent);
// Stretches an existing object over its whole parent.
void Stretch(engine::GameObject* go);

// An image of the screens' art (sliced when the sprite has a border).
engine::Image* AddImage(engine::GameObject* go, std::string_view art, bool raycast = false);
engine::Image* ImageNode(const std::string& name, engine::Transform* parent, std::string_view art,
                         engine::Vector2 position, engine::Vector2 size);

// A centred label that does not take the pointer.
engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text,
                    int size, engine::Vector2 position, engine::Vector2 box,
                    engine::Color color = kInk);

// A label of a pop-up panel: panel ink by default, and long texts wrap inside `box`.
engine::Text* PanelLabel(const std::string& name, engine::Transform* parent,
                         const std::string& text, int size, engine::Vector2 position,
                         engine::Vector2 box, engine::Color color = kPanelInk);

// A button drawn with `art`; `onClick` runs on each click.
engine::Button* ButtonNode(const std::string& name, engine::Transform* parent, std::string_view art,
                           engine::Vector2 position, engine::Vector2 size,
                           std::function<void()> onClick);

// A button of a pop-up panel: its art always nine-sliced, and it dips to 0.95 while pressed.
// The caller wires its clicks.
engine::Button* PanelButton(const std::string& name, engine::Transform* parent,
                            std::string_view art, engine::Vector2 position, engine::Vector2 size);

// The root of a pop-up panel: full screen, a canvas group for its transitions and a dimmed
// backdrop that takes the touches meant for what lies under it.
engine::GameObject* PanelRoot(const std::string& name, engine::Transform* parent, float dim = 0.6f);

// The panel's content box "Body" under a PanelRoot: it pops in (fade and grow) each time the
// panel opens.
engine::Transform* PanelBody(engine::GameObject* root, engine::Vector2 position,
                             engine::Vector2 size);

// Layer roots of the pop-ups: "NewUI" for the level's pop-ups, "OnlyUi" above everything
// (falls back to NewUI in a scene without it).
engine::Transform* NewUiRoot();
engine::Transform* OnlyUiRoot();

}  // namespace screen_ui

namespace screen_ui {
// The count pulse of the screens' labels: up to 1.5 in 0.15 s and back in 0.15 s.
void Pulse(engine::Transform* t);

// The screens' button click, and a sound-table entry, both only when the player's sound is on.
void ClickSound();
void PlayerSound(std::string_view id);
}  // namespace screen_ui
