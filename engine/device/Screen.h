#pragma once
// The design surface the game draws on (720 x 1280, origin bottom-left, y up), its safe area,
// and where it sits in the window (letterboxed). The display keeps these up to date; without
// a display the surface still reports its design size.
#include <optional>

#include "engine/core/Math.h"

namespace engine {

class Screen {
  public:
    static constexpr int kDesignWidth = 720;
    static constexpr int kDesignHeight = 1280;

    // Size of the design surface in design units (the phone engines' screen pixels).
    static int width() { return kDesignWidth; }
    static int height() { return kDesignHeight; }
    // The part of the surface clear of notches and rounded corners, in design units. The full
    // surface on the desktop unless overridden (to try phone layouts).
    static Rect safeArea();
    static void SetSafeAreaOverride(std::optional<Rect> area);
    static float dpi() { return 160.f; }

    // Window size in window pixels (the design size before the display starts).
    static int windowWidth();
    static int windowHeight();
    // The letterboxed surface inside the window, in window pixels (origin top-left, y down).
    static Rect viewport();
    // Window pixels (top-left origin) to design coordinates (bottom-left origin) and back.
    static Vector2 WindowToDesign(Vector2 windowPixel);
    static Vector2 DesignToWindow(Vector2 designPoint);

    // Recomputes the letterbox for a window of this size; called by the display on resize.
    static void SetWindowSize(int width, int height);
};

}  // namespace engine
