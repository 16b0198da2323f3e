/*
 * Fills the UrlToScanCode service table with lambdas that forward to the SDK's helpers, so the QR
 * component reaches revenue level, logs and images without depending on the SDK.
 */
#include "sdk/core/ScanCodeServices.h"

#include <string>
#include <utility>

#include "framework/Storage.h"
#include "framework/UrlToScanCode.h"
#include "sdk/core/AsyncDownload.h"
#include "sdk/core/CommFun.h"

namespace vantrel {

void InstallScanCodeServices(std::function<AsyncDownload*()> remoteLoader) {
    UrlToScanCode::Services services;
    // Reads the stored value anew on each call; -1 stands in when nothing is stored.
    services.adRevenueLevel = [] {
        return CommFun::Str2Float(
            CommFun::GetEcpmLv(StorageMgr::Storage::getInt("ECPM", -1), false));
    };
    services.log = [](std::string_view text) { CommFun::Log(text); };
    services.logErr = [](std::string_view text) { CommFun::LogErr(text); };
    services.showImage = [remoteLoader = std::move(remoteLoader)](
                             const std::string& url, const engine::Ref<engine::RawImage>& image,
                             std::function<void()> done) {
        // The loader is looked up per image, so installing before it exists is fine.
        AsyncDownload* loader = remoteLoader ? remoteLoader() : nullptr;
        if (!loader) {
            CommFun::LogErr("UrlToScanCode: no image loader for " + url);
            return;
        }
        loader->SetAsyncImage(url, image, AsyncDownload::Callback(std::move(done)));
    };
    UrlToScanCode::SetServices(std::move(services));
}

}  // namespace vantrel
