/*
 * Turns the SDK's typed requests into static calls on the app's Java utility classes, and turns
 * the loosely typed answers back into a bool, a string or an object handle. Ad manager and
 * download calls share one path that finds the class when first needed and keeps it in JniBridge's
 * static fields, while the permission class is found afresh. Showing a view or making a container
 * takes two steps: ask the ad manager class for its instance, then call the method on that object.
 * A class that can't be found is logged and the caller gets a default value.
 */
#include "sdk/core/JniBridge.h"

#include <utility>

#include "engine/android/AndroidMessages.h"
#include "engine/core/GameObject.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using engine::JavaArgs;
using engine::JavaValue;

std::string Text(std::string_view s) {
    return std::string(s);
}

void LogMissing(std::string_view className, std::string_view method) {
    CommFun::LogErr("JniBridge: no Android class " + Text(className) + "; " + Text(method) +
                    " not called");
}

// A static call on a kept class handle (made on first use).
JavaValue CallKept(std::shared_ptr<engine::AndroidJavaClass>& handle, std::string_view className,
                   std::string_view method, JavaArgs args = {}) {
    // A lookup that finds nothing leaves the handle null, so the next call searches again instead
    // of remembering the failure.
    if (!handle) handle = engine::AndroidJavaClass::Find(className);
    if (!handle) {
        LogMissing(className, method);
        // Read through Flag, TextOf or ObjectOf, this default value becomes false, "" or null, so
        // callers need no check of their own.
        return {};
    }
    return handle->CallStatic(method, std::move(args));
}

JavaValue CallAds(std::string_view method, JavaArgs args = {}) {
    return CallKept(JniBridge::_ins, JniBridge::kAdManagerClass, method, std::move(args));
}

JavaValue CallDownload(std::string_view method, JavaArgs args = {}) {
    return CallKept(JniBridge::_download, JniBridge::kDownloadClass, method, std::move(args));
}

// The permission utility is looked up anew on every call.
void CallPermission(std::string_view method) {
    std::shared_ptr<engine::AndroidJavaClass> util =
        engine::AndroidJavaClass::Find(JniBridge::kPermissionClass);
    if (!util) {
        LogMissing(JniBridge::kPermissionClass, method);
        return;
    }
    util->CallStatic(method);
}

// The stored type must be bool itself: a text or a number in the answer is not converted and
// counts as false.
bool Flag(const JavaValue& value) {
    const bool* flag = std::get_if<bool>(&value);
    return flag && *flag;
}

std::string TextOf(const JavaValue& value) {
    const std::string* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

engine::JavaObjectPtr ObjectOf(const JavaValue& value) {
    const engine::JavaObjectPtr* object = std::get_if<engine::JavaObjectPtr>(&value);
    return object ? *object : nullptr;
}

// Serves both ShowView and ShowSplashView, which differ in name alone.
void ShowAdView(engine::JavaObjectPtr view, bool isWrapContent) {
    engine::JavaObjectPtr manager = ObjectOf(CallAds("getInstance"));
    if (!manager) {
        CommFun::LogErr("JniBridge: the ad manager has no instance; the view is not shown");
        return;
    }
    manager->Call("showAdView", {JniBridge::GetActivity(), std::move(view), isWrapContent});
}

}  // namespace

std::shared_ptr<engine::AndroidJavaClass> JniBridge::Ins() {
    // This is the same handle that CallAds fills, so whichever runs first does the lookup for
    // both.
    if (!_ins) _ins = engine::AndroidJavaClass::Find(kAdManagerClass);
    return _ins;
}

engine::JavaObjectPtr JniBridge::GetActivity() {
    if (activity) return activity;
    std::shared_ptr<engine::AndroidJavaClass> cls = engine::AndroidJavaClass::Find(kActivityClass);
    if (!cls) {
        LogMissing(kActivityClass, "currentActivity");
        return nullptr;
    }
    // A null activity is not remembered as an answer: the test at the top fails again and the next
    // call rereads the field.
    activity = ObjectOf(cls->GetStatic("currentActivity"));
    return activity;
}

void JniBridge::RequestPermission() {
    CallAds("ReqPermission");
}

void JniBridge::RequestPhoneState() {
    CallPermission("requestPhoneState");
}

void JniBridge::RequestPosition() {
    CallPermission("reqeustPosition");
}

void JniBridge::RequestWrite() {
    CallPermission("reqeustWrite");
}

bool JniBridge::CheckPermission(std::string_view p) {
    // With p omitted, the Java method still gets one argument, an empty text.
    return Flag(CallAds("CheckPermission", {Text(p)}));
}

void JniBridge::submitStatPolicyGrantResult(bool rst) {
    CallAds("submitPolicyGrantResult", {rst});
}

bool JniBridge::checkInstalled(std::string_view packageName) {
    return Flag(CallAds("checkInstalled", {Text(packageName)}));
}

void JniBridge::JumpToShowApp(std::string_view name, std::string_view package,
                              std::string_view downloadUrl, std::string_view officialUrl) {
    CallAds("jumpToApp", {Text(name), Text(package), Text(downloadUrl), Text(officialUrl)});
}

void JniBridge::ShowView(engine::JavaObjectPtr view, bool isWrapContent) {
    ShowAdView(std::move(view), isWrapContent);
}

void JniBridge::ShowSplashView(engine::JavaObjectPtr view, bool isWrapContent) {
    ShowAdView(std::move(view), isWrapContent);
}

engine::JavaObjectPtr JniBridge::NewAdContainer() {
    engine::JavaObjectPtr manager = ObjectOf(CallAds("getInstance"));
    if (!manager) {
        CommFun::LogErr("JniBridge: the ad manager has no instance; no ad container");
        return nullptr;
    }
    return ObjectOf(manager->Call("newFrameLayout", {GetActivity()}));
}

std::string JniBridge::getSystemVersion() {
    return TextOf(CallAds("getSystemVersion"));
}

std::string JniBridge::getAndroidId() {
    // A stored acceptance settles the matter without reading the configuration. Otherwise a
    // missing IsOpenYSXY counts as 0, so a configuration without the switch lets the call through,
    // while a value of 1 returns "".
    if (!StorageMgr::Storage::getBool("YSXY", false)) {
        const ConfigData* config = VantrelSDK::Config();
        if (!config || config->getValueByKey<int>("IsOpenYSXY").value_or(0) == 1) return "";
    }
    return TextOf(CallAds("getAndroidId"));
}

void JniBridge::initMedleyGY(std::string_view gyid) {
    CallAds("initMedleyGY", {Text(gyid), VaAppConfig::Ins().Channel});
}

void JniBridge::initMedleySDK(std::string_view appid, std::string_view gyid) {
    std::string name;
    // Without a configuration, or without a Name in it, the start call still goes out with an
    // empty name.
    if (const ConfigData* config = VantrelSDK::Config())
        name = config->getValueByKey<std::string>("Name").value_or("");
    CallAds("initMedleySDK",
            {Text(appid), Text(gyid), name, VaAppConfig::Ins().Channel, UserInfo::ins().userID()});
}

std::string JniBridge::getCurrentDownloadPac() {
    return TextOf(CallDownload("getDownloadPac"));
}

void JniBridge::registerEvent(VantrelSDK* obj) {
    // The game object is needed as well as the component, because its name is what the download
    // utility is given below.
    if (!obj || !obj->gameObject()) {
        CommFun::LogErr("JniBridge: registerEvent needs the SDK root object");
        return;
    }
    // The engine's stand-in for delivery by object and method name.
    engine::Ref<VantrelSDK> root(obj);
    // The handler is bound before the utility learns where to send messages, so a message sent
    // straight after registration already finds it.
    engine::AndroidMessages::Bind(engine::Ref<engine::Component>(root), Text(kDownloadHandler),
                                  [root](const std::string& message) {
                                      // The lambda keeps a Ref rather than the raw pointer and
                                      // tests it for each message, so a message is dropped once
                                      // the Ref yields no object.
                                      if (VantrelSDK* sdk = root.get()) sdk->OnJavaMsg(message);
                                  });
    CallDownload("setDownloadCallback", {obj->gameObject()->name(), Text(kDownloadHandler)});
}

bool JniBridge::isAdValid(engine::JavaObjectPtr ad) {
    return Flag(CallAds("isAdValid", {std::move(ad)}));
}

void JniBridge::keyNodesUpLoad(int key) {
    // AdNetworkType is a callable that may be unset, so it is tested before it is called.
    const auto& network = VaAppConfig::AdNetworkType;
    if (!network || network() != kMediationNetwork) return;
    CallAds("keyNodesUpLoad", {key});
}

void JniBridge::uploadVivoId(std::string_view vivoId) {
    CallAds("uploadVivoId", {Text(vivoId)});
}

// Once the three fields are null, the next call of each kind does its lookup again.
void JniBridge::_resetForTests() {
    activity.reset();
    _ins.reset();
    _download.reset();
}

}  // namespace vantrel
