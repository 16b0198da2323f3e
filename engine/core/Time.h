#pragma once
// Game clocks, advanced once per frame by the engine. Scaled time stops at time scale 0;
// unscaled time never does.
namespace engine {

class Time {
  public:
    // Scaled seconds since start; inside FixedUpdate the fixed-step clock.
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup() { return unscaledTime(); }
    static float timeScale();
    static void set_timeScale(float scale);
    static float fixedDeltaTime();
    static void set_fixedDeltaTime(float step);
    static float fixedTime();
    static float maximumDeltaTime();
    static void set_maximumDeltaTime(float seconds);
    static int frameCount();
    static bool inFixedTimeStep();

    // Double-precision clocks for schedulers that must not drift over long runs.
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
};

}  // namespace engine
