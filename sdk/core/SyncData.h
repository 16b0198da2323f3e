#pragma once
// The profile sync with the SDK API server: the "syn" pull and push, the invitation-code pull
// and the ladder progress "step_status" (get and post). Holds no data; the SDK root keeps one.
// Every callback runs exactly once, on the main thread, after the request has completed.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vantrel {

class StepStateData;

class SyncData {
  public:
    using Json = nlohmann::ordered_json;
    // The answer when its result is 0, otherwise nullopt.
    using Callback = std::function<void(std::optional<Json>)>;
    // The step data that took the answer, or null.
    using StepCallback = std::function<void(std::shared_ptr<StepStateData>)>;

    static constexpr const char* IC = "IC";

    // "syn" pull.
    static void get(Callback callback);
    // "syn" push of the type's body (SyncMakeUrl::makeBody); `callback` may be empty.
    static void post(Callback callback, int type = 0);
    // A pull whose non-empty "ic" is stored as "IC".
    static void requestIC();
    // "step_status" post of one step index; `callback` may be empty.
    static void postStepStatus(Callback callback, int step);
    // "step_status" get: a result-0 answer goes to stepData->updateRemoteData and `cb` gets
    // the same stepData; otherwise (or when the update refuses the answer) `cb` gets null.
    static void getStepStatus(std::shared_ptr<StepStateData> stepData, StepCallback cb);

    // The answer filter: the answer when there is no error and its result is 0.
    static std::optional<Json> onResp(const std::optional<std::string>& err,
                                      const std::optional<Json>& resp);

    // The SDK root's ladder refresh (VantrelSDK::InitStepData), filled in by the start-up.
    // Unset, RefreshStepData asks getStepStatus with a new StepStateData that nothing keeps.
    static inline std::function<void()> InitStepData;
    static void RefreshStepData();
};

}  // namespace vantrel
