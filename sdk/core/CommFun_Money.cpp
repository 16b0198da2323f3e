// CommFun: money and number conversions, version numbers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/text/Strings.h"
#include "sdk/core/CommFun.h"

namespace vantrel {

namespace {

// The int limits are held in 64 bits so that a sum such as kIntMax + 1 does not overflow.
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// Nearest integer, an exact half to the even neighbour.
double RoundHalfEven(double x) {
    // floor goes towards minus infinity, so diff is never negative for a finite x: -2.5 gives
    // floor -3 and diff 0.5, and as -3 is odd the result is -2. NaN and infinity fall through to
    // the last line and stay non-finite, which ConvertToFen checks for.
    const double floor = std::floor(x);
    const double diff = x - floor;
    if (diff > 0.5) return floor + 1;
    if (diff < 0.5) return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// Plain decimal yuan ("-12.345") to fen without binary rounding. nullopt when the text is not
// of that form; `outOfRange` when it is but exceeds the int range.
std::optional<std::int64_t> DecimalYuanToFen(std::string_view text, bool& outOfRange) {
    outOfRange = false;
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? "" : s.substr(dot + 1);
    auto allDigits = [](std::string_view p) {
        for (char c : p)
            if (c < '0' || c > '9') return false;
        return true;
    };
    // A digit on one side of the point is enough, so ".5" and "5." pass, while "", "-" and "." do
    // not. Exponents and inner spaces are refused as well.
    if ((whole.empty() && frac.empty()) || !allDigits(whole) || !allDigits(frac)) {
        return std::nullopt;
    }

    std::int64_t fen = 0;
    for (char c : whole) {
        fen = fen * 10 + (c - '0');
        // Checking after each digit keeps fen small enough that neither the next step nor the two
        // fen digits below can overflow 64 bits, however long the text is.
        if (fen > kIntMax + 1) {
            outOfRange = true;
            return std::nullopt;
        }
    }
    // Missing decimals count as zero, so "1.5" gives 150 and "3" gives 300.
    for (int i = 0; i < 2; ++i) {
        fen = fen * 10 + (i < static_cast<int>(frac.size()) ? frac[i] - '0' : 0);
    }
    // The digits past the fen decide: above half up, exactly half to even.
    if (frac.size() > 2) {
        const std::string_view rest = frac.substr(2);
        // With "1.005" the rest is exactly "5" and 100 is even, so it stays 100; "1.015" goes from
        // 101 to 102; "1.0051" is above half and gives 101.
        const bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) !=
                                                                       std::string_view::npos);
        const bool half = rest[0] == '5' && !aboveHalf;
        if (aboveHalf || (half && fen % 2 != 0)) ++fen;
    }
    // The sign is applied after rounding, so both signs round alike, and before the range test, so
    // -21474836.48 fits while 21474836.48 does not.
    if (negative) fen = -fen;
    if (fen < kIntMin || fen > kIntMax) {
        outOfRange = true;
        return std::nullopt;
    }
    return fen;
}

}  // namespace

float CommFun::ConvertToYuan(int fen) {
    return static_cast<float>(fen) / 100.f;
}

// Shortest form, without trailing zeros: 1200 gives "12", 1250 "12.5", 1205 "12.05" and -5
// "-0.05". The sign is written separately because whole is 0 for amounts under one yuan.
std::string CommFun::FenToYuanText(int fen) {
    // Widened so that the smallest int can be negated.
    const std::int64_t value = fen;
    const std::int64_t whole = (value < 0 ? -value : value) / 100;
    const int cents = static_cast<int>((value < 0 ? -value : value) % 100);
    std::string text = engine::Concat({value < 0 ? "-" : "", std::to_string(whole)});
    if (cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

// Unlike FenToYuanText it keeps both decimals in every case: 1200 gives "12.00".
std::string CommFun::YuanF2Text(std::int64_t fen) {
    // The magnitude as unsigned: the most negative value has no positive counterpart.
    const std::uint64_t magnitude =
        fen < 0 ? 0 - static_cast<std::uint64_t>(fen) : static_cast<std::uint64_t>(fen);
    const int cents = static_cast<int>(magnitude % 100);
    std::string text = engine::Concat({fen < 0 ? "-" : "", std::to_string(magnitude / 100), "."});
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}

float CommFun::ConvertToYuan(std::string_view fen) {
    return ConvertToYuan(Str2Int(fen));
}

// Rounding absorbs binary noise: 19.99 * 100 comes out just under 1999, and a plain cast would cut
// it to 1998.
int CommFun::ConvertToFen(double yuan) {
    const double fen = RoundHalfEven(yuan * 100.0);
    // Must come before the cast, since converting a double outside the int range is undefined.
    if (!std::isfinite(fen) || fen < static_cast<double>(kIntMin) ||
        fen > static_cast<double>(kIntMax)) {
        LogErr("ConvertToFen: the amount is not a number of fen that fits an int; using 0");
        return 0;
    }
    return static_cast<int>(fen);
}

int CommFun::ConvertToFen(std::string_view yuanText) {
    const std::string text = engine::Trim(yuanText);
    bool outOfRange = false;
    // The decimal route goes first because it is exact; the double route is left for other
    // notations that the parser accepts.
    if (std::optional<std::int64_t> fen = DecimalYuanToFen(text, outOfRange)) {
        return static_cast<int>(*fen);
    }
    double yuan = 0;
    // An amount already known to be too large is not tried again as a double.
    if (!outOfRange && engine::TryParseDouble(text, yuan)) return ConvertToFen(yuan);
    LogErr("ConvertToFen: \"" + text + "\" is not a yuan amount that fits an int of fen; using 0");
    return 0;
}

// Unreadable text and a real "0" both give 0, so callers cannot tell them apart.
int CommFun::Str2Int(std::string_view v) {
    int value = 0;
    return engine::TryParseInt(v, value) ? value : 0;
}

float CommFun::Str2Float(std::string_view v) {
    float value = 0;
    return engine::TryParseFloat(v, value) ? value : 0.f;
}

// Joins the parts without padding and reads them as one number: "1.2.3" gives 123 and "1.10.0"
// gives 1100. A result that Str2Int cannot read, such as one with letters, gives 0.
int CommFun::GetIntVersion(std::string_view version) {
    if (version.empty()) return 0;
    std::string digits;
    for (const std::string& part : engine::Split(version, ".")) digits += part;
    return Str2Int(digits);
}

}  // namespace vantrel
