#include "sdk/core/JniBridge.h"

#include "engine/device/Device.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

std::string JniBridge::getSystemVersion() {
    return engine::Device::OperatingSystem();
}

bool JniBridge::CheckPermission(std::string_view /*p*/) {
    return true;
}

std::string JniBridge::getAndroidId() {
    if (!StorageMgr::Storage::getBool("YSXY", false)) {
        const ConfigData* config = VantrelSDK::Config();
        if (!config || config->getValueByKey<int>("IsOpenYSXY").value_or(0) == 1) return "";
    }
    return engine::Device::DeviceUniqueIdentifier().substr(0, 16);
}

void JniBridge::uploadVivoId(std::string_view /*vivoId*/) {
    // The id itself stays out of the log.
    CommFun::Log("uploadVivoId");
}

}  // namespace vantrel
