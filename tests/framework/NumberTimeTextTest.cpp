// Number, colour, countdown and date texts of both utility classes.
#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "framework/CommonFunction.h"
#include "framework/Commonfun.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace {

using IntText = std::string (*)(int);
using StampText = std::string (*)(std::int32_t);
using TextText = std::string (*)(std::string_view);

// The twin operations that must behave the same in both classes.
const IntText kIntChooseTime[] = {&CommonFunction::IntChooseTime, &Commonfun::IntChooseTime};
const IntText kIntChooseTime2[] = {&CommonFunction::IntChooseTime2, &Commonfun::IntChooseTime2};

// Pins the clock and the device's zone for one test, and captures the log.
class NumberTimeText : public testing_support::EngineFixture {
  protected:
    // The order matters: dropping the zone guard comes before tzset, because the C library keeps
    // its own copy of the zone and would otherwise go on using the one from the test. The base
    // fixture is taken down last.
    void TearDown() override {
        engine::Device::SetClockOverride(std::nullopt);
        zone_.reset();
        tzset();
        EngineFixture::TearDown();
    }
    // May be called repeatedly within a test, as the zone loops below do. The old guard ends
    // before the new one starts, so two changes of TZ never overlap, and tzset then makes the C
    // library read the new value.
    void SetZone(const std::string& tz) {
        zone_.reset();
        zone_.emplace("TZ", tz);
        tzset();
    }
    // Takes milliseconds, unlike the date functions, which take seconds. The override stays in
    // force until the next call or until TearDown clears it.
    static void SetClockMs(std::int64_t utcMs) { engine::Device::SetClockOverride(utcMs); }

  private:
    // Empty until SetZone is called. Keeping the guard in the fixture makes the zone last for the
    // rest of the test instead of ending with SetZone.
    std::optional<engine_test::ScopedEnv> zone_;
};

// ---------------------------------------------------------------------------- number texts

TEST_F(NumberTimeText, IntToStringHexAndPaddedDecimal) {
    struct HexCase {
        int value;
        const char* expected;
    };
    // Hex text is lower case and has at least two digits, so 5 becomes 05 while 4096 keeps its
    // four. Negative values appear as their 32-bit two's complement pattern, which is why -1 gives
    // eight f digits.
    const HexCase hex[] = {
        {0, "00"},        {5, "05"},
        {15, "0f"},       {16, "10"},
        {255, "ff"},      {4096, "1000"},
        {-1, "ffffffff"}, {std::numeric_limits<int>::min(), "80000000"},
    };
    for (const HexCase& c : hex) {
        EXPECT_EQ(CommonFunction::IntToString(c.value), c.expected) << c.value;
        EXPECT_EQ(Commonfun::IntToString(c.value), c.expected) << c.value;
    }

    struct PadCase {
        int value;
        int length;
        const char* expected;
    };
    // The length is a minimum total width that includes the minus sign: -5 at width 3 gets one
    // zero and becomes -05. Longer numbers are not cut, and a zero or negative length adds no
    // padding.
    const PadCase padded[] = {
        {7, 3, "007"}, {123, 2, "123"}, {0, 1, "0"},   {0, 0, "0"},
        {5, -2, "5"},  {-5, 3, "-05"},  {-5, 1, "-5"}, {-123, 2, "-123"},
    };
    for (const PadCase& c : padded) {
        EXPECT_EQ(CommonFunction::IntToString(c.value, c.length), c.expected)
            << c.value << " at " << c.length;
        EXPECT_EQ(Commonfun::IntToString(c.value, c.length), c.expected);
    }

    EXPECT_EQ(CommonFunction::ChangeNumber(0), "0");
    EXPECT_EQ(CommonFunction::ChangeNumber(-12), "-12");
    EXPECT_EQ(CommonFunction::ChangeNumber(2147483647), "2147483647");
}

TEST_F(NumberTimeText, GroupedNumbers) {
    struct Case {
        std::int64_t value;
        const char* expected;
    };
    // The last case is the smallest 64-bit value. Its magnitude, 9,223,372,036,854,775,808, is one
    // more than the type can hold as a positive number, so grouping must not depend on simply
    // negating the value.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {12345, "12,345"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {1000000000, "1,000,000,000"},
        {-1234, "-1,234"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(Commonfun::Num2String(c.value), c.expected) << c.value;
}

TEST_F(NumberTimeText, MoneyTextTruncatesHundredths) {
    struct Case {
        float value;
        const char* expected;
    };
    // Hundredths are cut off, so 2.999 gives 2.99. The small cases guard against losing a cent to
    // float representation: 0.07f is stored slightly above 0.07 and must still show 07.
    // Not-a-number is shown as zero.
    const Case cases[] = {
        {1.1f, "1.10"},        {1000000.f, "1,000,000.00"},
        {1234.5f, "1,234.50"}, {7.f, "7.00"},
        {0.f, "0.00"},         {0.05f, "0.05"},
        {0.07f, "0.07"},       {2.999f, "2.99"},  // truncated, not rounded
        {0.999f, "0.99"},      {12.34f, "12.34"},
        {-1.5f, "-1.50"},      {std::nanf(""), "0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Commonfun::Float2String(c.value), c.expected) << c.value;
    // Beyond the 64-bit range the integer part stops at the largest value instead of wrapping.
    EXPECT_EQ(Commonfun::Float2String(std::numeric_limits<float>::infinity()),
              "9,223,372,036,854,775,807.00");
}

TEST_F(NumberTimeText, FixedWidthColumnsCountUtf16Units) {
    struct Case {
        std::string content;
        int length;
        std::string expected;
    };
    // Widths count UTF-16 units, not UTF-8 bytes: each of these Chinese characters takes three
    // bytes but one unit, so cutting to 2 keeps two whole characters. Short text is filled with
    // spaces on the right, and a length of zero or less gives an empty text.
    const Case cases[] = {
        {"abc", 5, "abc  "}, {"abc", 2, "ab"}, {"abc", 3, "abc"},     {"abc", 0, ""},
        {"abc", -1, ""},     {"", 2, "  "},    {"中文字", 2, "中文"}, {"中", 3, "中  "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::FormatString(c.content, c.length), c.expected)
            << c.content << " at " << c.length;
        EXPECT_EQ(Commonfun::FormatString(c.content, c.length), c.expected);
    }
    // Numbers go through their text form.
    EXPECT_EQ(CommonFunction::FormatString(42, 4), "42  ");
    // The number is first written as 1.5 and then cut to two units, which leaves the bare decimal
    // point.
    EXPECT_EQ(CommonFunction::FormatString(1.5f, 2), "1.");
}

TEST_F(NumberTimeText, SizesInMegabytesRoundHalfAwayFromZero) {
    struct Case {
        std::int64_t bytes;
        const char* expected;
    };
    // One MB is 1048576 bytes, so the step from 0.00 to 0.01 lies at 5242.88 bytes, between the
    // cases 5242 and 5243. 131072 bytes are exactly 0.125 MB, a tie that binary floating point can
    // hold; rounding half to even would give 0.12. The last case needs more than 32 bits.
    const Case cases[] = {
        {0, "0.00MB"},
        {1048576, "1.00MB"},
        {1572864, "1.50MB"},
        {131072, "0.13MB"},  // exactly 0.125
        {5242, "0.00MB"},
        {5243, "0.01MB"},
        {10485, "0.01MB"},
        {1073741824, "1024.00MB"},
        {5000000000LL, "4768.37MB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::FormatSizeMB(c.bytes), c.expected) << c.bytes;
        EXPECT_EQ(Commonfun::FormatSizeMB(c.bytes), c.expected) << c.bytes;
    }
}

// Padding puts zeros on the left up to eight characters and leaves longer text alone. Swapping
// reverses the order of the two-character pairs, but just for text of exactly eight characters:
// 12345678 becomes 78563412, while 123 passes through. This is why the pipeline has to pad first:
// 0x1234 becomes 1234, then 00001234, then 34120000.
TEST_F(NumberTimeText, EightDigitCellsAndTerminators) {
    struct Case {
        std::string input;
        std::string padded;   // Static_字段不长度
        std::string swapped;  // Static_格式化长度为8的数字 of the input
    };
    const Case cases[] = {
        {"1a", "0000001a", "1a"},
        {"", "00000000", ""},
        {"0000001a", "0000001a", "1a000000"},
        {"12345678", "12345678", "78563412"},
        {"123", "00000123", "123"},
        {"123456789", "123456789", "123456789"},
    };
    const TextText pad[] = {&CommonFunction::Static_字段不长度, &Commonfun::Static_字段不长度};
    const TextText swap[] = {&CommonFunction::Static_格式化长度为8的数字,
                             &Commonfun::Static_格式化长度为8的数字};
    for (const Case& c : cases) {
        for (TextText fn : pad) EXPECT_EQ(fn(c.input), c.padded) << c.input;
        for (TextText fn : swap) EXPECT_EQ(fn(c.input), c.swapped) << c.input;
    }
    // The table generators' pipeline: pad, then swap to little-endian byte order.
    EXPECT_EQ(CommonFunction::Static_格式化长度为8的数字(
                  CommonFunction::Static_字段不长度(CommonFunction::IntToString(0x1234))),
              "34120000");

    struct TermCase {
        std::string input;
        std::string expected;
    };
    // One trailing NUL is removed, not a whole run of them, so two at the end leave one behind.
    // The inputs with a NUL are built with an explicit length because a string made from a bare
    // literal would stop at the first NUL.
    const TermCase terms[] = {
        {std::string("ab\0", 3), "ab"},
        {"ab", "ab"},
        {"", ""},
        {std::string("\0", 1), ""},
        {std::string("a\0\0", 3), std::string("a\0", 2)},
    };
    for (const TermCase& c : terms) {
        EXPECT_EQ(CommonFunction::RemoveTerminate(c.input), c.expected);
        EXPECT_EQ(Commonfun::RemoveTerminate(c.input), c.expected);
    }
}

// ---------------------------------------------------------------------------- colour codes

TEST_F(NumberTimeText, ColourToCode) {
    struct Case {
        engine::Color colour;
        const char* expected;
    };
    // Each channel is multiplied by 255, truncated and written as hex with at least two digits:
    // 0.5 gives 127.5, then 127, then 7f. Channels are not clamped, so 2 gives 510 or 1fe, and
    // -0.01 gives -2, written as fffffffe. Codes from such colours are longer than eight
    // characters, and ConvertStringToColor does not read them back.
    const Case cases[] = {
        {{1.f, 0.5f, 0.f}, "[ff7f00]"},          {{0.f, 0.f, 0.f}, "[000000]"},
        {{1.f, 1.f, 1.f, 0.f}, "[ffffff]"},  // alpha ignored
        {{0.1f, 0.2f, 0.3f}, "[19334c]"},    // truncated: 25.5, 51, 76.5
        {{2.f, 0.f, 0.f}, "[1fe0000]"},          {{-0.01f, 0.f, 0.f}, "[fffffffe0000]"},
        {{std::nanf(""), 0.f, 0.f}, "[000000]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::ConvertColorToString(c.colour), c.expected);
        EXPECT_EQ(Commonfun::ConvertColorToString(c.colour), c.expected);
    }
}

TEST_F(NumberTimeText, CodeToColourWithBadInput) {
    const engine::Color white = engine::Color::white();
    struct Case {
        std::string code;
        engine::Color expected;
        bool logs;
    };
    // Two kinds of bad input are told apart. Text that is not eight UTF-16 units long returns
    // white silently, whereas text of the right length with a bad digit returns white and logs. A
    // space or a minus sign counts as a bad digit, although common number parsers would accept
    // both.
    const Case cases[] = {
        {"[ff7f00]", {1.f, 127.f / 255.f, 0.f, 1.f}, false},
        {"[FF7F00]", {1.f, 127.f / 255.f, 0.f, 1.f}, false},
        {"<0a1B2c>", {10.f / 255.f, 27.f / 255.f, 44.f / 255.f, 1.f}, false},  // brackets unread
        {"ff7f00", white, false},
        {"", white, false},
        {"[ff7f00]x", white, false},
        {"[gg0000]", white, true},
        {"[ f0000]", white, true},
        {"[-10000]", white, true},
        {"[00中000]", white, true},  // 8 UTF-16 units with a character that is no digit
    };
    for (const Case& c : cases) {
        // Without clearing, a message from an earlier case would still be in the log when the last
        // check looks for silence.
        ClearLog();
        const engine::Color got = CommonFunction::ConvertStringToColor(c.code);
        EXPECT_EQ(got, c.expected) << c.code;
        EXPECT_EQ(Commonfun::ConvertStringToColor(c.code), c.expected) << c.code;
        EXPECT_EQ(Logged("ConvertStringToColor: not a colour code: " + c.code), c.logs) << c.code;
    }
    // Codes written by ConvertColorToString read back as the same colour.
    const engine::Color exact{12.f / 255.f, 200.f / 255.f, 1.f};
    // The round trip is exact because these channels are whole multiples of 1/255. A channel of
    // 0.5 would be written as 7f and come back as 127/255.
    EXPECT_EQ(CommonFunction::ConvertStringToColor(CommonFunction::ConvertColorToString(exact)),
              exact);
}

// ---------------------------------------------------------------------------- countdowns

TEST_F(NumberTimeText, Countdowns) {
    struct Case {
        int seconds;
        const char* hms;   // IntChooseTime
        const char* ms;    // IntChooseTime2
        const char* dhms;  // IntChooseTime3
    };
    // Exactly one day still reads 24:00:00; days are split off above 86400 seconds. Then
    // IntChooseTime and IntChooseTime2 drop them, so 86401 reads 00:00:01 and 00:01, and
    // IntChooseTime3 puts them in front as 1D. IntChooseTime2 leaves out the hours when they are
    // zero. Negative input counts as zero. The largest int is 24855 days plus 11647 seconds, which
    // is 03:14:07.
    const Case cases[] = {
        {0, "00:00:00", "00:00", "00:00:00"},
        {59, "00:00:59", "00:59", "00:00:59"},
        {75, "00:01:15", "01:15", "00:01:15"},
        {3599, "00:59:59", "59:59", "00:59:59"},
        {3600, "01:00:00", "01:00:00", "01:00:00"},
        {3661, "01:01:01", "01:01:01", "01:01:01"},
        {86399, "23:59:59", "23:59:59", "23:59:59"},
        {86400, "24:00:00", "24:00:00", "24:00:00"},
        {86401, "00:00:01", "00:01", "1D 00:00:01"},
        {86400 + 3661, "01:01:01", "01:01:01", "1D 01:01:01"},
        {2 * 86400, "00:00:00", "00:00", "2D 00:00:00"},
        {-1, "00:00:00", "00:00", "00:00:00"},
        {-5, "00:00:00", "00:00", "00:00:00"},
        {std::numeric_limits<int>::max(), "03:14:07", "03:14:07", "24855D 03:14:07"},
    };
    for (const Case& c : cases) {
        for (IntText fn : kIntChooseTime) EXPECT_EQ(fn(c.seconds), c.hms) << c.seconds;
        for (IntText fn : kIntChooseTime2) EXPECT_EQ(fn(c.seconds), c.ms) << c.seconds;
        EXPECT_EQ(Commonfun::IntChooseTime3(c.seconds), c.dhms) << c.seconds;
    }
}

// ---------------------------------------------------------------------------- dates in UTC+8

TEST_F(NumberTimeText, DatesAreUtcPlus8WhateverTheDeviceZone) {
    struct Case {
        std::int32_t stamp;
        const char* full;  // Commonfun::GetTime3
    };
    // The shift to UTC+8 is 28800 seconds, so stamp 57600 reaches 86400 and starts the next day,
    // and -28801 falls back into 1969. For the largest stamp the shifted value no longer fits 32
    // bits, so the sum has to be made in a wider type.
    const Case cases[] = {
        {0, "1970-01-01 08:00:00"},
        {57599, "1970-01-01 23:59:59"},
        {57600, "1970-01-02 00:00:00"},
        {-28800, "1970-01-01 00:00:00"},
        {-28801, "1969-12-31 23:59:59"},
        {1704038399, "2023-12-31 23:59:59"},
        {1704038400, "2024-01-01 00:00:00"},
        {1709175845, "2024-02-29 11:04:05"},
        {1709999999, "2024-03-09 23:59:59"},
        {1710000000, "2024-03-10 00:00:00"},
        {std::numeric_limits<std::int32_t>::max(), "2038-01-19 11:14:07"},
    };
    // In these TZ strings the sign is reversed: CST-8 is eight hours ahead of UTC and EST5EDT five
    // hours behind. Looping over them shows that the results do not pick up the device's zone or
    // its summer time.
    for (const char* zone : {"UTC0", "CST-8", "EST5EDT,M3.2.0,M11.1.0", "NZST-12NZDT"}) {
        SetZone(zone);
        for (const Case& c : cases) {
            const std::string full = c.full;
            // The shorter formats are slices of the full text, so one expected string serves five
            // calls: 2024-02-29 11:04:05 gives 02-29 11:04 here and 2024-02-29 11:04 for
            // Commonfun::GetTime2.
            const std::string monthDayMinute = full.substr(5, 11);  // "MM-dd HH:mm"
            EXPECT_EQ(Commonfun::GetTime3(c.stamp), full) << zone << " " << c.stamp;
            EXPECT_EQ(Commonfun::GetTime2(c.stamp), full.substr(0, 16)) << zone;
            EXPECT_EQ(CommonFunction::GetTime2(c.stamp), monthDayMinute) << zone;
            EXPECT_EQ(CommonFunction::GetTime(c.stamp), "[b]" + monthDayMinute) << zone;
            EXPECT_EQ(Commonfun::GetTime(c.stamp), "[b]" + monthDayMinute) << zone;
        }
    }
}

TEST_F(NumberTimeText, DayNumbers) {
    struct Case {
        std::int64_t time;
        std::int64_t timeToDay;       // time / 86400
        std::int64_t timestampToDay;  // the UTC+8 day
    };
    // TimeToDay divides by 86400 as it is, while TimestampToDay adds 28800 first. For 1710000000
    // the remainder is 57600, so the shift reaches the next day and the results are 19791 and
    // 19792. Integer division cuts toward zero, so -1 is day 0; -86400 becomes -57600 after the
    // shift and is day 0 as well.
    const Case cases[] = {
        {0, 0, 0},
        {57599, 0, 0},  // 16 hours less one second: still the first UTC+8 day
        {57600, 0, 1},  // midnight in UTC+8
        {86399, 0, 1},
        {86400, 1, 1},
        {-1, 0, 0},  // toward zero
        {-86400, -1, 0},
        {1709999999, 19791, 19791},
        {1710000000, 19791, 19792},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::TimeToDay(c.time), c.timeToDay) << c.time;
        EXPECT_EQ(Commonfun::TimeToDay(c.time), c.timeToDay) << c.time;
        EXPECT_EQ(Commonfun::TimestampToDay(c.time), c.timestampToDay) << c.time;
    }
}

TEST_F(NumberTimeText, UtcPlus8DayChangesAtSixteenUtcOnThePinnedClock) {
    // Needed for the GetSystemTime check at the end of the loop; the two calls before it give the
    // same result in other zones.
    SetZone("CST-8");
    const std::int64_t beforeMidnight = 1709999999;  // 2024-03-09 15:59:59 UTC
    struct Case {
        std::int64_t utcSeconds;
        const char* date;
        std::int64_t day;
    };
    const Case cases[] = {
        {beforeMidnight, "2024-03-09 23:59:59", 19791},
        {beforeMidnight + 1, "2024-03-10 00:00:00", 19792},
    };
    for (const Case& c : cases) {
        SetClockMs(c.utcSeconds * 1000);
        const std::int64_t now = engine::Device::UtcNowSeconds();
        EXPECT_EQ(Commonfun::GetTime3(static_cast<std::int32_t>(now)), c.date);
        EXPECT_EQ(Commonfun::TimestampToDay(now), c.day);
        // On a device set to UTC+8 the local clock's day is the same UTC+8 day.
        EXPECT_EQ(CommonFunction::TimeToDay(CommonFunction::GetSystemTime()), c.day);
    }
}

TEST_F(NumberTimeText, SystemTimeIsTheLocalWallClockRoundedHalfToEven) {
    struct Case {
        const char* zone;
        std::int64_t utcMs;
        std::int64_t expected;
    };
    const std::int64_t base = 1710000000000;  // 2024-03-09 16:00:00 UTC, even seconds
    // The expected value is the UTC time in seconds plus the zone's offset, so it is not a true
    // UTC stamp. Ties go to the even second: 1.5 seconds after the base and 2.5 seconds after it
    // both give 2. Thirty days after 9 March is 8 April, when New York summer time makes the
    // offset four hours instead of five.
    const Case cases[] = {
        {"UTC0", base, 1710000000},
        {"UTC0", base + 499, 1710000000},
        {"UTC0", base + 500, 1710000000},  // tie to the even second
        {"UTC0", base + 501, 1710000001},
        {"UTC0", base + 1500, 1710000002},  // tie to the even second
        {"UTC0", base + 2500, 1710000002},
        {"UTC0", base - 500, 1710000000},
        {"CST-8", base, 1710000000 + 28800},
        {"CST-8", base + 1500, 1710000002 + 28800},
        {"EST5EDT,M3.2.0,M11.1.0", base, 1710000000 - 5 * 3600},  // winter time on 9 March
        {"EST5EDT,M3.2.0,M11.1.0", base + 86400000LL * 30, 1710000000 + 86400 * 30 - 4 * 3600},
    };
    for (const Case& c : cases) {
        SetZone(c.zone);
        SetClockMs(c.utcMs);
        EXPECT_EQ(CommonFunction::GetSystemTime(), c.expected) << c.zone << " " << c.utcMs;
        EXPECT_EQ(Commonfun::GetSystemTime(), c.expected);
        EXPECT_EQ(Commonfun::GetTimeStamp(), c.expected);
    }
}

}  // namespace
