#pragma once
// The SDK's delayed calls: a call after some seconds of scaled game time, optionally repeated
// a number of times at an interval, with a handle to cancel. Each pending call is one timer
// component on the hidden persistent object "Timers"; the engine's delayed invocation wakes it
// when due and the call is handed to the direct ad network client's main-thread queue, so it
// runs at that queue's next drain (within the frame of the due time).
#include <any>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace vantrel {

class vp_Timer : public engine::Component {
  public:
    // A call bound to an engine object (Bind, or Owned for a closure) is skipped once that
    // object is destroyed.
    using Callback = engine::Delegate<void()>;
    using ArgCallback = engine::Delegate<void(const std::any&)>;
    using DestoryCallback = engine::Delegate<void(vp_Timer*)>;

    static constexpr int kErrorCode = 10009;
    static constexpr std::string_view kHostName = "Timers";

    // Calls `function` after `time` seconds, `iterations` times `interval` apart (an interval
    // of 0 means `time`): due at time, time + interval, ... Returns the handle (the first
    // timer); an iterations below 1 or any other failure reports 10009 and returns no handle.
    static engine::Ref<vp_Timer> In(float time, Callback function, int iterations = 1,
                                    float interval = 0);
    static engine::Ref<vp_Timer> In(float time, ArgCallback function, std::any args,
                                    int iterations = 1, float interval = 0);
    // The common body; when both calls are given the plain one wins.
    static engine::Ref<vp_Timer> In(float time, Callback func, ArgCallback argFunc, std::any args,
                                    int iterations, float interval);

    // Cancels a handle that still exists; a missing or destroyed one is ignored.
    static void Cancel(const engine::Ref<vp_Timer>& timer);
    // No further calls of this timer (and, on a handle, of its later repetitions). A handle
    // of a repeated call is destroyed now; a single timer stays, silent, until its due time.
    void Cancel();
    // Both mean Cancel(); the engine's own invocations are left to run out.
    void CancelInvoke(std::string_view methodName);
    void CancelInvoke();

    void RegisterDestoryCallBack(DestoryCallback cb) { onDestoryCallback = std::move(cb); }

    // Stores the call and has the engine run Execute (ArgExecute) on this component after
    // `time` seconds.
    void Schedule(float time, Callback function);
    void Schedule(float time, ArgCallback function, std::any args);

    int sid = -1;
    // On the handle of a repeated call: the timers of the later repetitions.
    std::vector<engine::Ref<vp_Timer>> m_Iterations;
    DestoryCallback onDestoryCallback;

    // The host object; empty before the first timer and after an engine reset.
    static inline engine::Ref<engine::GameObject> m_GameObject;

  private:
    void Execute();
    void ArgExecute();
    // Drops the stored call: a wake-up after this calls nothing.
    void Stop();
    // After a wake-up: single timers and later repetitions end here.
    void FinishIfDone();

    Callback m_Function;
    ArgCallback m_ArgFunction;
    std::any m_Arguments;
    // Shared with the queued call, which checks it when it runs: a cancel in between wins.
    std::shared_ptr<bool> m_Live = std::make_shared<bool>(true);
};

}  // namespace vantrel
