/*
 * Answers the bridge's calls by passing some on to JniBridge, the system or the current activity,
 * while the rest do nothing or return a fixed value. The one path back into the game is
 * onCallBack, which moves a reported value to the main thread, stores it and then announces it on
 * the event bus.
 */
#include "sdk/core/IOSBridge.h"

#include "engine/device/SystemActions.h"
#include "engine/vendors/DirectAdClient.h"
#include "framework/Storage.h"
#include "sdk/core/ActivityListener.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/JniBridge.h"

namespace vantrel {

IOSBridge& IOSBridge::Ins() {
    if (!_ins) _ins = std::make_unique<IOSBridge>();
    return *_ins;
}

void IOSBridge::OpenIOSCommentView() {}

std::optional<std::string> IOSBridge::getUUIDInKeychain() {
    // No value at all, which a caller can tell apart from an empty text.
    return std::nullopt;
}

void IOSBridge::requestIDFA() {}

void IOSBridge::Init() {
    engine::JavaObjectPtr current = JniBridge::GetActivity();
    if (!current) {
        CommFun::LogErr("IOSBridge.Init: no current activity; permission results will not return");
        return;
    }
    // Each call creates a new listener and hands it to the activity that is current at that
    // moment, so Init has to run once an activity exists.
    current->Call("setListener", {std::make_shared<ActivityListener>()});
}

void IOSBridge::KeyNodesUpLoad(int key) {
    JniBridge::keyNodesUpLoad(key);
}

void IOSBridge::UploadOpenid(std::string_view vivoID) {
    // An empty id is dropped here and never reaches JniBridge.
    if (vivoID.empty()) return;
    JniBridge::uploadVivoId(vivoID);
}

void IOSBridge::OpenAppByBundleId(std::string_view /*bundleId*/) {
    // Without the messaging app (a desktop) there is nothing to open and nothing to tell.
    (void)engine::SystemActions::OpenURL(std::string(kMessagingAppScheme));
}

std::string IOSBridge::GetCountryCode() {
    // A fixed text in place of a country code, so callers must be ready for a value that names no
    // country.
    return "-1";
}

void IOSBridge::onCallBack(std::string_view eventName, std::string_view value) {
    // Other event names are ignored without a log line.
    if (eventName != "IDFA") return;
    // Storage and the bus belong to the main thread.
    engine::DirectAdClient::Post([value = std::string(value)] {
        CommFun::Log("IOSBridge.onCallBack IDFA:" + value);
        StorageMgr::Storage::setString("IDFA", value);
        // Sent after the value is stored, because the event carries no record and a listener that
        // wants the value has to read it from storage.
        EventMgr::ins().send(EVENT_KEY::GET_IDFA);
    });
}

std::optional<std::string> IOSBridge::getHTIDInKeychain() {
    return std::nullopt;
}

std::optional<std::string> IOSBridge::getHtUid() {
    return std::nullopt;
}

bool IOSBridge::IsIpx() {
    return false;
}

float IOSBridge::GetNativeAdHeight(engine::JavaObjectPtr /*view*/) {
    // Zero whatever view is passed, so a layout using it reserves no height.
    return 0.f;
}

// These accept their arguments and drop them, so shared code can call them without checking the
// platform first.
void IOSBridge::InitMedley(std::string_view, std::string_view) {}
void IOSBridge::InitMedleyGY(std::string_view) {}
void IOSBridge::saveDataToKeychain(std::string_view, std::string_view) {}
void IOSBridge::requestNotify() {}
void IOSBridge::SetEnableDefaultAudioSessionSetting(bool) {}
void IOSBridge::ShowView(engine::JavaObjectPtr) {}
void IOSBridge::RmoveADView() {}
void IOSBridge::OnRenderSuc() {}
void IOSBridge::JumpToShowApp(std::string_view, std::string_view, std::string_view,
                              std::string_view) {}

}  // namespace vantrel
