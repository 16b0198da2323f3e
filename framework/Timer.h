#pragma once
// Numbered count-up timers in one run-wide list. They advance only when a caller drives
// Timer::Update(dt) once per frame; the game itself never does.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Delegate.h"

class Timer {
  public:
    using Callback = engine::Delegate<void()>;

    double _curtime = 0;
    double _durtime = 10;
    Callback _callback;
    int32_t _id = -1;
    bool _isWorking = false;
    bool _IsFulled = false;

    Timer(int32_t id, double durtime, Callback callback);

    // Ids count up from 0 for the whole run.
    static int32_t StartTimer(double durtime, Callback callback);
    // These act on the first timer with that id; an unknown id does nothing.
    static void PauseTimer(int32_t id);
    static void ResumeTimer(int32_t id);
    // The timer leaves the list at the next Update without calling back.
    static void StopTimer(int32_t id);
    // Walks the list from the last entry to the first, so timers started from a callback wait
    // for the next Update; finished and stopped timers are dropped.
    static void Update(double dt);

    void _update(double dt);
    void _onOff(bool isOn) { _isWorking = isOn; }
    void _stop() { _IsFulled = true; }

    // Shared so that a callback may start timers while the list is being walked.
    static inline std::vector<std::shared_ptr<Timer>> _timerList;
    static inline int32_t _timerId = 0;
    // The timer being updated; empty outside Update.
    static inline std::shared_ptr<Timer> _enumTimer;

  private:
    static Timer* FindTimer(int32_t id);
};
