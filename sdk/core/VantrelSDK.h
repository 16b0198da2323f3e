#pragma once
// Root of the services SDK. Here only its static accessors of the module objects that the
// utilities reach (the reporter and the configuration); the start-up creates those modules,
// and until it has, the accessors answer null.
#include <functional>
#include <memory>
#include <string>

namespace vantrel {

class ConfigData;
class Report;

class VantrelSDK {
  public:
    // The analytics reporter; null before the start-up.
    static vantrel::Report* Report();
    // The remote configuration; null before the start-up.
    static ConfigData* Config();

    // The running game version handed to the start-up; sent as `version` with every request.
    static inline std::string GameVersion = "1.0.0";
    // This run is the first one on the device (sent as `first_open`).
    static inline bool IsNewUser = false;
    // Unix seconds of the SDK start; reports carry `Interval` = now minus this.
    static inline int StartTimeStamp = 0;

    // Runs after every configuration answer (and the start-up time-out): the start flow that
    // the SDK root installs with _setOnConfigUpdate. Nothing while none is installed.
    static void OnConfigUpdate();
    static void _setOnConfigUpdate(std::function<void()> hook);

    // Installed by the start-up (and by tests); an empty pointer removes the module.
    static void _setReport(std::unique_ptr<vantrel::Report> report);
    static void _setConfig(std::unique_ptr<ConfigData> config);
};

}  // namespace vantrel
