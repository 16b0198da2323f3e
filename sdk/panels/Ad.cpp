/*
 * Connects the SDK root's ad entry points to one replaceable facade and routes rewarded videos
 * through it. Init picks the network and sets the flag that preLoadAds waits for, so it has to
 * succeed first. A video request records its scene, then either takes the skip path, which answers
 * after a timer without touching the pool, or is posted to the main-thread queue and handed to the
 * pool there. Delayed steps hold only weak references, so replacing the facade does not leave them
 * with dangling objects.
 */
#include "sdk/panels/Ad.h"

#include <utility>

#include "engine/vendors/DirectAdClient.h"
#include "engine/vendors/MedleyAdClient.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/Bridge.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/IOSBridge.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/Panel.h"
#include "sdk/panels/PanelMgr.h"

namespace vantrel {

using StorageMgr::RingStorage;

namespace {

// Holds the single facade, built on first use. Code must go through ins() at each use and not keep
// the reference, because _reset destroys the object behind it.
std::unique_ptr<Ad>& Slot() {
    static std::unique_ptr<Ad> ad = std::make_unique<Ad>();
    return ad;
}

// Indexed by scene id minus AD_FROM::NULL_, so the order must follow the enum exactly; a scene
// added to one needs its entry at the same place in the other. The first name is "NULL", without
// the enum's underscore.
constexpr const char* kFromNames[] = {"NULL",           "ST_TX",         "CLOSE_RB",
                                      "MORE_GAME",      "GUOG_ENTER",    "GUOG_TX",
                                      "HOURLY_ENTER",   "HOURLY_TX",     "RBB_TASK_0",
                                      "RBB_TASK_1",     "RBB_TX",        "RB_DOUBLE_REWARD",
                                      "ZP_START",       "ZP_START2",     "ZP_START3",
                                      "ZP_START4",      "ZP_START5",     "SIGN_TASK",
                                      "SIGN_RBB",       "SIGN_TX",       "GAME_ADD_STEP",
                                      "GAME_FREE_STEP", "GAME_ADD_PROP", "SURPRISE_ENTER",
                                      "SURPRISE_START", "HOURLY_ADD_CT", "SUPRICEBOX_ADD_CT",
                                      "DDHB",           "CQG_TX"};

}  // namespace

std::string AdFromName(int from) {
    // GAME_ADD_STEP is 10020, which gives index 20 and its name; 10029 gives index 29, one past
    // the last entry, and comes back as "10029".
    const int index = from - static_cast<int>(AD_FROM::NULL_);
    if (index >= 0 && index < static_cast<int>(std::size(kFromNames))) return kFromNames[index];
    return std::to_string(from);
}

Ad& Ad::ins() {
    return *Slot();
}

void Ad::_reset() {
    Slot() = std::make_unique<Ad>();
}

void Ad::Install() {
    // Starts from the services already set, so members not filled here keep their values. The
    // lambdas call ins() when they run and therefore reach the current facade even after a _reset.
    VantrelSDK::Services services = VantrelSDK::services();
    services.adInit = [] { ins().Init(); };
    services.adPreLoadAds = [] { ins().preLoadAds(); };
    services.splashInit = [] { ins().splash().Init(); };
    services.adInitGMGY = [] { ins().InitGMGY(); };
    services.adInitDANGY = [] { ins().InitDANGY(); };
    services.showRewardVideo = [](int id, int from, std::function<void(bool)> cb) {
        // The game's screens name no position id with 0 or -1; a positive number names one.
        ins().ShowRewardVideo(id <= 0 ? std::string() : std::to_string(id), from, std::move(cb));
    };
    VantrelSDK::SetServices(std::move(services));
    VaAppConfig::AdNetworkType = [] { return Type(); };

    PanelStripServices strips = Panel::stripServices();
    strips.nativeHideAll = [] { ins().nativeAd().HideAll(); };
    strips.nativeShow = [] { ins().nativeAd().show(); };
    strips.nativeShowShort = [] { ins().nativeAd().showShort(); };
    strips.bannerHide = [] { ins().banner().hide(); };
    Panel::SetStripServices(std::move(strips));

    // Back from the background after a long while: the pool is refreshed.
    EventMgr::ins().register_(EVENT_KEY::ON_RESUME, EventHandler([](const EventParam*) {
                                  ins().rewardVideo()._onResume();
                              }));

    CommFun::GateServices gates = CommFun::gateServices();
    gates.rewardVideoId = [] { return ins().rewardVideo().GetID(); };
    CommFun::SetGateServices(std::move(gates));
}

int Ad::Type() {
    // A configured type other than 0 wins; 0 or a missing config falls back to the channel. With 0
    // configured, channel "medley" gives 2 and any other channel gives 1.
    if (ConfigData* c = VantrelSDK::Config(); c && c->ADType() != 0) return c->ADType();
    return VaAppConfig::Ins().Chanel() == "medley" ? static_cast<int>(ADType::Medley)
                                                   : static_cast<int>(ADType::DAN);
}

void Ad::Init() {
    // An unverified call leaves _isInit false, so a later call can still start the network.
    if (!CommFun::IsVerified() || _isInit) return;
    const VaAppConfig& app = VaAppConfig::Ins();
    // The remote test option takes precedence over the network type and leaves the Current ids
    // untouched.
    if (app.IsRemoteTestOpt) {
        engine::DirectAdClient::Init(app.TestWxAdAndroidId);
    } else if (Type() == static_cast<int>(ADType::Medley)) {
        CurrentADID = app.GmAdId().value_or("");
        CurrentADGY = app.GmGyAppId().value_or("");
        Bridge::InitMedley(CurrentADID, CurrentADGY);
        engine::MedleyAdClient::Init(CurrentADID);
    } else {
        CurrentADID = app.TxAdId().value_or("");
        CurrentADGY = app.WxGyAppId().value_or("");
        // Only the direct network's branch fills the secret; on the others CurrentAdGys() stays
        // empty.
        CurrentADGYS = app.WxGyAppSecret().value_or("");
        engine::DirectAdClient::Init(CurrentADID);
    }
    _isInit = true;
}

void Ad::InitDANGY() {
    // This flag is separate from _isInit, so attribution starts at most once per facade,
    // independently of the ad network.
    if (_isInitDANGY) return;
    _isInitDANGY = true;
    if (auto* r = VantrelSDK::Report()) {
        r->ReportDANAction("START_APP");
        r->SubmitEvent(REPORT_PB_EVENT::AD_INIT);
    }
}

void Ad::InitGMGY() {
    if (_isInitGMGY) return;
    _isInitGMGY = true;
    Bridge::InitMedleyGY(VaAppConfig::Ins().GmGyAppId().value_or(""));
    // The timer is not cancelled on a reset; it finds the old facade's token expired and skips the
    // upload.
    std::weak_ptr<bool> life = life_;
    (void)vp_Timer::In(kKeyNode1Delay, vp_Timer::Callback([life] {
                           if (!life.expired()) IOSBridge::Ins().KeyNodesUpLoad(1);
                       }));
}

void Ad::preLoadAds() {
    if (!_isInit) return;
    Banner_->Init();
    NativeAd_->Init();
    RewardVideo_->Init(true);
}

bool Ad::IsRewardVideoReady() {
    return RewardVideo_->IsReady();
}

void Ad::ShowRewardVideo(const std::string& id, int from, BoolCallback cb) {
    using StorageMgr::Storage;
    // The scene is stored, and its event below submitted, when the video is asked for, before it
    // is known whether one will play.
    Storage::setString(LOCALKEY::RWAD_LP, AdFromName(from));
    if (auto* r = VantrelSDK::Report()) {
        if (from == static_cast<int>(AD_FROM::GAME_FREE_STEP))
            r->SubmitEvent(REPORT_PB_EVENT::PROP_UP_STEP);
        if (from == static_cast<int>(AD_FROM::GAME_ADD_STEP))
            r->SubmitEvent(REPORT_PB_EVENT::USE_RESURRECTION);
    }
    ConfigData* c = VantrelSDK::Config();
    // Either switch is enough to skip the video. The caller still gets true, one second later, and
    // the view is counted as if it had been shown.
    if (VantrelSDK::IsSkipVideoAd() || (c && c->IsSkipVideoAds())) {
        if (Storage::getInt(LOCALKEY::CONTINUOUS_SIGN_COUNT, 0) == 0)
            RuntimeData::IsAutoPopSignView = true;
        std::weak_ptr<bool> life = life_;
        (void)vp_Timer::In(1.f, vp_Timer::Callback([life, cb = std::move(cb)] {
                               // The facade was replaced during the wait: nothing is counted, but
                               // the caller still gets its answer.
                               if (life.expired()) {
                                   if (cb) cb(false);
                                   return;
                               }
                               if (auto* r = VantrelSDK::Report())
                                   r->SubmitAD(AD_TYPE::VIDEO, "rv_ad_show");
                               // Both counters are raised and the update event is sent before the
                               // callback, so the callback already sees the new totals.
                               Storage::setInt(LOCALKEY::SHOW_AD_CT,
                                               Storage::getInt(LOCALKEY::SHOW_AD_CT, 0) + 1);
                               RingStorage::day().addInt(LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, 1);
                               EventMgr::ins().send(EVENT_KEY::UPDATE_DAILY_ADCT);
                               if (cb) cb(true);
                               // Comes after the callback, so the check sees whatever panels the
                               // callback has opened or closed.
                               PanelMgr::ins().CheckAndShowAutoPopTipsDialog();
                           }));
        return;
    }
    std::weak_ptr<RewardVideo> pool = RewardVideo_;
    // `id` is captured by value because the caller's string may be gone when the queue runs. The
    // lambda is mutable so that `cb` can be moved on to the pool.
    engine::DirectAdClient::Post([pool, id, cb = std::move(cb)]() mutable {
        // The lock keeps the pool alive for the length of show(); if a reset has already dropped
        // it, the request is answered with false.
        if (auto p = pool.lock()) {
            p->show(id, std::move(cb));
        } else if (cb) {
            cb(false);
        }
    });
}

}  // namespace vantrel
