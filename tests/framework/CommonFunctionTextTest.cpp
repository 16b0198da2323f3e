/*
 * Checks text conversion, list splitting and joining, the one-line dictionary format, property
 * filling by name and the argument checks of CommonFunction and Commonfun. Many tests give both
 * classes the same input, because their results agree while some of their failure lines differ.
 * The base fixture sends engine log lines into a vector, and a test makes its calls and then takes
 * the lines out, so each check counts what was logged since the last take. Two derived fixtures
 * add a scratch assets folder and registered property tables to that setup.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Paths.h"
#include "engine/core/Log.h"
#include "framework/CommonFunction.h"
#include "framework/Commonfun.h"
#include "framework/MyDebug.h"

namespace {

// The int line ends with the rejected text, so cases append it to this prefix, and a missing text
// leaves the bare prefix. The uint, float and double lines never show the input.
const std::string kIntLog = "--(⊙︿⊙)--<string>强转<int>失败  string = ";
const std::string kUintLog = "--(⊙︿⊙)--<string>强转<uint>失败";
const std::string kFloatLog = "--(⊙︿⊙)--<string>强转<float>失败";
const std::string kDoubleLog = "--(⊙︿⊙)--<string>强转<double>失败";
const std::string kObjFloatLog = "--(⊙︿⊙)--<obj>强转<float>失败  输入格式不对";

// Commonfun quotes the rejected text in its float line where CommonFunction uses the fixed
// kFloatLog. The three trailing spaces are part of the line and take part in the exact comparison.
std::string CommonfunFloatLog(const std::string& text) {
    return "尝试将 \"" + text + "\" <string>强转<float>失败   ";
}

// Captures every engine log line; MyDebug is switched on so its lines reach the engine log.
class CommonFunctionText : public ::testing::Test {
  protected:
    // SetSink hands back the sink that was active, which is kept for TearDown. The new sink
    // captures this fixture, so it must not stay installed longer than the fixture lives.
    void SetUp() override {
        MyDebug::SetEnabled(true);
        engine::Log::SetEnabled(true);
        previous_ = engine::Log::SetSink(
            [this](engine::LogLevel, std::string_view line) { lines_.emplace_back(line); });
    }
    // The old sink has to return before the members are destroyed, or a later log line would be
    // written into a dead lines_ vector.
    void TearDown() override {
        engine::Log::SetSink(std::move(previous_));
        MyDebug::ResetToBuildDefault();
    }
    // The exchange returns the collected lines and leaves the vector empty. Lines that a test does
    // not take stay there and count towards its next check.
    std::vector<std::string> TakeLines() { return std::exchange(lines_, {}); }

    std::vector<std::string> lines_;
    engine::Log::Sink previous_;
};

using Text = std::optional<std::string_view>;

// ---------------------------------------------------------------------------- conversion

TEST_F(CommonFunctionText, ConvertIntValuesAndLogLines) {
    // A text without a value means that no text was given at all, which the conversions may treat
    // differently from an empty one.
    struct Case {
        Text text;
        int expected;
        std::optional<std::string> log;  // the one line expected, none when nullopt
    };
    // The whole text must be one int in range: "1.5" gives 0 and not 1, and 2147483648, one past
    // the maximum, gives 0 instead of wrapping. Blanks around the digits are accepted, blanks
    // between them are not. An empty text is a silent 0, while a single space is a logged failure.
    const Case cases[] = {
        {"", 0, std::nullopt},
        {" 42 ", 42, std::nullopt},
        {"\t5\r\n", 5, std::nullopt},
        {"-7", -7, std::nullopt},
        {"+3", 3, std::nullopt},
        {"007", 7, std::nullopt},
        {"2147483647", 2147483647, std::nullopt},
        {"-2147483648", std::numeric_limits<int>::min(), std::nullopt},
        {"abc", 0, kIntLog + "abc"},
        {"1.5", 0, kIntLog + "1.5"},
        {"99999999999", 0, kIntLog + "99999999999"},
        {"2147483648", 0, kIntLog + "2147483648"},
        {"4 2", 0, kIntLog + "4 2"},
        {"1,000", 0, kIntLog + "1,000"},
        {" ", 0, kIntLog + " "},
        {"五", 0, kIntLog + "五"},
        {std::nullopt, 0, kIntLog},
    };
    for (const Case& c : cases) {
        // An optional without a value must not be dereferenced, so the label for failure messages
        // needs its own text for that row.
        const std::string label = c.text ? std::string(*c.text) : "<no text>";
        EXPECT_EQ(CommonFunction::ConvertInt(c.text), c.expected) << label;
        EXPECT_EQ(Commonfun::ConvertInt(c.text), c.expected) << label;
        const auto lines = TakeLines();
        if (c.log) {
            // This has to be an ASSERT, because the two index accesses below would run past the
            // end if a line were missing.
            ASSERT_EQ(lines.size(), 2u) << label;
            EXPECT_EQ(lines[0], *c.log) << label;
            EXPECT_EQ(lines[1], *c.log) << label;
        } else {
            EXPECT_TRUE(lines.empty()) << label;
        }
    }
}

// Failures are errors: a release build (debug lines off) still says what it could not read.
TEST_F(CommonFunctionText, ConvertIntLogsFailuresEvenWhileMyDebugIsOff) {
    // SetUp turned MyDebug on, so it is turned off here to leave just the lines that do not depend
    // on that switch. TearDown puts the build default back.
    MyDebug::SetEnabled(false);
    EXPECT_EQ(CommonFunction::ConvertInt("abc"), 0);
    EXPECT_EQ(CommonFunction::ConvertUint("abc"), 0u);
    EXPECT_EQ(TakeLines().size(), 2u);
}

TEST_F(CommonFunctionText, ConvertUintLogsEveryFailureWithoutTheText) {
    struct Case {
        Text text;
        std::uint32_t expected;
        bool logs;
    };
    // Unlike ConvertInt, an empty text counts as a failure here and is logged. "-0" is accepted as
    // 0 but "-1" is rejected, and 4294967296, one past the 32-bit maximum, gives 0 together with a
    // log line, which is what tells it from a valid "0".
    const Case cases[] = {
        {"0", 0, false},         {" 7 ", 7, false},
        {"-0", 0, false},        {"4294967295", 4294967295u, false},
        {"", 0, true},           {"4294967296", 0, true},
        {"-1", 0, true},         {"x1", 0, true},
        {std::nullopt, 0, true},
    };
    for (const Case& c : cases) {
        const std::string label = c.text ? std::string(*c.text) : "<no text>";
        EXPECT_EQ(CommonFunction::ConvertUint(c.text), c.expected) << label;
        const auto lines = TakeLines();
        if (c.logs) {
            ASSERT_EQ(lines.size(), 1u) << label;
            EXPECT_EQ(lines[0], kUintLog) << label;
        } else {
            EXPECT_TRUE(lines.empty()) << label;
        }
    }
}

// Both conversions turn bad input into 0 without a log line, so a caller cannot tell a broken text
// from a real "0".
TEST_F(CommonFunctionText, ConvertLongAndByteAreSilent) {
    struct LongCase {
        Text text;
        std::int64_t expected;
    };
    // 99999999999 fails as an int but fits in 64 bits. One past the 64-bit maximum gives 0 and is
    // not clamped to the maximum.
    const LongCase longs[] = {
        {"x", 0},
        {"", 0},
        {std::nullopt, 0},
        {" -5 ", -5},
        {"99999999999", 99999999999},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", 0},
        {"1.0", 0},
    };
    for (const LongCase& c : longs) EXPECT_EQ(CommonFunction::ConvertLong(c.text), c.expected);

    struct ByteCase {
        Text text;
        int expected;
    };
    // "256" would also become 0 by wrapping, so "-1" is the telling row: wrapping would make it
    // 255, and the expected 0 shows that values out of range are rejected.
    const ByteCase bytes[] = {
        {"255", 255}, {"0", 0}, {" 12 ", 12}, {"256", 0}, {"-1", 0}, {"", 0}, {"ff", 0},
    };
    for (const ByteCase& c : bytes)
        EXPECT_EQ(CommonFunction::ConvertByte(c.text), c.expected) << *c.text;
    // Nothing took lines after either loop, so this one check covers the long and the byte cases
    // together.
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(CommonFunctionText, ConvertfloatAndDoubleFallbacksPerClass) {
    struct Case {
        Text text;
        float expected;
        bool fails;
    };
    // "1e39" is beyond the largest float, about 3.4e38, and counts as a failure instead of
    // becoming infinity. "inf" and "NaN" are refused as words too, and a comma is neither a
    // decimal point nor a group mark.
    const Case cases[] = {
        {"1.5", 1.5f, false}, {" -2.5e-3 ", -2.5e-3f, false},
        {".5", 0.5f, false},  {"7", 7.f, false},
        {"", 0.f, true},      {"abc", 0.f, true},
        {"1,5", 0.f, true},   {"1 000", 0.f, true},
        {"1e39", 0.f, true},  {"inf", 0.f, true},
        {"NaN", 0.f, true},   {std::nullopt, 0.f, true},
    };
    for (const Case& c : cases) {
        // A missing text turns into an empty string here because the Commonfun line shows it as an
        // empty pair of quotes.
        const std::string text = c.text ? std::string(*c.text) : std::string();
        EXPECT_FLOAT_EQ(CommonFunction::Convertfloat(c.text), c.expected) << text;
        EXPECT_FLOAT_EQ(Commonfun::Convertfloat(c.text), c.expected) << text;
        const auto lines = TakeLines();
        if (c.fails) {
            ASSERT_EQ(lines.size(), 2u) << text;
            // The lines come in call order, CommonFunction first, and their wording differs
            // between the classes.
            EXPECT_EQ(lines[0], kFloatLog) << text;
            EXPECT_EQ(lines[1], CommonfunFloatLog(text)) << text;
        } else {
            EXPECT_TRUE(lines.empty()) << text;
        }
    }

    EXPECT_DOUBLE_EQ(CommonFunction::ConvertDouble("1e308"), 1e308);
    EXPECT_DOUBLE_EQ(Commonfun::ConvertDouble(" 0.1 "), 0.1);
    EXPECT_TRUE(TakeLines().empty());
    // 1e308 above still fits a double, whose maximum is about 1.8e308, while "1e309" does not and
    // falls back to 0.
    for (Text bad : {Text(""), Text("1e309"), Text("x"), Text(std::nullopt)}) {
        EXPECT_EQ(CommonFunction::ConvertDouble(bad), 0.0);
        const auto lines = TakeLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], kDoubleLog);
    }
}

// A global C++ locale with a decimal comma must not change how texts read.
TEST_F(CommonFunctionText, ConversionsIgnoreTheGlobalLocale) {
    // This facet swaps the roles of the two marks, and "\3" means groups of three digits. A reader
    // that used the global locale would take "1,5" as 1.5 and "1.000" as 1000.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale takes ownership of the new facet and frees it with its last copy, so there is no
    // delete. The call returns the former global locale, which must be restored below.
    const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaDecimal));
    // The results are gathered into locals and checked after the locale is restored, so no
    // expectation formats its message under the comma locale.
    const float dot = CommonFunction::Convertfloat("1.5");
    const double dotDouble = CommonFunction::ConvertDouble("2.25");
    const float comma = CommonFunction::Convertfloat("1,5");
    const int grouped = CommonFunction::ConvertInt("1.000");
    // Writing is covered as well: with the global locale in use this would come out as "1,5_0,25".
    const std::string joined = Commonfun::ListFloatToString({1.5f, 0.25f});
    std::locale::global(previous);
    EXPECT_FLOAT_EQ(dot, 1.5f);
    EXPECT_DOUBLE_EQ(dotDouble, 2.25);
    EXPECT_EQ(comma, 0.f);
    EXPECT_EQ(grouped, 0);
    EXPECT_EQ(joined, "1.5_0.25");
}

// The text is compared as it stands: it is not trimmed, "01" is not read as a number, and
// everything else is a silent false.
TEST_F(CommonFunctionText, ConvertBoolIsTrueOnlyForExactlyOne) {
    EXPECT_TRUE(CommonFunction::ConvertBool("1"));
    EXPECT_TRUE(Commonfun::ConvertBool("1"));
    for (Text t : {Text("true"), Text("01"), Text(" 1"), Text("1 "), Text("True"), Text(""),
                   Text("0"), Text(std::nullopt)})
        EXPECT_FALSE(CommonFunction::ConvertBool(t)) << (t ? std::string(*t) : "<no text>");
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(CommonFunctionText, ConvertInt2ReadsBoxedValues) {
    struct Case {
        std::any obj;
        int expected;
        std::optional<std::string> log;
    };
    // Numbers and flags go through their text form before they are read as an int. So 3.0 becomes
    // "3" and succeeds, 1.5f becomes "1.5" and fails, and true becomes "True" and fails. The large
    // 64-bit value is rejected with a log line, not cut down to 32 bits.
    const Case cases[] = {
        {std::any(5), 5, std::nullopt},
        {std::any(std::string("12")), 12, std::nullopt},
        {std::any("7"), 7, std::nullopt},
        {std::any(std::string_view(" -3 ")), -3, std::nullopt},
        {std::any(3.0), 3, std::nullopt},  // its text form is "3"
        {std::any(std::int64_t{123}), 123, std::nullopt},
        {std::any(std::string("")), 0, std::nullopt},
        {std::any(1.5f), 0, kIntLog + "1.5"},
        {std::any(true), 0, kIntLog + "True"},
        {std::any(std::int64_t{99999999999}), 0, kIntLog + "99999999999"},
        {std::any(), 0, kIntLog},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::ConvertInt2(c.obj), c.expected) << c.obj.type().name();
        const auto lines = TakeLines();
        if (c.log) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], *c.log);
        } else {
            EXPECT_TRUE(lines.empty()) << c.obj.type().name();
        }
    }
    // Another type goes through its type name, which never reads as a number.
    struct Opaque {};
    EXPECT_EQ(Commonfun::ConvertInt2(std::any(Opaque{})), 0);
    // Just the number of lines is checked, because the text of a type name depends on the
    // compiler.
    ASSERT_EQ(TakeLines().size(), 1u);
}

// This is stricter than ConvertInt2: a boxed double is refused here even though its value would
// fit, while ConvertInt2 accepts 3.0.
TEST_F(CommonFunctionText, Convertfloat2ReadsBoxedValues) {
    EXPECT_FLOAT_EQ(CommonFunction::Convertfloat2(std::any(2.5f)), 2.5f);
    EXPECT_FLOAT_EQ(CommonFunction::Convertfloat2(std::any(3)), 3.f);
    EXPECT_FLOAT_EQ(CommonFunction::Convertfloat2(std::any(std::string("1.25"))), 1.25f);
    EXPECT_FLOAT_EQ(Commonfun::Convertfloat2(std::any("-4")), -4.f);
    EXPECT_TRUE(TakeLines().empty());

    // Kinds other than float, int and text (a double included) give the object line.
    for (const std::any& other :
         {std::any(2.0), std::any(true), std::any(std::int64_t{1}), std::any()}) {
        EXPECT_EQ(CommonFunction::Convertfloat2(other), 0.f);
        EXPECT_EQ(Commonfun::Convertfloat2(other), 0.f);
        EXPECT_EQ(TakeLines(), (std::vector<std::string>{kObjFloatLog, kObjFloatLog}));
    }
    // A bad text goes through each class's own Convertfloat.
    EXPECT_EQ(CommonFunction::Convertfloat2(std::any(std::string("x"))), 0.f);
    EXPECT_EQ(Commonfun::Convertfloat2(std::any(std::string("x"))), 0.f);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{kFloatLog, CommonfunFloatLog("x")}));
}

// ---------------------------------------------------------------------------- lists

using Strings = std::vector<std::string>;

TEST_F(CommonFunctionText, SplitFromStringListKeepsEmptyPieces) {
    struct Case {
        std::string text;
        std::string split;
        Strings expected;
    };
    // A text with n separators gives n + 1 pieces, so "," alone gives two empty ones, but an empty
    // text gives an empty list instead of one empty piece. A longer separator is matched as a
    // whole, which leaves the single dash in "b-c" uncut.
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {"", ",", {}},
        {",", ",", {"", ""}},
        {" a , b ", ",", {" a ", " b "}},
        {"a--b-c", "--", {"a", "b-c"}},
        {"甲,乙😀,丙", ",", {"甲", "乙😀", "丙"}},
        {"abc", ";", {"abc"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::SplitFromStringList(c.text, c.split), c.expected) << c.text;
        EXPECT_EQ(Commonfun::SplitFromStringList(c.text, c.split), c.expected) << c.text;
    }
}

// Empty pieces are dropped before conversion, but a piece of one blank is not empty. "1, ,2"
// therefore gives 1, 0, 2 and one log line. A bad piece keeps its place as 0.
TEST_F(CommonFunctionText, SplitFromListSkipsEmptyPiecesAndLogsBadOnes) {
    struct Case {
        std::string text;
        std::vector<int> expected;
        std::size_t logLines;
    };
    const Case cases[] = {
        {"1,,2,", {1, 2}, 0}, {"1, 2", {1, 2}, 0},     {"1,x", {1, 0}, 1},    {"", {}, 0},
        {",,", {}, 0},        {"1, ,2", {1, 0, 2}, 1}, {"-1,+2", {-1, 2}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::SplitFromList(c.text, ","), c.expected) << c.text;
        EXPECT_EQ(TakeLines().size(), c.logLines) << c.text;
    }
    EXPECT_EQ(TakeLines().size(), 0u);

    // The float version skips the empty piece too, so the one line logged comes from "x" and not
    // from an empty text.
    EXPECT_EQ(Commonfun::SplitFromFloatList("1.5,,2,x", ","), (std::vector<float>{1.5f, 2.f, 0.f}));
    EXPECT_EQ(TakeLines(), Strings{CommonfunFloatLog("x")});
}

TEST_F(CommonFunctionText, SplitArrayFromStringListSplitsEachRoundAgain) {
    struct Case {
        std::string text;
        Strings separators;
        Strings expected;
    };
    // Each separator is applied to all pieces of the round before. For "a,,b_" the comma gives
    // "a", "", "b_", and the underscore then gives "a", "", "b", "". The empty piece of the first
    // round survives the second, although splitting an empty text by itself gives nothing.
    const Case cases[] = {
        {"a_b,c", {",", "_"}, {"a", "b", "c"}},
        {"a_b,c", {"_", ","}, {"a", "b", "c"}},
        {"a,,b_", {",", "_"}, {"a", "", "b", ""}},
        {"a_b", {}, {"a_b"}},
        {"", {","}, {}},
        {"1;2|3;4", {"|", ";"}, {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Commonfun::SplitArrayFromStringList(c.text, c.separators), c.expected) << c.text;
}

TEST_F(CommonFunctionText, JoinsAndSlashLists) {
    EXPECT_EQ(Commonfun::StringToList("a/b//c"), (Strings{"a", "b", "", "c"}));
    EXPECT_EQ(Commonfun::StringToList(""), Strings{});
    EXPECT_EQ(Commonfun::ListToString({}), "");
    EXPECT_EQ(Commonfun::ListToString({"x"}), "x");
    EXPECT_EQ(Commonfun::ListToString({"a", "", "b"}), "a//b");
    EXPECT_EQ(Commonfun::ListIntToString({}), "");
    EXPECT_EQ(Commonfun::ListIntToString({1, -2, 30}), "1_-2_30");
    EXPECT_EQ(Commonfun::ListFloatToString({}), "");
    // Floats are written with up to seven significant digits and switch to an exponent for large
    // values, so 12345678 loses its last digit. Negative zero is written without its sign.
    EXPECT_EQ(Commonfun::ListFloatToString({1.5f, 1.f / 3.f, 12345678.f, 2.f, -0.f}),
              "1.5_0.3333333_1.234568E+07_2_0");
    EXPECT_EQ(CommonFunction::BoolListToString({}), "");
    EXPECT_EQ(CommonFunction::BoolListToString({true, false, true}), "101");
}

TEST_F(CommonFunctionText, ListStringConversionsKeepEveryElement) {
    // The result has one number per element, so positions still match the input. That differs from
    // SplitFromList, which drops empty pieces.
    EXPECT_EQ(Commonfun::ListStringToListInt({"1", "", "x", " 4"}), (std::vector<int>{1, 0, 0, 4}));
    EXPECT_EQ(TakeLines(), Strings{kIntLog + "x"});  // the empty element is silent
    EXPECT_EQ(Commonfun::ListStringToListFloat({"1.5", ""}), (std::vector<float>{1.5f, 0.f}));
    // The empty element is logged here because Convertfloat treats an empty text as a failure and
    // ConvertInt does not.
    EXPECT_EQ(TakeLines(), Strings{CommonfunFloatLog("")});
}

TEST_F(CommonFunctionText, StringToBoolListCountsUtf16Units) {
    // "中" is one unit, the emoji two: each unit gives one flag.
    EXPECT_EQ(CommonFunction::StringToBoolList("1中😀01"),
              (std::vector<bool>{true, false, false, false, false, true}));
    EXPECT_EQ(CommonFunction::StringToBoolList(""), std::vector<bool>{});
    const std::vector<bool> flags = {true, true, false, true};
    EXPECT_EQ(Commonfun::StringToBoolList(Commonfun::BoolListToString(flags)), flags);
}

TEST_F(CommonFunctionText, ListOrderbyDescendingLeavesItsInputAlone) {
    const std::vector<int> input = {3, -1, 7, 3, 0};
    EXPECT_EQ(CommonFunction::ListOrderbyDescending(input), (std::vector<int>{7, 3, 3, 0, -1}));
    EXPECT_EQ(input, (std::vector<int>{3, -1, 7, 3, 0}));
    EXPECT_TRUE(Commonfun::ListOrderbyDescending({}).empty());
}

// ---------------------------------------------------------------------------- string map

TEST(StringMapTest, KeepsInsertionOrderAndPlaceOnReplace) {
    StringMap map;
    map.Set("b", "1");
    map.Set("a", "2");
    map.Set("c", "3");
    // Setting a key that exists replaces the value but keeps the place, so "b" stays first.
    // Removing a key and adding it again would move it to the end.
    map.Set("b", "4");
    EXPECT_EQ(map.Keys(), (Strings{"b", "a", "c"}));
    EXPECT_EQ(*map.Find("b"), "4");
    // TryAdd leaves an existing value alone and reports that by returning false.
    EXPECT_FALSE(map.TryAdd("a", "x"));
    EXPECT_EQ(*map.Find("a"), "2");
    EXPECT_TRUE(map.TryAdd("d", "5"));
    EXPECT_TRUE(map.Remove("a"));
    EXPECT_FALSE(map.Remove("a"));
    EXPECT_EQ(map.Keys(), (Strings{"b", "c", "d"}));
    EXPECT_EQ(*map.Find("d"), "5");  // indices after the removed entry still resolve
    // The index operator creates a missing key at the end, so it must not be used just to test
    // whether a key is there.
    map["e"] = "6";
    EXPECT_EQ(map.Keys(), (Strings{"b", "c", "d", "e"}));
    EXPECT_EQ(map.GetValueOr("zz", "fallback"), "fallback");
    EXPECT_EQ(map.Find("zz"), nullptr);
}

// ---------------------------------------------------------------------------- dictionary line

TEST_F(CommonFunctionText, DictionaryToStringWritesEntriesInOrder) {
    EXPECT_EQ(CommonFunction::DictionaryToString(StringMap{}), "{}");
    // No map at all gives an empty text, which differs from the "{}" of an empty map.
    EXPECT_EQ(CommonFunction::DictionaryToString(nullptr), "");
    EXPECT_EQ(CommonFunction::DictionaryToString(StringMap{{"id", "5"}}), "{{id = 5}}");
    EXPECT_EQ(Commonfun::DictionaryToString(StringMap{{"id", "5"}, {"md5", "ab12"}}),
              "{{id = 5},{md5 = ab12}}");
    // Entries follow insertion order and are not sorted, so "z" comes before "a".
    EXPECT_EQ(CommonFunction::DictionaryToString(StringMap{{"z", ""}, {"a", "1"}}),
              "{{z = },{a = 1}}");
}

TEST_F(CommonFunctionText, StringToDictionaryFollowsTheSplitRules) {
    struct Case {
        std::string line;
        StringMap expected;
    };
    // Pieces are separated by "},{", and the first " = " in a piece ends its key, so later ones
    // belong to the value. A piece without " = " is skipped, and for a repeated key the last value
    // wins. A "}" at the start or end of the last value is lost, as "{{k = }x}}" shows.
    const Case cases[] = {
        {"{}", {}},
        {"", {}},
        {"no separator here", {}},
        {"{{id = 5},{md5 = x}}", {{"id", "5"}, {"md5", "x"}}},
        {"{{a = x = y}}", {{"a", "x = y"}}},
        {"{{a = 1},{a = 2}}", {{"a", "2"}}},
        {"{{k = v},{w}}", {{"k", "v"}}},
        {"{{a = 1}}\r", {{"a", "1"}}},  // CR LF line end absorbed
        {"{{k = }x}}", {{"k", "x"}}},
        {"{{ k = v }}", {{" k", "v "}}},  // nothing is trimmed
        {"{{名字 = 中文😀},{b = 乙}}", {{"名字", "中文😀"}, {"b", "乙"}}},
        // The two leading and trailing characters are dropped whatever they are.
        {"xxid = 5yy", {{"id", "5"}}},
        {"中文id = 5😀", {{"id", "5"}}},  // the emoji is two units: both dropped
        // Outside the format: " = " at the first piece's second character, a last piece
        // too short for its closing characters.
        {"{ = v}}", {}},
        {"{{a = }", {{"a", ""}}},
        {"{{ = v}}", {{"", "v"}}},
        {"{{a = 1},{ = 2}}", {{"a", "1"}}},  // a later empty key starts its piece: skipped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::StringToDictionary(c.line), c.expected) << c.line;
        EXPECT_EQ(Commonfun::StringToDictionary(c.line), c.expected) << c.line;
    }
    // Lines that do not fit the format lose entries without any log line, so a caller has to
    // notice the missing keys itself.
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(CommonFunctionText, DictionaryLineRoundTrips) {
    // Maps within the format's rules read back the same, in order.
    const StringMap good[] = {
        {},
        {{"id", "5"}},
        {{"id", "ab"}, {"md5", "0f3c"}, {"size", "1024"}},
        {{"path", "a/b c.txt"}, {"note", "x = y"}},  // " = " in a value is fine
        {{"名", "中文"}, {"e", "😀👍"}},
        {{"a", ""}, {"b", ""}},
        {{"a", "x}"}, {"b", "y"}},  // "}" in a value that is not the last one
        {{"", "first key may be empty"}},
    };
    for (const StringMap& map : good) {
        const std::string line = CommonFunction::DictionaryToString(map);
        EXPECT_EQ(CommonFunction::StringToDictionary(line), map) << line;
    }

    // Outside the rules the text is written unchanged and reads back differently.
    struct Broken {
        StringMap written;
        std::string line;
        StringMap read;
    };
    // Nothing is escaped when a map is written. A value holding "},{b = 2" cannot be told from a
    // real entry, so two entries read back as three, and the key "a = b" is cut at its first " = "
    // into key "a" and value "b = c".
    const Broken broken[] = {
        {{{"a", "1},{b = 2"}, {"c", "3"}},
         "{{a = 1},{b = 2},{c = 3}}",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {{{"a = b", "c"}}, "{{a = b = c}}", {{"a", "b = c"}}},
        {{{"k", "}x"}}, "{{k = }x}}", {{"k", "x"}}},
        {{{"k", "x}"}}, "{{k = x}}}", {{"k", "x"}}},
        {{{"a", "1"}, {"", "2"}}, "{{a = 1},{ = 2}}", {{"a", "1"}}},
        {{{"a", "1},{"}}, "{{a = 1},{}}", {{"a", "1"}}},
    };
    for (const Broken& b : broken) {
        const std::string line = CommonFunction::DictionaryToString(b.written);
        // Checking the written line by itself shows that the writer changes nothing and that the
        // difference arises on reading.
        EXPECT_EQ(line, b.line);
        EXPECT_EQ(CommonFunction::StringToDictionary(line), b.read) << line;
    }
}

// Points the assets folder at a scratch directory, so that resource loads read the files the test
// has just written.
class CommonFunctionDictionaryFile : public CommonFunctionText {
  protected:
    void SetUp() override {
        CommonFunctionText::SetUp();
        // One folder per test, so parallel test processes never share one.
        dir_ = std::filesystem::path(KOVA_TEST_BIN_DIR) /
               (std::string("dictionary_lines_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The tables folder must exist before Write is called, because opening an output stream
        // does not create folders.
        std::filesystem::create_directories(dir_ / "resources" / "tables");
        engine::Paths::SetAssetsDir(dir_.string());
    }
    void TearDown() override {
        // The assets path is reset before the folder is deleted, so it never names a folder that
        // is gone.
        engine::Paths::SetAssetsDir("");
        std::filesystem::remove_all(dir_);
        CommonFunctionText::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps the line ends exactly as given on every platform. The temporary stream
        // closes at the end of the statement, so the file is complete before a test loads it.
        std::ofstream(dir_ / "resources" / name, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(CommonFunctionDictionaryFile, LoadTxtFromDictionaryListReadsOneMapPerLine) {
    // Three line feeds make four lines and so four maps. Blank lines give empty maps instead of
    // being skipped, which keeps the index of a map equal to its line index.
    Write("tables/index.txt", "{{id = a},{md5 = 1}}\r\n\n{{id = 中}}\n");
    const std::vector<StringMap> maps = CommonFunction::LoadTxtFromDictionaryList("tables/index");
    ASSERT_EQ(maps.size(), 4u);
    EXPECT_EQ(maps[0], (StringMap{{"id", "a"}, {"md5", "1"}}));
    EXPECT_TRUE(maps[1].empty());
    EXPECT_EQ(maps[2], (StringMap{{"id", "中"}}));
    EXPECT_TRUE(maps[3].empty());  // after the final line feed
    // The name works with or without its ".txt" ending.
    EXPECT_EQ(Commonfun::LoadTxtFromDictionaryList("tables/index.txt"), maps);
}

TEST_F(CommonFunctionDictionaryFile, MissingResourceGivesAnEmptyList) {
    EXPECT_TRUE(CommonFunction::LoadTxtFromDictionaryList("tables/none").empty());
    EXPECT_FALSE(TakeLines().empty());  // the resource layer names the missing file
}

// ---------------------------------------------------------------------------- property fill

struct FillRow {
    // The start values of id and speed differ from the fallback 0, so a test can tell a failed
    // conversion from a field that was never touched.
    int id = -1;
    std::string name = "unset";
    bool on = false;
    float speed = -1.f;
    double other = 9.0;  // not a fillable kind: never registered
    int viaSetter = 0;
    // The factor of ten shows that the setter ran: "4" must end up as 40, which a plain field
    // write would not give.
    void SetLevel(int v) { viaSetter = v * 10; }
};

// The virtual destructor makes the type polymorphic, which is what allows the real type to be
// found through a FillBase pointer.
struct FillBase {
    virtual ~FillBase() = default;
    int id = 0;
};
struct FillDerived : FillBase {
    std::string label;
};

class CommonFunctionPropertyFill : public CommonFunctionText {
  protected:
    static void SetUpTestSuite() {
        PropertyTable::Register<FillRow>()
            .Field("id", &FillRow::id)
            .Field("name", &FillRow::name)
            .Field("on", &FillRow::on)
            .Field("speed", &FillRow::speed)
            .Int("level", [](FillRow& r, int v) { r.SetLevel(v); });
        PropertyTable::Register<FillBase>().Field("id", &FillBase::id);
        // Adding 1000 marks which table was used: "5" becomes 1005 through the derived table and
        // stays 5 through the base one.
        PropertyTable::Register<FillDerived>()
            .Int("id", [](FillDerived& d, int v) { d.id = v + 1000; })
            .Field("label", &FillDerived::label);
    }
};

TEST_F(CommonFunctionPropertyFill, SetsRegisteredPropertiesByKind) {
    FillRow row;
    // Each value is converted by the kind of its property: blanks around a number are ignored, but
    // those around a string are kept. "ID" does not match "id", so 99 is never stored.
    CommonFunction::ReSolveValue(&row, StringMap{{"id", " 12 "},
                                                 {"name", " 名 "},
                                                 {"on", "1"},
                                                 {"speed", "2.5"},
                                                 {"other", "3"},
                                                 {"ID", "99"},
                                                 {"level", "4"}});
    EXPECT_EQ(row.id, 12);
    EXPECT_EQ(row.name, " 名 ");
    EXPECT_TRUE(row.on);
    EXPECT_FLOAT_EQ(row.speed, 2.5f);
    EXPECT_EQ(row.other, 9.0);  // names are case-sensitive, unknown ones skipped
    EXPECT_EQ(row.viaSetter, 40);
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(CommonFunctionPropertyFill, FailingEntriesSetFallbacksOneByOne) {
    FillRow row;
    // The fallback for a flag is false, so it starts as true to make the change visible.
    row.on = true;
    CommonFunction::ReSolveValue<FillRow>(
        &row, StringMap{{"name", "kept"}, {"id", "abc"}, {"on", "true"}, {"speed", "x"}});
    EXPECT_EQ(row.name, "kept");
    EXPECT_EQ(row.id, 0);
    EXPECT_FALSE(row.on);
    EXPECT_EQ(row.speed, 0.f);
    // A bad flag is silent, so four entries leave just two lines, in the order of the entries.
    EXPECT_EQ(TakeLines(), (Strings{kIntLog + "abc", kFloatLog}));

    Commonfun::ReSolveValue(&row, StringMap{{"speed", "y"}});
    EXPECT_EQ(TakeLines(), Strings{CommonfunFloatLog("y")});
}

TEST_F(CommonFunctionPropertyFill, UsesTheTableOfTheDynamicType) {
    FillDerived derived;
    FillBase* asBase = &derived;
    CommonFunction::ReSolveValue(asBase, StringMap{{"id", "5"}, {"label", "L"}});
    EXPECT_EQ(derived.id, 1005);
    EXPECT_EQ(derived.label, "L");

    FillBase plain;
    CommonFunction::ReSolveValue(&plain, StringMap{{"id", "5"}, {"label", "L"}});
    EXPECT_EQ(plain.id, 5);

    struct Unregistered : FillBase {};
    Unregistered u;  // falls back to the static type's table
    CommonFunction::ReSolveValue<FillBase>(&u, StringMap{{"id", "7"}});
    EXPECT_EQ(u.id, 7);

    // A null target must be ignored. There is nothing to compare afterwards, so the test passes by
    // returning from the call.
    CommonFunction::ReSolveValue(static_cast<FillRow*>(nullptr), StringMap{{"id", "1"}});
}

// ---------------------------------------------------------------------------- argument checks

TEST_F(CommonFunctionText, IsTargetNotNullStopsAtTheFirstMissingArgument) {
    int value = 1;
    std::string text;
    // With no arguments there is nothing missing, so the answer is true.
    EXPECT_TRUE(CommonFunction::IsTargetNotNull());
    // The pointer to an empty string passes, since just the pointer is tested and not what it
    // points to.
    EXPECT_TRUE(CommonFunction::IsTargetNotNull(&value, &text, std::any(3)));
    EXPECT_FALSE(CommonFunction::IsTargetNotNull(&value, static_cast<int*>(nullptr)));
    EXPECT_FALSE(Commonfun::IsTargetNotNull(std::any()));
    EXPECT_FALSE(Commonfun::IsTargetNotNull(std::optional<int>()));
    EXPECT_FALSE(CommonFunction::IsTargetNotNull(engine::Ref<engine::GameObject>()));
    EXPECT_FALSE(CommonFunction::IsTargetNotNull(std::shared_ptr<int>(), &value));
}

TEST_F(CommonFunctionText, IsObjectLengthNeedsAListOfObjects) {
    const std::any three = std::vector<std::any>{1, std::string("a"), 2.0};
    EXPECT_TRUE(CommonFunction::IsObjectLength(three, 3));
    // The length is a minimum and not an exact size: three objects satisfy 0 and 3 but not 4. A
    // vector of int fails whatever its size, and an empty any fails even for 0.
    EXPECT_TRUE(CommonFunction::IsObjectLength(three, 0));
    EXPECT_FALSE(CommonFunction::IsObjectLength(three, 4));
    EXPECT_FALSE(Commonfun::IsObjectLength(std::any(std::vector<int>{1, 2, 3}), 1));
    EXPECT_FALSE(Commonfun::IsObjectLength(std::any(), 0));
    EXPECT_TRUE(Commonfun::IsObjectLength(std::any(std::vector<std::any>{}), 0));
}

TEST(CommonFunctionFields, StaticDefaults) {
    EXPECT_EQ(CommonFunction::Demo, "{0}:{1}");
    EXPECT_EQ(CommonFunction::PostName, (Strings{"", "forward", "center", "header"}));
}

}  // namespace
