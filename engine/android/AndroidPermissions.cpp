/*
 * Simulates the system's permission dialog from one mutex-guarded state. Request picks an outcome
 * from the existing grants, the permission's own answer or the default, then either delivers it or
 * leaves the request pending until Respond settles it. Both paths end in Deliver, which stores a
 * grant and dispatches an event to the activity. State is read or changed under the lock, and the
 * event goes out after the lock is released.
 */
#include "engine/android/AndroidPermissions.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "engine/android/AndroidActivity.h"

namespace engine {

namespace {

struct PermissionState {
    std::mutex mutex;
    // The transparent comparator lets find take a string_view without building a string.
    std::set<std::string, std::less<>> granted;
    std::map<std::string, AndroidPermissions::Answer, std::less<>> answers;
    AndroidPermissions::Answer defaultAnswer = AndroidPermissions::Answer::Grant;
    // Duplicates are kept: two waiting requests for one permission need two Respond calls.
    std::vector<std::string> pending;
    std::vector<std::string> requested;
    std::vector<std::string> required;
};

PermissionState& State() {
    static PermissionState state;
    return state;
}

// Records the outcome and tells the activity's listeners; no lock may be held, since the
// listeners may ask about permissions.
void Deliver(std::string_view permission, bool granted) {
    {
        PermissionState& s = State();
        std::lock_guard lock(s.mutex);
        // A refusal only skips the insert, so it does not take back a grant already held;
        // SetGranted with false does that.
        if (granted) s.granted.emplace(permission);
    }
    AndroidActivity::currentActivity().DispatchEvent(std::string(permission), granted);
}

}  // namespace

void AndroidPermissions::SetAnswer(std::string_view permission, Answer answer) {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    s.answers.insert_or_assign(std::string(permission), answer);
}

// Changes the record silently: no event is dispatched and pending requests stay pending.
void AndroidPermissions::SetGranted(std::string_view permission, bool granted) {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    if (granted) {
        s.granted.emplace(permission);
    } else if (auto it = s.granted.find(permission); it != s.granted.end()) {
        s.granted.erase(it);
    }
}

void AndroidPermissions::SetDefaultAnswer(Answer answer) {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    s.defaultAnswer = answer;
}

bool AndroidPermissions::IsGranted(std::string_view permission) {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    return s.granted.find(permission) != s.granted.end();
}

void AndroidPermissions::SetRequired(std::vector<std::string> permissions) {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    s.required = std::move(permissions);
}

bool AndroidPermissions::HoldsRequired() {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    // The set is searched directly because IsGranted would lock the same non-recursive mutex
    // again. With an empty list all_of gives true.
    return std::all_of(s.required.begin(), s.required.end(), [&s](const std::string& name) {
        return s.granted.find(name) != s.granted.end();
    });
}

void AndroidPermissions::Request(std::string_view permission) {
    bool alreadyGranted = false;
    Answer answer = Answer::Grant;
    {
        PermissionState& s = State();
        std::lock_guard lock(s.mutex);
        // The default is taken first and replaced below if the permission has its own answer. With
        // default Grant and Deny set for one permission, that one is refused and the others are
        // granted.
        answer = s.defaultAnswer;
        s.requested.emplace_back(permission);
        alreadyGranted = s.granted.find(permission) != s.granted.end();
        if (auto it = s.answers.find(permission); it != s.answers.end()) answer = it->second;
        // A permission already granted never waits, even when its answer is Wait; it falls to the
        // first branch below.
        if (!alreadyGranted && answer == Answer::Wait) s.pending.emplace_back(permission);
    }
    // Delivery works from the local copies, since Deliver takes the mutex itself and would
    // deadlock inside the block above.
    if (alreadyGranted) {
        Deliver(permission, true);
    } else if (answer != Answer::Wait) {
        Deliver(permission, answer == Answer::Grant);
    }
}

void AndroidPermissions::RequestAll() {
    RequestPhoneState();
    RequestLocation();
    RequestStorage();
}

std::vector<std::string> AndroidPermissions::Pending() {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    return s.pending;
}

bool AndroidPermissions::Respond(std::string_view permission, bool granted) {
    {
        PermissionState& s = State();
        std::lock_guard lock(s.mutex);
        auto it = std::find(s.pending.begin(), s.pending.end(), permission);
        if (it == s.pending.end()) return false;
        // Removed before delivery, so a listener that looks at Pending no longer finds this
        // request.
        s.pending.erase(it);
    }
    Deliver(permission, granted);
    return true;
}

std::vector<std::string> AndroidPermissions::Requested() {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    return s.requested;
}

void AndroidPermissions::Reset() {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    s.granted.clear();
    s.answers.clear();
    s.defaultAnswer = Answer::Grant;
    s.pending.clear();
    s.requested.clear();
    s.required.clear();
}

}  // namespace engine
