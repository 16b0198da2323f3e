#pragma once
// Calls into the app's own Android classes by class and method name, as the phone engine's
// native-call bridge offers them. On the desktop the classes are stand-ins kept by
// AndroidStandIn, and every call is recorded so that tests see what the game asked for.
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A value passed to or returned by a native method; std::monostate is "nothing".
using JavaValue = std::variant<std::monostate, bool, int, std::string>;
using JavaArgs = std::vector<JavaValue>;

// One recorded native call.
struct AndroidCall {
    std::string className;
    std::string method;
    bool isStatic = false;
    JavaArgs args;
};

class AndroidJavaClass {
  public:
    using Method = std::function<JavaValue(const JavaArgs& args)>;

    explicit AndroidJavaClass(std::string name) : name_(std::move(name)) {}

    // The class the app ships under that name; nullptr when there is none.
    static std::shared_ptr<AndroidJavaClass> Find(std::string_view className);

    const std::string& name() const { return name_; }

    // The named static method, or the named method on the class's object. The call is
    // recorded; a method the class does not have logs a warning and gives nothing, as a
    // failed native lookup would.
    JavaValue CallStatic(std::string_view method, JavaArgs args = {});
    JavaValue Call(std::string_view method, JavaArgs args = {});

    // The stand-in's methods.
    void DefineStatic(std::string method, Method fn);
    void DefineMethod(std::string method, Method fn);

  private:
    JavaValue Invoke(bool isStatic, std::string_view method, JavaArgs args);

    std::string name_;
    std::map<std::string, Method, std::less<>> statics_;
    std::map<std::string, Method, std::less<>> methods_;
};

// The desktop's Android side: which classes exist and what they answer, the record of calls,
// and the built-in stand-ins of the app's classes.
class AndroidStandIn {
  public:
    AndroidStandIn() = delete;

    // The app's bridge class: "CheckPermission"(name) -> bool, "RequestPermission"() (all
    // permissions at once), "getAndroidId"() and "getSystemVersion"() -> text, and
    // "initMedleyGY", "initMedleySDK", "uploadVivoId", which are only recorded.
    static constexpr std::string_view kBridgeClass = "com.morbinax.sdk.framework.SdkBridge";
    // The app's generic helper class; it has no methods of its own, so calls are recorded and
    // answered with nothing.
    static constexpr std::string_view kAndroidFunClass = "com.morbinax.sdk.framework.AndroidFun";

    // The class of that name, made empty when missing.
    static AndroidJavaClass& Define(std::string_view className);
    // The app no longer ships the class (Find gives nullptr).
    static void Remove(std::string_view className);

    // Calls so far, oldest first.
    static std::vector<AndroidCall> Calls();
    static void ClearCalls();

    // What "getAndroidId" answers.
    static void SetAndroidId(std::string id);
    static std::string AndroidId();

    // The built-in classes only, no calls, the default Android id, the permissions and the
    // activity's listeners reset (a fresh process).
    static void Reset();

  private:
    friend class AndroidJavaClass;
    static void Record(AndroidCall call);
};

}  // namespace engine
