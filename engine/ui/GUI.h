#pragma once
// Immediate-mode debug GUI for developer overlays, drawn on top of everything from a
// component's OnGUI (called every frame by the engine). Rects are screen pixels with the
// origin at the top left (the design surface: 720 x 1280).
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Graphics.h"

namespace engine {

struct GUIStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0;  // 0 = 24
    bool bold = false;
    Color textColor = Color::white();
};

class GUI {
  public:
    // Tints everything drawn after it (text and button backgrounds).
    static inline Color color = Color::white();

    static void Label(Rect rect, const std::string& text, const GUIStyle& style = {});
    // Draws a button; true on the frame a press that started inside the rect is released
    // inside it. Without a style the text is centred.
    static bool Button(Rect rect, const std::string& text);
    static bool Button(Rect rect, const std::string& text, const GUIStyle& style);
    static void Box(Rect rect, const std::string& text = {}, const GUIStyle& style = {});

    // Design-surface rect (y up) of a top-left rect.
    static Rect ToDesignRect(Rect topLeftRect);
};

}  // namespace engine
