#include "engine/android/AndroidJava.h"

#include <mutex>
#include <optional>
#include <utility>

#include "engine/android/AndroidActivity.h"
#include "engine/android/AndroidDownloads.h"
#include "engine/android/AndroidMessages.h"
#include "engine/android/AndroidPermissions.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace engine {

namespace {

// The mutex guards these members, not the method tables inside the class objects.
struct StandInState {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<AndroidJavaClass>, std::less<>> classes;
    // The built-in classes, kept across Remove and Reset so that their identity never changes.
    std::map<std::string, std::shared_ptr<AndroidJavaClass>, std::less<>> builtIns;
    std::vector<AndroidCall> calls;
    // Unset means the device's own value is used; a value set to "" is returned as it is.
    std::optional<std::string> androidId;
    std::optional<std::string> systemVersion;
    std::vector<JavaObjectPtr> shownViews;
    JavaObjectPtr adManager;
    // Never goes back to false, so a built-in class taken out by Remove stays out until Reset
    // installs it again.
    bool installed = false;
};

StandInState& State() {
    static StandInState state;
    return state;
}

// For methods whose call only needs to be recorded: the log entry is made before this runs, and no
// missing-method warning appears.
JavaValue Nothing(const JavaArgs&) {
    return {};
}

std::shared_ptr<AndroidJavaClass> BuiltIn(StandInState& s, std::string_view name) {
    auto it = s.builtIns.find(name);
    if (it == s.builtIns.end())
        it = s.builtIns
                 .emplace(std::string(name), std::make_shared<AndroidJavaClass>(std::string(name)))
                 .first;
    // Drops whatever was redefined on the class while keeping the object, so pointers obtained
    // earlier see the fresh tables.
    it->second->Clear();
    s.classes.insert_or_assign(it->first, it->second);
    return it->second;
}

JavaObjectPtr MakeAdManager() {
    auto manager =
        std::make_shared<AndroidJavaObject>(std::string(AndroidStandIn::kAdManagerClass));
    manager->DefineMethod("showAdView", [](const JavaArgs& args) -> JavaValue {
        StandInState& s = State();
        std::lock_guard lock(s.mutex);
        // The view is the second argument; when it is missing or no object, a null entry is still
        // recorded.
        s.shownViews.push_back(JavaObject(args, 1));
        return {};
    });
    manager->DefineMethod("newFrameLayout", [](const JavaArgs&) -> JavaValue {
        return std::make_shared<AndroidJavaObject>("android.widget.FrameLayout");
    });
    return manager;
}

// Installs the app's classes; the caller holds the state's lock.
void InstallBuiltIns(StandInState& s) {
    s.installed = true;
    // Made once and kept through Reset, so "getInstance" goes on returning the same object.
    if (!s.adManager) s.adManager = MakeAdManager();

    auto ads = BuiltIn(s, AndroidStandIn::kAdManagerClass);
    ads->DefineStatic("ReqPermission", [](const JavaArgs&) -> JavaValue {
        AndroidPermissions::RequestAll();
        return {};
    });
    ads->DefineStatic("CheckPermission", [](const JavaArgs& args) -> JavaValue {
        const std::string name = JavaText(args, 0);
        // A missing, empty or non-text name asks about the required permissions as a whole instead
        // of a single one.
        return name.empty() ? AndroidPermissions::HoldsRequired()
                            : AndroidPermissions::IsGranted(name);
    });
    ads->DefineStatic("submitPolicyGrantResult", Nothing);
    ads->DefineStatic("checkInstalled", [](const JavaArgs& args) -> JavaValue {
        return AndroidDownloads::IsInstalled(JavaText(args, 0));
    });
    ads->DefineStatic("jumpToApp", [](const JavaArgs& args) -> JavaValue {
        // The package and address are the second and third arguments; the first is ignored.
        AndroidDownloads::JumpToApp(JavaText(args, 1), JavaText(args, 2));
        return {};
    });
    ads->DefineStatic("getSystemVersion",
                      [](const JavaArgs&) -> JavaValue { return AndroidStandIn::SystemVersion(); });
    ads->DefineStatic("getAndroidId",
                      [](const JavaArgs&) -> JavaValue { return AndroidStandIn::AndroidId(); });
    for (const char* recorded : {"initMedleyGY", "initMedleySDK", "keyNodesUpLoad", "uploadVivoId"})
        ads->DefineStatic(recorded, Nothing);
    ads->DefineStatic("isAdValid", [](const JavaArgs& args) -> JavaValue {
        // Any object counts as valid; only null, a missing argument or another type gives false.
        return JavaObject(args, 0) != nullptr;
    });
    // The manager is captured by value, so the call needs no lock on the state.
    ads->DefineStatic("getInstance",
                      [manager = s.adManager](const JavaArgs&) -> JavaValue { return manager; });

    auto activity = BuiltIn(s, AndroidStandIn::kActivityClass);
    // This takes the activity's mutex while the state's lock is held. Code holding the activity's
    // mutex must therefore not call into this state, or the two could deadlock.
    activity->SetStatic("currentActivity", AndroidActivity::currentActivity().javaObject());

    auto permissions = BuiltIn(s, AndroidStandIn::kPermissionClass);
    permissions->DefineStatic("requestPhoneState", [](const JavaArgs&) -> JavaValue {
        AndroidPermissions::RequestPhoneState();
        return {};
    });
    // Methods are found by their exact name, so this spelling is part of the interface.
    permissions->DefineStatic("reqeustPosition", [](const JavaArgs&) -> JavaValue {
        AndroidPermissions::RequestLocation();
        return {};
    });
    permissions->DefineStatic("reqeustWrite", [](const JavaArgs&) -> JavaValue {
        AndroidPermissions::RequestStorage();
        return {};
    });

    auto downloads = BuiltIn(s, AndroidStandIn::kDownloadClass);
    downloads->DefineStatic("getDownloadPac", [](const JavaArgs&) -> JavaValue {
        return AndroidDownloads::CurrentPackage();
    });
    downloads->DefineStatic("setDownloadCallback", [](const JavaArgs& args) -> JavaValue {
        AndroidDownloads::SetCallback(JavaText(args, 0), JavaText(args, 1));
        return {};
    });

    // Left without methods: the class can be found, but calling it logs a warning and returns an
    // empty value until a method is defined.
    BuiltIn(s, AndroidStandIn::kAndroidFunClass);
}

// The lock is released on return, and callers take it again for their own access; holding it
// across both would deadlock.
StandInState& Ready() {
    StandInState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.installed) InstallBuiltIns(s);
    return s;
}

}  // namespace

// Nothing is converted: a bool true read as text gives "", just as a missing argument does.
std::string JavaText(const JavaArgs& args, size_t i) {
    if (i >= args.size()) return {};
    if (const auto* text = std::get_if<std::string>(&args[i])) return *text;
    return {};
}

// The text "true" is not a bool and gives false.
bool JavaBool(const JavaArgs& args, size_t i) {
    if (i >= args.size()) return false;
    if (const auto* flag = std::get_if<bool>(&args[i])) return *flag;
    return false;
}

JavaObjectPtr JavaObject(const JavaArgs& args, size_t i) {
    if (i >= args.size()) return nullptr;
    if (const auto* object = std::get_if<JavaObjectPtr>(&args[i])) return *object;
    return nullptr;
}

JavaValue AndroidJavaObject::Call(std::string_view method, JavaArgs args) {
    // Recorded before the lookup, so calls to unknown methods appear in the log too; `args` is
    // copied because the method still needs it.
    AndroidStandIn::Record(AndroidCall{className_, std::string(method), false, args});
    auto it = methods_.find(method);
    if (it == methods_.end()) {
        Log::Warning("Android: an object of " + className_ + " has no method " +
                     std::string(method));
        return {};
    }
    return it->second(args);
}

void AndroidJavaObject::DefineMethod(std::string method, Method fn) {
    methods_.insert_or_assign(std::move(method), std::move(fn));
}

// The shared pointer keeps a class usable for its holder even after Remove takes it out of the
// map.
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

// Field reads are not recorded, unlike method calls.
JavaValue AndroidJavaClass::GetStatic(std::string_view field) const {
    auto it = fields_.find(field);
    if (it == fields_.end()) {
        Log::Warning("Android: " + name_ + " has no static field " + std::string(field));
        return {};
    }
    return it->second;
}

void AndroidJavaClass::DefineStatic(std::string method, Method fn) {
    statics_.insert_or_assign(std::move(method), std::move(fn));
}

void AndroidJavaClass::DefineMethod(std::string method, Method fn) {
    methods_.insert_or_assign(std::move(method), std::move(fn));
}

void AndroidJavaClass::SetStatic(std::string field, JavaValue value) {
    fields_.insert_or_assign(std::move(field), std::move(value));
}

void AndroidJavaClass::Clear() {
    statics_.clear();
    methods_.clear();
    fields_.clear();
}

JavaValue AndroidJavaClass::Invoke(bool isStatic, std::string_view method, JavaArgs args) {
    AndroidStandIn::Record(AndroidCall{name_, std::string(method), isStatic, args});
    // The tables are separate: a method added with DefineStatic is not found by Call, nor one
    // added with DefineMethod by CallStatic.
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

// An existing class is returned with its contents, so one method of a built-in can be replaced
// while the rest stay. After Remove, a built-in's name gets a new, empty class until Reset brings
// the original back.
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
    // A built-in class leaves only this map; `builtIns` still holds it for Reset.
    if (auto it = s.classes.find(className); it != s.classes.end()) s.classes.erase(it);
}

std::vector<AndroidCall> AndroidStandIn::Calls() {
    StandInState& s = State();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

std::vector<AndroidCall> AndroidStandIn::CallsOf(std::string_view method) {
    std::vector<AndroidCall> found;
    // Calls() returns a copy, so moving entries out of it leaves the log intact.
    for (AndroidCall& call : Calls())
        if (call.method == method) found.push_back(std::move(call));
    return found;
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
    {
        StandInState& s = State();
        std::lock_guard lock(s.mutex);
        if (s.androidId) return *s.androidId;
    }
    // Device is asked after the lock is released. An identifier shorter than 16 characters is
    // returned whole, since `substr` stops at the end.
    return Device::DeviceUniqueIdentifier().substr(0, 16);
}

void AndroidStandIn::SetSystemVersion(std::string version) {
    StandInState& s = State();
    std::lock_guard lock(s.mutex);
    s.systemVersion = std::move(version);
}

std::string AndroidStandIn::SystemVersion() {
    {
        StandInState& s = State();
        std::lock_guard lock(s.mutex);
        if (s.systemVersion) return *s.systemVersion;
    }
    return Device::OperatingSystem();
}

std::vector<JavaObjectPtr> AndroidStandIn::ShownViews() {
    StandInState& s = State();
    std::lock_guard lock(s.mutex);
    return s.shownViews;
}

void AndroidStandIn::Reset() {
    {
        StandInState& s = State();
        std::lock_guard lock(s.mutex);
        s.classes.clear();
        s.calls.clear();
        s.androidId.reset();
        s.systemVersion.reset();
        s.shownViews.clear();
        // Called directly because the lock is already held, and Ready would skip the work once
        // `installed` is true.
        InstallBuiltIns(s);
    }
    AndroidPermissions::Reset();
    AndroidDownloads::Reset();
    AndroidMessages::Reset();
    AndroidActivity::currentActivity().Reset();
}

void AndroidStandIn::Record(AndroidCall call) {
    StandInState& s = State();
    std::lock_guard lock(s.mutex);
    // Object arguments are shared pointers, so the log keeps those objects alive until ClearCalls
    // or Reset.
    s.calls.push_back(std::move(call));
}

}  // namespace engine
