/*
 * Runs the start screen: it waits for the SDK behind a loading label, offers login buttons or a
 * start button, and enters the player's current level. OnStart hides the buttons and starts the
 * SDK, whose callback reaches _loadOver; that chooses the buttons, settles the consent tick and
 * arms the auto-start. The timer, a login answer and OnNormalLogin all end in playGame, which
 * checks visibility and consent once more. Whether a tick object is active serves as the state
 * itself, read back through Shown.
 */
#include "screens/PanelMainScreen.h"

#include <string>
#include <vector>

#include "board/BoardServices.h"
#include "board/GameControll.h"
#include "engine/device/Device.h"
#include "engine/store/Settings.h"
#include "framework/CommonFunction.h"
#include "framework/DispathMethod.h"
#include "framework/Storage.h"
#include "framework/UserUtility.h"
#include "screens/AgreementPages.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"

namespace {

using StorageMgr::Storage;
using vantrel::EventHandler;
using vantrel::EventMgr;
using KEY = vantrel::EVENT_KEY;

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

UserUtility* Profile() {
    return UserUtility::Instance();
}

std::string SecondsSinceSdkStart() {
    return std::to_string(vantrel::DataTimeHelper::getTimestamp() -
                          vantrel::VantrelSDK::StartTimeStamp);
}

// Login option `index` of the configuration's list; a missing or non-numeric entry is 0.
int LoginOption(const std::vector<std::string>& options, size_t index) {
    if (index >= options.size()) return 0;
    return CommonFunction::ConvertInt(options[index]);
}

}  // namespace

// An unset reference counts as hidden, so without m_ysxyGG playGame stops at the consent toast.
// activeSelf ignores the parents; the checks for what the player really sees use activeInHierarchy
// instead.
bool PanelMainScreen::Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeSelf();
}

void PanelMainScreen::RegistEvent() {
    EventMgr& bus = EventMgr::ins();
    bus.register_(KEY::INIT_OVER, EventHandler::Bind(this, &PanelMainScreen::_onSDKInitOver), this);
    bus.register_(KEY::SHOW_LOADINGVIEW,
                  EventHandler::Bind(this, &PanelMainScreen::showLoadingView), this);
    bus.register_(KEY::WENLIX_VERIF_SUCC, EventHandler::Bind(this, &PanelMainScreen::showLoginBtn),
                  this);
}

void PanelMainScreen::RemoveEvent() {
    EventMgr& bus = EventMgr::ins();
    bus.unRegister(KEY::INIT_OVER, EventHandler::Bind(this, &PanelMainScreen::_onSDKInitOver),
                   this);
    bus.unRegister(KEY::SHOW_LOADINGVIEW,
                   EventHandler::Bind(this, &PanelMainScreen::showLoadingView), this);
    bus.unRegister(KEY::WENLIX_VERIF_SUCC, EventHandler::Bind(this, &PanelMainScreen::showLoginBtn),
                   this);
    // Stops a pending auto-start from firing once the screen has let go of its events.
    vantrel::vp_Timer::Cancel(_timer);
}

void PanelMainScreen::OnStart() {
    if (gameVersionText) gameVersionText->set_text("v." + engine::Device::AppVersion());
    engine::Settings& settings = engine::Settings::Shared();
    // Outside the "douy" channel the first tick is stored as set on every start. On "douy" it
    // shows only after playGame has stored it once.
    if (vantrel::SDKData::Instance()->Chanel() != "douy") settings.SetInt(kTick1Key, 1);
    SetShown(imageSelect, settings.GetInt(kTick1Key, 0) == 1);
    UpdateText();
    SetShown(TextLoading, true);
    SetShown(BtnGustLogin, false);
    SetShown(BtnWechatLogin, false);
    SetShown(BtnAppleLogin, false);
    SetShown(BtnStart, false);
    // The answer may come after the screen is gone, so the callback tests its reference before
    // use.
    engine::Ref<PanelMainScreen> self = this;
    auto ready = [self] {
        if (self) self->_loadOver();
    };
    // A startSdk hook replaces the SDK's own start and has to call ready itself; otherwise the
    // loading label stays and no button appears.
    if (startSdk) {
        startSdk(ready);
    } else {
        vantrel::SDKManager::init(ready);
    }
}

void PanelMainScreen::UpdateText() {
    UserUtility* user = Profile();
    if (hpNumText) hpNumText->set_text(std::to_string(user->m_nowHP));
    if (goldNumText) goldNumText->set_text(std::to_string(user->m_nowCoint));
    if (starNumText) starNumText->set_text(std::to_string(user->m_nowStar));
    if (leveNumText) leveNumText->set_text("关卡 " + std::to_string(user->NowLevel()));
}

void PanelMainScreen::_loadOver() {
    SetShown(TextLoading, false);
    BoardServices::ReportEvent("pb_dl_qd_showLogin", {{"Interval", SecondsSinceSdkStart()}});
    vantrel::SDKData* sdk = vantrel::SDKData::Instance();
    if (std::optional<std::vector<std::string>> options = sdk->LoginOpt()) {
        // Entry 0 is guest login and entry 1 WeChat: {"0", "1"} shows the WeChat button alone,
        // while an empty list reads as 0 and 0 and leaves the start button.
        const int guest = LoginOption(*options, 0);
        const int wechat = LoginOption(*options, 1);
        if ((guest == 1 || wechat == 1) && (!sdk->IsOpenRedBag() || sdk->IsNeedLogin())) {
            SetShown(BtnWechatLogin, wechat == 1);
            SetShown(BtnGustLogin, guest == 1);
            SetShown(BtnAppleLogin, false);
        }
    }
    // Has to follow the login choice, because the start button shows only when no login button
    // does.
    SetShown(BtnStart, !Shown(BtnWechatLogin) && !Shown(BtnGustLogin) && !Shown(BtnAppleLogin));
    // Comes before ArmAutoStart, which gives up unless the consent tick is already showing.
    SettleTick2();
    ArmAutoStart();
    DispathMethod::dispathEvent("refreshItemStateAdd", 1);
    DispathMethod::dispathEvent("refreshItemState", 1);
    EventMgr::ins().send(KEY::LANGUAGE_UPDATE);
}

void PanelMainScreen::SettleTick2() {
    const vantrel::ConfigData* config = vantrel::VantrelSDK::Config();
    const bool asksConsent = config && config->IsOpenYSXY();
    // Where the configuration is absent or asks for no consent, the tick simply shows and playGame
    // lets the player through. Otherwise the stored answer decides, with "not agreed" as the
    // default.
    SetShown(m_ysxyGG, !asksConsent || Storage::getBool(kTick2Key, false));
}

void PanelMainScreen::ArmAutoStart() {
    // Only on the start screen the player sees: never restarts a level being played.
    if (!gameObject()->activeInHierarchy()) return;
    // An offered login leaves BtnStart hidden, so the countdown never runs past a login choice.
    if (!Shown(BtnStart) || !Shown(m_ysxyGG)) return;
    // Both _loadOver and _onSDKInitOver can get here; the later call restarts the countdown rather
    // than adding a second one.
    vantrel::vp_Timer::Cancel(_timer);
    engine::Ref<PanelMainScreen> self = this;
    _timer =
        vantrel::vp_Timer::In(kAutoStartSeconds, vantrel::vp_Timer::Callback::Owned(this, [self] {
                                  if (!self) return;
                                  // The timer has fired, so its handle is dropped before playGame
                                  // runs.
                                  self->_timer.reset();
                                  if (self->gameObject()->activeInHierarchy()) self->playGame();
                              }));
}

void PanelMainScreen::_onSDKInitOver(const vantrel::EventParam* /*p*/) {
    SettleTick2();
    // The SDK may announce itself again later; only its first word arms the auto-start.
    if (initOverSeen_) return;
    // Set even if ArmAutoStart then declines, for instance because the start button is not up yet.
    // In that case _loadOver arms the timer when it shows the button.
    initOverSeen_ = true;
    ArmAutoStart();
}

void PanelMainScreen::playGame() {
    // A start from a screen the player no longer sees (a late login answer) would restart
    // the level being played.
    if (!gameObject()->activeInHierarchy()) return;
    // Tested again here because onYSBtnClick can take the tick away during the countdown; the
    // timer then ends in the toast instead of a level.
    if (!Shown(m_ysxyGG)) {
        vantrel::UIMgr::ShowToastTip(kConsentToast, std::nullopt, 1);
        return;
    }
    vantrel::EventParam permission;
    permission.p1 = std::string("PhoneState");
    EventMgr::ins().send(KEY::REQUEST_PERSSION, permission);
    Profile()->OnBtnSound();
    engine::Settings::Shared().SetInt(kTick1Key, 1);
    // A start by hand must end the countdown, or the timer could start the level a second time.
    vantrel::vp_Timer::Cancel(_timer);
    _timer.reset();
    BoardServices::ReportEvent("pb_dl_qd_enter_game", {{"Interval", SecondsSinceSdkStart()}});
    if (GameControll* gc = GameControll::m_instance.get()) gc->StartLevel(Profile()->NowLevel());
}

// Goes by the tick on screen, not the stored setting. A refusal is silent except on the AppStore
// channel in score mode, where a toast explains it.
bool PanelMainScreen::CheckYinSi() {
    if (Shown(imageSelect)) return true;
    vantrel::SDKData* sdk = vantrel::SDKData::Instance();
    if (sdk->Chanel() == "AppStore" && sdk->isScoreModel())
        vantrel::UIMgr::ShowToastTip(vantrel::Language::G_TOAST_TIPS4(), std::nullopt, 1);
    return false;
}

void PanelMainScreen::OnNormalLogin() {
    if (CheckYinSi()) playGame();
}

// A failed login only adds a toast; play goes on either way, subject to the checks in playGame.
void PanelMainScreen::OnLoginAnswer(bool ok) {
    if (!ok) vantrel::UIMgr::ShowToastTip(vantrel::Language::G_TOAST_TIPS5(), std::nullopt, 1);
    playGame();
}

void PanelMainScreen::OnWxLogin() {
    if (!CheckYinSi()) return;
    engine::Ref<PanelMainScreen> self = this;
    vantrel::SDKManager::WxLogin([self](bool ok) {
        if (self) self->OnLoginAnswer(ok);
    });
}

void PanelMainScreen::OnAppleLogin() {
    if (!CheckYinSi()) return;
    engine::Ref<PanelMainScreen> self = this;
    vantrel::SDKManager::AppleLogin([self](bool ok) {
        if (self) self->OnLoginAnswer(ok);
    });
}

void PanelMainScreen::onBtnSelect() {
    Profile()->OnBtnSound();
    // Changes the screen only. The setting is written when playGame gets past its checks, so an
    // unfinished choice is not kept.
    SetShown(imageSelect, !Shown(imageSelect));
}

void PanelMainScreen::onYSBtnClick() {
    const bool agreed = !Storage::getBool(kTick2Key, false);
    // Unlike the first tick, this one is stored at once, so SettleTick2 finds the answer on the
    // next start.
    Storage::setBool(kTick2Key, agreed);
    SetShown(m_ysxyGG, agreed);
}

void PanelMainScreen::onLookBtn1() {
    agreement_pages::Open(agreement_pages::kUserAgreement);
}

void PanelMainScreen::onLookBtn2() {
    agreement_pages::Open(agreement_pages::kUserAgreement);
}

void PanelMainScreen::onLookBtn3() {
    agreement_pages::Open(agreement_pages::kPrivacy);
}

void PanelMainScreen::onBtnAgeTip() {
    vantrel::CommFun::Log("onBtnAgeTiponBtnAgeTiponBtnAgeTiponBtnAgeTiponBtnAgeTip");
    vantrel::SDKManager::OpenAgeTipView();
}

void PanelMainScreen::onBtnAddHP() {
    Profile()->OnBtnSound();
    Profile()->CostHP(100);
    UpdateText();
}

void PanelMainScreen::onBtnAddGold() {
    Profile()->OnBtnSound();
    Profile()->CostGold(100);
    UpdateText();
}

void PanelMainScreen::onBtnSetting() {
    Profile()->OnBtnSound();
}
void PanelMainScreen::onBtnTurnTable() {
    Profile()->OnBtnSound();
}
void PanelMainScreen::onBtnRedBag() {
    Profile()->OnBtnSound();
}
void PanelMainScreen::onBtnWx() {
    Profile()->OnBtnSound();
}

void PanelMainScreen::showLoadingView(const vantrel::EventParam* /*p*/) {
    if (!vantrel::RuntimeData::IsWenlix()) return;
    // Brings the screen back with its start and login buttons hidden; showLoginBtn later returns
    // guest login alone, once WENLIX_VERIF_SUCC arrives.
    gameObject()->SetActive(true);
    for (auto* b : {&BtnStart, &BtnWechatLogin, &BtnAppleLogin, &BtnGustLogin}) SetShown(*b, false);
}

void PanelMainScreen::showLoginBtn(const vantrel::EventParam* /*p*/) {
    if (!vantrel::RuntimeData::IsWenlix()) return;
    SetShown(BtnGustLogin, true);
}
