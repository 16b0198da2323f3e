#pragma once
// Pointer and keyboard state for one frame, in design-surface coordinates (720 x 1280, origin
// bottom-left, y up). The mouse stands for the single touch; Escape is the back key. The
// window's event pump and tests feed the same queue, applied at the start of each frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Escape,  // the phone's back key
    Return,
    Space,
    Backspace,
    Delete,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Home,
    End,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};
using Key = KeyCode;

enum class PointerEventType { Down, Up, Move };

// One pointer change, in the order it happened within the frame.
struct PointerEvent {
    PointerEventType type = PointerEventType::Move;
    Vector2 position;  // design coordinates
    int button = 0;    // 0 left (touch), 1 right, 2 middle
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // Pointer position in design coordinates (z is 0). Outside the letterboxed surface the
    // values run past 0..width / 0..height.
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    // Held now / pressed this frame / released this frame.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // This frame's pointer changes, oldest first (the UI event system reads these).
    static const std::vector<PointerEvent>& pointerEvents();

    // Mouse button 0 seen as one touch: 1 while held or released this frame, else 0.
    static int touchCount();
    static Touch GetTouch(int index);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    // UTF-8 text typed this frame (for input fields).
    static const std::string& inputString();

    // Scripted input for headless runs and tests: queued now, applied at the start of the
    // next frame in call order, exactly like window events.
    static void InjectPointer(PointerEventType type, Vector2 designPosition, int button = 0);
    static void InjectPointerDown(Vector2 p, int button = 0) {
        InjectPointer(PointerEventType::Down, p, button);
    }
    static void InjectPointerUp(Vector2 p, int button = 0) {
        InjectPointer(PointerEventType::Up, p, button);
    }
    static void InjectPointerMove(Vector2 p) { InjectPointer(PointerEventType::Move, p); }
    static void InjectKey(KeyCode key, bool down);
    static void InjectKeyPress(KeyCode key) {
        InjectKey(key, true);
        InjectKey(key, false);
    }
    static void InjectText(const std::string& utf8);
    static void InjectScroll(Vector2 delta);

    // Forgets held buttons, keys and queued events (tests between cases).
    static void Reset();

    // The hook that applies the queue runs in the Input phase; it is added on first use.
    // `source` (the window's event pump) is called first each frame to fill the queue.
    static void SetEventSource(std::function<void()> source);
    static void EnsureFrameHook();
};

}  // namespace engine
