#pragma once
// The SDK's analytics reporter: one event per report id with its text pairs. On the desktop
// each event is a debug log line and one JSON line appended to "analytics.jsonl" in the data
// folder, standing in for the analytics service. Never fails toward the caller.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/text/Numbers.h"
#include "framework/StringMap.h"

namespace vantrel {

class Report {
  public:
    static constexpr std::string_view kAnalyticsFile = "analytics.jsonl";

    Report();

    // A missing map is an empty one.
    void SubmitEvent(std::string_view eventKey, StringMap dict = {});

    // One or two pairs; numbers and flags are sent as their text.
    template <class V>
    void SubmitEvent(std::string_view eventKey, std::string_view key, const V& value) {
        StringMap dict;
        dict.Set(key, ValueText(value));
        SubmitEvent(eventKey, std::move(dict));
    }
    template <class V1, class V2>
    void SubmitEvent(std::string_view eventKey, std::string_view key1, const V1& value1,
                     std::string_view key2, const V2& value2) {
        StringMap dict;
        dict.Set(key1, ValueText(value1));
        dict.Set(key2, ValueText(value2));
        SubmitEvent(eventKey, std::move(dict));
    }

    // The text form of a pair's value.
    template <class V>
    static std::string ValueText(const V& value) {
        if constexpr (std::is_same_v<V, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_integral_v<V>) {
            return engine::FormatInt(static_cast<std::int64_t>(value));
        } else if constexpr (std::is_same_v<V, float>) {
            return engine::FormatFloat(value);
        } else if constexpr (std::is_floating_point_v<V>) {
            return engine::FormatDouble(static_cast<double>(value));
        } else {
            return std::string(std::string_view(value));
        }
    }
};

}  // namespace vantrel
