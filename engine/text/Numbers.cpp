/*
 * Turns text into numbers and numbers into text with std::from_chars and std::to_chars, adding its
 * own syntax and layout rules around them. Parsing trims the text, lets from_chars read it,
 * requires that no character is left over, and writes the caller's variable last. Formatting a
 * finite, non-zero floating value lets to_chars pick the digits in scientific form, splits that
 * text into a Decimal, and has Layout write it in plain or exponent notation. The functions share
 * no state, so calls may come in any order.
 */
#include "engine/text/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Strips white space and a lone leading '+', which from_chars does not accept. Returns false
// when nothing parseable can remain ("", "+", "+-1").
bool PrepareNumber(std::string_view& text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // Only one '+' is removed. For "+-1" the check below is needed, since from_chars would accept
    // the "-1" that remains; "++1" leaves "+1", which from_chars refuses by itself.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    return !text.empty();
}

// The number is read into `parsed`, and `value` is assigned only after both checks pass. "12x"
// stops at the 'x', so ptr != end; "2147483648" with a 32-bit T sets ec to result_out_of_range.
template <typename T>
bool ParseInteger(std::string_view text, T& value) {
    if (!PrepareNumber(text)) return false;
    T parsed{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed, 10);
    if (ec != std::errc() || ptr != end) return false;
    value = parsed;
    return true;
}

// from_chars reports result_out_of_range both for overflow and for values that round to zero.
// Tells the two apart from the text: the magnitude is below 1 when the decimal exponent of the
// first significant digit is negative.
bool IsUnderflow(std::string_view text) {
    // The text must be non-empty and already matched in full by from_chars; this scan does not
    // check the syntax again.
    std::size_t i = text.front() == '-' ? 1 : 0;
    long long exponent = -1;  // "0.5" is 5E-01
    bool significant = false;
    // Each whole digit from the first non-zero one on raises the exponent: "12.5" goes from -1 to
    // 0 to 1, while the leading zero of "0.5" leaves it at -1.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (text[i] != '0') significant = true;
        if (significant) ++exponent;
    }
    if (i < text.size() && text[i] == '.') {
        // Zeros between the point and the first non-zero digit lower the exponent, so "0.05" gives
        // -2. Once a significant digit is found, later fraction digits have no effect.
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (significant) continue;
            if (text[i] != '0') {
                significant = true;
            } else {
                --exponent;
            }
        }
    }
    if (!significant) return true;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        long long e = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (e < 100000000) e = e * 10 + (text[i] - '0');  // saturates: far past any range
        }
        // The written exponent shifts the one counted so far: "0.05e-400" gives -2 - 400 = -402,
        // an underflow, while "12e400" gives 1 + 400 = 401, an overflow.
        exponent += negative ? -e : e;
    }
    return exponent < 0;
}

template <typename T>
bool ParseFloating(std::string_view text, T& value) {
    if (!PrepareNumber(text)) return false;
    // Only a digit or a point may open the number: keeps out "inf", "nan" and "-inf".
    const std::size_t first = text.front() == '-' ? 1 : 0;
    // The bounds test comes first because a lone "-" leaves nothing at `first`.
    if (first >= text.size() || !(text[first] == '.' || (text[first] >= '0' && text[first] <= '9')))
        return false;
    T parsed{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
    // Tested before the range error, because IsUnderflow relies on the whole text being a number.
    // This also refuses "0x1", where the general format stops after the 0, and "1e", where it
    // stops before the 'e'.
    if (ptr != end) return false;
    if (ec == std::errc::result_out_of_range) {
        if (!IsUnderflow(text)) return false;
        // Keeps the sign of a number too small to store: "-1e-400" as a double becomes -0.0.
        parsed = text.front() == '-' ? -T(0) : T(0);
    } else if (ec != std::errc() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

// Significant digits and decimal exponent of a finite, non-zero value's scientific text.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros
    int exponent = 0;    // of the first digit
};

// Expects the form to_chars writes, such as "-1.50e-07", which gives negative, digits "15" and
// exponent -7. The point is dropped because it always follows the first digit.
Decimal SplitScientific(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] != '.') d.digits += text[i];
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    if (i < text.size()) {
        ++i;  // 'e'
        // The sign is read by hand because from_chars does not accept a '+'.
        const bool negative = text[i] == '-';
        ++i;  // to_chars always writes the exponent's sign
        int magnitude = 0;
        std::from_chars(text.data() + i, text.data() + text.size(), magnitude);
        d.exponent = negative ? -magnitude : magnitude;
    }
    return d;
}

// Places the point by the exponent of the first digit. Digits "125" give "12.5" with exponent 1,
// "12500" with exponent 4 and "0.00125" with exponent -3; in scientific form with exponent 20 they
// give "1.25E+20".
std::string Layout(const Decimal& d, bool scientific) {
    std::string out;
    if (d.negative) out += '-';
    const int count = static_cast<int>(d.digits.size());
    if (scientific) {
        out += d.digits[0];
        if (count > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        out += 'E';
        out += d.exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(d.exponent);
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (d.exponent < 0) {
        out += "0.";
        // The first digit stands at decimal place -exponent, so one zero fewer goes before it:
        // exponent -3 needs two.
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += d.digits;
    } else {
        const int whole = d.exponent + 1;
        if (count <= whole) {
            out += d.digits;
            out.append(static_cast<std::size_t>(whole - count), '0');
        } else {
            out.append(d.digits, 0, static_cast<std::size_t>(whole));
            out += '.';
            out.append(d.digits, static_cast<std::size_t>(whole));
        }
    }
    return out;
}

// NaN has to be tested first: it compares false with 0 and would otherwise come out as "Infinity".
std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

template <typename T>
std::string FormatShortest(T value) {
    if (!std::isfinite(value)) return NonFinite(static_cast<double>(value));
    // Zero has no significant digit for Decimal to hold, so it is answered here; signbit is needed
    // because -0.0 == 0.
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const Decimal d = SplitScientific(std::string_view(buffer, result.ptr - buffer));
    return Layout(d, d.exponent < -4 || d.exponent >= 15);
}

}  // namespace

bool TryParseInt(std::string_view text, int& value) {
    return ParseInteger(text, value);
}

bool TryParseInt64(std::string_view text, std::int64_t& value) {
    return ParseInteger(text, value);
}

bool TryParseFloat(std::string_view text, float& value) {
    return ParseFloating(text, value);
}

bool TryParseDouble(std::string_view text, double& value) {
    return ParseFloating(text, value);
}

std::string FormatInt(std::int64_t value) {
    // The longest result, the lowest 64-bit value, takes 20 characters, so the buffer cannot run
    // out.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Must stay in float all the way to to_chars: 0.1f gives "0.1", but widened to double first it
// would need many more digits to read back exactly.
std::string FormatFloat(float value) {
    return FormatShortest(value);
}

std::string FormatDouble(double value) {
    return FormatShortest(value);
}

std::string FormatGeneral(double value, int significantDigits) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (value == 0) return "0";
    const int precision =
        significantDigits < 1 ? 1 : (significantDigits > 17 ? 17 : significantDigits);
    char buffer[64];
    // The precision counts digits after the point, hence one less than the significant digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, precision - 1);
    const Decimal d = SplitScientific(std::string_view(buffer, result.ptr - buffer));
    // The exponent is the one after rounding: 9999999.6 with 7 digits becomes "1.000000e+07", so 7
    // >= 7 selects "1E+07" rather than plain notation.
    return Layout(d, d.exponent < -4 || d.exponent >= precision);
}

}  // namespace engine
