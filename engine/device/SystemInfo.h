#pragma once
// Facts about the machine the game runs on, in the shape the phone engines report them.
#include <string>

namespace engine {

class SystemInfo {
  public:
    // "PC" on the desktop build.
    static std::string deviceModel();
    // The host name, or "localhost".
    static std::string deviceName();
    static std::string operatingSystem();  // as Device::OperatingSystem()
    static int processorCount();
    // Physical memory in megabytes (0 when unknown).
    static int systemMemorySize();
    // "Handheld" so layouts behave as on a phone.
    static std::string deviceType() { return "Handheld"; }
};

}  // namespace engine
