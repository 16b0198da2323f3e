#pragma once
// Building blocks of the SDK panels' templates, drawn for the 720 x 1280 design surface with
// the art of the two UI bundles ("wz" normal, "jf" review), and their registration: every
// panel template exists once per bundle, the review one under the name + "Score".
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace vantrel {

enum class PanelTheme { Normal, Score };

// The root, "Mask" and "UI" a Panel needs, and the framed body the content goes on.
struct PanelFrame {
    engine::GameObject* root = nullptr;
    engine::Transform* ui = nullptr;
    engine::Transform* body = nullptr;
};

enum class PanelButtonStyle { Confirm, Cancel };

struct PanelPalette {
    engine::Color ink;     // body text
    engine::Color title;   // text on the title ribbon
    engine::Color accent;  // links and highlights
};

class PanelTemplates {
  public:
    using Builder = std::function<engine::GameObject*(engine::Transform* parent, PanelTheme theme)>;

    static constexpr std::string_view kScoreSuffix = "Score";
    static constexpr float kTitleHeight = 96.f;

    // Registers `panelName` (normal bundle) and `panelName` + "Score" (review bundle).
    static void Register(std::string_view panelName, Builder builder);
    // Every template of this library (idempotent).
    static void RegisterAll();
    // The invitation panel and the speed-up row.
    static void RegisterInviteTemplates();

    // The bundle's sprite "vantrel/<wz|jf>/<name>", else the shared "vantrel/common/<name>".
    static engine::SpritePtr Sprite(PanelTheme theme, std::string_view name);
    static PanelPalette Palette(PanelTheme theme);

    // A panel object named `name` under `parent`, stretched over it, with its full-screen
    // "Mask" and its "UI" holding a framed body of `size` (centre at `offset`) and, when
    // `title` is not empty, a title ribbon on the body's top edge.
    static PanelFrame Frame(engine::Transform* parent, std::string_view name, PanelTheme theme,
                            engine::Vector2 size, std::string_view title,
                            engine::Vector2 offset = {0, 0});
    static engine::Text* Label(engine::Transform* parent, std::string_view name,
                               std::string_view text, int size, engine::Vector2 position,
                               engine::Vector2 box, engine::Color color,
                               engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
    // Keeps a label on one line: past its box it shrinks (down to `minSize`), never wraps.
    static void OneLine(engine::Text* label, int minSize);
    // A sliced button with its label child "Text", kept on one line.
    static engine::Button* Button(engine::Transform* parent, std::string_view name,
                                  std::string_view label, PanelTheme theme, PanelButtonStyle style,
                                  engine::Vector2 position, engine::Vector2 size = {240, 88});
    // The round corner cross.
    static engine::Button* CloseIcon(engine::Transform* parent, std::string_view name,
                                     PanelTheme theme, engine::Vector2 position);
    // A decoration: it lets taps through to what lies under it.
    static engine::Image* Picture(engine::Transform* parent, std::string_view name,
                                  engine::SpritePtr sprite, engine::Vector2 position,
                                  engine::Vector2 size);
    // A picture that is itself a button: it takes the taps on it.
    static engine::Button* PictureButton(engine::Transform* parent, std::string_view name,
                                         engine::SpritePtr sprite, engine::Vector2 position,
                                         engine::Vector2 size);
};

}  // namespace vantrel
