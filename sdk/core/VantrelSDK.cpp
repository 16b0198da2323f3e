// VantrelSDK: the root object, its module objects and the one-time start-up.
#include "sdk/core/VantrelSDK.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/text/Numbers.h"
#include "engine/ui/Canvas.h"
#include "framework/AudioControl.h"
#include "framework/Storage.h"
#include "sdk/core/AcquireConfig.h"
#include "sdk/core/AsyncDownload.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/Constants.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/IOSBridge.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/LoadMgr.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/SafeCtrl.h"
#include "sdk/core/StepStateData.h"
#include "sdk/core/SyncData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/vp_Timer.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;

// Held for the whole process and never destroyed at exit: the modules' destructors reach
// other statics whose destruction order across files is not fixed.
struct Modules {
    std::unique_ptr<vantrel::Report> report;
    std::unique_ptr<ConfigData> config;
    std::unique_ptr<AcquireConfig> acquireConfig;
    std::unique_ptr<AsyncDownload> remoteLoader;
    std::function<void()> onConfigUpdate;
    VantrelSDK::Services services;
    // Kept here rather than in Constants, so the start-up can put the address back after the
    // packaged configuration has run.
    std::optional<std::string> serverOverride;
};

// Built on the first call, so the setters below work before the start-up and whatever order the
// files' statics are built in.
Modules& M() {
    static Modules* modules = new Modules();
    return *modules;
}

// Without a createModule service the name is dropped silently and the start-up goes on without
// that module.
void CreateModule(std::string_view name) {
    if (M().services.createModule) M().services.createModule(name);
}

}  // namespace

// ---------------------------------------------------------------- seams

vantrel::Report* VantrelSDK::Report() {
    return M().report.get();
}

ConfigData* VantrelSDK::Config() {
    return M().config.get();
}

// A reporter installed before the start-up is kept: _init creates one only while this slot is
// empty. Installing another destroys the previous one, so pointers taken from Report() should not
// be stored.
void VantrelSDK::_setReport(std::unique_ptr<vantrel::Report> report) {
    M().report = std::move(report);
}

void VantrelSDK::_setConfig(std::unique_ptr<ConfigData> config) {
    M().config = std::move(config);
}

void VantrelSDK::_setOnConfigUpdate(std::function<void()> hook) {
    M().onConfigUpdate = std::move(hook);
}

// The answer tells the caller whether a hook ran in place of the update flow.
bool VantrelSDK::_runOnConfigUpdateHook() {
    if (!M().onConfigUpdate) return false;
    M().onConfigUpdate();
    return true;
}

// The whole table is replaced, not merged: a member left empty here loses its earlier value. It
// has to be installed before the start-up, which calls createModule once per module and does not
// repeat it.
void VantrelSDK::SetServices(Services services) {
    M().services = std::move(services);
}

const VantrelSDK::Services& VantrelSDK::services() {
    return M().services;
}

AcquireConfig* VantrelSDK::acquireConfig() {
    return M().acquireConfig.get();
}

AsyncDownload* VantrelSDK::RemoteLoader() {
    return M().remoteLoader.get();
}

std::string VantrelSDK::Ic() {
    return Storage::getString(LOCALKEY::IC, "");
}

// ---------------------------------------------------------------- the root object

VantrelSDK* VantrelSDK::CreateRoot(engine::Transform* parent) {
    // A UI object: the panel manager makes it the canvas of the SDK panels.
    engine::GameObject* go = engine::GameObject::Create("VantrelSDK", parent, /*rect=*/true);
    return go->AddComponent<VantrelSDK>();
}

void VantrelSDK::SetServerOverride(std::optional<std::string> baseUrl) {
    // Empty text counts as no override. Clearing one only forgets it; the address already handed
    // to Constants stays until something else sets it.
    if (baseUrl && baseUrl->empty()) baseUrl.reset();
    M().serverOverride = std::move(baseUrl);
    if (M().serverOverride) Constants::set_MainHost(*M().serverOverride);
}

const std::optional<std::string>& VantrelSDK::ServerOverride() {
    return M().serverOverride;
}

void VantrelSDK::Awake() {
    // Set first, because the static functions reach the root through it and _init registers the
    // preload handler with it as owner.
    _self = this;
    EventMgr::ins().register_(EVENT_KEY::GET_IDFA, EventHandler::Bind(this, &VantrelSDK::onAuth),
                              this);
    EventMgr::ins().register_(EVENT_KEY::REQUEST_PERSSION,
                              EventHandler::Bind(this, &VantrelSDK::onRequestPerssion), this);
    _eggsCount = 0;
    RuntimeData::VantrelRootPath = CommFun::GetRoute(engine::Ref<engine::Transform>(transform()));
    _resetRootScale();
    M().remoteLoader = std::make_unique<AsyncDownload>(engine::Ref<engine::Component>(this));
}

// Scales the root from the design width to the scene canvas's reference width: with 1080 against
// the default 720 the factor is 1.5. The same factor goes to all three axes and to
// RuntimeData::CurrentRootScale. With equal widths neither is touched.
void VantrelSDK::_resetRootScale() {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    engine::CanvasScaler* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    if (!scaler) {
        engine::Log::Warning("VantrelSDK: no canvas scaler named Canvas; the root keeps scale 1");
        return;
    }
    // Stored before the equal-width return, so the canvas is known even when no scaling is needed.
    RuntimeData::Canvas = scaler;
    const float w = scaler->referenceResolution.x;
    // A zero or negative width falls back to 720, which keeps the division below valid.
    const int d = DesignWidth > 0 ? DesignWidth : 720;
    if (w == static_cast<float>(d)) return;
    const float s = w / static_cast<float>(d);
    RuntimeData::CurrentRootScale = s;
    CommFun::Log("game width : ->" + engine::FormatDouble(w) + " | " + engine::FormatInt(d) + "| " +
                 engine::FormatDouble(s));
    transform()->set_localScale({s, s, s});
}

void VantrelSDK::Start() {
    JniBridge::registerEvent(this);
    // Develop builds start here without waiting for init(). A later init() then finds IsInit set
    // and only stores its version and callback; until that call GameVersion keeps its default.
    if (VaAppConfig::Ins().IsDevelop) {
        for (int i = 0; i < 10; ++i) CommFun::LogErr("开发模式已打开,正式版本请一定要关闭");
        _init();
    }
}

void VantrelSDK::Update() {
    // IsInit is set near the end of _init, so native ads get no update while the modules are still
    // being created.
    if (IsInit && M().services.nativeAdUpdate) M().services.nativeAdUpdate();
}

void VantrelSDK::OnApplicationPause(bool isPause) {
    CommFun::Log(isPause ? "OnApplicationPause: paused" : "OnApplicationPause: resumed");
    if (isPause) {
        onPause();
    } else {
        onResume();
    }
}

void VantrelSDK::OnDestroy() {
    // The handlers are built anew, so object, method and owner must match the registrations in
    // Awake for these to be found.
    EventMgr::ins().unRegister(EVENT_KEY::GET_IDFA, EventHandler::Bind(this, &VantrelSDK::onAuth),
                               this);
    EventMgr::ins().unRegister(EVENT_KEY::REQUEST_PERSSION,
                               EventHandler::Bind(this, &VantrelSDK::onRequestPerssion), this);
}

void VantrelSDK::OnJavaMsg(std::string_view message) {
    EventParam p;
    p.p1 = std::string(message);
    EventMgr::ins().send(EVENT_KEY::APP_DOWNLOAD_PROGRESS, p);
}

// ---------------------------------------------------------------- start-up

bool VantrelSDK::init(std::string_view gameVersion, Callback hideCallBack) {
    // Version and callback are stored before _init because the requests started there carry the
    // version. A repeated call replaces both but answers the flag of the first start.
    GameVersion = std::string(gameVersion);
    InitialUserHideCallBack = std::move(hideCallBack);
    _init();
    return IsNewUser;
}

void VantrelSDK::_init() {
    if (!IsInit) {
        IsLoaded = false;
        EventMgr::ins().register_(
            EVENT_KEY::GAME_PRELOAD_COMPLETED,
            EventHandler([](const EventParam* p) { _onGamePreloadCompled(p); }), _self.get());
        // Read before the stamp below is written; the other way round a first start would count as
        // a returning user.
        IsNewUser = Storage::getInt(LOCALKEY::NEW_USER, 0) == 0;
        // The stamp is written only while absent, so the register days never restart.
        if (IsWaitLoaded && IsNewUser)
            Storage::setInt(LOCALKEY::NEW_USER, DataTimeHelper::getTimestamp());

        // Errors of the store and the gates' neighbours go through the SDK from here on.
        Storage::SetErrorReporter(
            [](int code, std::string_view message) { CommFun::OnError(code, message); });
        // The current table is taken, changed and set back, so gates not assigned here keep their
        // value.
        CommFun::GateServices gates = CommFun::gateServices();
        gates.showForceUpdateView = [] { UIMgr::ShowForceUpdateView(); };
        gates.showUpdateView = [] { UIMgr::ShowUpdateView(); };
        gates.showToastTip = [](std::string_view text, float duration) {
            UIMgr::ShowToastTip(text, std::nullopt, duration);
        };
        // Reads GameVersion at each call, so a version stored by a later init() is seen.
        gates.gameVersion = [] { return GameVersion; };
        gates.withTX = [](std::string_view actId, std::string_view rewardId,
                          std::string_view amount, std::string_view token,
                          std::function<void(const TXResp&)> handler) {
            // The text amount selects the overload in yuan: "0.3" is 30 fen, not 0.
            WithTX(actId, rewardId, amount, token, std::move(handler));
        };
        CommFun::SetGateServices(std::move(gates));
        EventMgr::ins().register_(EVENT_KEY::PAUSE_BGM, EventHandler([](const EventParam*) {
                                      AudioControl::PauseBgm();
                                  }));
        EventMgr::ins().register_(EVENT_KEY::RESUME_BGM, EventHandler([](const EventParam*) {
                                      AudioControl::ResumeBgm();
                                  }));

        Language::Init();
        IOSBridge::Ins().Init();
        SafeCtrl::Create();
        LoadMgr::ins().init();

        // Follows kModuleOrder. Report comes before AcquireConfig, so the reporter already exists
        // when the packaged configuration is applied.
        for (std::string_view module : kModuleOrder) {
            if (module == "Report") {
                if (!M().report) M().report = std::make_unique<vantrel::Report>();
            } else if (module == "AcquireConfig") {
                M().acquireConfig = std::make_unique<AcquireConfig>();
                M().acquireConfig->execLocal();
                // Set again after execLocal, so that an address named by the packaged
                // configuration cannot displace the override.
                if (M().serverOverride) Constants::set_MainHost(*M().serverOverride);
            } else if (module != "SyncData" && module != "Vivo") {
                // SyncData and Vivo are static clients here; the rest live above this library.
                CreateModule(module);
            }
        }
        SyncData::InitStepData = [] { InitStepData(); };

        // Needs no null check: the loop above has just made sure a reporter exists.
        Report()->SubmitEvent("pb_dl_qd_enter");
        // Has to precede the configuration request, since ReportInterval subtracts it: a time-out
        // reported at 1003 after a start at 1000 gives an Interval of 3. With the stamp still 0
        // the Interval would be the full Unix time.
        StartTimeStamp = DataTimeHelper::getTimestamp();
        _startLoadCfg();
        InitStepData();

        // Clears the leave time that onPause wrote in an earlier run.
        Storage::setInt(LOCALKEY::LAST_TIME_LEAVE, 0);
        IsInit = true;
        if (M().services.startShareService) M().services.startShareService();
    }
    if (VaAppConfig::Ins().IsRemoteTestOpt) CommFun::Log("Warning 注意:云测版本!!");
    // Outside the one-time block, so every init() call clears the flag again unless the build is a
    // debug one.
    if (!VaAppConfig::Ins().IsDebug) SkipVideoAd = false;
}

// Does nothing until the start-up has created the fetcher.
void VantrelSDK::LoadConfig() {
    if (M().acquireConfig) M().acquireConfig->init();
}

// Starts the fetch and a one-shot timer beside it, so a slow or silent server holds the start flow
// back by no more than kConfigTimeout, 3.3 seconds.
void VantrelSDK::_startLoadCfg() {
    LoadConfig();
    _reqCfgTimeout = vp_Timer::In(kConfigTimeout, vp_Timer::Callback([] {
                                      // The handle is dropped before the update flow runs, so
                                      // nothing there can mistake the fired timer for a pending
                                      // one.
                                      _reqCfgTimeout = nullptr;
                                      ReportInterval("pb_local_cfg_timerend");
                                      CommFun::Log("超时! ,使用本地配置进入!");
                                      OnConfigUpdate();
                                  }),
                                  1, 0);
    if (IsNewUser) {
        vp_Timer::In(kNewUserSyncDelay, vp_Timer::Callback([] {
                         CommFun::Log("开始同步用户数据!!!");
                         UserInfo::SyncUserInfo();
                     }));
    }
}

void VantrelSDK::ReqConfig(std::function<void(ConfigData&)> cb) {
    // Before the start-up `cb` is dropped without being called.
    if (!M().acquireConfig) return;
    // Set before exe(), so a fetch that ends at once still finds it. There is one slot: a second
    // request made before the first ends takes over its callback.
    M().acquireConfig->onComplete = std::move(cb);
    M().acquireConfig->exe();
}

void VantrelSDK::InitStepData() {
    // Each call starts from a new object. The query shares ownership, so an answer arriving after
    // a later call has replaced StepData still has a live object.
    StepData = std::make_shared<StepStateData>();
    SyncData::getStepStatus(StepData, [](std::shared_ptr<StepStateData>) {});
}

void VantrelSDK::onPause() {
    // Written before ON_PAUSE goes out, so its handlers already see the new leave time.
    Storage::setInt(LOCALKEY::LAST_TIME_LEAVE, DataTimeHelper::getTimestamp());
    EventMgr::ins().send(EVENT_KEY::ON_PAUSE);
    // Before the start-up there is no reporter: the report is skipped, while the event and the key
    // node still go out.
    if (Report()) ReportInterval("pb_on_pause");
    JniBridge::keyNodesUpLoad(3);
}

void VantrelSDK::onResume() {
    EventMgr::ins().send(EVENT_KEY::ON_RESUME);
    // IsInit is tested first, so the verification state is not asked for before the start-up has
    // finished.
    if (IsInit && CommFun::IsVerified())
        if (vantrel::Report* report = Report()) report->ReportDANAction("START_APP");
    if (Report()) ReportInterval("pb_on_resume");
    JniBridge::keyNodesUpLoad(4);
}

void VantrelSDK::ReportInterval(std::string_view eventKey) {
    if (vantrel::Report* report = Report())
        report->SubmitEvent(eventKey, "Interval", DataTimeHelper::getTimestamp() - StartTimeStamp);
}

void VantrelSDK::_resetForTests() {
    // Cancelled before the modules go; otherwise the pending time-out could run the update flow in
    // the next test.
    if (_reqCfgTimeout) vp_Timer::Cancel(_reqCfgTimeout);
    _reqCfgTimeout = nullptr;
    M().acquireConfig.reset();
    M().remoteLoader.reset();
    M().services = {};
    M().serverOverride.reset();
    M().onConfigUpdate = nullptr;
    SyncData::InitStepData = nullptr;
    IsInit = IsLoaded = IsNewUser = false;
    IsWaitLoaded = SkipVideoAd = false;
    DesignWidth = 720;
    NewUserRBState = 0;
    StartTimeStamp = 0;
    GameVersion = "1.0.0";
    StepData.reset();
    ApprenticeData.reset();
    InvitChildrenData.reset();
    InitialUserHideCallBack = nullptr;
    _userBlockDone = false;
    _resetGuardsForTests();
    SafeCtrl::_resetForTests();
    // Destroyed at once rather than at the end of the frame, so the next run does not meet the old
    // root. The modules and settings above are already reset by then.
    if (VantrelSDK* root = _self.get()) engine::Object::DestroyImmediate(root->gameObject());
    _self = nullptr;
}

}  // namespace vantrel
