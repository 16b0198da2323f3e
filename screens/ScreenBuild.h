#pragma once
// Small builders for the screens made in code: rect objects, images, labels and buttons on the
// 720 x 1280 design surface, and the full-screen root of a pop-up panel.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace screen_build {

// Brown ink of the panel texts and white for texts on buttons.
inline constexpr engine::Color kInk{0.42f, 0.25f, 0.11f, 1};
inline constexpr engine::Color kLight{1, 1, 1, 1};

// A UI object under `parent`, centred on `anchor` (0..1 of the parent) at `position`.
engine::GameObject* Node(const std::string& name, engine::Transform* parent,
                         engine::Vector2 position, engine::Vector2 size,
                         engine::Vector2 anchor = {0.5f, 0.5f});
// Stretches the object over its whole parent.
void Stretch(engine::GameObject* go);

// An image of a sprite (logged and drawn blank when the art is missing); sliced sprites keep
// their corners at any size.
engine::Image* AddImage(engine::GameObject* go, std::string_view sprite, bool sliced = false);
engine::Image* ImageNode(const std::string& name, engine::Transform* parent,
                         std::string_view sprite, engine::Vector2 position, engine::Vector2 size,
                         bool sliced = false);

engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text,
                    int fontSize, engine::Vector2 position, engine::Vector2 size,
                    engine::Color color = kInk);

// A button with its background sprite and a centred label (none when `text` is empty).
engine::Button* ButtonNode(const std::string& name, engine::Transform* parent,
                           std::string_view sprite, engine::Vector2 position, engine::Vector2 size,
                           const std::string& text = {}, int fontSize = 40);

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

}  // namespace screen_build
