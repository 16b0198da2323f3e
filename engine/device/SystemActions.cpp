/*
 * Routes a web address to one of three places and reports whether it was taken. OpenURL prefers an
 * installed opener, then records the address while launching is off, and otherwise starts the
 * desktop program. The opener, the launch switch and the recorded list share one static State
 * without locking; the detached thread that waits for the child process does not touch it.
 */
#include "engine/device/SystemActions.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {
struct State {
    std::vector<std::string> opened;
    bool launch = false;
    SystemActions::Opener opener;
};
State& S() {
    static State s;
    return s;
}

// The address without its query or fragment: those may carry ids that stay out of logs.
std::string ForLog(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

bool LaunchDesktopOpener(const std::string& url) {
    if (!SystemActions::IsWebAddress(url)) {
        Log::Error("SystemActions: only http(s) addresses are opened, not " + ForLog(url));
        return false;
    }
    // Started directly, so the address reaches the opener as one argument whatever it holds.
    std::string program = SystemActions::kDesktopOpener;
    // argv needs writable char pointers, which the const url cannot give, so both strings are
    // copied; they must stay alive until posix_spawnp returns.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself rather than setting errno, so err is what
    // strerror must get.
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::Error(std::string("SystemActions: cannot start ") + SystemActions::kDesktopOpener +
                   ": " + std::strerror(err));
        return false;
    }
    // The opener hands the address to the browser and exits; reaped off the main thread.
    std::thread([pid, page = ForLog(url)] {
        // The child has to be waited for or it stays a zombie. The thread owns copies of pid and
        // page because url may be gone by the time the child exits, and a wait interrupted by a
        // signal is repeated.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            Log::Warning(std::string("SystemActions: ") + SystemActions::kDesktopOpener +
                         " could not open " + page);
    }).detach();
    return true;
}
}  // namespace

bool SystemActions::IsWebAddress(std::string_view url) {
    for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
    }
    return false;
}

bool SystemActions::OpenURL(const std::string& url) {
    if (url.empty()) {
        Log::Warning("SystemActions: OpenURL with an empty address ignored");
        return false;
    }
    if (S().opener) return S().opener(url);
    if (!S().launch) {
        S().opened.push_back(url);
        Log::Info("SystemActions: would open " + ForLog(url));
        return true;
    }
    return LaunchDesktopOpener(url);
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
void SystemActions::SetOpener(Opener opener) {
    S().opener = std::move(opener);
}

}  // namespace engine
