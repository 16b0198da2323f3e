#pragma once
// The platform bridge of the SDK (named after the store build that introduced it). On the
// desktop the messaging app opens through its link scheme and the store review view does
// nothing, as on Android.
#include <string>
#include <string_view>

namespace vantrel {

class IOSBridge {
  public:
    static constexpr std::string_view kMessagingAppScheme = "vivochat://";

    static IOSBridge& Ins();

    // Opens the messaging app by its link scheme; the bundle id is not used.
    void OpenAppByBundleId(std::string_view bundleId = "com.vivochat.app");
    // The store's review view: nothing on this platform.
    void OpenIOSCommentView();
    // The country code of the store account: "-1" on this platform, as on Android.
    std::string GetCountryCode();
    // Hands a logged-in user's open id to the native side; an empty id does nothing.
    void UploadOpenid(std::string_view vivoID);
};

}  // namespace vantrel
