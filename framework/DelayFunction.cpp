/*
 * Runs callbacks later, periodically or per frame on behalf of an owner object. Registrations
 * reach the current instance through the static methods and become either a coroutine or a record
 * in a table keyed by the callback. Update walks five of these tables in a fixed order, counts
 * their records down and drops those that are finished or whose owner is gone. Awake must have set
 * the instance first; without one, the static methods ignore the request, except that counted
 * loops still run their completion callback.
 */
#include "framework/DelayFunction.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"

// ---------------------------------------------------------------- records

LoopFunction::LoopFunction(engine::Delegate<void()> _fun, engine::GameObject* _go, float _timer,
                           float delayStart)
    : m_cycle(_timer), m_index(delayStart), fun(std::move(_fun)), m_obj(_go), m_timer(-1) {}

// A counted loop: m_timer holds the calls left, m_cycle the seconds between calls and m_index the
// seconds until the next one. The shorter constructor sets m_timer to -1, which WalkLoop does not
// count down.
LoopFunction::LoopFunction(engine::Delegate<void()> _fun, engine::GameObject* _go, int32_t _timer,
                           float _cycle, float delayStart, engine::Delegate<void()> callback)
    : m_cycle(_cycle),
      m_index(delayStart),
      fun(std::move(_fun)),
      m_obj(_go),
      m_timer(_timer),
      m_callback(std::move(callback)) {}

// Differs in its completion callback, which receives the stored parameter; m_callback stays empty.
LoopFunction::LoopFunction(engine::Delegate<void()> _fun, engine::GameObject* _go, int32_t _timer,
                           float _cycle, float delayStart,
                           engine::Delegate<void(const std::any&)> callback, std::any parameter)
    : m_cycle(_cycle),
      m_index(delayStart),
      fun(std::move(_fun)),
      m_obj(_go),
      m_timer(_timer),
      m_objectCallbacl(std::move(callback)),
      m_parameter(std::move(parameter)) {}

// Fills Intfun and leaves fun empty, so such a record belongs in the index table, whose walk calls
// Intfun.
LoopFunction::LoopFunction(engine::Delegate<void(int)> _Intfun, engine::GameObject* _go,
                           int32_t _timer, float _cycle, float delayStart,
                           engine::Delegate<void()> callback)
    : m_cycle(_cycle),
      m_index(delayStart),
      m_obj(_go),
      m_timer(_timer),
      m_callback(std::move(callback)),
      LoopIndex(0),
      Intfun(std::move(_Intfun)) {}

// Stores an absolute game-clock time, not a remaining delay, so postponing the call means
// overwriting one field.
InfiniteDelayFunction::InfiniteDelayFunction(engine::Delegate<void()> _fun, engine::GameObject* _go,
                                             float delayStart)
    : fun(std::move(_fun)), InvokeTime(engine::Time::time() + delayStart), m_obj(_go) {}

// The clock fields are taken at construction: a record built at time 10 with _dur 2 has endtime
// 12.
ProgressFunction::ProgressFunction(engine::Delegate<void(float)> _fun,
                                   engine::Delegate<void()> _endfun, engine::GameObject* _go,
                                   float _value0, float _value1, float _dur, Curve _curve,
                                   bool _isloop, bool _isIgnoreTime)
    : fun(std::move(_fun)),
      endfun(std::move(_endfun)),
      m_obj(_go),
      value0(_value0),
      value1(_value1),
      duration(_dur),
      time(engine::Time::time()),
      endtime(engine::Time::time() + _dur),
      delta(_value1 - _value0),
      isloop(_isloop),
      isIgnoreTime(_isIgnoreTime),
      curve(std::move(_curve)),
      Progress(0) {
    // Tests the member, because the parameter has been moved from by now.
    isCurve = static_cast<bool>(curve);
}

// ---------------------------------------------------------------- instance and lifecycle

namespace {
engine::Ref<DelayFunction>& Current() {
    static engine::Ref<DelayFunction> current;
    return current;
}
// Registrations need a callback; an empty one is a caller error and is ignored.
template <class D>
bool Usable(const D& fun) {
    return static_cast<bool>(fun);
}
}  // namespace

// Null until an instance has run Awake, which is why the static methods test it.
DelayFunction* DelayFunction::getInstance() {
    return Current().get();
}

// The latest instance to wake becomes the current one. Its object is kept across scene loads, so
// pending calls can outlast a scene; their owners decide whether they still run.
void DelayFunction::Awake() {
    Current() = this;
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

void DelayFunction::OnDestroy() {
    m_funList.clear();
    m_LoopFun.Clear();
    m_LoopFunUpdate.Clear();
    m_LoopFunUnscaledTime.Clear();
    m_InfiniteDelayFunction.Clear();
    m_LoopFunIndex.Clear();
}

// ---------------------------------------------------------------- per-frame pass

void DelayFunction::Update() {
    // The order shows within a frame: each walk takes its keys when it starts, so a per-frame call
    // registered from a loop callback runs in this same Update, while a loop registered from a
    // per-frame call waits for the next one.
    WalkLoop();
    WalkUpdate();
    WalkUnscaled();
    WalkInfiniteDelay();
    WalkIndex();
}

namespace {
// Walks a snapshot of the table's keys in order. Keys removed by an earlier call of this pass
// are skipped; keys added during the walk wait for the next pass; an entry whose owner is gone
// is dropped without a call.
template <class K, class V, class Rule>
void Walk(DelayFunction::Table<K, V>& table, Rule&& rule) {
    // Callbacks may add or remove entries while the walk runs, so it goes over a copy of the keys
    // and not over the table.
    const std::vector<K> keys = table.Keys();
    size_t hint = 0;
    for (const K& key : keys) {
        // The hint is the place where the key should be if nothing moved, so the usual lookup need
        // not search from the start.
        size_t index = table.IndexOf(key, hint);
        if (index >= table.size()) continue;
        hint = index + 1;
        // The shared pointer keeps the record alive while its callback runs, even if that callback
        // removes or replaces its own entry.
        std::shared_ptr<V> record = table.ValueAt(index);
        if (!record->m_obj) {
            table.Remove(key);
            // After the removal the following entry slides into this index.
            hint = index;
            continue;
        }
        rule(key, *record);
    }
}
}  // namespace

void DelayFunction::WalkLoop() {
    const float dt = engine::Time::deltaTime();
    Walk(m_LoopFun, [&](const VoidDelegate& key, LoopFunction& rec) {
        // m_index counts down to the next call. With a cycle of 0.5, 0.1 left and a frame of 0.13,
        // it falls to -0.03, the call is made and 0.47 remains. A start delay of 0 therefore means
        // a call in the next walk.
        rec.m_index -= dt;
        if (rec.m_index > 0) return;
        // The overshoot carries into the next period; at most one call per frame.
        rec.m_index += rec.m_cycle;
        rec.fun();
        // Endless loops hold -1 and skip this block.
        if (rec.m_timer > 0) {
            --rec.m_timer;
            if (rec.m_timer == 0) {
                // Removed before the completion callbacks run, so these can register the same
                // function again and the new entry survives.
                m_LoopFun.Remove(key);
                if (rec.m_callback) rec.m_callback();
                if (rec.m_objectCallbacl) rec.m_objectCallbacl(rec.m_parameter);
            }
        }
    });
}

void DelayFunction::WalkUpdate() {
    Walk(m_LoopFunUpdate, [&](const VoidDelegate& key, LoopFunction& rec) {
        // In this table m_cycle counts frames, not seconds, and -1 means until removed. A count of
        // 2 calls in two passes and is removed in the third without a call. The exact comparisons
        // hold because the value starts as a whole number and drops by 1.
        if (rec.m_cycle == -1) {
            rec.fun();
        } else if (rec.m_cycle == 0) {
            m_LoopFunUpdate.Remove(key);
        } else {
            rec.m_cycle -= 1;
            rec.fun();
        }
    });
}

void DelayFunction::WalkUnscaled() {
    const float dt = engine::Time::unscaledDeltaTime();
    Walk(m_LoopFunUnscaledTime, [&](const VoidDelegate& key, LoopFunction& rec) {
        // Here m_cycle is the remaining wait itself, and m_index is not used. Unscaled time keeps
        // it running while the game clock is paused.
        rec.m_cycle -= dt;
        if (rec.m_cycle <= 0) {
            rec.fun();
            m_LoopFunUnscaledTime.Remove(key);
        }
    });
}

void DelayFunction::WalkInfiniteDelay() {
    const float now = engine::Time::time();
    Walk(m_InfiniteDelayFunction, [&](const VoidDelegate& key, ::InfiniteDelayFunction& rec) {
        // The time is read once before the walk, so records are judged against the same moment
        // however long the callbacks take.
        if (now >= rec.InvokeTime) {
            rec.fun();
            m_InfiniteDelayFunction.Remove(key);
        }
    });
}

// Works like WalkLoop, but passes a running number: a count of 3 calls with 0, 1 and 2, then runs
// the completion callback.
void DelayFunction::WalkIndex() {
    const float dt = engine::Time::deltaTime();
    Walk(m_LoopFunIndex, [&](const IntDelegate& key, LoopFunction& rec) {
        rec.m_index -= dt;
        if (rec.m_index > 0) return;
        rec.m_index += rec.m_cycle;
        rec.Intfun(rec.LoopIndex);
        rec.LoopIndex += 1;
        if (rec.m_timer > 0) {
            --rec.m_timer;
            if (rec.m_timer == 0) {
                m_LoopFunIndex.Remove(key);
                if (rec.m_callback) rec.m_callback();
            }
        }
    });
}

// ---------------------------------------------------------------- one-shot calls

void DelayFunction::Static_RunFunctionForSeconds(VoidDelegate fun, engine::GameObject* _go,
                                                 float _timer) {
    if (auto* d = getInstance()) d->RunFunctionForSeconds(std::move(fun), _go, _timer);
}

// Starts a coroutine and not a table record, so registering the same callback twice runs it twice,
// and the Remove methods do not reach it.
void DelayFunction::RunFunctionForSeconds(VoidDelegate fun, engine::GameObject* _go, float _timer) {
    if (!Usable(fun)) return;
    StartCoroutine(RunFunctionForSeconds2(std::move(fun), _go, _timer));
}

// The owner is taken as a Ref because a raw pointer could not show, after the wait, that the
// object has been destroyed. A null owner means the callback is not run.
engine::Routine DelayFunction::RunFunctionForSeconds2(VoidDelegate _fun,
                                                      engine::Ref<engine::GameObject> _go,
                                                      float _timer) {
    // A wait of 0 still ends in a later frame, never inside the registering call's frame.
    if (_timer > 0) {
        co_await engine::WaitSeconds(_timer);
    } else {
        co_await engine::NextFrame();
    }
    if (_go) _fun();
}

void DelayFunction::Static_RunIntFunctionForSeconds(IntDelegate fun, int i, engine::GameObject* _go,
                                                    float _timer) {
    if (auto* d = getInstance()) d->RunFunctionForSeconds(std::move(fun), i, _go, _timer);
}

void DelayFunction::RunFunctionForSeconds(IntDelegate fun, int i, engine::GameObject* _go,
                                          float _timer) {
    if (!Usable(fun)) return;
    StartCoroutine(RunFunctionForSeconds2(std::move(fun), i, _go, _timer));
}

// Same wait and owner check as the version without a number; i is kept in the coroutine until the
// call.
engine::Routine DelayFunction::RunFunctionForSeconds2(IntDelegate _fun, int i,
                                                      engine::Ref<engine::GameObject> _go,
                                                      float _timer) {
    if (_timer > 0) {
        co_await engine::WaitSeconds(_timer);
    } else {
        co_await engine::NextFrame();
    }
    if (_go) _fun(i);
}

void DelayFunction::Static_RunFunctionForSecondsUnscaledTime(VoidDelegate fun,
                                                             engine::GameObject* _go,
                                                             float _timer) {
    if (auto* d = getInstance()) d->RunFunctionForSecondsUnscaledTime(std::move(fun), _go, _timer);
}

// A wait of 0 calls fun before returning and without looking at the owner, unlike the scaled
// version, which waits for a later frame.
void DelayFunction::RunFunctionForSecondsUnscaledTime(VoidDelegate fun, engine::GameObject* _go,
                                                      float _timer) {
    if (!Usable(fun)) return;
    if (_timer == 0) {
        fun();
        return;
    }
    // The float wait selects the four-argument constructor, which puts it in m_cycle, the field
    // WalkUnscaled counts down.
    m_LoopFunUnscaledTime.Set(fun, std::make_shared<LoopFunction>(fun, _go, _timer, 0.f));
}

void DelayFunction::Static_RunFunctionForFixed(VoidDelegate fun, engine::GameObject* _go,
                                               int32_t _timer) {
    if (auto* d = getInstance()) d->RunFunctionForFixed(std::move(fun), _go, _timer);
}

void DelayFunction::RunFunctionForFixed(VoidDelegate fun, engine::GameObject* _go, int32_t _timer) {
    if (!Usable(fun)) return;
    StartCoroutine(RunFunctionForFixed2(std::move(fun), _go, _timer));
}

// Counts fixed steps, not seconds. A count of 0 or less skips the loop, so there is no wait before
// the owner check.
engine::Routine DelayFunction::RunFunctionForFixed2(VoidDelegate fun,
                                                    engine::Ref<engine::GameObject> _go,
                                                    int32_t _timer) {
    for (int32_t i = 0; i < _timer; ++i) co_await engine::WaitFixedStep();
    if (_go) fun();
}

void DelayFunction::Static_RunFunctionInfiniteDelay(VoidDelegate _fun, engine::GameObject* _go,
                                                    float _delay) {
    if (auto* d = getInstance()) d->RunFunctionInfiniteDelay(std::move(_fun), _go, _delay);
}

// Repeated requests push the call back and do not add to it: with a delay of 2, requests at 10 and
// 11 give one call, at 13.
void DelayFunction::RunFunctionInfiniteDelay(VoidDelegate _fun, engine::GameObject* _go,
                                             float _delay) {
    if (!Usable(_fun)) return;
    if (auto existing = m_InfiniteDelayFunction.Find(_fun)) {
        existing->InvokeTime = engine::Time::time() + _delay;  // the first owner stays
        return;
    }
    m_InfiniteDelayFunction.Set(_fun, std::make_shared<::InfiniteDelayFunction>(_fun, _go, _delay));
}

// ---------------------------------------------------------------- periodic calls

void DelayFunction::Static_RunFunctionLoop(VoidDelegate fun, engine::GameObject* _go, float _timer,
                                           float delayStart) {
    if (auto* d = getInstance()) d->RunFunctionLoop(std::move(fun), _go, _timer, delayStart);
}

// _timer is the period in seconds here, not a count. The loop goes on until it is removed or its
// owner is gone.
void DelayFunction::RunFunctionLoop(VoidDelegate _fun, engine::GameObject* _go, float _timer,
                                    float delayStart) {
    if (!Usable(_fun)) return;
    m_LoopFun.Set(_fun, std::make_shared<LoopFunction>(_fun, _go, _timer, delayStart));
}

void DelayFunction::Static_RunFunctionLoopCallBack(VoidDelegate fun, engine::GameObject* _go,
                                                   int32_t _timer, float _cycle, float delayStart,
                                                   VoidDelegate callBack) {
    // Without an instance fun does not run, but the completion callback still does, so a sequence
    // that waits for it can go on.
    if (auto* d = getInstance()) {
        d->RunFunctionLoopCallBack(std::move(fun), _go, _timer, _cycle, delayStart,
                                   std::move(callBack));
    } else if (callBack) {
        callBack();
    }
}

void DelayFunction::RunFunctionLoopCallBack(VoidDelegate fun, engine::GameObject* _go,
                                            int32_t _timer, float _cycle, float delayStart,
                                            VoidDelegate callBack) {
    if (_timer > 0 && Usable(fun)) {
        m_LoopFun.Set(fun, std::make_shared<LoopFunction>(fun, _go, _timer, _cycle, delayStart,
                                                          std::move(callBack)));
    } else if (callBack) {
        callBack();
    }
}

void DelayFunction::Static_RunFunctionLoopCallBackParameter(VoidDelegate fun,
                                                            engine::GameObject* _go, int32_t _timer,
                                                            float _cycle, float delayStart,
                                                            ObjectDelegate callBack,
                                                            std::any parameter) {
    if (auto* d = getInstance()) {
        d->RunFunctionLoopCallBackParameter(std::move(fun), _go, _timer, _cycle, delayStart,
                                            std::move(callBack), std::move(parameter));
    } else if (callBack) {
        callBack(parameter);
    }
}

// Shares the table with the other loops, so a callback has one loop entry whichever method
// registered it. The parameter is stored in the record until the last call.
void DelayFunction::RunFunctionLoopCallBackParameter(VoidDelegate fun, engine::GameObject* _go,
                                                     int32_t _timer, float _cycle, float delayStart,
                                                     ObjectDelegate callBack, std::any parameter) {
    if (_timer > 0 && Usable(fun)) {
        m_LoopFun.Set(fun,
                      std::make_shared<LoopFunction>(fun, _go, _timer, _cycle, delayStart,
                                                     std::move(callBack), std::move(parameter)));
    } else if (callBack) {
        callBack(parameter);
    }
}

// The type of the third argument selects the overload: an int gives the counted loop, a float this
// endless one. The period is the fourth argument; the third and the callback are not used.
void DelayFunction::Static_RunFunctionLoopCallBack(VoidDelegate fun, engine::GameObject* _go,
                                                   float /*cycle*/, float _timer, float delayStart,
                                                   VoidDelegate /*callback*/) {
    if (auto* d = getInstance())
        d->RunFunctionLoopCallBack(std::move(fun), _go, _timer, delayStart);
}

void DelayFunction::RunFunctionLoopCallBack(VoidDelegate _fun, engine::GameObject* _go,
                                            float _timer, float delayStart) {
    RunFunctionLoop(std::move(_fun), _go, _timer, delayStart);
}

void DelayFunction::Static_RemoveRunFunctionLoop(const VoidDelegate& fun) {
    if (auto* d = getInstance()) d->RemoveRunFunctionLoop(fun);
}

// Removal does not run a completion callback. It may be called from inside a callback, since the
// walk skips keys that have gone.
void DelayFunction::RemoveRunFunctionLoop(const VoidDelegate& _fun) {
    m_LoopFun.Remove(_fun);
}

void DelayFunction::Static_RunFunctionLoopCallBackIndex(IntDelegate fun, engine::GameObject* _go,
                                                        int32_t _timer, float _cycle,
                                                        float delayStart, VoidDelegate callBack) {
    if (auto* d = getInstance()) {
        d->RunFunctionLoopCallBackIndex(std::move(fun), _go, _timer, _cycle, delayStart,
                                        std::move(callBack));
    } else if (callBack) {
        callBack();
    }
}

void DelayFunction::RunFunctionLoopCallBackIndex(IntDelegate fun, engine::GameObject* _go,
                                                 int32_t _timer, float _cycle, float delayStart,
                                                 VoidDelegate callBack) {
    if (_timer > 0 && Usable(fun)) {
        // Without a positive cycle there is nothing to spread over time, so the calls run in a row
        // before this method returns, with no owner check, followed by callBack.
        if (_cycle > 0) {
            m_LoopFunIndex.Set(fun, std::make_shared<LoopFunction>(
                                        fun, _go, _timer, _cycle, delayStart, std::move(callBack)));
            // The record now holds the completion callback, and WalkIndex runs it after the last
            // call.
            return;
        }
        for (int32_t i = 0; i < _timer; ++i) fun(i);
    }
    if (callBack) callBack();
}

void DelayFunction::Static_RemoveFunctionLoopCallBackIndex(const IntDelegate& fun) {
    // Stops the remaining calls without running the completion callback.
    if (auto* d = getInstance()) d->m_LoopFunIndex.Remove(fun);
}

// ---------------------------------------------------------------- per-frame calls

void DelayFunction::Static_RunFunctionLoopUpdate(VoidDelegate _fun, engine::GameObject* _go,
                                                 int32_t _timer) {
    if (auto* d = getInstance()) d->RunFunctionLoopUpdate(std::move(_fun), _go, _timer);
}

// The frame count is stored as m_cycle: -1 for each frame until removed, a positive number for
// that many frames. Registering again starts the count afresh.
void DelayFunction::RunFunctionLoopUpdate(VoidDelegate _fun, engine::GameObject* _go,
                                          int32_t _timer) {
    if (!Usable(_fun)) return;
    m_LoopFunUpdate.Set(_fun,
                        std::make_shared<LoopFunction>(_fun, _go, static_cast<float>(_timer), 0.f));
}

void DelayFunction::Static_RunFunctionLoopUpdate2(VoidDelegate _fun, engine::GameObject* _go,
                                                  int32_t _timer) {
    if (auto* d = getInstance()) d->RunFunctionLoopUpdate2(std::move(_fun), _go, _timer);
}

void DelayFunction::RunFunctionLoopUpdate2(VoidDelegate _fun, engine::GameObject* _go,
                                           int32_t _timer) {
    // An entry already present is left as it is, with its owner and remaining frames; this is the
    // difference from RunFunctionLoopUpdate.
    if (!Usable(_fun) || m_LoopFunUpdate.ContainsKey(_fun)) return;
    RunFunctionLoopUpdate(std::move(_fun), _go, _timer);
}

void DelayFunction::Static_RemoveRunFunctionLoopUpdate(const VoidDelegate& _fun) {
    if (auto* d = getInstance()) d->RemoveRunFunctionLoopUpdate(_fun);
}

void DelayFunction::RemoveRunFunctionLoopUpdate(const VoidDelegate& _fun) {
    m_LoopFunUpdate.Remove(_fun);
}

bool DelayFunction::Static_IsRunFunctionLoopUpdate(const VoidDelegate& _fun) {
    auto* d = getInstance();
    // Without an instance nothing can be registered, so the answer is false.
    return d && d->IsRunFunctionLoopUpdate(_fun);
}

// Reports presence in the table. A counted entry still answers true after its last call, until the
// next pass removes it.
bool DelayFunction::IsRunFunctionLoopUpdate(const VoidDelegate& _fun) const {
    return m_LoopFunUpdate.ContainsKey(_fun);
}

// ---------------------------------------------------------------- throttle

void DelayFunction::Static_CoolDownFun(VoidDelegate _fun, float _timer) {
    if (auto* d = getInstance()) d->CoolDownFun(std::move(_fun), _timer);
}

// The first request runs at once, and further ones within _timer seconds are dropped, not queued.
// With a _timer of 3, requests at 0, 1 and 4 run at 0 and 4. A _timer of 0 runs the callback
// without a lock.
void DelayFunction::CoolDownFun(VoidDelegate _fun, float _timer) {
    if (!Usable(_fun)) return;
    if (_timer == 0) {
        _fun();
        return;
    }
    if (std::find(m_funList.begin(), m_funList.end(), _fun) != m_funList.end()) return;
    StartCoroutine(CoolDown2(std::move(_fun), _timer));
}

engine::Routine DelayFunction::CoolDown2(VoidDelegate _fun, float _timer) {
    _fun();
    m_funList.push_back(_fun);
    co_await engine::WaitSeconds(_timer);
    // The list can change during the wait, through other cool-downs ending or OnDestroy clearing
    // it, so the entry is looked up again and may be absent.
    auto it = std::find(m_funList.begin(), m_funList.end(), _fun);
    if (it != m_funList.end()) m_funList.erase(it);
}

// ---------------------------------------------------------------- value-over-time records

void DelayFunction::static_ProgressFunction(FloatDelegate _fun, VoidDelegate _endFun,
                                            engine::GameObject* _go, float startValue,
                                            float endValue, float dur, float delay, Curve curve,
                                            bool isLoop, bool isIgnoreTime) {
    auto* d = getInstance();
    if (!d || !Usable(_fun)) return;
    // The record's clock fields are taken when it is stored, after the delay.
    engine::Ref<engine::GameObject> owner(_go);
    // The lambda runs after this method has returned, so it holds copies, and the owner as a Ref
    // and not as a raw pointer.
    auto store = VoidDelegate::Owned(
        d, [d, _fun, _endFun, owner, startValue, endValue, dur, curve, isLoop, isIgnoreTime] {
            d->ProgressFunction(_fun, _endFun, owner.get(), startValue, endValue, dur, curve,
                                isLoop, isIgnoreTime);
        });
    // A delay of 0 still stores the record in a later frame, and an owner destroyed during the
    // delay means nothing is stored.
    d->RunFunctionForSeconds(std::move(store), _go, delay);
}

// Called directly, it stores the record at once, so its clock starts now. The callback is the key:
// a second call with the same _fun replaces the first record.
void DelayFunction::ProgressFunction(FloatDelegate _fun, VoidDelegate _endFun,
                                     engine::GameObject* _go, float startValue, float endValue,
                                     float dur, Curve curve, bool isLoop, bool isIgnoreTime) {
    if (!Usable(_fun)) return;
    m_ProgressFunction.Set(_fun, std::make_shared<::ProgressFunction>(
                                     _fun, std::move(_endFun), _go, startValue, endValue, dur,
                                     std::move(curve), isLoop, isIgnoreTime));
}

// Takes no start or end value: the range is fixed at 0 to 1. Its records have their own table, so
// one callback can be in both this and the progress table.
void DelayFunction::static_DeltaFunction(FloatDelegate _fun, VoidDelegate _endFun,
                                         engine::GameObject* _go, float dur, float delay,
                                         Curve curve, bool isLoop, bool isIgnoreTime) {
    auto* d = getInstance();
    if (!d || !Usable(_fun)) return;
    engine::Ref<engine::GameObject> owner(_go);
    auto store = VoidDelegate::Owned(d, [d, _fun, _endFun, owner, dur, curve, isLoop,
                                         isIgnoreTime] {
        d->DeltaFunction(_fun, _endFun, owner.get(), 0.f, 1.f, dur, curve, isLoop, isIgnoreTime);
    });
    d->RunFunctionForSeconds(std::move(store), _go, delay);
}

void DelayFunction::DeltaFunction(FloatDelegate _fun, VoidDelegate _endFun, engine::GameObject* _go,
                                  float startValue, float endValue, float dur, Curve curve,
                                  bool isLoop, bool isIgnoreTime) {
    if (!Usable(_fun)) return;
    m_DeltaFunction.Set(_fun, std::make_shared<::ProgressFunction>(
                                  _fun, std::move(_endFun), _go, startValue, endValue, dur,
                                  std::move(curve), isLoop, isIgnoreTime));
}

void DelayFunction::Static_RemoveProgressFunction(const FloatDelegate& fun) {
    if (auto* d = getInstance()) d->RemoveProgressFunction(fun);
}

// Reaches stored records and does not run the end callback. A start still waiting out its delay is
// a coroutine and is stored afterwards all the same.
void DelayFunction::RemoveProgressFunction(const FloatDelegate& _fun) {
    m_ProgressFunction.Remove(_fun);
}

void DelayFunction::Static_RemoveDeltaFunction(const FloatDelegate& fun) {
    if (auto* d = getInstance()) d->RemoveDeltaFunction(fun);
}

// Follows the same rules as RemoveProgressFunction, for the delta table; a record under the same
// callback in the progress table stays.
void DelayFunction::RemoveDeltaFunction(const FloatDelegate& _fun) {
    m_DeltaFunction.Remove(_fun);
}
