#include "sdk/core/IOSBridge.h"

#include "engine/device/SystemActions.h"
#include "sdk/core/JniBridge.h"

namespace vantrel {

IOSBridge& IOSBridge::Ins() {
    static IOSBridge ins;
    return ins;
}

void IOSBridge::OpenAppByBundleId(std::string_view /*bundleId*/) {
    engine::SystemActions::OpenURL(std::string(kMessagingAppScheme));
}

void IOSBridge::OpenIOSCommentView() {}

std::string IOSBridge::GetCountryCode() {
    return "-1";
}

void IOSBridge::UploadOpenid(std::string_view vivoID) {
    if (vivoID.empty()) return;
    JniBridge::uploadVivoId(vivoID);
}

}  // namespace vantrel
