/*
 * Turns device clock readings into timestamps, a running server time, calendar dates and countdown
 * texts. set_ServerTime stores a value together with the monotonic reading at that moment;
 * ServerTime adds the time elapsed since, or falls back to the device clock depending on the
 * configuration. The date getters pass that result to GetTimeBySec, which splits it into calendar
 * parts. The server time and the cached date are static, so all callers share them.
 */
#include "sdk/core/DataTimeHelper.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/device/Device.h"
#include "engine/text/Numbers.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// 0001-01-01 00:00:00 and 9999-12-31 23:59:59 in unix seconds: the calendar's range.
constexpr std::int64_t kFirstSecond = -62135596800;
constexpr std::int64_t kLastSecond = 253402300799;
constexpr std::int64_t kUtcPlus8Ms = 8 * 3600 * 1000;

// Rounds down where C++ division rounds toward zero, which puts times before 1970 on the right
// day: FloorDiv(-1, 86400) is -1, while -1 / 86400 is 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Proleptic Gregorian date of a day count since 1970-01-01.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    // Counts days from 0000-03-01 instead, so that a leap day comes last in its year; 146097 is
    // the number of days in 400 years.
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March here. For 1970-01-01 doy is 306 and mp is 10, giving month 1, day 1
    // and one year added.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// At least two digits.
std::string Two(std::int64_t v) {
    std::string text = engine::FormatInt(v);
    return v < 10 ? "0" + text : text;
}

}  // namespace

int DataTimeHelper::getTimestamp() {
    return static_cast<int>(engine::Device::UtcNowSeconds());
}

std::int64_t DataTimeHelper::getTimestampMs() {
    const std::int64_t utcMs = engine::Device::UtcNowMilliseconds();
    const std::int64_t localMs = utcMs + engine::Device::LocalUtcOffsetSeconds() * 1000;
    // On a device in UTC+9 the result runs 3600000 ms ahead of unix time.
    return localMs - kUtcPlus8Ms;
}

int DataTimeHelper::ServerTime() {
    const ConfigData* config = VantrelSDK::Config();
    const bool debugSwitch = config && config->DebugSwitch();
    const bool redBag = config && config->IsOpenRedBag();
    if (debugSwitch || !redBag) return getTimestamp();
    if (!_serverTimeSetAt) return _serverTime;
    const std::int64_t elapsedMs =
        std::max<std::int64_t>(0, engine::Device::MonotonicMilliseconds() - *_serverTimeSetAt);
    // Summed in 64 bits and then capped, as an int sum could overflow. An elapsed 1999 ms adds 1
    // second.
    const std::int64_t now = std::int64_t{_serverTime} + elapsedMs / 1000;
    return static_cast<int>(std::min<std::int64_t>(now, std::numeric_limits<int>::max()));
}

void DataTimeHelper::set_ServerTime(int value) {
    _serverTime = value;
    _serverTimeSetAt = engine::Device::MonotonicMilliseconds();
}

int DataTimeHelper::DayNumber(const DateTime& d) {
    using namespace std::chrono;
    // The month must be 1..12. A day past the month's end carries over: 30 February 2023 counts as
    // 2 March.
    const year_month_day ymd{year{d.year}, month{static_cast<unsigned>(d.month)},
                             day{static_cast<unsigned>(d.day)}};
    return static_cast<int>(sys_days{ymd}.time_since_epoch().count());
}

DateTime DataTimeHelper::ServerTimeDate() {
    return GetTimeBySec(ServerTime(), false);
}

DateTime DataTimeHelper::ServerUTCTimeDate() {
    return GetTimeBySec(ServerTime(), true);
}

DateTime DataTimeHelper::GetTimeBySec(int sec, bool isUTC) {
    return GetTimeBySec(static_cast<std::int64_t>(sec), isUTC);
}

DateTime DataTimeHelper::GetTimeBySec(std::int64_t sec, bool isUTC) {
    std::int64_t wall = std::clamp(sec, kFirstSecond, kLastSecond);
    if (!isUTC) {
        // Clamped a second time because the zone offset can push an end value out of the
        // calendar's range.
        wall = std::clamp(wall + engine::Device::LocalUtcOffsetSecondsAt(wall), kFirstSecond,
                          kLastSecond);
    }
    DateTime date;
    date.isUTC = isUTC;
    const std::int64_t days = FloorDiv(wall, kSecondsPerDay);
    // Stays within 0..86399 even for negative times: -1 gives day -1 and second 86399, which is
    // 1969-12-31 23:59:59.
    const std::int64_t inDay = wall - days * kSecondsPerDay;
    CivilFromDays(days, date.year, date.month, date.day);
    date.hour = static_cast<int>(inDay / 3600);
    date.minute = static_cast<int>(inDay % 3600 / 60);
    date.second = static_cast<int>(inDay % 60);
    return date;
}

std::string DataTimeHelper::conversionTime(float times, bool isDot, bool havaD, bool havaH,
                                           bool havaM) {
    // Written as a negation so that NaN, which fails every comparison, ends here too.
    if (!(times >= 0)) return "0";
    // Held below a count whose parts still fit the integer types (about 292 billion years).
    const double t = std::min(static_cast<double>(times), 9.0e15);
    std::int64_t d = static_cast<std::int64_t>(std::floor(t / 86400));
    std::int64_t h = static_cast<std::int64_t>(std::floor(std::fmod(t, 86400) / 3600));
    const std::int64_t m = static_cast<std::int64_t>(std::floor(std::fmod(t, 3600) / 60));
    const std::int64_t s = static_cast<std::int64_t>(std::floor(std::fmod(t, 60)));
    // 90061 seconds are 1 day and 01:01:01; folded, they read 25:01:01.
    if (!havaD) {
        h += 24 * d;
        d = 0;
    }
    const char* sep1 = isDot ? ":" : "天";
    const char* sep2 = isDot ? ":" : "时";
    const char* sep3 = isDot ? ":" : "分";
    const char* sep4 = isDot ? "" : "秒";
    const std::string tail = Two(m) + sep3 + Two(s) + sep4;
    // Once days show, zero hours and minutes stay in: 86400 gives "1:00:00:00".
    if (d > 0) return engine::FormatInt(d) + sep1 + Two(h) + sep2 + tail;
    if (h > 0 || havaH) return Two(h) + sep2 + tail;
    if (m > 0 || havaM) return tail;
    return Two(s) + sep4;
}

bool DataTimeHelper::IsSameDay(const DateTime& d0, const DateTime& d1) {
    return d0.year == d1.year && d0.month == d1.month && d0.day == d1.day;
}

int DataTimeHelper::CurrentTime() {
    // 0 can mark "not taken yet" because no real date encodes to it.
    if (_today == 0) {
        const DateTime now = GetTimeBySec(engine::Device::UtcNowSeconds(), false);
        // 7 March 2024 becomes 20240000 + 300 + 7 = 20240307.
        _today = now.year * 10000 + now.month * 100 + now.day;
    }
    return _today;
}

}  // namespace vantrel
