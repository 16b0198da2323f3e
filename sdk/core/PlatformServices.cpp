/*
 * Fills the SDK root's table of start-up hooks with functions that forward to the analytics, share
 * and crash services. Installing starts nothing: a hook looks up its target when it is called, so
 * the reporter and the share client may appear after Install. If either is missing then, the hook
 * logs it and does nothing more.
 */
#include "sdk/core/PlatformServices.h"

#include <string>

#include "engine/core/Find.h"
#include "engine/vendors/CrashReporter.h"
#include "engine/vendors/ShareLoginClient.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/Report.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

// Returns null after logging; `what` ends the log line with the consequence for the caller.
engine::ShareLoginClient* ShareClient(std::string_view what) {
    engine::ShareLoginClient* client = engine::FindObjectOfType<engine::ShareLoginClient>();
    if (!client) CommFun::LogErr(std::string("share service: no client; ") + std::string(what));
    return client;
}

}  // namespace

void PlatformServices::Install() {
    // Edits a copy of the current table and stores it back, so hooks not set here, such as
    // redBagBalance, keep their values.
    VantrelSDK::Services services = VantrelSDK::services();
    services.initStatSDK = [] {
        if (vantrel::Report* report = VantrelSDK::Report()) {
            report->initStatSDK();
        } else {
            CommFun::LogErr("analytics: no reporter yet; the service does not start");
        }
    };
    services.submitStatPolicyGrantResult = [](bool granted) {
        JniBridge::submitStatPolicyGrantResult(granted);
    };
    services.startShareService = [] {
        engine::ShareLoginClient* client = ShareClient("not started");
        if (!client) return;
        const VaAppConfig& app = VaAppConfig::Ins();
        client->Init(app.WxAppId, app.WxAppSecret, app.ShareKitId, app.ShareKitSecret);
    };
    services.sharePrivacyConsent = [](bool granted) {
        if (engine::ShareLoginClient* client = ShareClient("the consent is not passed on"))
            client->SubmitPolicyGrantResult(granted);
    };
    services.crashReporterStart = [](const std::string& appId) {
        // The user id is read when the reporter starts, not at installation.
        engine::CrashReporter::Start(appId, UserInfo::ins().userID());
    };
    services.crashReporterEnableHandler = [] { engine::CrashReporter::EnableHandler(); };
    VantrelSDK::SetServices(std::move(services));
}

}  // namespace vantrel
