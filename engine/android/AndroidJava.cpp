#include "engine/android/AndroidJava.h"

#include <mutex>
#include <utility>

#include "engine/android/AndroidActivity.h"
#include "engine/android/AndroidPermissions.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::string_view kDefaultAndroidId = "9774d56d682e549c";
constexpr std::string_view kSystemVersion = "13";

struct StandInState {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<AndroidJavaClass>, std::less<>> classes;
    std::vector<AndroidCall> calls;
    std::string androidId{kDefaultAndroidId};
    bool builtIns = false;
};

StandInState& State() {
    static StandInState state;
    return state;
}

std::string TextArg(const JavaArgs& args, size_t i) {
    if (i >= args.size()) return {};
    if (const auto* text = std::get_if<std::string>(&args[i])) return *text;
    return {};
}

JavaValue Nothing(const JavaArgs&) {
    return {};
}

// Installs the app's classes; the caller holds the state's lock.
void InstallBuiltIns(StandInState& s) {
    s.builtIns = true;
    auto bridge = std::make_shared<AndroidJavaClass>(std::string(AndroidStandIn::kBridgeClass));
    bridge->DefineStatic("CheckPermission", [](const JavaArgs& args) -> JavaValue {
        return AndroidPermissions::IsGranted(TextArg(args, 0));
    });
    bridge->DefineStatic("RequestPermission", [](const JavaArgs&) -> JavaValue {
        AndroidPermissions::RequestAll();
        return {};
    });
    bridge->DefineStatic("getAndroidId",
                         [](const JavaArgs&) -> JavaValue { return AndroidStandIn::AndroidId(); });
    bridge->DefineStatic("getSystemVersion",
                         [](const JavaArgs&) -> JavaValue { return std::string(kSystemVersion); });
    bridge->DefineStatic("initMedleyGY", Nothing);
    bridge->DefineStatic("initMedleySDK", Nothing);
    bridge->DefineStatic("uploadVivoId", Nothing);
    s.classes.insert_or_assign(bridge->name(), bridge);

    auto fun = std::make_shared<AndroidJavaClass>(std::string(AndroidStandIn::kAndroidFunClass));
    s.classes.insert_or_assign(fun->name(), fun);
}

StandInState& Ready() {
    StandInState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.builtIns) InstallBuiltIns(s);
    return s;
}

}  // namespace

std::shared_ptr<AndroidJavaClass> AndroidJavaClass::Find(std::string_view className) {
    StandInState& s = Ready();
    std::lock_guard lock(s.mutex);
    auto it = s.classes.find(className);
    return it == s.classes.end() ? nullptr : it->second;
}

JavaValue AndroidJavaClass::CallStatic(std::string_view method, JavaArgs args) {
    return Invoke(true, method, std::move(args));
}

JavaValue AndroidJavaClass::Call(std::string_view method, JavaArgs args) {
    return Invoke(false, method, std::move(args));
}

void AndroidJavaClass::DefineStatic(std::string method, Method fn) {
    statics_.insert_or_assign(std::move(method), std::move(fn));
}

void AndroidJavaClass::DefineMethod(std::string method, Method fn) {
    methods_.insert_or_assign(std::move(method), std::move(fn));
}

JavaValue AndroidJavaClass::Invoke(bool isStatic, std::string_view method, JavaArgs args) {
    AndroidStandIn::Record(AndroidCall{name_, std::string(method), isStatic, args});
    const auto& table = isStatic ? statics_ : methods_;
    auto it = table.find(method);
    if (it == table.end()) {
        Log::Warning("Android: " + name_ + " has no " + (isStatic ? "static " : "") + "method " +
                     std::string(method));
        return {};
    }
    // The method may call back into the stand-in, so it runs without any lock held.
    Method fn = it->second;
    return fn(args);
}

AndroidJavaClass& AndroidStandIn::Define(std::string_view className) {
    StandInState& s = Ready();
    std::lock_guard lock(s.mutex);
    auto it = s.classes.find(className);
    if (it == s.classes.end()) {
        it = s.classes
                 .emplace(std::string(className),
                          std::make_shared<AndroidJavaClass>(std::string(className)))
                 .first;
    }
    return *it->second;
}

void AndroidStandIn::Remove(std::string_view className) {
    StandInState& s = Ready();
    std::lock_guard lock(s.mutex);
    if (auto it = s.classes.find(className); it != s.classes.end()) s.classes.erase(it);
}

std::vector<AndroidCall> AndroidStandIn::Calls() {
    StandInState& s = State();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

void AndroidStandIn::ClearCalls() {
    StandInState& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
}

void AndroidStandIn::SetAndroidId(std::string id) {
    StandInState& s = State();
    std::lock_guard lock(s.mutex);
    s.androidId = std::move(id);
}

std::string AndroidStandIn::AndroidId() {
    StandInState& s = State();
    std::lock_guard lock(s.mutex);
    return s.androidId;
}

void AndroidStandIn::Reset() {
    {
        StandInState& s = State();
        std::lock_guard lock(s.mutex);
        s.classes.clear();
        s.calls.clear();
        s.androidId = std::string(kDefaultAndroidId);
        InstallBuiltIns(s);
    }
    AndroidPermissions::Reset();
    AndroidActivity::currentActivity().Reset();
}

void AndroidStandIn::Record(AndroidCall call) {
    StandInState& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.push_back(std::move(call));
}

}  // namespace engine
