// Number parsing and formatting: strict, locale-independent, shortest round-trip text.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <string>

#include "engine/text/Numbers.h"

using namespace engine;

namespace {

// Gives the raw bits widened to 64, so that floats and doubles compare the same way. Unlike ==,
// this tells -0.0 from 0.0. The type must be 4 or 8 bytes wide.
template <typename T>
std::uint64_t Bits(T value) {
    if constexpr (sizeof(T) == 4) {
        std::uint32_t b;
        std::memcpy(&b, &value, 4);
        return b;
    } else {
        std::uint64_t b;
        std::memcpy(&b, &value, 8);
        return b;
    }
}

TEST(TryParseInt, AcceptsDecimalWithSpacesAndSign) {
    struct Case {
        const char* text;
        int expected;
    };
    // The lowest int is written as a subtraction because 2147483648 by itself doesn't fit an int.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+42", 42},
        {"  7 ", 7},
        {"\t-3\r\n", -3},
        {"007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        // No row expects 12345, so a parser that returns true without storing a result is caught.
        int value = 12345;
        EXPECT_TRUE(TryParseInt(c.text, value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST(TryParseInt, RejectsGarbageAndOverflowKeepingValue) {
    // Includes the first value past each end of the int range, and a 20-digit number that
    // overflows 64 bits too, so a parser that goes through a wider integer must still notice. Each
    // failure has to leave the caller's value alone.
    const char* bad[] = {"",
                         " ",
                         "+",
                         "-",
                         "+-1",
                         "-+1",
                         "++1",
                         "1 2",
                         "12a",
                         "a12",
                         "1.0",
                         "1e3",
                         "0x10",
                         "1,000",
                         "2147483648",
                         "-2147483649",
                         "99999999999999999999",
                         "\xEF\xBC\x91"};  // fullwidth 1
    for (const char* text : bad) {
        int value = 12345;
        EXPECT_FALSE(TryParseInt(text, value)) << text;
        EXPECT_EQ(value, 12345) << text;
    }
}

TEST(TryParseInt64, CoversTheWholeRange) {
    std::int64_t value = 0;
    ASSERT_TRUE(TryParseInt64(" 9223372036854775807", value));
    EXPECT_EQ(value, std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(TryParseInt64("-9223372036854775808 ", value));
    EXPECT_EQ(value, std::numeric_limits<std::int64_t>::min());
    ASSERT_TRUE(TryParseInt64("+2147483648", value));
    EXPECT_EQ(value, 2147483648LL);
    // Set once for three failing calls; it must still be 5 after one step past either end and
    // after trailing garbage.
    value = 5;
    EXPECT_FALSE(TryParseInt64("9223372036854775808", value));
    EXPECT_FALSE(TryParseInt64("-9223372036854775809", value));
    EXPECT_FALSE(TryParseInt64("12x", value));
    EXPECT_EQ(value, 5);
}

TEST(TryParseDouble, ParsesFiniteDecimalText) {
    struct Case {
        const char* text;
        double expected;
    };
    // Too small is not an error: 1e-400 parses as 0, whereas too large is refused in the test
    // below. 4.9e-324 is the smallest subnormal.
    const Case cases[] = {
        {"1.5", 1.5},    {" -2.25 ", -2.25},     {"+3", 3.0},      {".5", 0.5},
        {"5.", 5.0},     {"1e3", 1000.0},        {"1E-3", 0.001},  {"-2.5e+2", -250.0},
        {"0.1", 0.1},    {"007.25", 7.25},       {"1e308", 1e308}, {"4.9e-324", 4.9e-324},
        {"1e-400", 0.0}, {"0.0000e-99999", 0.0},

    };
    for (const Case& c : cases) {
        double value = 99.0;
        EXPECT_TRUE(TryParseDouble(c.text, value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
    // Far below the smallest subnormal, written without an exponent.
    double tiny = 1.0;
    // The 1 stands at decimal place 401, so the value is 1e-401 and rounds to zero.
    ASSERT_TRUE(TryParseDouble("0." + std::string(400, '0') + "1", tiny));
    EXPECT_EQ(tiny, 0.0);
    // Here the 1 stands at place 321, giving 1e-321, which a subnormal can still hold. A parser
    // that gave up on long runs of zeros would return 0.
    ASSERT_TRUE(TryParseDouble("0." + std::string(320, '0') + "1", tiny));  // subnormal
    EXPECT_GT(tiny, 0.0);
    EXPECT_LT(tiny, 1e-320);

    double negativeZero = 1.0;
    // The sign must survive the rounding to zero. The == check passes for either zero, so signbit
    // has to settle it.
    ASSERT_TRUE(TryParseDouble("-1e-400", negativeZero));
    EXPECT_EQ(negativeZero, 0.0);
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(TryParseDouble, RejectsGarbageOverflowAndNonFinite) {
    // 1000e306 has an exponent within range but equals 1e309, so overflow must be judged by the
    // value and not by the exponent as written.
    const char* bad[] = {"",      " ",      ".",        "-.",       "+",    "-",    "+-1",
                         "inf",   "-inf",   "nan",      "Infinity", "NaN",  "1,5",  "1.5.5",
                         "0x1p3", "1e",     "1e+",      "e5",       "1 .5", "1.5f", "--1",
                         "1e309", "-1e309", "1000e306", "1\xC2\xA0"};
    for (const char* text : bad) {
        double value = 99.0;
        EXPECT_FALSE(TryParseDouble(text, value)) << text;
        EXPECT_EQ(value, 99.0) << text;
    }
}

// 1e39 and -3.5e38 fit a double but not a float, whose limit is about 3.4028e38. The range check
// must therefore be made against float.
TEST(TryParseFloat, UsesFloatRange) {
    float value = 0;
    ASSERT_TRUE(TryParseFloat("3.4e38", value));
    EXPECT_EQ(value, 3.4e38f);
    ASSERT_TRUE(TryParseFloat(" 0.1 ", value));
    EXPECT_EQ(value, 0.1f);
    ASSERT_TRUE(TryParseFloat("1e-50", value));  // below the smallest float: zero
    EXPECT_EQ(value, 0.0f);
    value = 7;
    EXPECT_FALSE(TryParseFloat("1e39", value));
    EXPECT_FALSE(TryParseFloat("-3.5e38", value));
    EXPECT_FALSE(TryParseFloat("nan", value));
    EXPECT_EQ(value, 7.0f);
}

TEST(FormatDouble, GivesShortestText) {
    struct Case {
        double value;
        const char* expected;
    };
    // Pins where the notation changes: 0.0001 is plain and 0.00001 becomes 1E-05, 1e14 is plain
    // and 1e15 becomes 1E+15. Exponents carry a sign and at least two digits. Negative zero keeps
    // its sign.
    const Case cases[] = {
        {1.5, "1.5"},
        {0.1, "0.1"},
        {3.0, "3"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {1e14, "100000000000000"},
        {123456789012345.6, "123456789012345.6"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {1e300, "1E+300"},
        {0.0, "0"},
        {-0.0, "-0"},
        {5e-324, "5E-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDouble(c.value), c.expected);
}

// The text must be the shortest for a float. 0.1f widened to double is about 0.10000000149, so
// formatting it as a double would add digits that a float doesn't need.
TEST(FormatFloat, GivesShortestFloatText) {
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(1.1f), "1.1");
    EXPECT_EQ(FormatFloat(1.5f), "1.5");
    EXPECT_EQ(FormatFloat(3.0f), "3");
    EXPECT_EQ(FormatFloat(16777216.0f), "16777216");
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::max()), "3.4028235E+38");
    EXPECT_EQ(FormatFloat(1e-45f), "1E-45");
}

TEST(FormatInt, WritesPlainDecimal) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-1), "-1");
    EXPECT_EQ(FormatInt(1234567), "1234567");
    EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
    // The lowest value has no positive counterpart in 64 bits, so a formatter that negated it
    // first would overflow.
    EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(FormatRoundTrip, ParsingTheTextGivesTheSameBits) {
    // Covers both points where the notation changes, negative zero, the smallest subnormal, the
    // smallest normal value and the largest double.
    const double doubles[] = {0.1,
                              1.0 / 3,
                              2.0 / 3,
                              1e-5,
                              1e15,
                              123456789.123456789,
                              -0.0,
                              5e-324,
                              2.2250738585072014e-308,
                              1.7976931348623157e308};
    for (double v : doubles) {
        double back = 0;
        ASSERT_TRUE(TryParseDouble(FormatDouble(v), back)) << FormatDouble(v);
        EXPECT_EQ(Bits(back), Bits(v)) << FormatDouble(v);
    }
    // Bit patterns spread over the whole range: signs, tiny, huge and subnormal values.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        // A linear congruential step from a fixed start, so each run tests the same patterns. The
        // low bits of such a sequence repeat quickly, which is why the next line mixes higher bits
        // into them.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const std::uint64_t pattern = state ^ (state >> 29);
        double d;
        std::memcpy(&d, &pattern, 8);
        float f;
        // The float takes bits 16 to 47 of the same pattern, so one step yields a test value for
        // both types.
        const auto low = static_cast<std::uint32_t>(pattern >> 16);
        std::memcpy(&f, &low, 4);
        // Infinities and NaNs are left out because the parser refuses their text.
        if (std::isfinite(d)) {
            double back = 0;
            const std::string text = FormatDouble(d);
            ASSERT_TRUE(TryParseDouble(text, back)) << text;
            ASSERT_EQ(Bits(back), Bits(d)) << text;
        }
        if (std::isfinite(f)) {
            float back = 0;
            const std::string text = FormatFloat(f);
            ASSERT_TRUE(TryParseFloat(text, back)) << text;
            ASSERT_EQ(Bits(back), Bits(f)) << text;
        }
    }
}

TEST(FormatGeneral, LimitsSignificantDigits) {
    struct Case {
        double value;
        int digits;
        const char* expected;
    };
    // The notation is chosen after rounding to the asked digits: with 7 digits, 999999.99 becomes
    // 1000000 and stays plain, while 9999999.9 becomes 1E+07. Asking for 40 digits yields 17.
    // Negative zero loses its sign here, unlike in FormatDouble.
    const Case cases[] = {
        {1.0 / 3, 7, "0.3333333"},
        {12345678, 7, "1.234568E+07"},
        {1234567, 7, "1234567"},
        {static_cast<double>(0.85f), 7, "0.85"},
        {2.0, 7, "2"},
        {1e-5, 7, "1E-05"},
        {0.0001, 7, "0.0001"},
        {-0.0, 7, "0"},
        {9.99999999, 7, "10"},
        {999999.99, 7, "1000000"},
        {9999999.9, 7, "1E+07"},
        {-1.25, 2, "-1.2"},  // the double nearest 1.25 is exact: ties go to even
        {0.5, 0, "0.5"},     // at least one digit
        {0.1, 40, "0.10000000000000001"},
        {std::nan(""), 7, "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value, c.digits), c.expected) << c.value << " with " << c.digits;
    }
}

// Passing nullptr reads the current locale without changing it. The name is copied because a later
// setlocale call may overwrite the returned buffer. Restoring in the destructor also covers the
// early returns of a skip or a failed ASSERT.
class LocaleGuard {
  public:
    LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }

  private:
    std::string saved_;
};

// A locale with ',' as its decimal mark must change nothing.
TEST(NumbersLocale, IgnoresTheProcessLocale) {
    const LocaleGuard guard;
    const char* german = nullptr;
    // Systems name this locale differently. An unknown name makes setlocale return null and change
    // nothing, so the loop stops at the first accepted one.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro", "German"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            german = name;
            break;
        }
    }
    if (german == nullptr)
        GTEST_SKIP() << "no German locale installed (scripts/install-deps.sh generates one)";
    // Confirms that the comma is really in force; without that, the checks below would pass
    // without testing anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    double value = 0;
    EXPECT_TRUE(TryParseDouble("1.5", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_FALSE(TryParseDouble("1,5", value));
    float f = 0;
    EXPECT_TRUE(TryParseFloat("-0.25", f));
    EXPECT_EQ(f, -0.25f);
    EXPECT_EQ(FormatDouble(1.5), "1.5");
    EXPECT_EQ(FormatFloat(1234567.5f), "1234567.5");
    EXPECT_EQ(FormatGeneral(0.5, 7), "0.5");
    EXPECT_EQ(FormatInt(1234567), "1234567");
}

// The C++ global locale too: a comma decimal mark and '.' grouping, installed for the test.
TEST(NumbersLocale, IgnoresTheGlobalCppLocale) {
    // Grouping "\3" means groups of three digits, so a stream using this locale would print
    // 1234567 as 1.234.567.
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale takes ownership of the facet, so it needs no delete.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // Results are collected first and checked after the old locale is back, so that no failed
    // check can leave the comma locale installed and gtest's own messages aren't formatted with
    // it.
    double value = 0;
    const bool parsed = TryParseDouble("1234.5", value) && value == 1234.5;
    const bool commaParsed = TryParseDouble("1,5", value);
    const std::string formatted = FormatDouble(1234.5);
    const std::string general = FormatGeneral(1234567.0, 7);
    const std::string integer = FormatInt(1234567);
    std::locale::global(previous);
    EXPECT_TRUE(parsed);
    EXPECT_FALSE(commaParsed);
    EXPECT_EQ(formatted, "1234.5");
    EXPECT_EQ(general, "1234567");
    EXPECT_EQ(integer, "1234567");
}

}  // namespace
