/*
 * Runs the display from start to finish: it opens SDL video in one of two modes, feeds SDL events
 * to the engine, and has each frame drawn and shown. Init tries a window first and falls back to
 * headless, then registers an event source and two frame hooks that stay registered for good. Each
 * frame, PumpEvents delivers input, RenderHook opens a frame and records its draws, and
 * PresentHook closes it and, when windowed, scales the result into the window. They all share the
 * one DisplayState, whose `initialized` flag turns the hooks into no-ops after Shutdown.
 */
#include "engine/render/Display.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Clipboard.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemActions.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsInternal.h"

namespace engine {

namespace {

// Owns the SDL objects. While the display is open exactly one of `surface` (windowed) and `image`
// (headless) is set, and code that passes a null `surface` to SDL relies on this: it then means
// the renderer's default target, which is `image`.
struct DisplayState {
    bool initialized = false;
    bool headless = true;
    bool hooksAdded = false;
    bool frameOpen = false;
    bool minimized = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* surface = nullptr;  // windowed: the design surface every frame is drawn into
    // Headless: the design surface is this image, the software renderer's own target, so its
    // pixels can be read and written directly.
    SDL_Surface* image = nullptr;
    // Raised by Init and by Shutdown, so a value remembered under an earlier renderer does not
    // match again. A second Init raises it twice, for example from 2 to 4.
    std::uint64_t generation = 1;
    std::uint64_t frames = 0;
    // True only when StartVideo set the EGL variable itself, so a value that came from the user's
    // environment is not removed.
    bool eglVariableSet = false;
    // Performance counter ticks at the last PaceFrame; 0 means there has been none.
    Uint64 lastFrameStart = 0;
};

constexpr const char* kEglVariable = "SDL_VIDEO_EGL_DRIVER";
constexpr const char* kNoEgl = "kova-headless-no-egl";

// Built on first use, so it does not depend on the order in which static objects of other files
// are constructed.
DisplayState& D() {
    static DisplayState d;
    return d;
}

// The three ranges need consecutive values both in SDL and in KeyCode: SDLK_c is SDLK_a + 2, so it
// becomes KeyCode::A + 2. Keys without a mapping give None, which PumpEvents drops.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the middle button 2 and the right one 3, while the engine has right as 1 and middle
// as 2, so subtracting one would swap them. Extra buttons give -1 and are ignored.
int MapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// SDL reports the mouse in window units, not pixels. Screen is therefore given the size from
// SDL_GetWindowSize and not the renderer's output size, which can be larger on a high-DPI screen.
Vector2 MouseToDesign(int x, int y) {
    return Screen::WindowToDesign({static_cast<float>(x), static_cast<float>(y)});
}

// Empties the whole SDL queue on each call. The check comes first because the event source stays
// registered after Shutdown, when video is gone.
void PumpEvents() {
    DisplayState& d = D();
    if (!d.initialized) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Screen::SetWindowSize(e.window.data1, e.window.data2);
                        // PresentHook shows nothing for a frame that repeats the last one, so
                        // without this a still scene would keep its old letterbox after a resize.
                        detail::RedrawNextFrame();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        detail::RedrawNextFrame();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Application::SetFocused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Application::SetFocused(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        d.minimized = true;
                        Application::SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        detail::RedrawNextFrame();
                        // SDL also sends RESTORED when a maximised window returns to normal size;
                        // only a window that was minimised has a pause to lift.
                        if (d.minimized) Application::SetPaused(false);
                        d.minimized = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int b = MapButton(e.button.button);
                if (b < 0) break;
                Input::InjectPointer(
                    e.type == SDL_MOUSEBUTTONDOWN ? PointerEventType::Down : PointerEventType::Up,
                    MouseToDesign(e.button.x, e.button.y), b);
                break;
            }
            case SDL_MOUSEMOTION:
                Input::InjectPointerMove(MouseToDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                Input::InjectScroll({e.wheel.preciseX, e.wheel.preciseY});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None)
                    Input::InjectKey(k, e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT:
                Input::InjectText(e.text.text);
                break;
            default:
                break;
        }
    }
}

// Opens the frame and runs the passes. Most draws are only recorded here and sent in EndFrame, so
// the render target chosen here has to stay in place until PresentHook.
void RenderHook() {
    DisplayState& d = D();
    if (!d.initialized) return;
    // The frame starts black; Graphics clears it unless the frame repeats the last one.
    SDL_SetRenderTarget(d.renderer, d.surface);
    // `image` is null when windowed; Graphics then leaves out its direct pixel writes and uses
    // renderer calls.
    detail::BeginFrame(d.renderer, Screen::kDesignWidth, Screen::kDesignHeight, d.image);
    d.frameOpen = true;
    detail::RunPasses();
}

void PresentHook() {
    DisplayState& d = D();
    if (!d.initialized || !d.frameOpen) return;
    // Has to come before the target is switched to the window, since this is where the recorded
    // draws reach the design surface.
    detail::EndFrame();
    d.frameOpen = false;
    // Counted before the early returns, so headless and repeated frames count too.
    ++d.frames;
    // Headless frames stay in the design surface; nobody looks at the offscreen window.
    if (d.headless) return;
    // A frame that repeats the last one leaves the window showing it.
    if (!Graphics::lastFrameStats().redrawn) return;
    SDL_SetRenderTarget(d.renderer, nullptr);
    SDL_RenderSetClipRect(d.renderer, nullptr);
    // Black fills the bars that the scaled surface leaves uncovered.
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(d.renderer, &ow, &oh);
    // The smaller ratio keeps the whole surface visible and its shape unchanged. With an output of
    // 540 x 1280 the ratios are 0.75 and 1, so the surface is drawn 540 x 960 with 160 pixels of
    // black above and below.
    float scale = std::min(static_cast<float>(ow) / Screen::kDesignWidth,
                           static_cast<float>(oh) / Screen::kDesignHeight);
    SDL_FRect dst{(ow - Screen::kDesignWidth * scale) / 2, (oh - Screen::kDesignHeight * scale) / 2,
                  Screen::kDesignWidth * scale, Screen::kDesignHeight * scale};
    SDL_RenderCopyF(d.renderer, d.surface, nullptr, &dst);
    SDL_RenderPresent(d.renderer);
}

// Nothing removes the hooks, so adding them again at a later Init would draw and present each
// frame twice.
void AddHooksOnce() {
    DisplayState& d = D();
    if (d.hooksAdded) return;
    d.hooksAdded = true;
    Input::SetEventSource(PumpEvents);
    Engine::AddHook(FramePhase::Render, "Display.Render", RenderHook);
    Engine::AddHook(FramePhase::Present, "Display.Present", PresentHook);
}

// Starts SDL video for one mode. The hints and the environment variable are read while the
// subsystem starts, so they must be set before SDL_InitSubSystem.
bool StartVideo(bool headless) {
    if (headless) {
        // Override priority is needed because an environment variable such as SDL_VIDEODRIVER
        // beats a hint of normal priority.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        // The offscreen driver would load the system's EGL/GL stack it never uses here; that
        // costs start-up time and leaves its allocations behind at exit.
        // SDL reads this from the environment only.
        if (!std::getenv(kEglVariable)) {
            setenv(kEglVariable, kNoEgl, 0);
            D().eglVariableSet = true;
        }
    } else {
        // The first click on an unfocused window counts, as a tap would.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (D().eglVariableSet) unsetenv(kEglVariable);
        D().eglVariableSet = false;
        // Drops the overrides an earlier headless start may have left, so the driver choice goes
        // back to the environment or SDL's default.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("Display: video did not start: ") + SDL_GetError());
        return false;
    }
    return true;
}

// Works on a half-opened display as well, since each object is checked. The order matters: the
// texture belongs to the renderer, and the renderer draws into the window or the image, so the
// dependents go first. Stopping the video subsystem is left to the caller.
void Teardown() {
    DisplayState& d = D();
    if (d.surface) SDL_DestroyTexture(d.surface);
    if (d.renderer) SDL_DestroyRenderer(d.renderer);
    if (d.window) SDL_DestroyWindow(d.window);
    if (d.image) SDL_FreeSurface(d.image);
    d.image = nullptr;
    d.surface = nullptr;
    d.renderer = nullptr;
    d.window = nullptr;
}

// Window, renderer and design surface for one mode; false leaves nothing behind.
bool Open(const DisplayOptions& o, bool headless) {
    DisplayState& d = D();
    if (!StartVideo(headless)) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL can start with a driver that shows nothing even though a window was asked for; from here
    // on the run is then treated as headless.
    if (!headless && driver &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        Log::Info(std::string("Display: the video driver is '") + driver + "', running headless");
        headless = true;
    }
    Uint32 flags = headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // Sizes of zero or less become 405 x 720, which has the design surface's 9:16 shape and so
    // needs no bars.
    int w = o.windowWidth > 0 ? o.windowWidth : 405, h = o.windowHeight > 0 ? o.windowHeight : 720;
    d.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                h, flags);
    if (!d.window) {
        Log::Warning(std::string("Display: no window: ") + SDL_GetError());
        // Balances the successful SDL_InitSubSystem, which SDL counts; otherwise a second Open
        // would find the old driver still running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (headless) {
        // Same pixel format as a target texture of the software renderer, so frames come out
        // the same; nothing is ever presented.
        d.image = SDL_CreateRGBSurfaceWithFormat(0, Screen::kDesignWidth, Screen::kDesignHeight, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        // If the image could not be made the renderer stays null, and the shared check below
        // handles both failures.
        if (d.image) d.renderer = SDL_CreateSoftwareRenderer(d.image);
    } else {
        // Target textures are required because the design surface is one. If no accelerated
        // renderer can be had, the software one is tried, without vsync.
        Uint32 rflags = SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_ACCELERATED;
        if (o.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
        d.renderer = SDL_CreateRenderer(d.window, -1, rflags);
        if (!d.renderer)
            d.renderer = SDL_CreateRenderer(d.window, -1,
                                            SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (d.renderer)
            d.surface =
                SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  Screen::kDesignWidth, Screen::kDesignHeight);
    }
    if (!d.renderer || (!d.surface && !d.image)) {
        Log::Warning(std::string("Display: no renderer: ") + SDL_GetError());
        Teardown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (d.surface) {
        // The window is seldom exactly the design size, so the surface is smoothed as it is
        // scaled. Blending is off so that alpha left in the surface does not let the black
        // background through.
        SDL_SetTextureScaleMode(d.surface, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(d.surface, SDL_BLENDMODE_NONE);
    }
    // The window system may grant another size than the one requested, and mouse positions are
    // mapped with the real one.
    SDL_GetWindowSize(d.window, &w, &h);
    Screen::SetWindowSize(w, h);
    d.headless = headless;
    return true;
}

// Whether asking for a window can work here; `why` says what is missing.
bool WindowPossible(std::string& why) {
    // Looks at the environment before SDL is started. Any driver named there other than these two
    // is accepted without a DISPLAY or WAYLAND_DISPLAY.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        why = std::string("SDL_VIDEODRIVER is '") + driver + "'";
        return false;
    }
    if (!driver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    return true;
}

}  // namespace

bool Display::Init(bool headless, int windowWidth, int windowHeight) {
    DisplayOptions o;
    o.headless = headless;
    o.windowWidth = windowWidth;
    o.windowHeight = windowHeight;
    return Init(o);
}

bool Display::Init(const DisplayOptions& options) {
    DisplayState& d = D();
    // The old renderer and window must be gone before Open overwrites their pointers.
    if (d.initialized) Shutdown();
    bool ok = false;
    std::string why;
    if (options.headless) {
        ok = Open(options, true);
    } else if (!WindowPossible(why)) {
        Log::Warning("Display: no display available (" + why + "), running headless");
    } else {
        ok = Open(options, false);
        if (!ok) Log::Warning("Display: no display available, running headless");
    }
    // A failed window attempt has cleaned up after itself, so headless starts from nothing. A
    // failed headless request is not repeated.
    if (!ok && !options.headless) ok = Open(options, true);
    if (!ok) {
        Log::Error("Display: neither a window nor the offscreen display could start");
        return false;
    }
    d.initialized = true;
    d.frames = 0;
    d.frameOpen = false;
    d.minimized = false;
    ++d.generation;
    // These follow the mode that actually started, so a window request that fell back to headless
    // counts as headless.
    Application::set_isHeadless(d.headless);
    Clipboard::SetUseSystem(!d.headless);
    SystemActions::SetLaunchEnabled(!d.headless);
    AddHooksOnce();
    Log::Info(std::string("Display: ") + (d.headless ? "headless" : "windowed") + " (" +
              SDL_GetCurrentVideoDriver() + "), design surface " +
              std::to_string(Screen::kDesignWidth) + "x" + std::to_string(Screen::kDesignHeight));
    return true;
}

// Does nothing when already shut down. An open frame is ended first, while the renderer its
// recorded draws need still exists, and Graphics drops its renderer and recorded operations before
// Teardown destroys them.
void Display::Shutdown() {
    DisplayState& d = D();
    if (!d.initialized) return;
    if (d.frameOpen) detail::EndFrame();
    detail::ReleaseRenderResources();
    Teardown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    d.initialized = false;
    d.frameOpen = false;
    // Textures uploaded to the destroyed renderer no longer match from this moment, not just from
    // the next Init.
    ++d.generation;
    Clipboard::SetUseSystem(false);
    SystemActions::SetLaunchEnabled(false);
    Screen::SetWindowSize(0, 0);
}

bool Display::isInitialized() {
    return D().initialized;
}
// True before the first Init; after Shutdown it still tells the mode of the last run.
bool Display::isHeadless() {
    return D().headless;
}
std::uint64_t Display::presentedFrames() {
    return D().frames;
}
SDL_Renderer* Display::sdlRenderer() {
    return D().initialized ? D().renderer : nullptr;
}
SDL_Window* Display::sdlWindow() {
    return D().initialized ? D().window : nullptr;
}
std::uint64_t Display::generation() {
    return D().generation;
}

TexturePtr Display::CaptureFrame() {
    DisplayState& d = D();
    if (!d.initialized) {
        Log::Error("Display: no display to capture");
        return nullptr;
    }
    if (d.frames == 0) {
        Log::Error("Display: no frame has been drawn yet");
        return nullptr;
    }
    std::vector<std::uint8_t> px(static_cast<size_t>(Screen::kDesignWidth) * Screen::kDesignHeight *
                                 4);
    SDL_Texture* previous = SDL_GetRenderTarget(d.renderer);
    // After a windowed present the target is the window, so the design surface has to be selected
    // for reading. Headless, the null `surface` selects the image.
    SDL_SetRenderTarget(d.renderer, d.surface);
    // RGBA32 means the bytes red, green, blue, alpha in memory on any machine, four to a pixel,
    // hence the row length of width * 4.
    int rc = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(),
                                  Screen::kDesignWidth * 4);
    // Restored before the result is checked, so a failed read leaves the target as it was too.
    SDL_SetRenderTarget(d.renderer, previous);
    if (rc != 0) {
        Log::Error(std::string("Display: cannot read the frame back: ") + SDL_GetError());
        return nullptr;
    }
    return Texture::FromPixels(Screen::kDesignWidth, Screen::kDesignHeight, px);
}

bool Display::SaveScreenshot(const std::string& path) {
    TexturePtr frame = CaptureFrame();
    if (!frame) {
        Log::Error("Display: no screenshot written to '" + path + "'");
        return false;
    }
    if (!frame->SavePNG(path)) return false;
    Log::Info("Display: screenshot written to " + path);
    return true;
}

// Sleeps for what is left of the frame's time, measured from the previous call. With 1,000,000
// ticks a second and 0.015625 seconds a frame the budget is 15,625 ticks; if 5,000 have passed,
// 10,625 remain and it sleeps 10 ms. Rounding down leaves less than a millisecond unwaited.
void Display::PaceFrame(float frameSeconds) {
    DisplayState& d = D();
    if (!d.initialized || d.headless || frameSeconds <= 0) return;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const auto budget =
        static_cast<Uint64>(static_cast<double>(frameSeconds) * static_cast<double>(freq));
    Uint64 now = SDL_GetPerformanceCounter();
    if (d.lastFrameStart != 0 && now - d.lastFrameStart < budget) {
        Uint64 waitMs = (budget - (now - d.lastFrameStart)) * 1000 / freq;
        if (waitMs > 0) SDL_Delay(static_cast<Uint32>(waitMs));
        now = SDL_GetPerformanceCounter();
    }
    // Taken after the sleep, so a late frame moves the schedule on and later frames are not
    // hurried to catch up.
    d.lastFrameStart = now;
}

// Asks SDL on each call, so the answer follows a window moved to another screen.
int Display::refreshRate() {
    constexpr int kUnknownRate = 60;
    DisplayState& d = D();
    if (!d.initialized || d.headless || !d.window) return kUnknownRate;
    SDL_DisplayMode mode{};
    const int index = SDL_GetWindowDisplayIndex(d.window);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0 || mode.refresh_rate <= 0)
        return kUnknownRate;
    return mode.refresh_rate;
}

void Display::SetWindowSize(int width, int height) {
    DisplayState& d = D();
    if (width < 1 || height < 1) {
        Log::Warning("Display: window size " + std::to_string(width) + "x" +
                     std::to_string(height) + " ignored");
        return;
    }
    if (d.initialized && d.window) {
        SDL_SetWindowSize(d.window, width, height);
        // Reads back the size the window really has, which may differ from the request, before
        // Screen works out its mapping. Without a window the requested size is used as it is.
        SDL_GetWindowSize(d.window, &width, &height);
    }
    Screen::SetWindowSize(width, height);
}

}  // namespace engine
