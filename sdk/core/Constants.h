#pragma once
// SDK-wide constants and the API server's base address, which starts as the build setting and
// follows the configuration's ServerAddr once one is known.
#include <string>
#include <string_view>

#include "sdk/core/VaAppConfig.h"

namespace vantrel {

class Constants {
  public:
    Constants() = delete;

    static constexpr std::string_view SDK_VERSION = "1.2.0";
    static constexpr int DELAY_LOAD_REWARDAD_TIME = 3;
    static constexpr int TIME_GAP_TRIGGER_GAP = 5;

    // Base address of every request: the address last set, else the build setting MainHost.
    static std::string MainHost();
    // An empty address goes back to the build setting.
    static void set_MainHost(std::string_view host);
    // The test server of develop builds (build setting MainHostTest).
    static std::string MainHostTest();

    static std::string AppID() { return VaAppConfig::Ins().AppId; }
    static ELanguage Language() { return VaAppConfig::Ins().Language; }
    static std::string tagForLog() { return VaAppConfig::Ins().tagForLog; }

  private:
    static inline std::string mainHost_;
};

}  // namespace vantrel
