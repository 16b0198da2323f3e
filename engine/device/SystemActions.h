#pragma once
// Hand-offs to the operating system: open a web address or app link with the system handler.
// Only a windowed run launches anything; otherwise (headless, tests) the address is recorded
// and can be read back, so tests never open a browser.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SystemActions {
  public:
    // The program that hands an address to the desktop's browser.
    static constexpr const char* kDesktopOpener = "xdg-open";

    // True when the address was handed on (or recorded). Empty addresses are refused and logged.
    // A windowed run opens only http(s) addresses, with kDesktopOpener started directly (no
    // shell) and the address as its one argument; false when it cannot be started.
    [[nodiscard("tell the player when the page did not open")]] static bool OpenURL(
        const std::string& url);

    // An address with an http or https scheme and something after it.
    static bool IsWebAddress(std::string_view url);

    // Addresses passed to OpenURL while launching is off, oldest first.
    static const std::vector<std::string>& OpenedUrls();
    static void ClearOpenedUrls();

    // Off by default; the windowed display turns it on.
    static void SetLaunchEnabled(bool enabled);
    static bool LaunchEnabled();

    // Replaces what OpenURL does with a non-empty address (recording or launching) with
    // `opener`, whose answer OpenURL passes on; an empty one restores the default.
    using Opener = std::function<bool(const std::string& url)>;
    static void SetOpener(Opener opener);
};

}  // namespace engine
