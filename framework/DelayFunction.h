#pragma once
// The game half's frame scheduler: delayed, periodic, per-frame, debounced and throttled calls
// for the rest of the game, made on the main thread from its per-frame pass (Update) or from
// routines on its own component. Table entries are keyed by their callback (same object and
// method = same entry) and tied to an owner object: an owner that is gone when the call is due
// means no call and the entry is dropped.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

// Entry of the periodic, per-frame, unscaled and indexed tables. The meaning of m_cycle and
// m_index depends on the table (period / frames left / seconds left).
class LoopFunction {
  public:
    float m_cycle = 0;
    float m_index = 0;
    engine::Delegate<void()> fun;
    engine::Ref<engine::GameObject> m_obj;
    int32_t m_timer = -1;  // calls left; 0 or less means no limit
    engine::Delegate<void()> m_callback;
    engine::Delegate<void(const std::any&)> m_objectCallbacl;
    std::any m_parameter;
    int32_t LoopIndex = 0;
    engine::Delegate<void(int)> Intfun;

    LoopFunction(engine::Delegate<void()> _fun, engine::GameObject* _go, float _timer,
                 float delayStart);
    LoopFunction(engine::Delegate<void()> _fun, engine::GameObject* _go, int32_t _timer,
                 float _cycle, float delayStart, engine::Delegate<void()> callback);
    LoopFunction(engine::Delegate<void()> _fun, engine::GameObject* _go, int32_t _timer,
                 float _cycle, float delayStart, engine::Delegate<void(const std::any&)> callback,
                 std::any parameter);
    LoopFunction(engine::Delegate<void(int)> _Intfun, engine::GameObject* _go, int32_t _timer,
                 float _cycle, float delayStart, engine::Delegate<void()> callback);
};

// One call at a deadline on the game clock; re-registration pushes the deadline back.
class InfiniteDelayFunction {
  public:
    engine::Delegate<void()> fun;
    float InvokeTime = 99999.f;
    engine::Ref<engine::GameObject> m_obj;

    InfiniteDelayFunction(engine::Delegate<void()> _fun, engine::GameObject* _go, float delayStart);
};

// Value-over-time record. Stored and replaced by the scheduler but not stepped by its pass.
class ProgressFunction {
  public:
    // The easing curve of the record, evaluated on [0, 1]; empty when none.
    using Curve = std::function<float(float)>;

    engine::Delegate<void(float)> fun;
    engine::Delegate<void()> endfun;
    engine::Ref<engine::GameObject> m_obj;
    float value0 = 0, value1 = 0, duration = 0, time = 0, endtime = 0, delta = 0;
    bool isloop = false, isIgnoreTime = false;
    Curve curve;
    bool isCurve = false;
    float Progress = 0;

    ProgressFunction(engine::Delegate<void(float)> _fun, engine::Delegate<void()> _endfun,
                     engine::GameObject* _go, float _value0, float _value1, float _dur,
                     Curve _curve, bool _isloop, bool _isIgnoreTime);
};

class DelayFunction : public engine::Component {
  public:
    using VoidDelegate = engine::Delegate<void()>;
    using ObjectDelegate = engine::Delegate<void(const std::any& o)>;
    using IntDelegate = engine::Delegate<void(int o)>;
    using FloatDelegate = engine::Delegate<void(float o)>;
    template <class T>
    using ListIntDelegate = engine::Delegate<void(const std::vector<T>& list, int i)>;
    using Curve = ::ProgressFunction::Curve;

    // Callback-keyed map that enumerates in registration order; replacing a key keeps its
    // place. Records are shared so a pass can finish with a record its call replaced.
    template <class K, class V>
    class Table {
      public:
        std::shared_ptr<V> Find(const K& key) const {
            size_t i = IndexOf(key, 0);
            return i < entries_.size() ? entries_[i].value : nullptr;
        }
        bool ContainsKey(const K& key) const { return IndexOf(key, 0) < entries_.size(); }
        void Set(const K& key, std::shared_ptr<V> value) {
            size_t i = IndexOf(key, 0);
            if (i < entries_.size()) {
                entries_[i].value = std::move(value);
            } else {
                entries_.push_back({key, std::move(value)});
            }
        }
        bool Remove(const K& key) {
            size_t i = IndexOf(key, 0);
            if (i >= entries_.size()) return false;
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        void Clear() { entries_.clear(); }
        size_t size() const { return entries_.size(); }
        bool empty() const { return entries_.empty(); }
        std::vector<K> Keys() const {
            std::vector<K> keys;
            keys.reserve(entries_.size());
            for (const auto& e : entries_) keys.push_back(e.key);
            return keys;
        }
        // Search starting at `hint`, wrapping around; a pass over an unchanged table finds
        // each key at once. size() when missing.
        size_t IndexOf(const K& key, size_t hint) const {
            const size_t n = entries_.size();
            if (hint > n) hint = 0;
            for (size_t i = hint; i < n; ++i)
                if (entries_[i].key == key) return i;
            for (size_t i = 0; i < hint; ++i)
                if (entries_[i].key == key) return i;
            return n;
        }
        const std::shared_ptr<V>& ValueAt(size_t index) const { return entries_[index].value; }

      private:
        struct Entry {
            K key;
            std::shared_ptr<V> value;
        };
        std::vector<Entry> entries_;
    };

    // The scheduler that woke last; null once it has been destroyed.
    static DelayFunction* getInstance();

    std::vector<VoidDelegate> m_funList;  // callbacks cooling down
    Table<VoidDelegate, LoopFunction> m_LoopFun;
    Table<VoidDelegate, LoopFunction> m_LoopFunUpdate;
    Table<VoidDelegate, LoopFunction> m_LoopFunUnscaledTime;
    Table<VoidDelegate, ::InfiniteDelayFunction> m_InfiniteDelayFunction;
    Table<IntDelegate, LoopFunction> m_LoopFunIndex;
    Table<FloatDelegate, ::ProgressFunction> m_ProgressFunction;
    Table<FloatDelegate, ::ProgressFunction> m_DeltaFunction;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // ---- one-shot calls
    static void Static_RunFunctionForSeconds(VoidDelegate fun, engine::GameObject* _go,
                                             float _timer);
    void RunFunctionForSeconds(VoidDelegate fun, engine::GameObject* _go, float _timer);
    engine::Routine RunFunctionForSeconds2(VoidDelegate _fun, engine::Ref<engine::GameObject> _go,
                                           float _timer);
    static void Static_RunIntFunctionForSeconds(IntDelegate fun, int i, engine::GameObject* _go,
                                                float _timer);
    void RunFunctionForSeconds(IntDelegate fun, int i, engine::GameObject* _go, float _timer);
    engine::Routine RunFunctionForSeconds2(IntDelegate _fun, int i,
                                           engine::Ref<engine::GameObject> _go, float _timer);
    static void Static_RunFunctionForSecondsUnscaledTime(VoidDelegate fun, engine::GameObject* _go,
                                                         float _timer);
    void RunFunctionForSecondsUnscaledTime(VoidDelegate fun, engine::GameObject* _go, float _timer);
    // `_timer` counts fixed physics steps; 0 or less calls inside this call.
    static void Static_RunFunctionForFixed(VoidDelegate fun, engine::GameObject* _go,
                                           int32_t _timer);
    void RunFunctionForFixed(VoidDelegate fun, engine::GameObject* _go, int32_t _timer);
    engine::Routine RunFunctionForFixed2(VoidDelegate fun, engine::Ref<engine::GameObject> _go,
                                         int32_t _timer);
    static void Static_RunFunctionInfiniteDelay(VoidDelegate _fun, engine::GameObject* _go,
                                                float _delay);
    void RunFunctionInfiniteDelay(VoidDelegate _fun, engine::GameObject* _go, float _delay);

    // ---- periodic calls
    static void Static_RunFunctionLoop(VoidDelegate fun, engine::GameObject* _go, float _timer,
                                       float delayStart);
    void RunFunctionLoop(VoidDelegate _fun, engine::GameObject* _go, float _timer,
                         float delayStart);
    // Counted: `_timer` calls every `_cycle` seconds, then `callBack`. Without a live scheduler
    // or with a count of 0 or less only `callBack` runs, at once.
    static void Static_RunFunctionLoopCallBack(VoidDelegate fun, engine::GameObject* _go,
                                               int32_t _timer, float _cycle, float delayStart,
                                               VoidDelegate callBack);
    void RunFunctionLoopCallBack(VoidDelegate fun, engine::GameObject* _go, int32_t _timer,
                                 float _cycle, float delayStart, VoidDelegate callBack);
    static void Static_RunFunctionLoopCallBackParameter(VoidDelegate fun, engine::GameObject* _go,
                                                        int32_t _timer, float _cycle,
                                                        float delayStart, ObjectDelegate callBack,
                                                        std::any parameter);
    void RunFunctionLoopCallBackParameter(VoidDelegate fun, engine::GameObject* _go, int32_t _timer,
                                          float _cycle, float delayStart, ObjectDelegate callBack,
                                          std::any parameter);
    // Float form: registers as Static_RunFunctionLoop(fun, _go, _timer, delayStart); `cycle`
    // and `callback` are not used.
    static void Static_RunFunctionLoopCallBack(VoidDelegate fun, engine::GameObject* _go,
                                               float cycle, float _timer, float delayStart,
                                               VoidDelegate callback);
    void RunFunctionLoopCallBack(VoidDelegate _fun, engine::GameObject* _go, float _timer,
                                 float delayStart);
    static void Static_RemoveRunFunctionLoop(const VoidDelegate& fun);
    void RemoveRunFunctionLoop(const VoidDelegate& _fun);
    // Indexed: fun(0) ... fun(_timer - 1), one every `_cycle` seconds (all at once when
    // `_cycle` is 0 or less), then `callBack`.
    static void Static_RunFunctionLoopCallBackIndex(IntDelegate fun, engine::GameObject* _go,
                                                    int32_t _timer, float _cycle, float delayStart,
                                                    VoidDelegate callBack);
    void RunFunctionLoopCallBackIndex(IntDelegate fun, engine::GameObject* _go, int32_t _timer,
                                      float _cycle, float delayStart, VoidDelegate callBack);
    static void Static_RemoveFunctionLoopCallBackIndex(const IntDelegate& fun);

    // ---- per-frame calls (`_timer` frames, -1 for forever)
    static void Static_RunFunctionLoopUpdate(VoidDelegate _fun, engine::GameObject* _go,
                                             int32_t _timer);
    void RunFunctionLoopUpdate(VoidDelegate _fun, engine::GameObject* _go, int32_t _timer);
    // Leaves an existing entry of the key as it is.
    static void Static_RunFunctionLoopUpdate2(VoidDelegate _fun, engine::GameObject* _go,
                                              int32_t _timer);
    void RunFunctionLoopUpdate2(VoidDelegate _fun, engine::GameObject* _go, int32_t _timer);
    static void Static_RemoveRunFunctionLoopUpdate(const VoidDelegate& _fun);
    void RemoveRunFunctionLoopUpdate(const VoidDelegate& _fun);
    static bool Static_IsRunFunctionLoopUpdate(const VoidDelegate& _fun);
    bool IsRunFunctionLoopUpdate(const VoidDelegate& _fun) const;

    // ---- throttle: the first call runs at once, repeats within `_timer` seconds do nothing
    static void Static_CoolDownFun(VoidDelegate _fun, float _timer);
    void CoolDownFun(VoidDelegate _fun, float _timer);
    engine::Routine CoolDown2(VoidDelegate _fun, float _timer);

    // ---- value-over-time records (stored after `delay` scaled seconds, not stepped)
    static void static_ProgressFunction(FloatDelegate _fun, VoidDelegate _endFun,
                                        engine::GameObject* _go, float startValue, float endValue,
                                        float dur, float delay, Curve curve, bool isLoop,
                                        bool isIgnoreTime);
    void ProgressFunction(FloatDelegate _fun, VoidDelegate _endFun, engine::GameObject* _go,
                          float startValue, float endValue, float dur, Curve curve, bool isLoop,
                          bool isIgnoreTime);
    static void static_DeltaFunction(FloatDelegate _fun, VoidDelegate _endFun,
                                     engine::GameObject* _go, float dur, float delay, Curve curve,
                                     bool isLoop, bool isIgnoreTime);
    void DeltaFunction(FloatDelegate _fun, VoidDelegate _endFun, engine::GameObject* _go,
                       float startValue, float endValue, float dur, Curve curve, bool isLoop,
                       bool isIgnoreTime);
    static void Static_RemoveProgressFunction(const FloatDelegate& fun);
    void RemoveProgressFunction(const FloatDelegate& _fun);
    static void Static_RemoveDeltaFunction(const FloatDelegate& fun);
    void RemoveDeltaFunction(const FloatDelegate& _fun);

  private:
    void WalkLoop();
    void WalkUpdate();
    void WalkUnscaled();
    void WalkInfiniteDelay();
    void WalkIndex();
};
