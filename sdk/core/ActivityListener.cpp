/*
 * Carries a permission result to the main thread, where HandleEvent records it and either requests
 * the next queued permission or finishes the queue.
 */
#include "sdk/core/ActivityListener.h"

#include <any>
#include <utility>

#include "engine/android/AndroidPermissions.h"
#include "framework/Storage.h"
#include "sdk/core/Bridge.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/vp_Timer.h"

namespace vantrel {

// The lambda copies name, as the reference may be gone when the queue is drained.
void ActivityListener::onEvent(const std::string& name, bool rst) {
    // Storage, timers, the bus and callbacks belong to the main thread.
    engine::AndroidActivity::MainThreadQueue().Post([name, rst] { HandleEvent(name, rst); });
}

void ActivityListener::HandleEvent(const std::string& name, bool rst) {
    CommFun::Log("onEvent : " + name + "|" + (rst ? "True" : "False"));
    Bridge::Answered(name);
    // A refusal writes nothing, so an earlier stored grant stays.
    if (rst) StorageMgr::Storage::setBool(name, true);
    if (name == engine::AndroidPermissions::READ_PHONE_STATE) {
        vp_Timer::In(kIdfaDelay, vp_Timer::Callback([rst] {
                         EventParam param;
                         param.p1 = rst;
                         EventMgr::ins().send(EVENT_KEY::GET_IDFA, param);
                     }));
    }
    if (Bridge::NeedGetPermission && !Bridge::NeedGetPermission->empty()) {
        // The same callback is handed on, so it stays pending until the queue is empty.
        Bridge::requestPermission(Bridge::requestPermissionCB);
        return;
    }
    // Cleared before the call, so the callback can set a new one without losing it.
    Bridge::Callback done = std::exchange(Bridge::requestPermissionCB, nullptr);
    if (done) done();
}

}  // namespace vantrel
