/*
 * Pins down the results of the time helpers and of the random range functions. The time helpers
 * read the device clock, the monotonic clock, the TZ variable and the configuration, and they keep
 * a cached day and a server clock in statics. So each fixture test starts in UTC with those
 * statics cleared, sets its own zone, clock and configuration, and only then calls the helper. The
 * countdown and random tests need no fixture, as they depend on arguments or on the seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/device/Device.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/Tools.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {
// Clears the once-per-run caches and the server clock between tests.
struct DataTimeHelperTestAccess {
    // CurrentTime keeps its first result and the server clock runs on from its last setting, both
    // in statics, so without this a test would see what an earlier one left.
    static void Reset() {
        DataTimeHelper::_today = 0;
        DataTimeHelper::_serverTime = 0;
        DataTimeHelper::_serverTimeSetAt.reset();
    }
};
}  // namespace vantrel

namespace {

using vantrel::DataTimeHelper;
using vantrel::DateTime;

// 2024-03-09 15:59:59 UTC, which is 23:59:59 in UTC+8 (1710000000 is 16:00:00 UTC).
constexpr std::int64_t kLastSecondOfDayInUtc8 = 1710000000 - 1;

class DataTimeHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The text is copied before SetZone runs, because the pointer from getenv may no longer
        // show the old value once setenv has replaced it. An unset TZ leaves savedTz_ empty, and
        // TearDown then unsets it again.
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        SetZone("UTC0");
        vantrel::DataTimeHelperTestAccess::Reset();
    }
    void TearDown() override {
        engine::Device::SetClockOverride(std::nullopt);
        engine::Device::SetMonotonicOverride(std::nullopt);
        vantrel::VantrelSDK::_setConfig(nullptr);
        vantrel::DataTimeHelperTestAccess::Reset();
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
    }
    // POSIX zone texts need no zone database: "CST-8" is UTC+8.
    static void SetZone(const char* tz) { setenv("TZ", tz, 1); }
    // The override is in milliseconds, so PinClock(1710000000, 999) pins 1710000000999.
    static void PinClock(std::int64_t unixSeconds, int ms = 0) {
        engine::Device::SetClockOverride(unixSeconds * 1000 + ms);
    }
    static void UseConfig(const char* json) {
        vantrel::VantrelSDK::_setConfig(
            std::make_unique<vantrel::ConfigData>(vantrel::ConfigData::Json::parse(json)));
    }

  private:
    std::optional<std::string> savedTz_;
};

DateTime Date(int y, int mo, int d, int h, int mi, int s, bool utc) {
    DateTime date;
    date.year = y;
    date.month = mo;
    date.day = d;
    date.hour = h;
    date.minute = mi;
    date.second = s;
    date.isUTC = utc;
    return date;
}

TEST_F(DataTimeHelperTest, DeviceClockReadsThePinnedTime) {
    PinClock(1710000000, 999);
    EXPECT_EQ(DataTimeHelper::getTimestamp(), 1710000000);  // fraction cut off

    // Milliseconds since 1970-01-01 08:00, both as local wall-clock times.
    SetZone("CST-8");
    // In UTC+8 the wall clock is 8 hours ahead and the base is 08:00, so the two offsets cancel
    // and plain Unix milliseconds come out.
    EXPECT_EQ(DataTimeHelper::getTimestampMs(), 1710000000999);
    SetZone("UTC0");
    // In UTC only the base keeps its 8 hours, so the result is 28,800,000 ms below the Unix value.
    EXPECT_EQ(DataTimeHelper::getTimestampMs(), 1710000000999 - 8 * 3600 * 1000);
}

TEST_F(DataTimeHelperTest, DateTimesOfUnixSeconds) {
    struct Case {
        const char* zone;
        std::int64_t sec;
        bool isUTC;
        DateTime expected;
    };
    // Several rows sit on an edge: 1709251199 is the last second of 29 February 2024, and one
    // second more gives 1 March. Negative seconds count back from 1970, EST5 takes 5 hours off
    // 16:00 UTC, and the 64-bit extremes are held at years 1 and 9999 instead of overflowing.
    const Case cases[] = {
        {"UTC0", 0, true, Date(1970, 1, 1, 0, 0, 0, true)},
        {"CST-8", 0, false, Date(1970, 1, 1, 8, 0, 0, false)},
        {"CST-8", 0, true, Date(1970, 1, 1, 0, 0, 0, true)},
        {"UTC0", -1, true, Date(1969, 12, 31, 23, 59, 59, true)},
        {"UTC0", 951782400, true, Date(2000, 2, 29, 0, 0, 0, true)},  // leap day of a 400-year
        {"UTC0", 1709251199, true, Date(2024, 2, 29, 23, 59, 59, true)},
        {"UTC0", 1709251200, true, Date(2024, 3, 1, 0, 0, 0, true)},
        {"UTC0", INT_MAX, true, Date(2038, 1, 19, 3, 14, 7, true)},
        {"UTC0", 4102444800, true, Date(2100, 1, 1, 0, 0, 0, true)},  // beyond 32 bits
        {"EST5", 1710000000, false, Date(2024, 3, 9, 11, 0, 0, false)},
        {"UTC0", INT64_MAX, true, Date(9999, 12, 31, 23, 59, 59, true)},  // held at the end
        {"UTC0", INT64_MIN, true, Date(1, 1, 1, 0, 0, 0, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.sec));
        SetZone(c.zone);
        EXPECT_EQ(DataTimeHelper::GetTimeBySec(c.sec, c.isUTC), c.expected);
    }
    // The int overload agrees with the 64-bit one.
    SetZone("CST-8");
    // The bare literal fits an int and picks that overload; the braces force the 64-bit one. Both
    // leave isUTC at its default, which means the local zone.
    EXPECT_EQ(DataTimeHelper::GetTimeBySec(1710000000),
              DataTimeHelper::GetTimeBySec(std::int64_t{1710000000}));
}

TEST_F(DataTimeHelperTest, LocalDayBoundaryFollowsTheZone) {
    SetZone("CST-8");
    const DateTime before = DataTimeHelper::GetTimeBySec(kLastSecondOfDayInUtc8);
    const DateTime after = DataTimeHelper::GetTimeBySec(kLastSecondOfDayInUtc8 + 1);
    EXPECT_EQ(before, Date(2024, 3, 9, 23, 59, 59, false));
    EXPECT_EQ(after, Date(2024, 3, 10, 0, 0, 0, false));
    EXPECT_FALSE(DataTimeHelper::IsSameDay(before, after));
    // The same two instants are one day in UTC.
    EXPECT_TRUE(
        DataTimeHelper::IsSameDay(DataTimeHelper::GetTimeBySec(kLastSecondOfDayInUtc8, true),
                                  DataTimeHelper::GetTimeBySec(kLastSecondOfDayInUtc8 + 1, true)));
    // IsSameDay converts nothing: equal fields are the same day even across zones.
    EXPECT_TRUE(DataTimeHelper::IsSameDay(Date(2024, 3, 9, 0, 0, 0, true),
                                          Date(2024, 3, 9, 23, 0, 0, false)));
    EXPECT_FALSE(DataTimeHelper::IsSameDay(Date(2024, 3, 9, 0, 0, 0, true),
                                           Date(2024, 4, 9, 0, 0, 0, true)));
    EXPECT_FALSE(DataTimeHelper::IsSameDay(Date(2024, 3, 9, 0, 0, 0, true),
                                           Date(2025, 3, 9, 0, 0, 0, true)));
}

TEST_F(DataTimeHelperTest, CurrentTimeIsTheLocalDateOfTheFirstCallKeptPastMidnight) {
    SetZone("CST-8");
    PinClock(kLastSecondOfDayInUtc8);
    // The date is packed as year * 10000 + month * 100 + day, so 9 March 2024 becomes 20240309.
    EXPECT_EQ(DataTimeHelper::CurrentTime(), 20240309);
    PinClock(kLastSecondOfDayInUtc8 + 1);
    // The local date is now the 10th, yet the value cached by the first call still answers.
    EXPECT_EQ(DataTimeHelper::CurrentTime(), 20240309);

    vantrel::DataTimeHelperTestAccess::Reset();          // a new run
    EXPECT_EQ(DataTimeHelper::CurrentTime(), 20240310);  // local, although UTC is still the 9th
}

TEST_F(DataTimeHelperTest, ServerClockOnlyWithRedEnvelopesOnAndDebugOff) {
    PinClock(1710000000);
    // Set once for all rows and far from the pinned device time, so each result shows which clock
    // answered. A switch missing from the configuration counts as 0.
    DataTimeHelper::set_ServerTime(1600000000);
    struct Case {
        const char* config;  // nullptr: no configuration yet
        int expected;
    };
    const Case cases[] = {
        {nullptr, 1710000000},
        {R"({})", 1710000000},
        {R"({"IsOpenRedBag": 0})", 1710000000},
        {R"({"IsOpenRedBag": 1})", 1600000000},
        {R"({"IsOpenRedBag": 1, "debug_switch": 0})", 1600000000},
        {R"({"IsOpenRedBag": 1, "debug_switch": 1})", 1710000000},
        {R"({"IsOpenRedBag": 0, "debug_switch": 1})", 1710000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "no configuration");
        if (c.config) {
            UseConfig(c.config);
        } else {
            vantrel::VantrelSDK::_setConfig(nullptr);
        }
        EXPECT_EQ(DataTimeHelper::ServerTime(), c.expected);
    }
}

TEST_F(DataTimeHelperTest, ServerDatesAreTheServerClockInTheLocalZoneOrUtc) {
    SetZone("CST-8");
    UseConfig(R"({"IsOpenRedBag": 1})");
    // With the server clock chosen but not yet set the answer is 0, not the device time.
    EXPECT_EQ(DataTimeHelper::ServerTime(), 0);  // no server answer yet
    DataTimeHelper::set_ServerTime(static_cast<int>(kLastSecondOfDayInUtc8 + 1));
    EXPECT_EQ(DataTimeHelper::ServerTimeDate(), Date(2024, 3, 10, 0, 0, 0, false));
    EXPECT_EQ(DataTimeHelper::ServerUTCTimeDate(), Date(2024, 3, 9, 16, 0, 0, true));
}

TEST_F(DataTimeHelperTest, ServerClockRunsOnTheMonotonicClockSinceItWasSet) {
    UseConfig(R"({"IsOpenRedBag": 1})");
    engine::Device::SetMonotonicOverride(5'000);
    PinClock(1710000000);
    EXPECT_EQ(DataTimeHelper::ServerTime(), 0);  // never set: nothing to run from
    engine::Device::SetMonotonicOverride(9'000);
    EXPECT_EQ(DataTimeHelper::ServerTime(), 0);

    DataTimeHelper::set_ServerTime(1600000000);
    struct Case {
        std::int64_t monotonicMs;
        std::int64_t wallSeconds;  // the device clock moves on its own, or is set back
        int expected;
    };
    // The clock was set at monotonic 9'000, and whole seconds passed since then are added: 9'999
    // is 999 ms and adds 0, 10'000 adds 1, and 3'600'500 ms adds 3600. At 8'000 the difference is
    // negative and counts as 0. The wall time changes between rows without effect.
    const Case cases[] = {
        {9'000, 1710000000, 1600000000},     {9'999, 1710000000, 1600000000},
        {10'000, 1710000000, 1600000001},    {9'000 + 3'600'500, 1600000000, 1600003600},
        {9'000 + 86'400'000, 0, 1600086400}, {8'000, 1710000000, 1600000000},  // never back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monotonicMs);
        engine::Device::SetMonotonicOverride(c.monotonicMs);
        PinClock(c.wallSeconds);
        EXPECT_EQ(DataTimeHelper::ServerTime(), c.expected);
    }

    // A new sync starts the count again; every reader sees the same running value.
    engine::Device::SetMonotonicOverride(100'000);
    DataTimeHelper::set_ServerTime(1700000000);
    engine::Device::SetMonotonicOverride(102'000);
    EXPECT_EQ(DataTimeHelper::ServerTime(), 1700000002);
    EXPECT_EQ(DataTimeHelper::ServerUTCTimeDate(), DataTimeHelper::GetTimeBySec(1700000002, true));
}

TEST(DataTimeHelperText, CountdownTexts) {
    struct Case {
        float times;
        bool isDot, havaD, havaH, havaM;
        const char* expected;
    };
    // 90061 seconds, one of each unit, so a dropped or unpadded unit shows in the text. A float
    // holds this whole number exactly.
    constexpr float kDayHourMinuteSecond = 86400 + 3600 + 60 + 1;
    // Leading zero units are left out unless a flag asks for them: 59 gives "59", with havaM
    // "00:59" and with havaH "00:00:59". Days are not padded, and with havaD off they fold into
    // the hours, 24 + 1 = 25. Negative input gives "0" whatever the flags; it is caught before the
    // fraction is cut, or -0.5 would print like a plain 0.
    const Case cases[] = {
        {3725, true, true, false, false, "01:02:05"},
        {kDayHourMinuteSecond, true, true, false, false, "1:01:01:01"},
        {kDayHourMinuteSecond, false, true, false, false, "1天01时01分01秒"},
        {kDayHourMinuteSecond, true, false, false, false, "25:01:01"},
        {kDayHourMinuteSecond, false, false, false, false, "25时01分01秒"},
        {59, true, true, false, false, "59"},
        {0, true, true, false, false, "00"},
        {59, true, true, false, true, "00:59"},
        {59, true, true, true, false, "00:00:59"},
        {5, false, true, false, false, "05秒"},
        {59.9f, true, true, false, false, "59"},  // fractions cut off
        {60, true, true, false, false, "01:00"},
        {3600, true, true, false, false, "01:00:00"},
        {86400, true, true, false, false, "1:00:00:00"},
        {12 * 86400 + 5, true, true, false, false, "12:00:00:05"},
        {-1, true, true, false, false, "0"},
        {-0.5f, false, true, true, true, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DataTimeHelper::conversionTime(c.times, c.isDot, c.havaD, c.havaH, c.havaM),
                  c.expected);
    }
    EXPECT_EQ(DataTimeHelper::conversionTime(std::numeric_limits<float>::quiet_NaN()), "0");
    EXPECT_FALSE(DataTimeHelper::conversionTime(std::numeric_limits<float>::infinity()).empty());
}

TEST(ToolsTest, RangeIntIncludesBothEnds) {
    // A fixed seed repeats the same draws on each run, so the check that 400 draws hit every value
    // cannot pass once and fail the next time.
    vantrel::Tools::r().Seed(99);
    struct Case {
        int min, max;
    };
    // {5, 4} gives the ends in reverse and still means 4 to 5. The rows at INT_MAX and INT_MIN
    // catch arithmetic that steps past an end, such as max + 1.
    const Case cases[] = {
        {0, 3}, {-2, 2}, {3, 3}, {5, 4}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        const int lo = std::min(c.min, c.max);
        const int hi = std::max(c.min, c.max);
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            const int v = vantrel::Tools::rangeInt(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen.insert(v);
        }
        // Bounds alone would also pass for a function stuck on one value; the count proves that
        // both ends are reached, with five values for -2..2.
        EXPECT_EQ(seen.size(), static_cast<size_t>(hi - lo + 1));
    }
    // The full int range is one span (no overflow).
    for (int i = 0; i < 100; ++i) vantrel::Tools::rangeInt(INT_MIN, INT_MAX);

    std::set<bool> bools;
    for (int i = 0; i < 100; ++i) bools.insert(vantrel::Tools::rangeBool());
    EXPECT_EQ(bools.size(), 2u);
}

}  // namespace
