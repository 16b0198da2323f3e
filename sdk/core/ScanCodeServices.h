#pragma once
// Connects the game's older QR component (UrlToScanCode) to the SDK: the ad-revenue level of
// the stored "ECPM", the SDK's logs and its image loader. The SDK start calls it.
#include <functional>

namespace vantrel {

class AsyncDownload;

// `remoteLoader` gives the SDK's one image loader (VantrelSDK::RemoteLoader), or null while
// there is none, in which case the image is not shown.
void InstallScanCodeServices(std::function<AsyncDownload*()> remoteLoader);

}  // namespace vantrel
