#pragma once
// A clock that follows a time value set from outside (a server's, in seconds) and keeps
// counting in unscaled time once a SystemTime component runs in the scene.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SystemTime : public engine::Component {
  public:
    void Start() override;
    void Update() override;

    static SystemTime* Instance() { return _instance.get(); }
    static double time() { return m_time; }
    static void set_time(double value);
    // The applied time plus the unscaled seconds since the app started, in whole seconds.
    static int32_t TrueTime();

    static inline double m_time = 0;
    static inline engine::Ref<SystemTime> _instance;
    static inline bool m_isApplyInfo = false;
    static inline int32_t m_timestamp = 0;
};
