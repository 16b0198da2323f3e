#pragma once
// The privacy-consent panel "YSPanel" and the age-tip panel "AgeTipPanel". Consent is the
// stored flag YSXY; the only way out of the consent panel is to accept, so the start-up waits
// for it. The two agreement buttons open their pages under VaAppConfig::MyAgreementPageUrl
// (a toast when a page cannot open).
#include <string_view>

#include "sdk/panels/Panel.h"

namespace vantrel {

class YSCompt : public Panel {
  public:
    static constexpr std::string_view kUserAgreementPage = "/xy.html";
    static constexpr std::string_view kPrivacyPage = "/ys.html";
    static constexpr std::string_view kRejectToast = "同意隐私协议才能正常游戏喔!";
    static constexpr std::string_view kConsentKey = "YSXY";

    // The user agreement.
    void OnYHXY();
    // The privacy policy.
    void OnYSXY();
    // Stores the consent, then closes; the opener's hide callback reads it.
    void OnConfirm();
    // A toast; nothing stored, the panel stays.
    void OnReject();

    void onShow() override {}
    void onHide() override {}
    void onInit() override {}
    bool ShowAnimation(Callback) override { return false; }

    static void RegisterTemplate();
};

class AgeTipCompt : public Panel {
  public:
    void OnBtnClose() { hide(true); }

    void onShow() override {}
    void onHide() override {}
    void onInit() override {}
    bool ShowAnimation(Callback) override { return false; }

    static void RegisterTemplate();
};

}  // namespace vantrel
