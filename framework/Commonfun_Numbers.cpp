// Commonfun's own number and time texts: grouped numbers, the money text, the day countdown
// and the dates with the year.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "framework/Commonfun.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// "," before every group of three digits counted from the right.
std::string GroupDigits(std::uint64_t magnitude) {
    const std::string digits = std::to_string(magnitude);
    const std::size_t n = digits.size();
    if (n <= 3) return digits;
    const std::size_t first = (n - 1) % 3 + 1;
    std::string out = digits.substr(0, first);
    for (std::size_t i = first; i < n; i += 3) {
        out += ',';
        out += digits.substr(i, 3);
    }
    return out;
}

}  // namespace

std::string Commonfun::Num2String(std::int64_t num) {
    if (num >= 0) return GroupDigits(static_cast<std::uint64_t>(num));
    // Negated in unsigned arithmetic so the most negative value has a magnitude too.
    return engine::Concat({"-", GroupDigits(0 - static_cast<std::uint64_t>(num))});
}

std::string Commonfun::Float2String(float num) {
    if (std::isnan(num)) return "0.00";
    const bool negative = std::signbit(num) && num != 0.f;
    const float magnitude = std::fabs(num);
    const float whole = std::trunc(magnitude);
    // Single precision on purpose: 2.999 must give 99 hundredths, 1.1 must give 10.
    const float fraction = std::isinf(magnitude) ? 0.f : magnitude - whole;
    const int hundredths = static_cast<int>(fraction * 100.f);
    const std::uint64_t integer =
        whole >= 9.2233720e18f
            ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            : static_cast<std::uint64_t>(whole);
    std::string text = GroupDigits(integer) + "." + TwoDigits(hundredths);
    return negative ? "-" + text : text;
}

std::string Commonfun::IntChooseTime3(int x) {
    if (x < 0) return "00:00:00";
    std::string days;
    if (x > kSecondsPerDay) {
        days = engine::FormatInt(x / kSecondsPerDay) + "D ";
        x %= kSecondsPerDay;
    }
    return days + ClockText(x / 3600, x % 3600 / 60, x % 60);
}

std::string Commonfun::GetTime2(std::int32_t Timestamp) {
    return FormatUtc8(Timestamp, "yyyy-MM-dd HH:mm");
}

std::string Commonfun::GetTime3(std::int32_t Timestamp) {
    return FormatUtc8(Timestamp, "yyyy-MM-dd HH:mm:ss");
}

std::int64_t Commonfun::GetTimeStamp() {
    return GetSystemTime();
}

std::int64_t Commonfun::TimestampToDay(std::int64_t Time) {
    return (Time + 28800) / kSecondsPerDay;
}
