#pragma once
// The SDK's clocks: the device's unix time, the server clock that the cash features trust,
// date-times of unix seconds in the local zone or UTC, the countdown texts of the feature
// panels and today's date as a number. Unix time is whole seconds since 1970-01-01 00:00 UTC.
#include <cstdint>
#include <optional>
#include <string>

namespace vantrel {

// A calendar date and wall-clock time, in the device's zone or in UTC.
struct DateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool isUTC = false;

    bool operator==(const DateTime&) const = default;
};

class DataTimeHelper {
  public:
    DataTimeHelper() = delete;

    // The device's UTC time now in unix seconds, the fraction cut off.
    static int getTimestamp();
    // Milliseconds from 1970-01-01 08:00 to now, both read as local wall-clock time (the unix
    // time in milliseconds on a device in UTC+8).
    static std::int64_t getTimestampMs();

    // The device clock when the configuration's debug switch is on or red envelopes are off
    // (no configuration reads as both off), else the server clock: the last server time set
    // plus the whole seconds the monotonic clock has run since (0 before any was set). It
    // runs, so a check signed with it stays fresh however long ago the last sync was, and
    // changing the device clock does not move it.
    static int ServerTime();
    static void set_ServerTime(int value);

    static DateTime ServerTimeDate();
    static DateTime ServerUTCTimeDate();
    // 1970-01-01 00:00 UTC plus `sec` seconds, expressed in UTC or in the device's zone.
    // Counts beyond the years 1 to 9999 are held at those ends.
    static DateTime GetTimeBySec(int sec, bool isUTC = false);
    static DateTime GetTimeBySec(std::int64_t sec, bool isUTC = false);

    // Countdown text: "1:01:01:01" / "01:02:05" / "00:59" / "05" with isDot, else with the
    // units 天 时 分 秒. Leading zero parts are left out unless havaH (havaM) keeps the hours
    // (minutes); without havaD days fold into the hours. A negative time (or not a number)
    // gives "0".
    static std::string conversionTime(float times, bool isDot = true, bool havaD = true,
                                      bool havaH = false, bool havaM = false);

    // Days since 1970-01-01 of the date (proleptic Gregorian), the time of day ignored.
    static int DayNumber(const DateTime& d);

    // Same year, month and day (no zone conversion).
    static bool IsSameDay(const DateTime& d0, const DateTime& d1);

    // Today's local date as yyyyMMdd, taken at the first call and kept for the whole run
    // (it does not change at midnight).
    static int CurrentTime();

  private:
    friend struct DataTimeHelperTestAccess;
    static inline int _serverTime = 0;
    // Monotonic milliseconds when _serverTime was set; none before the first set.
    static inline std::optional<std::int64_t> _serverTimeSetAt;
    static inline int _today = 0;
};

}  // namespace vantrel
