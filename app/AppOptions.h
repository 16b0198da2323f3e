#pragma once
// Command-line flags of the game executable.
#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;
    bool help = false;
    int frames = -1;  // -1: run until quit
    std::string dataDir;
    std::string screenshot;        // PNG of the last frame, written on exit
    std::string serverUrl;         // non-empty: the SDK API server's base address
    std::string hotUpdateUrl;      // non-empty: start with the hot-update screen
    int level = 0;                 // > 0: start this level directly (developer convenience)
    std::optional<uint64_t> seed;  // tests only: fixes the shared random source
};

// False with a message for unknown flags or bad values.
bool ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);
std::string AppUsage();

// Registers the game's scenes (the main scene among them).
void RegisterAppScenes();
