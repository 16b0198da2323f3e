/*
 * Keeps the last text set inside the process and, while the switch is on and SDL video is
 * initialised, also writes to and reads from the system clipboard.
 */
#include "engine/device/Clipboard.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct State {
    std::string text;
    bool useSystem = false;
};
State& S() {
    static State s;
    return s;
}
bool SystemReady() {
    return S().useSystem && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
}  // namespace

std::string Clipboard::Get() {
    if (!SystemReady()) return S().text;
    char* raw = SDL_GetClipboardText();
    std::string out = raw ? raw : "";
    // SDL hands over an allocated copy that must go back through SDL_free; a null result reads as
    // empty text.
    SDL_free(raw);
    return out;
}

void Clipboard::Set(const std::string& utf8) {
    S().text = utf8;
    if (SystemReady() && SDL_SetClipboardText(utf8.c_str()) != 0)
        Log::Warning(std::string("Clipboard: system clipboard refused the text: ") +
                     SDL_GetError());
}

bool Clipboard::UsesSystem() {
    return SystemReady();
}
void Clipboard::SetUseSystem(bool useSystem) {
    S().useSystem = useSystem;
}

}  // namespace engine
