#pragma once
// The SDK's cross-platform front to the phone's native side. On this Android build its calls
// forward to JniBridge or do nothing; the store-review, keychain and notification calls of the
// other platform are empty here.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/android/AndroidJava.h"

namespace vantrel {

class IOSBridge {
  public:
    static constexpr std::string_view kMessagingAppScheme = "vivochat://";

    // The one instance, made on first use.
    static IOSBridge& Ins();
    virtual ~IOSBridge() = default;

    // The store's review view: nothing on this platform.
    virtual void OpenIOSCommentView();
    // Keychain values: none on this platform.
    virtual std::optional<std::string> getUUIDInKeychain();
    // The advertising-identifier request: nothing on this platform.
    virtual void requestIDFA();

    // Installs a new ActivityListener as the current activity's listener, so that permission
    // results come back. Called once by the SDK's start-up; a repeat replaces the listener.
    void Init();
    void KeyNodesUpLoad(int key);
    // Hands a logged-in user's open id to the native side; an empty id does nothing.
    void UploadOpenid(std::string_view vivoID);
    // Opens the messaging app by its link scheme; the bundle id is not used.
    void OpenAppByBundleId(std::string_view bundleId = "com.vivochat.app");
    // The country code of the store account: "-1" on this platform.
    std::string GetCountryCode();

    // The other platform's native entry, on any thread: "IDFA" is handed to the direct ad
    // network's main-thread queue, which stores `value` under "IDFA" and sends GET_IDFA without
    // a parameter; other names are ignored.
    static void onCallBack(std::string_view eventName, std::string_view value);

    std::optional<std::string> getHTIDInKeychain();
    std::optional<std::string> getHtUid();
    bool IsIpx();
    float GetNativeAdHeight(engine::JavaObjectPtr view);

    // Nothing on this platform.
    void InitMedley(std::string_view appid, std::string_view gyid);
    void InitMedleyGY(std::string_view gyid);
    void saveDataToKeychain(std::string_view key, std::string_view value);
    void requestNotify();
    void SetEnableDefaultAudioSessionSetting(bool enable);
    void ShowView(engine::JavaObjectPtr view);
    void RmoveADView();
    void OnRenderSuc();
    void JumpToShowApp(std::string_view name, std::string_view package,
                       std::string_view downloadUrl, std::string_view officialUrl);

  private:
    static inline std::unique_ptr<IOSBridge> _ins;
};

}  // namespace vantrel
