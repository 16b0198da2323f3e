#include "sdk/core/Bridge.h"

#include <utility>

#include "engine/android/AndroidJava.h"
#include "engine/android/AndroidPermissions.h"
#include "engine/text/Numbers.h"
#include "framework/Storage.h"
#include "sdk/core/ActivityListener.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"

namespace vantrel {

namespace {

bool Granted(std::string_view name) {
    return StorageMgr::Storage::getBool(name, false);
}

bool Ask(std::string_view name) {
    return Bridge::ExecGetPermission ? Bridge::ExecGetPermission(name) : Bridge::AskAndroid(name);
}

// The Android bridge class's static method with text arguments; a missing class is logged.
void CallBridge(std::string_view method, engine::JavaArgs args) {
    std::shared_ptr<engine::AndroidJavaClass> bridge =
        engine::AndroidJavaClass::Find(engine::AndroidStandIn::kBridgeClass);
    if (!bridge) {
        CommFun::LogErr("Bridge: the Android bridge class is missing; " + std::string(method) +
                        " not called");
        return;
    }
    bridge->CallStatic(method, std::move(args));
}

std::string g_waitingFor;
engine::Ref<vp_Timer> g_answerTimeout;

void WaitForAnswer(const std::string& name) {
    vp_Timer::Cancel(g_answerTimeout);
    g_waitingFor = name;
    g_answerTimeout =
        vp_Timer::In(Bridge::AnswerTimeoutSeconds, vp_Timer::Callback([name] {
                         if (g_waitingFor != name) return;
                         CommFun::LogErr("Bridge: no answer to the permission request " + name +
                                         "; taken as denied");
                         ActivityListener::HandleEvent(name, false);
                     }));
}

}  // namespace

void Bridge::Answered(std::string_view perName) {
    if (g_waitingFor != perName) return;
    g_waitingFor.clear();
    vp_Timer::Cancel(g_answerTimeout);
    g_answerTimeout.reset();
}

void Bridge::requestPermission(Callback cb) {
    while (NeedGetPermission && !NeedGetPermission->empty()) {
        requestPermissionCB = std::move(cb);
        std::vector<std::string>& queue = *NeedGetPermission;
        const std::string name = queue.front();
        const bool granted = Granted(name);
        CommFun::Log("name----------->:" + name +
                     ",ct:" + engine::FormatInt(static_cast<std::int64_t>(queue.size())) + "," +
                     (granted ? "True" : "False"));
        queue.erase(queue.begin());
        if (!granted) {
            // The queue goes on when the result comes back through the activity listener.
            if (!Ask(name)) WaitForAnswer(name);
            return;
        }
        if (queue.empty()) {
            Callback done = std::exchange(requestPermissionCB, nullptr);
            if (done) done();
            return;
        }
        cb = requestPermissionCB;
    }
}

void Bridge::InitMedley(std::string_view appid, std::string_view gyid) {
    // The Android side's initMedleySDK(appid, gyid, configuration Name, channel, user id).
    std::string name;
    if (const ConfigData* config = VantrelSDK::Config()) {
        name = config->getValueByKey<std::string>("Name").value_or("");
    }
    CallBridge("initMedleySDK", {std::string(appid), std::string(gyid), name,
                                 VaAppConfig::Ins().Channel, std::string()});
}

void Bridge::InitMedleyGY(std::string_view gyid) {
    CallBridge("initMedleyGY", {std::string(gyid), VaAppConfig::Ins().Channel});
}

bool Bridge::AskAndroid(std::string_view perName) {
    if (Granted(perName)) return true;
    if (perName == engine::AndroidPermissions::READ_PHONE_STATE) {
        engine::AndroidPermissions::RequestPhoneState();
    } else if (perName == engine::AndroidPermissions::ACCESS_FINE_LOCATION) {
        engine::AndroidPermissions::RequestLocation();
    } else if (perName == engine::AndroidPermissions::WRITE_EXTERNAL_STORAGE) {
        engine::AndroidPermissions::RequestStorage();
    } else {
        engine::AndroidPermissions::Request(perName);
    }
    return false;
}

}  // namespace vantrel
