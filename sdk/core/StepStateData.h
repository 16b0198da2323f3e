#pragma once
// The user's progress on the ladder of withdrawal tiers and the surprise box's draw state
// (step 0), restored from the stored index list "stepMap" and refreshed from the server's
// "step_status" answer.
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/core/LOCALKEY.h"

namespace vantrel {

class StepStateData {
  public:
    using Json = nlohmann::ordered_json;

    static constexpr std::string_view kStepMapKey = "stepMap";
    static constexpr std::string_view RED_TX_INDEX = LOCALKEY::RED_TX_INDEX;

    // CurrentIndex -1 and the map restored from storage.
    StepStateData();

    // Every non-empty index of the stored text at count 1.
    void fillNativeData();
    // The count of `dataIndex` becomes `value`, or one more when `value` is 0; the index is
    // appended to the stored text unless it stands there already, so the text stays as long
    // as the number of tiers reached. Returns the new count.
    int AddStep(std::string_view dataIndex, int value);
    int AddStep(int dataIndex, int value);
    // Applies a successful "step_status" answer: every member but "result" is a step index
    // holding {"c": count, "t": unix seconds} (a name that is no number is index 0). The
    // highest index is stored as RED_TX_INDEX. A member that is not an object stops the
    // update (the members before it stay applied, RED_TX_INDEX is not written) and gives
    // false with the reason in `error`.
    bool updateRemoteData(const Json& data, std::string* error = nullptr);

    // Step index (decimal text) to its count.
    std::map<std::string, int> stepMap;
    int CurrentIndex = -1;
    int SurpriseCount = 0;
    int GetSurpriseLastTime = 0;
};

}  // namespace vantrel
