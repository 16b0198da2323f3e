#pragma once
// The frame loop. One frame: input hooks -> fixed steps (FixedUpdate, fixed-step routines)
// -> Start of new components -> Update -> routines, invokes and due delayed destroys ->
// LateUpdate -> tween hooks -> network hooks and main-thread task queues -> destroy pass ->
// pending scene load -> render hooks -> OnGUI -> present hooks.
// Every callback is called inside a top-level catch: a throwing callback is logged and the
// frame goes on.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

enum class FramePhase { Input, Tweens, Network, Render, Present };

class Engine {
  public:
    // Runs one frame with `unscaledDeltaSeconds` of real time.
    static void Step(float unscaledDeltaSeconds);
    // Runs `frames` frames of `frameSeconds` each (headless runs and tests).
    static void StepFrames(int frames, float frameSeconds = 1.f / 60.f);
    static bool InFrame();

    // Per-frame work of other engine parts (input, tweens, HTTP, rendering).
    static uint64_t AddHook(FramePhase phase, std::string name, std::function<void()> fn);
    static void RemoveHook(uint64_t id);

    // Destroys every object of every scene (hooks run), stops routines and invokes, drops
    // queued tasks and resets the clocks. Registered scenes, templates and hooks stay.
    static void Reset();
    // Called at the end of every Reset (and so of Application::Shutdown), for engine parts
    // that keep state outside the objects.
    static void AddResetHook(std::function<void()> fn);

    // Calls `fn` inside the engine's top-level catch; false when it threw.
    static bool SafeCall(const std::string& what, const std::function<void()>& fn);
};

class Application {
  public:
    // Sends OnApplicationPause(paused) to the active components.
    static void SetPaused(bool paused);
    static bool isPaused();
    static void SetFocused(bool focused);
    // Asks the loop to stop at the end of the frame.
    static void Quit();
    static bool quitRequested();
    // The orderly end: OnApplicationQuit to active components, then the quit hooks (the
    // settings store saves here), then every object is destroyed.
    static void Shutdown();
    static void AddQuitHook(std::function<void()> fn);

    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
    static bool isHeadless();
    static void set_isHeadless(bool headless);
    static bool isPlaying() { return true; }
};

}  // namespace engine
