#pragma once
// Android run-time permissions as the desktop stands them in, scriptable for tests: which are
// granted, what the user answers when asked (grant, deny, or wait until told), and the app's
// permission utility that asks. Each answer reaches the activity's listeners from the Android
// side's thread (AndroidActivity::DispatchEvent). Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AndroidPermissions {
  public:
    AndroidPermissions() = delete;

    static constexpr std::string_view READ_PHONE_STATE = "android.permission.READ_PHONE_STATE";
    static constexpr std::string_view ACCESS_FINE_LOCATION =
        "android.permission.ACCESS_FINE_LOCATION";
    static constexpr std::string_view WRITE_EXTERNAL_STORAGE =
        "android.permission.WRITE_EXTERNAL_STORAGE";

    // What the user does when the system asks for the permission.
    enum class Answer {
        Grant,  // answered at once (the default: a desktop has nothing to refuse)
        Deny,   // answered at once
        Wait,   // the request stays pending until Respond
    };
    static void SetAnswer(std::string_view permission, Answer answer);
    // The answer of permissions without one of their own.
    static void SetDefaultAnswer(Answer answer);

    // The system's record, e.g. a permission granted in an earlier run.
    static void SetGranted(std::string_view permission, bool granted);
    static bool IsGranted(std::string_view permission);

    // The permissions the app needs before a withdrawal (what "CheckPermission" without a
    // name tests); none by default, since a desktop has nothing to refuse.
    static void SetRequired(std::vector<std::string> permissions);
    // Every required permission is granted.
    static bool HoldsRequired();

    // The permission utility's request. A granted permission is answered "granted" at once,
    // without asking; otherwise the scripted answer applies.
    static void Request(std::string_view permission);
    static void RequestPhoneState() { Request(READ_PHONE_STATE); }
    static void RequestLocation() { Request(ACCESS_FINE_LOCATION); }
    static void RequestStorage() { Request(WRITE_EXTERNAL_STORAGE); }
    // The three above, one after another.
    static void RequestAll();

    // Requests waiting for the user, oldest first.
    static std::vector<std::string> Pending();
    // Answers the oldest pending request of the permission; false when there is none.
    static bool Respond(std::string_view permission, bool granted);
    // Every request made, in order, answered or not.
    static std::vector<std::string> Requested();

    // Nothing granted or required, every answer the default Grant, nothing pending or
    // requested.
    static void Reset();
};

}  // namespace engine
