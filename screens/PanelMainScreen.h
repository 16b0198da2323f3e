#pragma once
// The start screen (a Chinese and an English variant, the board keeps the one of the build's
// language): version, profile counters, login or start buttons once the SDK is ready, the two
// consent ticks with their agreement pages, and the player's current level started by the
// start button or by itself 3 s after the SDK is ready. Consent is only ever given by the
// player: the auto-start and the start button need tick 2 as the player left it.
#include <functional>

#include "board/PanelMain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/vp_Timer.h"

class GameControll;

class PanelMainScreen : public PanelMain {
  public:
    static constexpr const char* kTick1Key = "IS_YSXY";  // persistent setting, 1 = agreed
    static constexpr const char* kTick2Key = "YSXY_U";   // SDK store flag
    static constexpr float kAutoStartSeconds = 3.f;
    static constexpr const char* kConsentToast = "请先阅读并且同意用户隐私协议!";

    engine::Ref<engine::Text> hpNumText;
    engine::Ref<engine::Text> goldNumText;
    engine::Ref<engine::Text> starNumText;
    engine::Ref<engine::Text> leveNumText;
    engine::Ref<engine::Text> gameVersionText;
    engine::Ref<engine::GameObject> imageSelect;
    engine::Ref<engine::GameObject> TextLoading;
    engine::Ref<engine::GameObject> BtnStart;
    engine::Ref<engine::GameObject> BtnWechatLogin;
    engine::Ref<engine::GameObject> BtnAppleLogin;
    engine::Ref<engine::GameObject> BtnGustLogin;
    engine::Ref<engine::GameObject> m_ysxyGG;

    void RegistEvent() override;
    void RemoveEvent() override;
    void OnStart() override;
    void UpdateText() override;

    void playGame();
    void onBtnSelect();
    void onYSBtnClick();
    void OnNormalLogin();
    void OnWxLogin();
    void OnAppleLogin();
    void onLookBtn1();
    void onLookBtn2();
    void onLookBtn3();
    void onBtnAgeTip();
    void onBtnAddHP();
    void onBtnAddGold();
    void onBtnSetting();
    void onBtnTurnTable();
    void onBtnRedBag();
    void onBtnWx();
    // Consent test of the login buttons: tick 1 shown.
    bool CheckYinSi();

    // The SDK start-up finished (its callback, once).
    void _loadOver();
    void _onSDKInitOver(const vantrel::EventParam* p);
    void showLoadingView(const vantrel::EventParam* p);
    void showLoginBtn(const vantrel::EventParam* p);

    // How the screen starts the SDK (default: SDKManager::init); tests put a fake here.
    static inline std::function<void(std::function<void()> ready)> startSdk;

    bool autoStartArmed() const { return static_cast<bool>(_timer); }

    // Builds both variants under `parent` and hands them to the board controller; call inside
    // the scene's build scope, before the controller wakes.
    static void BuildStartScreens(engine::Transform* parent, GameControll* gc);

  private:
    static bool Shown(const engine::Ref<engine::GameObject>& go);
    // Tick 2 as the consent stands: the player's stored answer while the configuration asks
    // for consent, shown when it does not.
    void SettleTick2();
    void ArmAutoStart();
    void OnLoginAnswer(bool ok);

    engine::Ref<vantrel::vp_Timer> _timer;
    bool initOverSeen_ = false;
};
