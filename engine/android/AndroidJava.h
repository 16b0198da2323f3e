#pragma once
// Calls into the app's own Android classes by class and method name, as the phone engine's
// native-call bridge offers them: static and instance methods with boxed arguments, static
// fields, and native objects handed to the Android side as the implementation of one of its
// interfaces. On the desktop the classes are stand-ins kept by AndroidStandIn, and every call
// is recorded so that tests see what the game asked for. Main thread only, except where said.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class AndroidJavaObject;
using JavaObjectPtr = std::shared_ptr<AndroidJavaObject>;

// A value passed to or returned by a native method; std::monostate is "nothing".
using JavaValue = std::variant<std::monostate, bool, int, std::string, JavaObjectPtr>;
using JavaArgs = std::vector<JavaValue>;

// One recorded native call.
struct AndroidCall {
    std::string className;
    std::string method;
    bool isStatic = false;
    JavaArgs args;
};

// The text, flag or object of an argument; the type's empty value when it is something else.
std::string JavaText(const JavaArgs& args, size_t i);
bool JavaBool(const JavaArgs& args, size_t i);
JavaObjectPtr JavaObject(const JavaArgs& args, size_t i);

// An object living on the Android side (a view, the activity, the ad manager), or a native
// object that implements one of its interfaces.
class AndroidJavaObject {
  public:
    using Method = std::function<JavaValue(const JavaArgs& args)>;

    explicit AndroidJavaObject(std::string className) : className_(std::move(className)) {}
    virtual ~AndroidJavaObject() = default;
    AndroidJavaObject(const AndroidJavaObject&) = delete;
    AndroidJavaObject& operator=(const AndroidJavaObject&) = delete;

    // The object's class (for an interface implementation: the interface).
    const std::string& className() const { return className_; }

    // The named instance method; recorded. A method the object does not have logs a warning
    // and gives nothing, as a failed native lookup would.
    JavaValue Call(std::string_view method, JavaArgs args = {});
    // Defined before the object is handed out.
    void DefineMethod(std::string method, Method fn);

  private:
    std::string className_;
    std::map<std::string, Method, std::less<>> methods_;
};

class AndroidJavaClass {
  public:
    using Method = AndroidJavaObject::Method;

    explicit AndroidJavaClass(std::string name) : name_(std::move(name)) {}

    // The class the app ships under that name; nullptr when there is none.
    static std::shared_ptr<AndroidJavaClass> Find(std::string_view className);

    const std::string& name() const { return name_; }

    // The named static method, or the named method on the class's object. The call is
    // recorded; a method the class does not have logs a warning and gives nothing, as a
    // failed native lookup would.
    JavaValue CallStatic(std::string_view method, JavaArgs args = {});
    JavaValue Call(std::string_view method, JavaArgs args = {});
    // The named static field; a missing one logs a warning and gives nothing.
    JavaValue GetStatic(std::string_view field) const;

    // The stand-in's methods and fields.
    void DefineStatic(std::string method, Method fn);
    void DefineMethod(std::string method, Method fn);
    void SetStatic(std::string field, JavaValue value);
    // Forgets every method and field (the stand-in's reset).
    void Clear();

  private:
    JavaValue Invoke(bool isStatic, std::string_view method, JavaArgs args);

    std::string name_;
    std::map<std::string, Method, std::less<>> statics_;
    std::map<std::string, Method, std::less<>> methods_;
    std::map<std::string, JavaValue, std::less<>> fields_;
};

// The desktop's Android side: which classes exist and what they answer, the record of calls,
// and the built-in stand-ins of the app's classes.
class AndroidStandIn {
  public:
    AndroidStandIn() = delete;

    // The ad manager utility of the app's Android shell. Static: "ReqPermission"() (every
    // permission the app uses), "CheckPermission"(name) -> bool (no name: the permissions the
    // app needs, AndroidPermissions::SetRequired), "submitPolicyGrantResult"(bool),
    // "checkInstalled"(package) -> bool, "jumpToApp"(name, package, downloadUrl, officialUrl)
    // (AndroidDownloads), "getSystemVersion"() and "getAndroidId"() -> text, "initMedleyGY",
    // "initMedleySDK", "keyNodesUpLoad", "uploadVivoId" (recorded only), "isAdValid"(ad) ->
    // whether an ad object was given, "getInstance"() -> the manager object, which has
    // "showAdView"(activity, view, bool) (recorded, AndroidStandIn::ShownViews) and
    // "newFrameLayout"(activity) -> a new view container.
    static constexpr std::string_view kAdManagerClass = "com.directad.union.UnionAdViewManager";
    // The shell's main activity: static field "currentActivity" (AndroidActivity's object,
    // whose "setListener"(listener) installs an activity listener).
    static constexpr std::string_view kActivityClass = "com.morbinax.player.MainActivity";
    // The shell's permission utility: static "requestPhoneState"(), "reqeustPosition"(),
    // "reqeustWrite"() (the shell's spelling).
    static constexpr std::string_view kPermissionClass = "com.morbinax.player.PermissionUtil";
    // The shell's download utility: static "getDownloadPac"() -> text and
    // "setDownloadCallback"(objectName, methodName).
    static constexpr std::string_view kDownloadClass = "com.morbinax.player.DownloadUtil";
    // The shell's listener interface, implemented by native objects: "onEvent"(name, rst).
    static constexpr std::string_view kListenerInterface = "com.morbinax.player.IActivityListener";
    // The maker's generic helper class: no methods or fields of its own until a test defines
    // them, so calls are recorded and answered with nothing.
    static constexpr std::string_view kAndroidFunClass = "com.morbinax.sdk.framework.AndroidFun";

    // The class of that name, made empty when missing.
    static AndroidJavaClass& Define(std::string_view className);
    // The app no longer ships the class (Find gives nullptr). A handle kept by a caller stays
    // usable, as a native global reference would.
    static void Remove(std::string_view className);

    // Calls so far, oldest first. Any thread.
    static std::vector<AndroidCall> Calls();
    // The calls of one method, oldest first.
    static std::vector<AndroidCall> CallsOf(std::string_view method);
    static void ClearCalls();

    // What "getAndroidId" and "getSystemVersion" answer; by default the desktop's device
    // identifier (its first 16 characters) and operating system.
    static void SetAndroidId(std::string id);
    static std::string AndroidId();
    static void SetSystemVersion(std::string version);
    static std::string SystemVersion();

    // The views handed to "showAdView", oldest first.
    static std::vector<JavaObjectPtr> ShownViews();

    // The built-in classes only (the same class objects as before, so handles kept by callers
    // see the reset), no calls, the default answers, and the permissions, downloads, messages
    // and the activity's listeners reset (a fresh process).
    static void Reset();

  private:
    friend class AndroidJavaClass;
    friend class AndroidJavaObject;
    static void Record(AndroidCall call);
};

}  // namespace engine
