#pragma once
// The SDK's listener on the app's Android activity: permission results come in on the Android
// side's thread and are handed to the main thread, where they are stored, announced and move
// the permission queue on.
#include <string>

#include "engine/android/AndroidActivity.h"

namespace vantrel {

class ActivityListener : public engine::ActivityEventListener {
  public:
    static constexpr float kIdfaDelay = 1.f;

    // Any thread: queues HandleEvent for the next frame's drain of the activity's queue.
    void onEvent(const std::string& name, bool rst) override;

    // Main thread: a grant is stored as true under the name; a phone-state result sends
    // GET_IDFA (p1 = rst) kIdfaDelay seconds later; then the queue goes on, or, with no names
    // left (or no queue), the stored queue callback is called once.
    static void HandleEvent(const std::string& name, bool rst);
};

}  // namespace vantrel
