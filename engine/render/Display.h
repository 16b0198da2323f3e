#pragma once
// The output: a resizable SDL window, or SDL's offscreen driver with the software renderer
// for headless runs, both driven by the same code. Every frame is drawn into a 720 x 1280
// design-surface texture, then letterboxed into the window; screenshots read that texture, so
// they work the same in both modes.
//
// Per frame (engine hooks): Input phase pumps SDL events into Input (quit -> Application::Quit);
// Render phase clears the surface with the main camera's background, runs the world pass and
// the other Graphics passes; OnGUI components may draw on top; Present phase shows the frame.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

struct DisplayOptions {
    bool headless = false;
    int windowWidth = 405;
    int windowHeight = 720;
    std::string title = "kovakova";
    bool vsync = true;  // windowed only; paces the loop at the monitor's rate
};

class Display {
  public:
    // Windowed uses the real video driver and falls back to headless (logged) when there is
    // no display. Headless sets SDL_VIDEODRIVER=offscreen and uses the software renderer.
    // A second Init shuts the first one down. False (logged) when neither mode starts.
    static bool Init(bool headless, int windowWidth = 405, int windowHeight = 720);
    static bool Init(const DisplayOptions& options);
    static void Shutdown();
    static bool isInitialized();
    static bool isHeadless();

    // PNG of the last presented frame at design size (720 x 1280). False (logged) when no
    // frame has been drawn or the file cannot be written. Call between frames.
    static bool SaveScreenshot(const std::string& path);
    // The last presented frame as a texture (nullptr before the first frame).
    static TexturePtr CaptureFrame();
    // Frames presented since Init.
    static std::uint64_t presentedFrames();

    // Windowed runs: sleeps so frames start no closer than `frameSeconds` apart (vsync may
    // already have waited). Headless runs return at once, to go as fast as they can.
    static void PaceFrame(float frameSeconds);
    // The refresh rate of the window's screen in frames a second; 60 where the display does
    // not say (and headless).
    static int refreshRate();

    // Resizes the window (or, headless, the pretend window) and recomputes the letterbox.
    static void SetWindowSize(int width, int height);

    // For the renderer's own parts; nullptr before Init.
    static SDL_Renderer* sdlRenderer();
    static SDL_Window* sdlWindow();
    // Changes at every Init, so uploads made for an older renderer are redone.
    static std::uint64_t generation();
};

}  // namespace engine
