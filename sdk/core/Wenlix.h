#pragma once
// The publisher platform's interface, present as a stub: only the real-name flag is read, from
// the stored bool "WenlixRealName"; every other operation does nothing.
#include <optional>
#include <string>

namespace vantrel {

class Wenlix {
  public:
    Wenlix() = delete;

    static bool IsRealName();

    // `register` is a C++ keyword.
    static void register_() {}
    static void CheckDeviceRealName() {}
    static void CheckDeviceInfo() {}
    static void CloseDeviceInfo() {}
    static void OpenVerifyView() {}
    static void YSSet() {}
    // Nothing.
    static std::optional<std::string> GetAgeTips() { return std::nullopt; }
};

}  // namespace vantrel
