/*
 * Runs the direct network's banner. Show, Load and Close queue their work through Post, and the
 * network's callbacks are queued the same way, so the ad and the closed flag are changed in queued
 * steps. Show is simply a Load: _load replaces the previous ad, then loads and shows the new one
 * at once.
 */
#include "sdk/panels/TXBanner.h"

#include <utility>

#include "engine/android/AndroidJava.h"
#include "engine/vendors/DirectAdClient.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/REPORT_PB_EVENT.h"
#include "sdk/core/Report.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PostedAdListener.h"

namespace vantrel {

// Runs on the network's thread: every callback only queues its step for the main thread.
class TXBanner::NetworkListener : public PostedAdListener<TXBanner, &engine::DirectAdClient::Post> {
  public:
    using PostedAdListener::PostedAdListener;

    void OnLoaded() override {
        Post([](TXBanner& b, IADListener& m) {
            if (b.ad) {
                b.eCPM = b.ad->Ecpm();
                b.eCPM_Lv = b.ad->EcpmLevel();
            }
            m.OnAdLoaded(b);
            // A close that ran while the ad was loading is applied again now that the ad has
            // arrived, after the manager has been told.
            if (b._isClosed) b._close();
        });
    }
    void OnError(int code, const std::string& message) override {
        Post([code, message](TXBanner& b, IADListener& m) { m.OnError(b, code, message); });
    }
    void OnExposed() override {
        Post([](TXBanner&, IADListener& m) { m.OnAdExposured(); });
    }
    void OnClicked() override {
        Post([](TXBanner&, IADListener& m) { m.OnAdClicked(); });
    }
    void OnClosed() override {
        Post([](TXBanner& b, IADListener&) {
            if (b.ad) b.ad->Close();
        });
    }
};

// The listener needs a shared pointer to the finished banner, which does not exist yet inside the
// constructor, so it is attached in a second step.
std::shared_ptr<TXBanner> TXBanner::Create(std::weak_ptr<IADListener> manager) {
    auto b = std::make_shared<TXBanner>(std::move(manager));
    b->listener_ = std::make_shared<NetworkListener>(b, b->manager_);
    return b;
}

TXBanner::TXBanner(std::weak_ptr<IADListener> manager)
    : ADBase(VaAppConfig::Ins().BannerPosId()), manager_(std::move(manager)) {}

void TXBanner::Show() {
    Load();
}

void TXBanner::Load() {
    PostToAd<&engine::DirectAdClient::Post>(weak_from_this(), &TXBanner::_load);
}

void TXBanner::Close() {
    PostToAd<&engine::DirectAdClient::Post>(weak_from_this(), &TXBanner::_close);
}

void TXBanner::_load() {
    if (ad) ad->Close();
    // Clears the mark of an earlier close; otherwise OnLoaded would close the new banner as soon
    // as it arrived.
    _isClosed = false;
    if (auto* r = VantrelSDK::Report()) r->SubmitAD(AD_TYPE::BANNER, "rv_ad_load", -1, "-1");
    ResId = VaAppConfig::Ins().BannerPosId();
    ad = engine::DirectAdClient::CreateBannerAd(ResId, kWidth, kHeight);
    // Set before Load so that no callback of this ad is missed.
    ad->SetListener(listener_);
    ad->Load();
    ad->Show();
    if (ad->IsNotReady()) return;  // no view to place yet
    JniBridge::ShowView(std::make_shared<engine::AndroidJavaObject>("android.view.View"),
                        /*isWrapContent=*/true);
}

// The ad object is kept, so a late OnLoaded can still read its price and close it again. The flag
// is set even when there is no ad.
void TXBanner::_close() {
    if (ad) ad->Close();
    _isClosed = true;
}

}  // namespace vantrel
