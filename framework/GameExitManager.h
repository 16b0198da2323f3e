#pragma once
// Back-key handler: on Android, the back key (Escape on this build) going down destroys this
// component's own scene object.
#include "engine/core/Component.h"

class GameExitManager : public engine::Component {
  public:
    static inline bool isOpen = false;  // kept for its users; nothing reads it
    // Whether the app runs as the Android app. The desktop build stands in for it (its Escape
    // key is the phone's back key), so this is on unless a caller switches it off.
    static inline bool runsOnAndroid = true;

    void Update() override;
};
