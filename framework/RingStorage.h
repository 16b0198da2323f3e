#pragma once
// Period-scoped bags: one JSON object {"t": period stamp, "d": {entries}} kept through Storage
// under a ring key, emptied at the first access after its period (local day, week, month)
// changed. The SDK keeps its per-day counters and flags in the day bag.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "framework/Storage.h"

namespace StorageMgr {

class RingStorage {
  public:
    static inline const std::string DAY_KEY = "__RING_DAY_KEY__";
    static inline const std::string WEEK_KEY = "__RING_WEEK_KEY__";
    static inline const std::string MONTH_KEY = "__RING_MONTH_KEY__";

    // A local date and time of the device clock (month 1..12).
    struct DateTime {
        int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    };

    static RingStorage& day() { return _g(DAY_KEY); }
    static RingStorage& week() { return _g(WEEK_KEY); }
    static RingStorage& month() { return _g(MONTH_KEY); }
    // The bag of ring key `k`, made on first use and kept for the run.
    static RingStorage& _g(const std::string& k);

    explicit RingStorage(std::string key);

    // The current bag after the period check; writers change its "d" in place.
    JsonObject getStorageData();

    // A missing entry gives 0 for numbers (`defVal` is not consulted) and `defVal` for texts.
    // An entry of another JSON kind is converted where it can be (logged otherwise).
    template <class T>
    T getValue(std::string_view key, const T& defVal) {
        static_assert(std::is_arithmetic_v<T> || std::is_same_v<T, std::string>,
                      "bag values are numbers, flags or texts");
        JsonObject bag = getStorageData();
        const nlohmann::ordered_json* entry = Entry(*bag, key);
        if constexpr (std::is_same_v<T, std::string>) {
            return entry ? ToText(key, *entry, defVal) : defVal;
        } else if constexpr (std::is_same_v<T, bool>) {
            return entry ? ToInt64(key, *entry) != 0 : false;
        } else if constexpr (std::is_integral_v<T>) {
            return entry ? static_cast<T>(ToInt64(key, *entry)) : T{0};
        } else {
            return entry ? static_cast<T>(ToDouble(key, *entry)) : T{0};
        }
    }
    // 0 gives `defVal`, 1 true, any other value false.
    bool getBool(std::string_view key, bool defVal);

    // Each writes d[key] and saves the whole bag; `syncRemote` is not used.
    std::int32_t setInt(std::string_view key, std::int32_t value, bool syncRemote = false);
    float setFloat(std::string_view key, float value, bool syncRemote = false);
    std::string setString(std::string_view key, std::string_view value, bool syncRemote = false);
    bool setBool(std::string_view key, bool value, bool syncRemote = false);
    // Adds to the stored counter; the result is always 0, which callers rely on not at all.
    std::int32_t addInt(std::string_view key, std::int32_t value, bool syncRemote = false);
    void deleteValue(std::string_view key);

    // This ring's stamp for now: (year << 16) | ((month - 1) << 8) | day for the day ring,
    // without the day for the month ring, the start of the local day in ms for the week ring.
    std::int64_t createTimestamp();

    // Whole seconds since the epoch (device clock), times 1000.
    static std::int64_t _getNowTimeStamp();
    static DateTime _getNowTime();
    // _getNowTimeStamp() minus the time of day of `d` in milliseconds.
    static std::int64_t getDayZeroByTime(const DateTime& d);
    // Whole days from `t` (ms) to the start of today.
    static std::int64_t diffDay(std::int64_t t);

    const std::string& key() const { return RING_KEY; }

    static inline std::map<std::string, std::unique_ptr<RingStorage>, std::less<>> _rs;

  private:
    bool IsWeek() const { return RING_KEY == WEEK_KEY; }
    bool IsMonth() const { return RING_KEY == MONTH_KEY; }
    JsonObject FreshBag(std::int64_t stamp);
    void Write(std::string_view key, nlohmann::ordered_json value);

    static const nlohmann::ordered_json* Entry(const nlohmann::ordered_json& bag,
                                               std::string_view key);
    std::int64_t ToInt64(std::string_view key, const nlohmann::ordered_json& value) const;
    double ToDouble(std::string_view key, const nlohmann::ordered_json& value) const;
    std::string ToText(std::string_view key, const nlohmann::ordered_json& value,
                       const std::string& fallback) const;
    void WarnKind(std::string_view key, const nlohmann::ordered_json& value,
                  const char* wanted) const;

    // The ring key (the double-underscore spelling is reserved in C++).
    std::string RING_KEY;
};

}  // namespace StorageMgr
