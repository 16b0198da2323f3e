/*
 * Keeps step counts in memory and mirrors only their indexes to storage as a comma-separated list.
 * Construction reloads that list, and server answers pass through AddStep, which updates map and
 * text together. The highest index seen is stored separately once a whole answer has been applied.
 */
#include "sdk/core/StepStateData.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;

// An integer member (also as decimal text); 0 when absent or not one.
int IntMember(const StepStateData::Json& object, std::string_view name) {
    auto it = object.find(name);
    if (it == object.end()) return 0;
    if (it->is_number_integer()) {
        const auto n = it->get<std::int64_t>();
        // Out-of-range numbers become 0 instead of being cut down: 3000000000 gives 0. A fraction
        // such as 2.5 matches neither branch and also ends as 0.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return static_cast<int>(n);
        return 0;
    }
    if (it->is_string()) return CommFun::Str2Int(it->get_ref<const std::string&>());
    return 0;
}

}  // namespace

StepStateData::StepStateData() {
    fillNativeData();
}

void StepStateData::fillNativeData() {
    stepMap.clear();
    const std::string stored = Storage::getString(kStepMapKey, "");
    if (stored.empty()) return;
    for (const std::string& index : engine::Split(stored, ",")) {
        // Counts are not stored, so a step that had reached 3 starts again at 1.
        if (!index.empty()) stepMap[index] = 1;
    }
}

int StepStateData::AddStep(std::string_view dataIndex, int value) {
    const std::string key(dataIndex);
    int count = 0;
    if (auto it = stepMap.find(key); it != stepMap.end()) count = it->second;
    count = value != 0 ? value : count + 1;
    stepMap[key] = count;
    std::string stored = Storage::getString(kStepMapKey, "");
    const std::vector<std::string> present = engine::Split(stored, ",");
    // Compares whole entries, not substrings: with "1,10" stored, adding "0" must still append and
    // give "1,10,0".
    if (std::find(present.begin(), present.end(), key) == present.end()) {
        if (!stored.empty()) stored += ',';
        stored += key;
        Storage::setString(kStepMapKey, stored);
    }
    return count;
}

int StepStateData::AddStep(int dataIndex, int value) {
    return AddStep(engine::FormatInt(dataIndex), value);
}

bool StepStateData::updateRemoteData(const Json& data, std::string* error) {
    CommFun::Log("[step_state 回应:]" + data.dump(-1, ' ', false, Json::error_handler_t::replace));
    auto fail = [error](std::string why) {
        CommFun::LogErr("step_status: " + why);
        if (error) *error = std::move(why);
        return false;
    };
    if (!data.is_object()) return fail("the answer is not an object");
    for (const auto& [name, member] : data.items()) {
        if (name == "result") continue;
        if (!member.is_object()) return fail("the member " + name + " is not an object");
        int index = 0;
        // Resets whatever a failed parse left behind, so names that are not numbers take the step
        // 0 branch below.
        if (!engine::TryParseInt(name, index)) index = 0;
        const int count = IntMember(member, "c");
        AddStep(name, count);
        if (index == 0) {
            SurpriseCount = count;
            GetSurpriseLastTime = IntMember(member, "t");
        }
        // Only ever rises: from -1, members "0", "3", "2" give 0, 3, 3.
        if (index > CurrentIndex) CurrentIndex = index;
    }
    // Still -1 when no step has been seen, and then the stored index is left alone.
    if (CurrentIndex != -1) Storage::setInt(RED_TX_INDEX, CurrentIndex);
    return true;
}

}  // namespace vantrel
