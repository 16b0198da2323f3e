#pragma once
// Root of the services SDK: one component in the main scene. It starts the SDK once (module
// objects in a fixed order, the configuration request with its time-out), runs the start flow
// of new and returning users when the configuration answers or the time-out fires, stamps new
// users and forwards pause and resume to the SDK bus. Modules that live above this library
// (envelopes, ads, draws, panels) are reached through Services, which those libraries fill.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "sdk/core/WithdrawModules.h"

namespace engine {
class Transform;
}

namespace vantrel {

class AcquireConfig;
class AsyncDownload;
class ConfigData;
class Report;
class StepStateData;
class vp_Timer;
struct EventParam;

class VantrelSDK : public engine::Component {
  public:
    using Json = nlohmann::ordered_json;
    using Callback = std::function<void()>;

    // ============================================================ neighbours
    // What the start-up and the user flows ask of the modules above this library. An empty
    // member keeps its fallback (a log line, or the behaviour named).
    struct Services {
        // Called once per module that lives above this library, in start-up order, with the
        // module's class name ("RedBag", "TxModule", ...).
        std::function<void(std::string_view module)> createModule;
        // RedBag::init(RedbagConfig).
        std::function<void(const std::string& config)> redBagInit;
        // RedBag::AddBalance(amount); returns the fen credited. Fallback: unconfigured, nothing.
        std::function<int(int amount)> redBagAddBalance;
        // RedBag::ResetBalance(): the balance back to 0 (a new user's first start). Fallback:
        // nothing.
        std::function<bool()> redBagReset;
        // RedBag balance in fen. Fallback: the stored VT_RED_BALANCE.
        std::function<int()> redBagBalance;
        // RedBag Config InitialAmount in fen. Fallback: 0.
        std::function<int()> redBagInitialAmount;
        // RedBag Config TargetAmount in fen. Fallback: 0.
        std::function<int()> redBagTargetAmount;
        // Ad::Init, Ad::preLoadAds, Splash::Init, NativeAd::OnUpdate.
        std::function<void()> adInit;
        std::function<void()> adPreLoadAds;
        std::function<void()> splashInit;
        std::function<void()> nativeAdUpdate;
        // Ad::ShowRewardVideo(id, from, cb). Fallback: cb(false).
        std::function<void(int id, int from, std::function<void(bool)> cb)> showRewardVideo;
        // Report::initStatSDK, the share service's start and consent.
        std::function<void()> initStatSDK;
        std::function<void()> startShareService;
        std::function<void(bool granted)> sharePrivacyConsent;
        // JniBridge::submitStatPolicyGrantResult.
        std::function<void(bool granted)> submitStatPolicyGrantResult;
        // The referral query "queryInvitChildren"; the answer is none on failure.
        std::function<void(const std::string& queryId,
                           std::function<void(std::optional<Json>)> onComplete)>
            queryInvitChildren;
        // UIMgr::ShowAntiAddiction(isMinor, cb): the guest's prompt (G_TIPS_24, "认证" runs
        // `cb` once the identity check passed, "退出" quits) or the minor's quit-only prompt
        // (G_TIPS_25). Fallback: a log line; the watch stays paused.
        std::function<void(bool isMinor, Callback cb)> showAntiAddiction;
        // Ad::InitGMGY and Ad::InitDANGY: the attribution of the mediation and the direct ad
        // network, each once per run.
        std::function<void()> adInitGMGY;
        std::function<void()> adInitDANGY;
        // The crash reporter: start with the Android app id, then its uncaught-error handler.
        std::function<void(const std::string& appId)> crashReporterStart;
        std::function<void()> crashReporterEnableHandler;
        // RedBag::IsCritical(): the balance reached the configured critical amount.
        // Fallback: false.
        std::function<bool()> redBagIsCritical;
    };
    static void SetServices(Services services);
    static const Services& services();

    // ============================================================ seams used by the utilities

    // The analytics reporter; null before the start-up.
    static vantrel::Report* Report();
    // The remote configuration; null before the start-up.
    static ConfigData* Config();

    // The running game version handed to the start-up; sent as `version` with every request.
    static inline std::string GameVersion = "1.0.0";
    // No first-start stamp (VT_NEW_USER) was stored when the start-up ran (`first_open`).
    static inline bool IsNewUser = false;
    // Unix seconds of the configuration request; reports carry `Interval` = now minus this.
    static inline int StartTimeStamp = 0;

    // The update flow, run by the configuration fetcher at the end of every fetch and by the
    // start-up time-out. A hook installed with _setOnConfigUpdate replaces it (tests of the
    // fetcher alone).
    static void OnConfigUpdate();
    static void _setOnConfigUpdate(std::function<void()> hook);

    // Installed by the start-up (and by tests); an empty pointer removes the module.
    static void _setReport(std::unique_ptr<vantrel::Report> report);
    static void _setConfig(std::unique_ptr<ConfigData> config);

    // ============================================================ root and start-up

    static constexpr float kConfigTimeout = 3.3f;
    static constexpr float kNewUserSyncDelay = 0.5f;
    // Module objects of the start-up, in their order.
    static constexpr std::string_view kModuleOrder[] = {
        "RedBag",   "Vivo",   "TxModule",      "Lottery",         "Apprentice",
        "Verified", "Report", "AcquireConfig", "TxModuleReserve", "InviteTxModule",
        "SyncData", "Ad",     "PushGameMgr"};

    // Places the SDK root object "VantrelSDK" under `parent` (the scene's top without one)
    // and answers its component. With a server override the override stays the API base
    // address for the run, whatever the configuration names.
    static VantrelSDK* CreateRoot(engine::Transform* parent = nullptr);
    static void SetServerOverride(std::optional<std::string> baseUrl);
    static const std::optional<std::string>& ServerOverride();

    // Stores version and completion callback, starts the SDK once, answers the new-user flag.
    static bool init(std::string_view gameVersion, Callback hideCallBack);
    // A re-fetch of the configuration; `cb` gets it when that fetch ends. Nothing before the
    // start-up.
    static void ReqConfig(std::function<void(ConfigData&)> cb);
    static void LoadConfig();
    static void InitStepData();
    void OnJavaMsg(std::string_view message);
    static void onPause();
    static void onResume();

    static VantrelSDK* Ins() { return _self.get(); }
    static AcquireConfig* acquireConfig();
    static AsyncDownload* RemoteLoader();
    static bool IsSkipVideoAd() { return SkipVideoAd; }
    // Stored invitation code "IC", "" when absent.
    static std::string Ic();

    // Build settings of the start that the settings record does not carry.
    static inline bool IsWaitLoaded = false;
    static inline int DesignWidth = 720;
    static inline bool SkipVideoAd = false;

    static inline bool IsInit = false;
    static inline bool IsLoaded = false;
    static inline int NewUserRBState = 0;
    static inline std::shared_ptr<StepStateData> StepData;
    static inline std::optional<Json> ApprenticeData;
    static inline std::optional<Json> InvitChildrenData;
    static inline Callback InitialUserHideCallBack;

    // Back to the state before the start-up (tests: one process, many runs). Modules go.
    static void _resetForTests();

    // ============================================================ withdrawals and draws
    // Entry points of the cash panels and the developer panel. Each request gets exactly one
    // answer of its own: the client's, a refusal before the start-up or without the client,
    // a failed login, or bad amount text. With cash off a withdrawal is sent with amount 0 and
    // empty ids and token. A successful withdrawal or referral withdrawal opens "TxOKPanel"
    // and answers when that panel hides.

    static constexpr std::string_view kTxOKPanel = "TxOKPanel";

    // Without a token the device permissions are asked for first; a user not logged in is
    // logged in first. Success adds one to the stored TX_SUC_CT and sends TX_SUC.
    static void WithTX(std::string_view actId, std::string_view rewardId, int amount,
                       std::string_view token, TXRespCallback cb);
    // As above; `onPaid` runs once the server confirmed the withdrawal, before the success
    // panel opens, so a caller can record the payment even when that panel never closes.
    static void WithTX(std::string_view actId, std::string_view rewardId, int amount,
                       std::string_view token, TXRespCallback onPaid, TXRespCallback cb);
    // `amount` in yuan ("0.3", "9.99"), rounded to the nearest fen.
    static void WithTX(std::string_view actId, std::string_view rewardId, std::string_view amount,
                       std::string_view token, TXRespCallback cb);
    // The reservation's result (its token on success); no panel, counter or event.
    static void WithTxReserve(std::string_view actId, std::string_view rewardId, int amount,
                              TXRespCallback cb);
    // Always asks for the permissions first, whatever the token; no counter or event.
    static void InviteTx(std::string_view actId, std::string_view rewardId, int amount,
                         std::string_view token, InviteTXRespCallback cb);
    // Draws and the identity check go to their clients without cash, permission or login
    // checks.
    static void DzpStart(LotteryCallback cb);
    static void SurpriseStart(LotteryCallback cb);
    // The referral queries ("invit_tx"): the summary with the income logs, the binding to a
    // master by the master's invitation code, and the apprentices of a user. No cash,
    // permission or login checks.
    static void QueryInvitRewards(ApprenticeCallback cb);
    static void SetParentInviteCode(std::string_view pic, ApprenticeCallback cb);
    static void QueryInvitChildren(std::string_view queryId, ApprenticeCallback cb);
    static void VerifiedStart(std::string_view cardNo, std::string_view realName,
                              VerifiedCallback cb);
    // The clients, installed by the library that implements them.
    static WithdrawModules& withdrawModules();
    // Replaces the permission and login steps of the withdrawals (tests).
    static void _setWithdrawGuards(WithdrawGuards guards);

    // ============================================================ level hooks and openers
    // Panels open by template name through UIMgr::showUI. Without a panel manager nothing
    // opens, but the show and hide callbacks still run, in that order, so no caller waits.

    // The current level was won: stores MAX_LEVEL, sends LV_UP, pushes the level, and sends
    // CLEAR_PROP when the configuration's IsCleanPropInLv is on.
    static void LevelUp(int lv);
    // The reward after a won level (`from` 0) or from the HUD's floating envelope (`from` 1):
    // the lucky wheel, the closed envelope or the reward envelope, chosen by a draw against
    // LevelRewardUseDaZhuanPanRate and LevelRewardUseCloseRedbagRate. With cash and review
    // off only the callbacks run. With `from` 1 the wheel needs a rewarded video first; an
    // unrewarded video ends the flow without either callback. A wheel drawn while the UI
    // bundle has none (UIMgr::HasPanel) gives the reward envelope.
    static void LevelReward(Callback onShow, Callback onHide, int from);
    // Runs `cb` (a panel's forced start) when today's FORCED_SHOWAD_CCT exceeds ForcedVideoCT
    // (ForcedVideoCT at least 1).
    static void _checkForcedShowAD(Callback cb);
    // The reward envelope of the first swap; with cash off only the callbacks run.
    static void OpenRewardRedBag(Callback onShow, Callback onHide);
    // Openers: each opens nothing when its feature switch is off.
    static void OpenRouletteView(int from, Callback onShow, Callback onHide);
    static void OpenSignView(bool isFirst);
    static void OpenSurpriseBox(Callback onShow, Callback onHide);
    // The hourly flash withdrawal: its entry panel until entered in an earlier hour, then
    // its event panel (HourlyOpen).
    static void OpenHourlyKillView();
    static void OpenGuogKillView();
    static void OpenShop();
    static void OpenApprenticeView();
    static void OpenAgeTipView();
    // A lucky-wheel prize flies into the HUD as a booster; `callback` at once without a wheel
    // panel.
    static void ShowReceivePropAni(int propType, int count, engine::Vector3 targetPos,
                                   Callback callback);
    // Whether the withdrawal-failure prompt of the panel (empty: none named) takes its ad path.
    static bool IsOpenTipsAd(std::string_view panelName);
    // Whole days since VT_NEW_USER; 0 without it.
    static int GetRegisterDays();
    static int GetCurrentMaxLevel();
    // The configuration's head version is above GameVersion.
    static bool IsHaveNewVersion();
    // Opens DownLoadJumpUrl with the system's URL handler.
    static void JumpToUpdateView();

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool isPause) override;
    void OnDestroy() override;

    // ============================================================ guards of play and cash-out

    // The login's answer: true once the user is logged in; false on failure, cancel or no
    // login client.
    using AuthCallback = std::function<void(bool success)>;
    static constexpr int kGuestLimitSeconds = 3600;
    // Stored key of the identity record: the checked answer with "realname" and "idcard",
    // JSON text in Base64, written by the identity-check panel.
    static constexpr std::string_view kIdentityRecord = "rumqo";
    static constexpr float kPermissionCallbackDelay = 0.2f;
    static constexpr float kTesterArmSeconds = 30.f;
    // The hidden tester switch works in development builds only.
#ifndef NDEBUG
    static constexpr bool kHasTesterSwitch = true;
#else
    static constexpr bool kHasTesterSwitch = false;
#endif

    // Started once by the update flow when IsOpenAntiAddiction is on.
    static void _execAntiAddiction();
    // One second of the watch; re-arms itself until a prompt blocks or the holder is adult.
    static void _execAntiAddictionStep(bool isAddTime);
    // Runs `callback` once the device permissions were asked for (or need not be).
    static void _checkPermission(Callback callback);
    // Logs the user in through the messaging platform (after the login prompt with the amount
    // in fen, 0: the envelope target amount), then answers `onComplet`; review mode answers
    // true at once.
    static void _auth(AuthCallback onComplet, int amount);
    static void _initCrashReporter();
    // The hidden tester switch, tapped by two hidden controls (type 0 arms, type 1 fires).
    void OnForcedUpdateConfig(int type);

    int _eggsCount = 0;
    bool prefabOpe = false;

  private:
    static void _init();
    static void _startLoadCfg();
    void _resetRootScale();
    void onAuth(const EventParam* p);
    void onRequestPerssion(const EventParam* p);

    // The update flow and the user flows.
    static void _afterUIBundle();
    static void _initNewUser();
    static void _initOldUser();
    static void _execRedBagStep();
    static void _showInitRedBag();
    static void _showVerified();
    static void _execVerified();
    static void _initOver();
    static void _onGamePreloadCompled(const EventParam* p);
    static void _checkResetAB();
    static void ReportInterval(std::string_view eventKey);
    // Runs the hook of _setOnConfigUpdate when one is installed.
    static bool _runOnConfigUpdateHook();
    static void InvokeHideCallBack();

    static inline engine::Ref<VantrelSDK> _self;
    static inline engine::Ref<vp_Timer> _reqCfgTimeout;
    // The pending step of the anti-addiction watch; at most one chain runs.
    static inline engine::Ref<vp_Timer> _antiAddictionTimer;
    engine::Ref<vp_Timer> _testerDisarmTimer;
    static void _resetGuardsForTests();
    static inline bool _userBlockDone = false;
};

}  // namespace vantrel
