/*
 * Draws labels, boxes and buttons straight into the design surface and works out button clicks
 * from the frame's pointer events. Callers pass top-left rects, which are flipped to y up for
 * drawing, while pointer positions are flipped the other way for hit tests. Buttons share one
 * stored press, which a Present hook advances only after they have all read it.
 */
#include "engine/ui/GUI.h"

#include "engine/core/Engine.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"

namespace engine {

namespace {
constexpr int kDefaultFontSize = 24;

// Where the pointer went down before this frame (a press may span frames).
struct PressState {
    bool down = false;
    Vector2 at;  // top-left coordinates
};
PressState& Press() {
    static PressState state;
    return state;
}

// Flips y only: with a height of 1280, a design y of 1200 becomes 80.
Vector2 ToTopLeft(Vector2 design) {
    return {design.x, Screen::height() - design.y};
}

// Right and far edges are excluded, so two touching rects never both take the same point.
bool Contains(Rect r, Vector2 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// Registers the hooks on the first widget call; the static flag keeps later calls from adding them
// again.
void EnsureHook() {
    static bool added = false;
    if (added) return;
    added = true;
    // After every OnGUI of the frame: carry the press over to the next frame.
    Engine::AddHook(FramePhase::Present, "ui.gui", [] {
        for (const PointerEvent& e : Input::pointerEvents()) {
            if (e.button != 0) continue;
            if (e.type == PointerEventType::Down) Press() = {true, ToTopLeft(e.position)};
            if (e.type == PointerEventType::Up) Press().down = false;
        }
    });
    Engine::AddResetHook([] {
        Press() = {};
        GUI::color = Color::white();
    });
}

TextStyle ToTextStyle(const GUIStyle& style) {
    TextStyle ts;
    ts.fontSize = style.fontSize > 0 ? style.fontSize : kDefaultFontSize;
    ts.fontStyle = style.bold ? FontStyle::Bold : FontStyle::Normal;
    ts.alignment = style.alignment;
    ts.color = style.textColor * GUI::color;
    ts.wrap = true;
    ts.richText = false;
    return ts;
}
}  // namespace

// A rect's y is its top edge here but its bottom edge in design space, so the height is subtracted
// too: y 10 with height 40 on a 1280 surface gives 1230.
Rect GUI::ToDesignRect(Rect r) {
    return {r.x, Screen::height() - r.y - r.height, r.width, r.height};
}

void GUI::Label(Rect rect, const std::string& text, const GUIStyle& style) {
    EnsureHook();
    if (text.empty()) return;
    Graphics::DrawText(text, ToDesignRect(rect), ToTextStyle(style));
}

void GUI::Box(Rect rect, const std::string& text, const GUIStyle& style) {
    EnsureHook();
    Graphics::DrawRect(ToDesignRect(rect), Color{0.1f, 0.1f, 0.1f, 0.7f} * color);
    if (!text.empty()) Graphics::DrawText(text, ToDesignRect(rect), ToTextStyle(style));
}

bool GUI::Button(Rect rect, const std::string& text) {
    GUIStyle style;
    style.alignment = TextAnchor::MiddleCenter;
    return Button(rect, text, style);
}

bool GUI::Button(Rect rect, const std::string& text, const GUIStyle& style) {
    EnsureHook();
    // Works on a copy, so each button replays the frame's events from the same starting state.
    // Writing to Press() here would change what later buttons see.
    PressState press = Press();
    bool clicked = false;
    for (const PointerEvent& e : Input::pointerEvents()) {
        if (e.button != 0) continue;
        Vector2 p = ToTopLeft(e.position);
        if (e.type == PointerEventType::Down) press = {true, p};
        if (e.type == PointerEventType::Up) {
            if (press.down && Contains(rect, press.at) && Contains(rect, p)) clicked = true;
            // Cleared even when the release misses, so a later release needs a new press. A press
            // and release within one frame still click.
            press.down = false;
        }
    }
    Vector3 m = Input::mousePosition();
    Vector2 mouse = ToTopLeft({m.x, m.y});
    bool held = press.down && Contains(rect, press.at) && Contains(rect, mouse);
    Color back = held ? Color{0.45f, 0.45f, 0.45f, 0.9f} : Color{0.25f, 0.25f, 0.25f, 0.85f};
    Graphics::DrawRect(ToDesignRect(rect), back * color);
    if (!text.empty()) Graphics::DrawText(text, ToDesignRect(rect), ToTextStyle(style));
    return clicked;
}

}  // namespace engine
