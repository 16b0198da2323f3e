#pragma once
// A count-down label: shows the time left as "MM:SS" (with hours from an hour on), refreshed
// every 0.5 s of scaled time by the frame scheduler, and calls back once the time is up.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/MyDelegate.h"

namespace engine {
class Text;
}

class CountDown : public engine::Component {
  public:
    engine::Ref<engine::Text> m_time;
    MyDelegate::VoidDelegate Endfun;
    float EndTime = 0;  // game-clock seconds

    // `count` seconds from now; 0 or less calls `_fun` at once and schedules nothing. A new
    // call restarts the count-down.
    void StartCountDown(float count, MyDelegate::VoidDelegate _fun);
    // The scheduler's periodic call.
    void SetTime();

  private:
    MyDelegate::VoidDelegate Tick() {
        return MyDelegate::VoidDelegate::Bind(this, &CountDown::SetTime);
    }
};
