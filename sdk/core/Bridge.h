#pragma once
// The permission queue: asks the user for the app's Android permissions one at a time and
// calls back once the queue is worked through; and the forwarders that start the
// ad-mediation network's Android side. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"

namespace vantrel {

class Bridge {
  public:
    Bridge() = delete;

    using Callback = engine::Delegate<void()>;

    // Called once the queue has been worked through, then forgotten.
    static inline Callback requestPermissionCB;

    // Works on the next name of the queue: names already granted (stored bool under the
    // name) are skipped, the first one that is not is asked for, and the queue goes on when
    // its result comes back (ActivityListener). With no names left the callback is called.
    // A missing or empty queue does nothing: cb is neither kept nor called.
    static void requestPermission(Callback cb);

    // Start the ad-mediation network and the attribution service on the Android side.
    static void InitMedley(std::string_view appid, std::string_view gyid);
    static void InitMedleyGY(std::string_view gyid);

    // Stand-ins for RuntimeData::NeedGetPermission (the names still to ask; nullopt is no
    // queue) and RuntimeData::ExecGetPermission (prompt, then the system's request) until
    // RuntimeData carries them. An empty asker means AskAndroid.
    static inline std::optional<std::vector<std::string>> NeedGetPermission;
    static inline std::function<bool(std::string_view perName)> ExecGetPermission;

    // True when the permission's stored bool is true; otherwise false after asking the
    // Android side for it (the permission utility's phone-state, location or storage
    // request), without the explanation prompt.
    static bool AskAndroid(std::string_view perName);

    // A request the Android side never answers counts as denied after this many seconds,
    // so the queue always reaches its callback.
    static inline float AnswerTimeoutSeconds = 30.f;
    // Called with every result that comes back; ends the wait for that name.
    static void Answered(std::string_view perName);
};

}  // namespace vantrel
