// CommFun: the orderly forced close and the SDK's sounds.
#include "engine/core/Engine.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/REPORT_PB_EVENT.h"
#include "sdk/core/Report.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"

namespace vantrel {

void CommFun::ForceClose() {
    Log("ForceClose: 应用将在" + engine::FormatFloat(kForceCloseDelay) + "秒后关闭");
    if (vantrel::Report* report = VantrelSDK::Report()) {
        report->SubmitEvent(REPORT_PB_EVENT::FORCED_OUT);
    }
    // The loop ends after this frame and the app shuts down as on a normal quit: settings are
    // saved, objects destroyed. A scheduled close cannot be taken back.
    vp_Timer::In(kForceCloseDelay, vp_Timer::Callback([] { engine::Application::Quit(); }));
}

void CommFun::PlaySound(Sound type) {
    EventParam param;
    param.p1 = static_cast<int>(type);
    EventMgr::ins().send(EVENT_KEY::PLAY_SOUND, param);
}

}  // namespace vantrel
