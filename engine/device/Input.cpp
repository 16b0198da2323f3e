/*
 * Turns injected pointer, key, text and scroll events into per-frame state that the getters read.
 * Injecting only appends to a queue; the hook registered for the Input phase clears the last
 * frame's changes, lets the source inject more, then applies the queue in order. Apart from Reset,
 * what the getters see therefore stays the same from one hook to the next. Everything lives in one
 * state object without a lock, so calls must not overlap across threads.
 */
#include "engine/device/Input.h"

#include <array>
#include <bitset>
#include <variant>

#include "engine/core/Engine.h"

namespace engine {

namespace {

constexpr int kButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct KeyEvent {
    KeyCode key;
    bool down;
};
struct TextEvent {
    std::string text;
};
struct ScrollEvent {
    Vector2 delta;
};
using QueuedEvent = std::variant<PointerEvent, KeyEvent, TextEvent, ScrollEvent>;

// The held flags and the mouse position last across frames; the down and up flags, events, text,
// scroll and moved cover one frame and are cleared by FrameHook.
struct State {
    std::vector<QueuedEvent> queue;
    std::function<void()> source;
    bool hooked = false;

    Vector2 mouse;
    Vector2 mouseAtFrameStart;
    Vector2 scroll;
    std::array<bool, kButtons> held{}, down{}, up{};
    std::bitset<kKeys> keyHeld, keyDown, keyUp;
    std::vector<PointerEvent> events;
    std::string text;
    bool moved = false;
};

State& S() {
    static State s;
    return s;
}

bool ValidButton(int b) {
    return b >= 0 && b < kButtons;
}
bool ValidKey(KeyCode k) {
    return k > KeyCode::None && k < KeyCode::Count;
}

void Apply(State& s, const QueuedEvent& e) {
    if (auto* p = std::get_if<PointerEvent>(&e)) {
        // Stays true for the frame even if a later event brings the pointer back to where it
        // began.
        if (p->position != s.mouse) s.moved = true;
        s.mouse = p->position;
        // An event with a button outside 0 to 2 still moves the mouse and is still listed in
        // events.
        if (ValidButton(p->button)) {
            auto b = static_cast<size_t>(p->button);
            if (p->type == PointerEventType::Down) {
                s.held[b] = true;
                // Kept apart from held so that a press and release within one frame is not lost:
                // held ends false, while down and up are both set.
                s.down[b] = true;
            } else if (p->type == PointerEventType::Up) {
                // An up without a down (pressed outside the window) still counts as a release.
                s.held[b] = false;
                s.up[b] = true;
            }
        }
        s.events.push_back(*p);
    } else if (auto* k = std::get_if<KeyEvent>(&e)) {
        if (!ValidKey(k->key)) return;
        auto i = static_cast<size_t>(k->key);
        if (k->down) {
            // Key repeat arrives as further downs while held; only the first one counts.
            if (!s.keyHeld[i]) s.keyDown[i] = true;
            s.keyHeld[i] = true;
        } else {
            // Unlike a pointer release, a key release without an earlier press is ignored.
            if (s.keyHeld[i]) s.keyUp[i] = true;
            s.keyHeld[i] = false;
        }
    } else if (auto* t = std::get_if<TextEvent>(&e)) {
        s.text += t->text;
    } else if (auto* sc = std::get_if<ScrollEvent>(&e)) {
        s.scroll += sc->delta;
    }
}

void FrameHook() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.reset();
    s.keyUp.reset();
    s.events.clear();
    s.text.clear();
    s.scroll = {};
    s.moved = false;
    // Taken before the queue is applied: moves from 10 to 14 to 20 in one frame leave 10 here, and
    // GetTouch reports a delta of 10.
    s.mouseAtFrameStart = s.mouse;
    // What the source injects here joins the queue and is applied in this same frame.
    if (s.source) s.source();
    // Events queued while applying (none today) wait for the next frame.
    std::vector<QueuedEvent> queue;
    queue.swap(s.queue);
    for (const auto& e : queue) Apply(s, e);
}

void Enqueue(QueuedEvent e) {
    Input::EnsureFrameHook();
    S().queue.push_back(std::move(e));
}

}  // namespace

Vector3 Input::mousePosition() {
    return Vector3(S().mouse);
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}

bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().held[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().down[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().up[static_cast<size_t>(button)];
}
// The list behind this reference is cleared and refilled by the next hook; copy it to keep it
// longer.
const std::vector<PointerEvent>& Input::pointerEvents() {
    return S().events;
}

// Button 0 acts as a single finger. The release frame still counts as a touch, so callers can see
// the Ended phase.
int Input::touchCount() {
    const State& s = S();
    return (s.held[0] || s.down[0] || s.up[0]) ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    const State& s = S();
    Touch t;
    if (index != 0 || touchCount() == 0) return t;
    t.position = s.mouse;
    t.deltaPosition = s.mouse - s.mouseAtFrameStart;
    // The order matters: a press that also moved reports Began, not Moved, with the movement still
    // in deltaPosition.
    if (s.down[0])
        t.phase = TouchPhase::Began;
    else if (s.up[0])
        t.phase = TouchPhase::Ended;
    else if (s.moved)
        t.phase = TouchPhase::Moved;
    else
        t.phase = TouchPhase::Stationary;
    return t;
}

bool Input::GetKey(KeyCode key) {
    return ValidKey(key) && S().keyHeld[static_cast<size_t>(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(key) && S().keyDown[static_cast<size_t>(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(key) && S().keyUp[static_cast<size_t>(key)];
}
bool Input::anyKeyDown() {
    const State& s = S();
    return s.keyDown.any() || s.down[0] || s.down[1] || s.down[2];
}
const std::string& Input::inputString() {
    return S().text;
}

void Input::InjectPointer(PointerEventType type, Vector2 designPosition, int button) {
    Enqueue(PointerEvent{type, designPosition, button});
}
void Input::InjectKey(KeyCode key, bool down) {
    Enqueue(KeyEvent{key, down});
}
void Input::InjectText(const std::string& utf8) {
    Enqueue(TextEvent{utf8});
}
void Input::InjectScroll(Vector2 delta) {
    Enqueue(ScrollEvent{delta});
}

// Keeps the source and the hooked flag; clearing the flag would make the next injection register
// FrameHook again.
void Input::Reset() {
    State& s = S();
    s.queue.clear();
    s.mouse = s.mouseAtFrameStart = s.scroll = {};
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.keyHeld.reset();
    s.keyDown.reset();
    s.keyUp.reset();
    s.events.clear();
    s.text.clear();
    s.moved = false;
}

void Input::SetEventSource(std::function<void()> source) {
    EnsureFrameHook();
    S().source = std::move(source);
}

void Input::EnsureFrameHook() {
    State& s = S();
    if (s.hooked) return;
    s.hooked = true;
    Engine::AddHook(FramePhase::Input, "Input", FrameHook);
}

}  // namespace engine
