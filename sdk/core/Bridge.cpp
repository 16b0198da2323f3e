/*
 * Works through a list of permissions one request at a time, parking the caller's callback in
 * requestPermissionCB while an answer is outstanding. Each ask that does not report an immediate
 * grant starts a timer, and the answer, real or timed out, travels through ActivityListener. The
 * name being waited for and its timer are shared globals without locking, so everything here must
 * stay on the main thread.
 */
#include "sdk/core/Bridge.h"

#include <utility>

#include "engine/android/AndroidActivity.h"
#include "engine/android/AndroidPermissions.h"
#include "engine/text/Numbers.h"
#include "framework/Storage.h"
#include "sdk/core/ActivityListener.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/vp_Timer.h"

namespace vantrel {

namespace {

bool Granted(std::string_view name) {
    return StorageMgr::Storage::getBool(name, false);
}

bool Ask(std::string_view name) {
    return Bridge::ExecGetPermission ? Bridge::ExecGetPermission(name) : Bridge::AskAndroid(name);
}

std::string g_waitingFor;
engine::Ref<vp_Timer> g_answerTimeout;

void WaitForAnswer(const std::string& name) {
    vp_Timer::Cancel(g_answerTimeout);
    // One name is held at a time, so a new wait replaces the previous one together with its timer.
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
    // A result for some other name must not end the current wait.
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
        // Removed before asking, so the next call starts with the following name instead of asking
        // for this one again.
        queue.erase(queue.begin());
        if (!granted) {
            // The queue goes on when the result comes back through the activity listener.
            if (!Ask(name)) WaitForAnswer(name);
            return;
        }
        if (queue.empty()) {
            // Emptied before the call, so a callback that starts a new queue can store its own
            // callback without it being wiped afterwards.
            Callback done = std::exchange(requestPermissionCB, nullptr);
            if (done) done();
            return;
        }
        // cb was moved from at the top of the loop, so it is refilled for the next turn.
        cb = requestPermissionCB;
    }
}

void Bridge::InitMedley(std::string_view appid, std::string_view gyid) {
    JniBridge::initMedleySDK(appid, gyid);
}

void Bridge::InitMedleyGY(std::string_view gyid) {
    JniBridge::initMedleyGY(gyid);
}

bool Bridge::AskAndroid(std::string_view perName) {
    if (Granted(perName)) return true;
    if (perName == engine::AndroidPermissions::READ_PHONE_STATE) {
        JniBridge::RequestPhoneState();
    } else if (perName == engine::AndroidPermissions::ACCESS_FINE_LOCATION) {
        JniBridge::RequestPosition();
    } else if (perName == engine::AndroidPermissions::WRITE_EXTERNAL_STORAGE) {
        JniBridge::RequestWrite();
    } else {
        // The Android side has no request for it: answered as denied on the next frame, so
        // the queue goes on instead of waiting out the time-out.
        CommFun::LogErr("Bridge: no Android request for the permission " + std::string(perName));
        // Posted rather than called directly, so requestPermission can first return from the ask
        // and start its wait.
        engine::AndroidActivity::MainThreadQueue().Post(
            [name = std::string(perName)] { ActivityListener::HandleEvent(name, false); });
    }
    return false;
}

}  // namespace vantrel
