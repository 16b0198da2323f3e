#pragma once
// Calls into the native platform layer. On the desktop the answers come from the engine's
// device layer.
#include <string>
#include <string_view>

namespace vantrel {

class JniBridge {
  public:
    // The OS version text.
    static std::string getSystemVersion();
    // Whether the permission is granted. The desktop has no run-time permissions: every one,
    // and the check without a name (all of them), answers true.
    static bool CheckPermission(std::string_view p = {});
    // The device's Android id (here the first 16 digits of the device identifier); "" while the
    // privacy agreement (stored bool "YSXY") is not accepted and either no configuration
    // exists or its switch IsOpenYSXY is on.
    static std::string getAndroidId();
    // Hands the open id to the native side (a debug log line here).
    static void uploadVivoId(std::string_view vivoId);
};

}  // namespace vantrel
