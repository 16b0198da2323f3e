#pragma once
// Number parsing and formatting that never consults the C or C++ locale: the decimal mark is
// always '.', there are no group separators, so saved and sent texts read the same everywhere.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Decimal text with optional ASCII white space around it and one optional leading '+' or '-'.
// Anything else (inner spaces, trailing garbage, a value outside the type's range) fails.
// On failure `value` is left as it was, so it can carry the caller's fallback.
bool TryParseInt(std::string_view text, int& value);
bool TryParseInt64(std::string_view text, std::int64_t& value);

// As above, plus a decimal point and an exponent ("1.5", ".5", "5.", "-2.5e-3"). Only finite
// numbers are accepted: "inf", "nan" and hexadecimal forms fail, as does a magnitude beyond
// the type's range. A magnitude too small for the type reads as zero.
bool TryParseFloat(std::string_view text, float& value);
bool TryParseDouble(std::string_view text, double& value);

std::string FormatInt(std::int64_t value);

// The shortest text that reads back as the same value: "1.5", "0.1", "3", "-0". Plain
// decimal notation from 0.0001 up to below 1E+15, outside that an exponent with at least two
// digits ("1E+20", "1E-05", "1.5E-07"). Not-a-number gives "NaN", infinities
// "Infinity" and "-Infinity".
std::string FormatFloat(float value);
std::string FormatDouble(double value);

// The general text form with at most `significantDigits` significant digits (clamped to
// 1..17), trailing zeros dropped: FormatGeneral(1.0f / 3, 7) is "0.3333333". Exponent
// notation when the rounded exponent is below -4 or at least `significantDigits`
// (FormatGeneral(12345678, 7) is "1.234568E+07"). Negative zero prints as "0".
std::string FormatGeneral(double value, int significantDigits);

}  // namespace engine
