/*
 * Loads one splash ad through the adapter of the configured network, shows it from the load
 * callback and reports the steps. Reports sent before the load has finished carry price 0 and no
 * level.
 */
#include "sdk/panels/Splash.h"

#include "sdk/core/ConfigData.h"
#include "sdk/core/Report.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/GMSplash.h"
#include "sdk/panels/TXSplash.h"

namespace vantrel {

void Splash::Stat(std::string_view eventId) const {
    if (auto* r = VantrelSDK::Report())
        r->SubmitAD(AD_TYPE::SPLASH, eventId, _ecpm,
                    _ecpmLv ? std::optional<std::string_view>(*_ecpmLv) : std::nullopt);
}

void Splash::Init() {
    ConfigData* c = VantrelSDK::Config();
    if (VantrelSDK::IsNewUser || !c || !c->IsOpenSalpshAds()) return;
    const std::string posId = VaAppConfig::Ins().SplashPosId().value_or("");
    std::weak_ptr<IADListener> self = weak_from_this();
    // With any other network type splash stays null, and Init ends without a load or a report.
    if (Ad::Type() == static_cast<int>(ADType::DAN))
        splash = TXSplash::Create(posId, self);
    else if (Ad::Type() == static_cast<int>(ADType::Medley))
        splash = GMSplash::Create(posId, self);
    if (!splash) return;
    splash->Load();
    Stat("rv_ad_load");
}

void Splash::show() {
    if (!splash) return;
    splash->Show();
    Stat("rv_ad_show");
}

void Splash::OnAdLoaded(ADBase& target) {
    // Price and level are stored first because Stat reads them, for this report and for the later
    // show and click.
    _ecpm = target.eCPM;
    _ecpmLv = target.eCPM_Lv;
    Stat("rv_ad_loaded");
    show();
}

void Splash::OnAdClicked() {
    Stat("rv_ad_click");
}

}  // namespace vantrel
