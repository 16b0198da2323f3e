#include "engine/device/SystemActions.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct State {
    std::vector<std::string> opened;
    bool launch = false;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool SystemActions::OpenURL(const std::string& url) {
    if (url.empty()) {
        Log::Warning("SystemActions: OpenURL with an empty address ignored");
        return false;
    }
    if (!S().launch) {
        S().opened.push_back(url);
        Log::Info("SystemActions: would open " + url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("SystemActions: cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

const std::vector<std::string>& SystemActions::OpenedUrls() {
    return S().opened;
}
void SystemActions::ClearOpenedUrls() {
    S().opened.clear();
}
void SystemActions::SetLaunchEnabled(bool enabled) {
    S().launch = enabled;
}
bool SystemActions::LaunchEnabled() {
    return S().launch;
}

}  // namespace engine
