/*
 * Resolves the request base address at each call, preferring a non-empty mainHost_ and otherwise
 * reading the build settings.
 */
#include "sdk/core/Constants.h"

namespace vantrel {

std::string Constants::MainHost() {
    return mainHost_.empty() ? VaAppConfig::Ins().MainHost : mainHost_;
}

void Constants::set_MainHost(std::string_view host) {
    mainHost_ = std::string(host);
}

std::string Constants::MainHostTest() {
    return VaAppConfig::Ins().MainHostTest;
}

}  // namespace vantrel
