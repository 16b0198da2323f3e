#pragma once
// Hand-offs to the operating system: open a web address or app link with the system handler.
// Only a windowed run launches anything; otherwise (headless, tests) the address is recorded
// and can be read back, so tests never open a browser.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class SystemActions {
  public:
    // True when the address was handed on (or recorded). Empty addresses are refused and logged.
    static bool OpenURL(const std::string& url);

    // Addresses passed to OpenURL while launching is off, oldest first.
    static const std::vector<std::string>& OpenedUrls();
    static void ClearOpenedUrls();

    // Off by default; the windowed display turns it on.
    static void SetLaunchEnabled(bool enabled);
    static bool LaunchEnabled();
};

}  // namespace engine
