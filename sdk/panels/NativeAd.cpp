/*
 * Keeps a long and a short native ad in two slots and refills them after each hide. Init reads the
 * ids and starts the loads, with _isLoading blocking another round until a callback clears it.
 */
#include "sdk/panels/NativeAd.h"

#include "sdk/core/ConfigData.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

std::string NativeAd::_getID(int type) {
    const VaAppConfig& app = VaAppConfig::Ins();
    if (app.IsRemoteTestOpt) return app.TestAndNativePosId;
    _adIds.clear();
    ConfigData* c = VantrelSDK::Config();
    const std::string joined = c ? c->getValueByKey<std::string>("AndNativeAdID", "") : "";
    std::string::size_type start = 0;
    while (!joined.empty() && start <= joined.size()) {
        // "a,b" gives "a" and "b". "a," gives "a" and an empty id, because start may equal the
        // size. An empty id or a missing position makes Init skip that slot.
        const auto end = joined.find(',', start);
        _adIds.push_back(joined.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return type >= 0 && type < static_cast<int>(_adIds.size()) ? _adIds[type] : "";
}

void NativeAd::Init() {
    ConfigData* c = VantrelSDK::Config();
    if (VantrelSDK::IsNewUser || !c || !c->IsOpenNativeAds() || _isLoading) return;
    _isLoading = true;
    // Empty unless a shared_ptr owns this object, and then no callback could clear _isLoading.
    std::weak_ptr<IADListener> self = weak_from_this();
    if (const std::string id = _getID(0); !id.empty()) {
        nativeAd = TXNative::Create(id, self);
        nativeAd->Load();
    }
    if (const std::string id = _getID(1); !id.empty()) {
        shortNativeAd = TXNative::Create(id, self);
        shortNativeAd->Load();
    }
}

void NativeAd::Show(std::shared_ptr<TXNative>& ad) {
    if (ad) {
        ad->Show();
        return;
    }
    Init();
    // ad refers to the member slot, so it now sees what Init put there.
    if (ad) ad->IsCanShow = true;
}

void NativeAd::show() {
    Show(nativeAd);
}

void NativeAd::showShort() {
    Show(shortNativeAd);
}

void NativeAd::HideAll() {
    if (nativeAd) nativeAd->CloseNativeExpressAd();
    if (shortNativeAd) shortNativeAd->CloseNativeExpressAd();
    nativeAd.reset();
    shortNativeAd.reset();
    Init();
}

void NativeAd::HideByType(int type) {
    std::shared_ptr<TXNative>& ad = type == 1 ? shortNativeAd : nativeAd;
    if (ad) ad->CloseNativeExpressAd();
    ad.reset();
    Init();
}

}  // namespace vantrel
