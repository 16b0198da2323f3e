// Number, colour and time texts.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "engine/text/Utf.h"
#include "framework/CommonFunction.h"

namespace {

// Turns numbers, byte sizes, colours and timestamps into texts, and reads colour codes back. The
// hex, decimal, clock and date writers share PadLeft for their fixed widths. A date text starts in
// FormatUtc8, which shifts the timestamp, splits it into day and second of day with FloorDiv and
// hands the day to CivilFromDays. Colours pass through TruncateToInt on the way out and HexDigit
// on the way in. No state is kept between calls, and GetSystemTime alone asks the device for the
// clock.
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kUtc8Offset = 8 * 3600;

// C++ division cuts towards zero, so the quotient is lowered by one when there is a remainder and
// the signs differ. FloorDiv(-1, 86400) gives -1 instead of 0, which puts the second before 1970
// into day -1 as second 86399. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

// Proleptic Gregorian date of a day count since 1970-01-01 (H. Hinnant's civil_from_days).
CivilDate CivilFromDays(std::int64_t z) {
    // The shift makes years start on 1 March, so the leap day falls at the end of a year and needs
    // no special case. Day 0 becomes era 4, day 135080 of that era, year 369 and day-of-year 306,
    // which ends as 1970-01-01.
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // The leap days passed so far are taken out before dividing by 365, otherwise the last days of
    // a long era would spill into the next year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so 10 and 11 are January and February; these belong to the
    // next calendar year, hence the extra 1 in the returned year.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The width is counted in UTF-16 units while the fill goes in as single bytes, so fill has to be
// an ASCII character. A text that is already long enough comes back unchanged and is not cut.
std::string PadLeft(std::string text, std::size_t length, char fill) {
    const int have = engine::Utf16Length(text);
    if (have < static_cast<int>(length))
        text.insert(0, length - static_cast<std::size_t>(have), fill);
    return text;
}

// Float-to-int as the colour channels need it: truncated, not-a-number as 0, clamped to the
// int range instead of the undefined conversion.
int TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // As a float this limit is 2147483648, the first value an int cannot hold, so the comparison
    // must include equality.
    if (value >= 2147483647.f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Returns -1 for anything but a hex digit, which ConvertStringToColor relies on to reject a code.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Adds one to a text of decimal digits.
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached when the carry ran through all digits: "99" has become "00" and now turns into
    // "100". A text such as "129" stops earlier, at "130".
    digits.insert(digits.begin(), '1');
}

// "0.00" of a single-precision value the way the phone engine's formatter does it: the value
// is first taken to 7 significant digits, those are rounded half away from zero.
std::string FixedTwoDecimals(float value) {
    // Infinity and not-a-number have no digits for the steps below to cut.
    if (!std::isfinite(value)) return engine::FormatFloat(value);
    char buffer[32];
    // The format yields one digit, a point and six more digits, and the absolute value keeps a
    // sign from shifting them. For 1.235 the digits are 1235000 with exponent 0; three are kept,
    // the next one is 5, so 123 becomes 124 and the text "1.24".
    std::snprintf(buffer, sizeof buffer, "%.6e", std::fabs(static_cast<double>(value)));
    const char* exponentMark = std::strchr(buffer, 'e');
    const int exponent = std::atoi(exponentMark + 1);
    std::string mantissa;
    mantissa.push_back(buffer[0]);
    mantissa.append(buffer + 2, 6);

    // Keep the digits down to the hundredths: (exponent + 1) before the point, two after.
    const long keep = static_cast<long>(exponent) + 3;
    std::string hundredths;
    // Large values have fewer known digits than the text needs, so zeros fill the rest: 12345678
    // is held as 1234568 and comes out as "12345680.00".
    if (keep >= static_cast<long>(mantissa.size())) {
        hundredths = mantissa + std::string(static_cast<std::size_t>(keep) - mantissa.size(), '0');
    } else if (keep >= 0) {
        hundredths = mantissa.substr(0, static_cast<std::size_t>(keep));
        // With exponent -3 no digit is kept, yet the first one may still round up. The "0" gives
        // the carry a place to land, so 0.007 becomes "0.01".
        if (hundredths.empty()) hundredths.assign(1, '0');
        if (mantissa[static_cast<std::size_t>(keep)] >= '5') IncrementDigits(hundredths);
    } else {
        hundredths = "0";
    }
    const std::size_t firstNonZero = hundredths.find_first_not_of('0');
    hundredths = firstNonZero == std::string::npos ? "0" : hundredths.substr(firstNonZero);
    // Tested after rounding, so that a small negative value such as -0.001 gives "0.00" without a
    // minus sign.
    const bool negative = value < 0 && hundredths != "0";
    // Three digits guarantee one in front of the point: 5 hundredths become "005" and then "0.05".
    hundredths = PadLeft(std::move(hundredths), 3, '0');
    hundredths.insert(hundredths.size() - 2, 1, '.');
    return negative ? "-" + hundredths : hundredths;
}

}  // namespace

// ---------------------------------------------------------------------------- number texts

std::string CommonFunction::IntToString(int i) {
    // Lower-case hex with at least two digits: 5 gives "05" and 256 gives "100". Going through
    // unsigned, a negative number shows its 32-bit pattern, so -1 gives "ffffffff".
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(i));
    return PadLeft(buffer, 2, '0');
}

// The length includes the minus sign: -5 with length 4 gives "-005". The sign is split off first
// so the zeros land behind it, and the negation runs in 64 bits because the smallest int has no
// positive counterpart.
std::string CommonFunction::IntToString(int value, int length) {
    if (value >= 0) return PadLeft(engine::FormatInt(value), length > 0 ? length : 0, '0');
    const std::string digits = engine::FormatInt(-static_cast<std::int64_t>(value));
    return engine::Concat(
        {"-", PadLeft(digits, length > 1 ? static_cast<std::size_t>(length - 1) : 0, '0')});
}

std::string CommonFunction::ChangeNumber(int num) {
    return engine::FormatInt(num);
}

// Gives exactly length UTF-16 units by cutting the end or adding blanks there. A length of 0 or
// less gives an empty text.
std::string CommonFunction::FormatString(std::string_view content, int length) {
    if (length <= 0) return {};
    const int have = engine::Utf16Length(content);
    if (have > length) return engine::Utf16Substr(content, 0, length);
    std::string out(content);
    out.append(static_cast<std::size_t>(length - have), ' ');
    return out;
}

// Two divisions by 1024 turn bytes into megabytes: 1572864 gives "1.50MB".
std::string CommonFunction::FormatSizeMB(std::int64_t size) {
    const float megabytes = static_cast<float>(size) / 1024.f / 1024.f;
    return engine::Concat({FixedTwoDecimals(megabytes), "MB"});
}

// Zeros are added on the left up to eight units; longer texts pass through unchanged.
std::string CommonFunction::Static_字段不长度(std::string_view str) {
    return PadLeft(std::string(str), 8, '0');
}

// Reverses the order of the four character pairs but not the characters within a pair: "12345678"
// becomes "78563412". A text of another length is returned as it came.
std::string CommonFunction::Static_格式化长度为8的数字(std::string_view str) {
    const std::u16string units = engine::ToUtf16(str);
    if (units.size() != 8) return std::string(str);
    const std::u16string swapped{units[6], units[7], units[4], units[5],
                                 units[2], units[3], units[0], units[1]};
    return engine::FromUtf16(swapped);
}

// Takes off one trailing zero character at most; others further in stay part of the text.
std::string CommonFunction::RemoveTerminate(std::string_view str) {
    if (!str.empty() && str.back() == '\0') str.remove_suffix(1);
    return std::string(str);
}

// ---------------------------------------------------------------------------- colour codes

std::string CommonFunction::ConvertColorToString(engine::Color c) {
    // Alpha is not written. Channels must lie in 0 to 1 to take two digits each, which the reader
    // below needs for its length of eight. Red 1, green 0.5 and blue 0 give "[ff7f00]", since
    // 127.5 is truncated to 127.
    return engine::Concat({"[", IntToString(TruncateToInt(c.r * 255.f)),
                           IntToString(TruncateToInt(c.g * 255.f)),
                           IntToString(TruncateToInt(c.b * 255.f)), "]"});
}

engine::Color CommonFunction::ConvertStringToColor(std::string_view code) {
    const std::u16string units = engine::ToUtf16(code);
    // Eight units are two brackets around six digits. A wrong length gives white silently, whereas
    // a bad digit gives white with a log line.
    if (units.size() != 8) return engine::Color::white();
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        // Index 0 is the opening bracket, so channel i starts at 1 + 2 * i; green is read from
        // units 3 and 4.
        const int high = HexDigit(units[static_cast<std::size_t>(1 + 2 * i)]);
        const int low = HexDigit(units[static_cast<std::size_t>(2 + 2 * i)]);
        if (high < 0 || low < 0) {
            engine::Log::Error("ConvertStringToColor: not a colour code: " + std::string(code));
            return engine::Color::white();
        }
        channels[i] = static_cast<float>(high * 16 + low) / 255.f;
    }
    return {channels[0], channels[1], channels[2], 1.f};
}

// ---------------------------------------------------------------------------- time texts

std::string CommonFunction::TwoDigits(int value) {
    return PadLeft(engine::FormatInt(value), 2, '0');
}

std::string CommonFunction::ClockText(int hours, int minutes, int seconds) {
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

std::string CommonFunction::IntChooseTime(int x) {
    if (x < 0) return "00:00:00";
    // Exactly one day is left alone and shows as "24:00:00"; 86401 wraps to "00:00:01".
    if (x > kSecondsPerDay) x %= kSecondsPerDay;
    return ClockText(x / 3600, x % 3600 / 60, x % 60);
}

std::string CommonFunction::IntChooseTime2(int x) {
    // Short times drop the hours: 3599 gives "59:59" and 3600 gives "01:00:00". Days are taken off
    // before that choice, so 86460 gives "01:00".
    if (x < 0) return "00:00";
    if (x > kSecondsPerDay) x %= kSecondsPerDay;
    if (x < 3600) return TwoDigits(x / 60) + ":" + TwoDigits(x % 60);
    return ClockText(x / 3600, x % 3600 / 60, x % 60);
}

std::string CommonFunction::FormatUtc8(std::int32_t timestamp, std::string_view pattern) {
    // Widened before adding, so timestamps near the 32-bit limit do not overflow. Timestamp 0
    // lands on 1970-01-01 08:00:00.
    const std::int64_t local = static_cast<std::int64_t>(timestamp) + kUtc8Offset;
    const std::int64_t days = FloorDiv(local, kSecondsPerDay);
    const int secondOfDay = static_cast<int>(local - days * kSecondsPerDay);
    const CivilDate date = CivilFromDays(days);

    std::string out;
    // Field names are matched by case, MM for months and mm for minutes. Characters that start no
    // field are copied as they are, so separators need no escaping.
    for (std::size_t i = 0; i < pattern.size();) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("yyyy")) {
            out += PadLeft(engine::FormatInt(date.year), 4, '0');
            i += 4;
            continue;
        }
        // -1 marks "no field here". It cannot clash with a real value, because month, day and the
        // parts of the second of day are not negative.
        int field = -1;
        if (rest.starts_with("MM"))
            field = date.month;
        else if (rest.starts_with("dd"))
            field = date.day;
        else if (rest.starts_with("HH"))
            field = secondOfDay / 3600;
        else if (rest.starts_with("mm"))
            field = secondOfDay % 3600 / 60;
        else if (rest.starts_with("ss"))
            field = secondOfDay % 60;
        if (field >= 0) {
            out += TwoDigits(field);
            i += 2;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

std::string CommonFunction::GetTime(std::int32_t Timestamp) {
    return "[b]" + FormatUtc8(Timestamp, "MM-dd HH:mm");
}

std::string CommonFunction::GetTime2(std::int32_t Timestamp) {
    return FormatUtc8(Timestamp, "MM-dd HH:mm");
}

std::int64_t CommonFunction::GetSystemTime() {
    // The result counts seconds on the local clock, not in UTC. The offset is looked up for this
    // very moment, so it follows clock changes.
    const std::int64_t utcMs = engine::Device::UtcNowMilliseconds();
    const std::int64_t offset = engine::Device::LocalUtcOffsetSecondsAt(FloorDiv(utcMs, 1000));
    const std::int64_t localMs = utcMs + offset * 1000;
    std::int64_t seconds = FloorDiv(localMs, 1000);
    const std::int64_t rest = localMs - seconds * 1000;
    // Rounds to the nearest second, with an exact half going to the even one: 2500 ms gives 2 and
    // 3500 ms gives 4.
    if (rest > 500 || (rest == 500 && (seconds & 1) != 0)) ++seconds;
    return seconds;
}

// Counts whole days: 86399 gives 0 and 86400 gives 1.
std::int64_t CommonFunction::TimeToDay(std::int64_t time) {
    return time / kSecondsPerDay;
}
