/*
 * Gates a banner ad on the user and the configuration, and reports its show, load and click.
 * OnAdLoaded stores the eCPM values that later reports carry; a show before the first load reports
 * 0 and an empty level.
 */
#include "sdk/panels/Banner.h"

#include "sdk/core/ConfigData.h"
#include "sdk/core/REPORT_PB_EVENT.h"
#include "sdk/core/Report.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

bool Banner::Allowed() {
    const ConfigData* c = VantrelSDK::Config();
    return !VantrelSDK::IsNewUser && c && c->IsOpenBannerAds();
}

void Banner::Init() {
    // weak_from_this is empty until a shared_ptr owns this object, so Init must not run from a
    // constructor.
    if (Allowed()) banner_ = TXBanner::Create(weak_from_this());
}

void Banner::show() {
    if (!banner_) {
        if (!Allowed()) return;
        banner_ = TXBanner::Create(weak_from_this());
    }
    banner_->Show();
    if (auto* r = VantrelSDK::Report()) r->SubmitAD(AD_TYPE::BANNER, "rv_ad_show", _ecpm, _ecpmLv);
}

void Banner::hide() {
    if (banner_) banner_->Close();
}

void Banner::OnAdLoaded(ADBase& target) {
    _ecpm = target.eCPM;
    _ecpmLv = target.eCPM_Lv;
    if (auto* r = VantrelSDK::Report())
        r->SubmitAD(AD_TYPE::BANNER, "rv_ad_loaded", _ecpm, _ecpmLv);
}

void Banner::OnAdClicked() {
    if (auto* r = VantrelSDK::Report()) r->SubmitAD(AD_TYPE::BANNER, "rv_ad_click", _ecpm, _ecpmLv);
}

}  // namespace vantrel
