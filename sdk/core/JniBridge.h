#pragma once
// Every call the SDK makes into the Android side of the app: the shell's ad manager utility,
// its activity, permission and download utilities. Results pass through unchanged. A class or
// method the Android side lacks is logged and answers false, "" or nothing; no call raises.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "engine/android/AndroidJava.h"

namespace vantrel {

class VantrelSDK;

class JniBridge {
  public:
    JniBridge() = delete;

    static constexpr std::string_view kAdManagerClass = engine::AndroidStandIn::kAdManagerClass;
    static constexpr std::string_view kActivityClass = engine::AndroidStandIn::kActivityClass;
    static constexpr std::string_view kPermissionClass = engine::AndroidStandIn::kPermissionClass;
    static constexpr std::string_view kDownloadClass = engine::AndroidStandIn::kDownloadClass;
    // The SDK root's handler of the download utility's progress messages.
    static constexpr std::string_view kDownloadHandler = "OnJavaMsg";
    // `Ad::Type` of the ad-mediation network.
    static constexpr int kMediationNetwork = 2;

    // The ad manager utility class, looked up on first use and kept.
    static std::shared_ptr<engine::AndroidJavaClass> Ins();
    // The shell's current activity, read on first use and kept.
    static engine::JavaObjectPtr GetActivity();

    // Asks for every permission the app uses; grants come back through the activity listener.
    static void RequestPermission();
    // The permission utility's requests for phone state, fine location and storage writes.
    static void RequestPhoneState();
    static void RequestPosition();
    static void RequestWrite();
    // Whether the app holds the permission (no name: the permissions it needs).
    static bool CheckPermission(std::string_view p = {});
    // Tells the analytics service's Android side whether the privacy policy was accepted.
    static void submitStatPolicyGrantResult(bool rst);
    static bool checkInstalled(std::string_view packageName);
    // Opens the app when installed, else starts its download.
    static void JumpToShowApp(std::string_view name, std::string_view package,
                              std::string_view downloadUrl, std::string_view officialUrl);
    // Shows a native or splash ad view in the activity.
    static void ShowView(engine::JavaObjectPtr view, bool isWrapContent);
    static void ShowSplashView(engine::JavaObjectPtr view, bool isWrapContent);
    // A new view container in the activity; null when the Android side gives none.
    static engine::JavaObjectPtr NewAdContainer();
    static std::string getSystemVersion();
    // "" while the privacy agreement (stored bool "YSXY") is not accepted and either no
    // configuration exists or its switch IsOpenYSXY is on; then no Android call is made.
    static std::string getAndroidId();
    // Attribution and start of the ad-mediation network, with the build's channel (and the
    // configuration's Name and the user id for the start).
    static void initMedleyGY(std::string_view gyid);
    static void initMedleySDK(std::string_view appid, std::string_view gyid);
    // The package of the app being downloaded.
    static std::string getCurrentDownloadPac();
    // Has the download utility send its progress messages to the root object's OnJavaMsg.
    static void registerEvent(VantrelSDK* obj);
    static bool isAdValid(engine::JavaObjectPtr ad);
    // Key nodes go to the ad-mediation network only: nothing unless the ad manager exists and
    // uses that network (VaAppConfig::AdNetworkType, unset while there is no ad manager).
    static void keyNodesUpLoad(int key);
    static void uploadVivoId(std::string_view vivoId);

    // Handles kept for the run.
    static inline engine::JavaObjectPtr activity;
    static inline std::shared_ptr<engine::AndroidJavaClass> _ins;
    static inline std::shared_ptr<engine::AndroidJavaClass> _download;

    // Forgets the kept handles (tests).
    static void _resetForTests();
};

}  // namespace vantrel
