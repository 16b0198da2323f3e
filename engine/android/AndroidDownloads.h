#pragma once
// The app shell's download utility and the device's installed apps as the desktop stands
// them in, scriptable for tests: which packages are installed, the app being downloaded, the
// progress messages the utility sends to its registered handler, and the end of a download.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AndroidDownloads {
  public:
    AndroidDownloads() = delete;

    static void SetInstalled(std::string_view package, bool installed);
    static bool IsInstalled(std::string_view package);

    // The shell's "jumpToApp": an installed app is opened; otherwise its download starts and
    // it becomes the app being downloaded.
    static void JumpToApp(std::string_view package, std::string_view downloadUrl);
    // Apps opened so far, oldest first.
    static std::vector<std::string> Opened();
    // Addresses whose download was started, oldest first.
    static std::vector<std::string> Started();
    // The package being downloaded; "" when none.
    static std::string CurrentPackage();

    // The scene object name and its method that receive progress messages.
    static void SetCallback(std::string objectName, std::string methodName);
    static std::string CallbackObject();
    static std::string CallbackMethod();

    // Any thread: the utility's progress message (its text is the shell's own format),
    // delivered on the main thread through AndroidMessages. False when no handler is
    // registered, so the message goes nowhere.
    static bool SendProgress(std::string message);
    // The download of the package ended: it is installed and no longer being downloaded.
    static void Finish(std::string_view package);

    // Nothing installed, downloading, opened or registered.
    static void Reset();
};

}  // namespace engine
