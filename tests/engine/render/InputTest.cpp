// Input: scripted pointer and key events, and the window's SDL events taking the same path.
#include <SDL.h>

#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace render_tests {
namespace {

// Queues pointer, key, text and scroll input, or pushes raw SDL events, and checks what Input
// reports afterwards. The tests follow one pattern: inject, call Step(), then read the polled
// state, because queued events take effect only when a frame starts. Edges such as
// GetMouseButtonDown last a single frame, so the number of Step() calls between an injection and a
// check is part of what is tested. The fixture resets Input before and after each test, so no held
// button or queued event carries over.
class InputState : public RenderFixture {};

TEST_F(InputState, PointerPressHoldAndReleaseAcrossFrames) {
    Input::InjectPointerDown({100, 200});
    EXPECT_FALSE(Input::GetMouseButton(0));  // applied at the next frame's start
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::InjectPointerMove({130, 190});
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the new position minus the last frame's: (130, 190) - (100, 200) = (30, -10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -10));
    // A frame without pointer events while the button is held turns the touch from Moved to
    // Stationary.
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    Input::InjectPointerUp({130, 190});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The touch is still listed in the frame that reports Ended, so the count drops to 0 one frame
    // later.
    Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputState, ClickWithinOneFrameKeepsItsOrder) {
    Input::InjectPointerDown({10, 10});
    Input::InjectPointerUp({12, 10});
    // Button 1 has no matching release, so it must still be held after the frame, while button 0
    // ends up released with both of its edges set.
    Input::InjectPointerDown({300, 300}, 1);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButton(1));
    const auto& events = Input::pointerEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, PointerEventType::Down);
    EXPECT_EQ(events[1].type, PointerEventType::Up);
    EXPECT_EQ(events[1].position, Vector2(12, 10));
    EXPECT_EQ(events[2].button, 1);
    Step();
    EXPECT_TRUE(Input::pointerEvents().empty());
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputState, KeysAreDownForOneFrame) {
    Input::InjectKeyPress(KeyCode::Escape);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));

    Input::InjectKey(KeyCode::A, true);
    Step();
    // A second down for a key already held keeps GetKey true but must not raise GetKeyDown again.
    Input::InjectKey(KeyCode::A, true);  // key repeat
    Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    Input::InjectKey(KeyCode::A, false);
    Input::InjectText("中文");
    Input::InjectScroll({0, -2});
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_EQ(Input::inputString(), "中文");
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -2));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
}

TEST_F(InputState, WindowEventsArriveInDesignCoordinates) {
    // The default 405 x 720 window shows the surface at 0.5625 scale, no bars.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    // Window pixels are divided by the scale: 45 / 0.5625 = 80 and 90 / 0.5625 = 160. SDL counts y
    // from the top and Input from the bottom of the 1280-high surface, so y becomes 1280 - 160 =
    // 1120.
    down.button.x = 45;
    down.button.y = 90;
    SDL_PushEvent(&down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_AC_BACK;  // the phone's back key maps to Escape
    SDL_PushEvent(&key);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_NEAR(Input::mousePosition().x, 80, 1e-3);
    EXPECT_NEAR(Input::mousePosition().y, 1280 - 160, 1e-3);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Pushing the event only queues it; the request shows after the Step() that handles SDL's
    // queue.
    EXPECT_FALSE(Application::quitRequested());
    Step();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(InputState, ResetForgetsHeldButtonsAndQueuedEvents) {
    Input::InjectPointerDown({1, 1});
    Step();
    // The button press has already been applied and this key is still waiting, so the one Reset()
    // has to clear both current state and the queue.
    Input::InjectKey(KeyCode::Space, true);
    Input::Reset();
    Step();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::mousePosition(), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace render_tests
