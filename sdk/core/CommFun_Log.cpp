// CommFun: logs, the error-report sink, message ids and the platform facts of requests.
#include <exception>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/text/Utf.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/REPORT_PB_EVENT.h"
#include "sdk/core/Report.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

std::string Tagged(std::string_view value) {
    return VaAppConfig::Ins().tagForLog + ": " + std::string(value);
}

#ifdef NDEBUG
constexpr bool kDeveloperBuild = false;
#else
constexpr bool kDeveloperBuild = true;
#endif

// The packaged settings say IsDebug in every build; only a developer build may act on it, a
// release prints request lines only when asked to on the device.
bool DebugLinesAsked(const VaAppConfig& settings) {
    if (settings.IsDevelop || (settings.IsDebug && kDeveloperBuild)) return true;
    return StorageMgr::Storage::getBool("ForcedLog", false);
}

}  // namespace

void CommFun::Log(std::string_view value, std::string_view color) {
    const VaAppConfig& settings = VaAppConfig::Ins();
    std::string text(value);
    if (settings.IsRemoteTestOpt) text = "<color=#ff0000>Warning 云测版本: " + text + "</color>";
    if (DebugLinesAsked(settings)) {
        if (!color.empty()) text = "<color=" + std::string(color) + ">" + text + "</color>";
        engine::Log::Info(Tagged(text));
        return;
    }
    // A release build drops info lines for the rest of the run, the game's included; warnings
    // and errors still print.
    if (engine::Log::Enabled()) engine::Log::SetEnabled(false);
}

void CommFun::LogErr(std::string_view value) {
    engine::Log::Error(Tagged("<color=#DD0000>" + std::string(value) + "</color>"));
}

void CommFun::OnError(int errCode, std::string_view errMsg) {
    try {
        const std::string code = engine::FormatInt(errCode);
        LogErr("OnCommError: code = " + code + ", msg = " + std::string(errMsg));

        std::string msg(errMsg);
        if (engine::Utf16Length(msg) > kErrMsgMaxLength) {
            msg = engine::Utf16Substr(msg, 0, kErrMsgMaxLength);
        }
        vantrel::Report* report = VantrelSDK::Report();
        if (!report) return;
        report->SubmitEvent(REPORT_PB_EVENT::COMM_ERR, "ErrMsg", "Code:" + code + "|Msg:" + msg);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("OnError failed: ") + e.what());
    } catch (...) {
        engine::Log::Error("OnError failed");
    }
}

int CommFun::nextSid() {
    return ++sid;
}

std::optional<std::string> CommFun::GetLanguage() {
    const std::string language = engine::Device::SystemLanguage();
    if (language == "Chinese" || language == "ChineseSimplified" ||
        language == "ChineseTraditional") {
        return "zh";
    }
    if (language == "English") return "en";
    return std::nullopt;
}

std::string CommFun::GetVersionByModInfo(std::string_view /*infoStr*/) {
    return JniBridge::getSystemVersion();
}

}  // namespace vantrel
