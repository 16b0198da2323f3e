/*
 * StartTimer appends to the shared list, and Update advances the entries and erases those marked
 * _IsFulled. Pausing and stopping only set flags on the entry, so they are harmless in the middle
 * of a walk. A callback may start or stop timers, or even call Update again, which is why the walk
 * rechecks its index and holds its own reference.
 */
#include "framework/Timer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

Timer::Timer(int32_t id, double durtime, Callback callback)
    : _curtime(0),
      _durtime(durtime),
      _callback(std::move(callback)),
      _id(id),
      _isWorking(true),
      _IsFulled(false) {}

int32_t Timer::StartTimer(double durtime, Callback callback) {
    int32_t id = _timerId++;
    _timerList.push_back(std::make_shared<Timer>(id, durtime, std::move(callback)));
    return id;
}

Timer* Timer::FindTimer(int32_t id) {
    for (const auto& timer : _timerList)
        if (timer->_id == id) return timer.get();
    return nullptr;
}

void Timer::PauseTimer(int32_t id) {
    if (Timer* timer = FindTimer(id)) timer->_onOff(false);
}

void Timer::ResumeTimer(int32_t id) {
    if (Timer* timer = FindTimer(id)) timer->_onOff(true);
}

void Timer::StopTimer(int32_t id) {
    if (Timer* timer = FindTimer(id)) timer->_stop();
}

void Timer::Update(double dt) {
    for (auto i = static_cast<std::ptrdiff_t>(_timerList.size()) - 1; i >= 0; --i) {
        // A nested Update may have shortened the list below this index.
        if (i >= static_cast<std::ptrdiff_t>(_timerList.size())) continue;
        // The copy keeps the timer alive if its own callback causes it to be erased.
        std::shared_ptr<Timer> timer = _timerList[static_cast<size_t>(i)];
        _enumTimer = timer;
        timer->_update(dt);
        if (!timer->_IsFulled) continue;
        // A callback that drove a nested Update may have moved entries: remove by identity.
        auto it = std::find(_timerList.begin(), _timerList.end(), timer);
        if (it != _timerList.end()) _timerList.erase(it);
    }
    _enumTimer.reset();
}

void Timer::_update(double dt) {
    // A stopped timer stays stopped even when it is resumed before the next Update.
    if (!_isWorking || _IsFulled) return;
    _curtime += dt;
    if (_durtime <= _curtime) {
        // Both flags are set before the callback, so a nested Update cannot fire this timer twice.
        // With a duration of 1 and steps of 0.4 it fires on the third step, at 1.2, and the excess
        // is dropped.
        _isWorking = false;
        _IsFulled = true;
        if (_callback) _callback();
        engine::Log::Info("FinishTimer:" + std::to_string(_timerList.size()));
    }
}
