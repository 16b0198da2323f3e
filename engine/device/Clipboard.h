#pragma once
// The system clipboard. Headless runs and tests use a clipboard of their own inside the
// process, so they never read or overwrite the user's.
#include <string>

namespace engine {

class Clipboard {
  public:
    static std::string Get();
    static void Set(const std::string& utf8);
    // True while the system clipboard is used (a window is open); false for the in-process one.
    static bool UsesSystem();
    // Chosen by the display: system clipboard when a real window is open.
    static void SetUseSystem(bool useSystem);
};

}  // namespace engine
