/*
 * Hands promoted apps to the Android layer and keeps the shared download state from outliving its
 * download. Init routes each progress message to onDownLoad, which clears the state at the end or
 * on failure and otherwise restarts the stall timer. If that timer runs out, the state is cleared
 * and a failure message goes out on the same event.
 */
#include "sdk/panels/PushGameMgr.h"

#include <any>

#include "engine/text/Numbers.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/RuntimeData.h"

namespace vantrel {

PushGameMgr& PushGameMgr::ins() {
    static PushGameMgr mgr;
    return mgr;
}

void PushGameMgr::Init() {
    EventMgr::ins().register_(
        EVENT_KEY::APP_DOWNLOAD_PROGRESS, EventHandler([](const EventParam* p) {
            const std::string* text = p ? std::any_cast<std::string>(&p->p1) : nullptr;
            ins().onDownLoad(text ? *text : std::string());
        }));
}

std::string PushGameMgr::SafeUrl(const std::optional<std::string>& url) {
    if (!url || url->rfind("https://", 0) != 0) return "";
    return *url;
}

void PushGameMgr::JumpToShowApp(const PushGameItem& item) {
    const std::string download = SafeUrl(item.AndroidUrl);
    const std::string official = SafeUrl(item.OfficialUrl);
    // A plain or odd address could be swapped for another app on the way.
    if (item.AndroidUrl && download.empty()) CommFun::Log("push game: download address refused");
    if (item.OfficialUrl && official.empty()) CommFun::Log("push game: official address refused");
    // A refused address does not stop the jump; an empty text goes in its place.
    JniBridge::JumpToShowApp(item.Name.value_or(""), item.AndroidPackage.value_or(""), download,
                             official);
}

void PushGameMgr::onDownLoad(const std::string& progress) {
    double value = 0;
    if (!engine::TryParseDouble(progress, value)) {
        CommFun::Log("push game: unreadable progress " + progress);
        return;
    }
    // 45 restarts the stall watch, while 100 or -1 ends the download.
    if (value >= 100 || value == -1) {
        Clear();
        return;
    }
    ArmStallWatch();
}

void PushGameMgr::ArmStallWatch() {
    vp_Timer::Cancel(stallTimer_);
    // The callback keeps the serial it was armed with. Each new arming and each Clear raises
    // serial_, so a callback armed as 3 does nothing once the serial is 4, even if it still runs.
    const int serial = ++serial_;
    stallTimer_ = vp_Timer::In(kStallSeconds, vp_Timer::Callback([serial] {
                                   PushGameMgr& m = ins();
                                   if (serial != m.serial_ || !RuntimeData::IsDownloadingApp)
                                       return;
                                   CommFun::Log("push game: download stalled, forgotten");
                                   // Cleared before the message goes out, so its listeners already
                                   // find no download running. The message also comes back to
                                   // onDownLoad, which merely clears again.
                                   m.Clear();
                                   // The open promotion views end their loading state as
                                   // after a failed download.
                                   EventParam p;
                                   p.p1 = std::string(kFailedProgress);
                                   EventMgr::ins().send(EVENT_KEY::APP_DOWNLOAD_PROGRESS, p);
                               }));
}

void PushGameMgr::Clear() {
    ++serial_;
    vp_Timer::Cancel(stallTimer_);
    stallTimer_ = {};
    RuntimeData::IsDownloadingApp = false;
    RuntimeData::DownLoadData.reset();
}

}  // namespace vantrel
