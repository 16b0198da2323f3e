// CommFun money and number helpers: yuan and fen, text to numbers, version numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::CommFun;

class CommFunMoney : public sdk_test::SdkCoreFixture {};

// Yuan values whose binary form lies just below the fen, so that truncating x 100 loses one.
TEST_F(CommFunMoney, FloatYuanRoundsToTheNearestFen) {
    struct Case {
        double yuan;
        int fen;
    };
    const Case cases[] = {
        {0.29, 29},
        {0.53, 53},
        {0.57, 57},
        {0.58, 58},
        {1.13, 113},
        {2.01, 201},
        {4.35, 435},
        {8.2, 820},
        {19.99, 1999},
        {0.07, 7},
        {1.15, 115},
        {99.99, 9999},
        {1.5, 150},
        {0, 0},
        {0.01, 1},
        {-0.29, -29},
        {-19.99, -1999},
        {300, 30000},
        {1234.56, 123456},
        // Exact halves of a fen go to the even neighbour.
        {0.125, 12},
        {0.375, 38},
        {-0.125, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yuan);
        EXPECT_EQ(CommFun::ConvertToFen(c.yuan), c.fen);
        // The same amount held as a float, as labels and configuration values carry it.
        EXPECT_EQ(CommFun::ConvertToFen(static_cast<float>(c.yuan)), c.fen);
    }
    // These are traps for a conversion that cuts the product.
    EXPECT_EQ(static_cast<int>(0.29 * 100), 28);
    EXPECT_EQ(static_cast<int>(0.57 * 100), 56);
    EXPECT_EQ(static_cast<int>(static_cast<double>(0.29f) * 100), 28);
}

TEST_F(CommFunMoney, YuanTextConvertsWithDecimalArithmetic) {
    struct Case {
        const char* text;
        int fen;
    };
    const Case cases[] = {
        {"0.29", 29},
        {"0.53", 53},
        {"0.57", 57},
        {"1.13", 113},
        {"19.99", 1999},
        {"8.2", 820},
        {"3", 300},
        {"3.", 300},
        {".5", 50},
        {"+1.5", 150},
        {"-0.29", -29},
        {" 12.34 ", 1234},
        {"0.001", 0},
        {"0.004", 0},
        {"0.006", 1},
        {"0.0050001", 1},
        // Exactly half a fen: to the even neighbour.
        {"0.125", 12},
        {"0.135", 14},
        {"0.295", 30},
        {"0.285", 28},
        {"-0.125", -12},
        // The ends of the int range of fen.
        {"21474836.47", 2147483647},
        {"-21474836.48", -2147483647 - 1},
        {"00000000000000000000001.00", 100},
        // Exponent forms go through the binary path.
        {"1e2", 10000},
        {"2.5E-1", 25},
        // Bad or out of range: 0.
        {"21474836.48", 0},
        {"99999999999999999999", 0},
        {"abc", 0},
        {"", 0},
        {".", 0},
        {"1.2.3", 0},
        {"1,5", 0},
        {"¥1", 0},
        {"nan", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CommFun::ConvertToFen(std::string_view(c.text)), c.fen);
    }
}

TEST_F(CommFunMoney, NonFiniteOrHugeYuanGivesZeroAndLogs) {
    const double cases[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), 3e7, -3e7};
    for (double yuan : cases) {
        SCOPED_TRACE(yuan);
        ClearLog();
        EXPECT_EQ(CommFun::ConvertToFen(yuan), 0);
        EXPECT_TRUE(Logged("ConvertToFen"));
    }
}

TEST_F(CommFunMoney, FenToYuan) {
    EXPECT_FLOAT_EQ(CommFun::ConvertToYuan(150), 1.5f);
    EXPECT_FLOAT_EQ(CommFun::ConvertToYuan(29), 0.29f);
    EXPECT_FLOAT_EQ(CommFun::ConvertToYuan(-5), -0.05f);
    EXPECT_FLOAT_EQ(CommFun::ConvertToYuan(std::string_view("150")), 1.5f);
    EXPECT_FLOAT_EQ(CommFun::ConvertToYuan(std::string_view("abc")), 0.f);
    EXPECT_FLOAT_EQ(CommFun::ConvertToYuan(std::string_view("")), 0.f);
    EXPECT_FLOAT_EQ(CommFun::ConvertToYuan(std::string_view("1.5")), 0.f);  // not an int
    // Round trip through the label value and back loses nothing.
    for (int fen : {1, 7, 29, 53, 57, 113, 1999, 9999, 123456}) {
        EXPECT_EQ(CommFun::ConvertToFen(CommFun::ConvertToYuan(fen)), fen) << fen;
    }
}

TEST_F(CommFunMoney, ShownYuanAlwaysHasTwoDecimalsFromTheInteger) {
    struct Case {
        std::int64_t fen;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00"},         {1, "0.01"},
        {30, "0.30"},        {100, "1.00"},
        {599, "5.99"},       {530, "5.30"},
        {-5, "-0.05"},       {-129, "-1.29"},
        {123456, "1234.56"}, {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"}};
    for (const Case& c : cases) EXPECT_EQ(CommFun::YuanF2Text(c.fen), c.text) << c.fen;
}

TEST_F(CommFunMoney, TextToNumbers) {
    struct IntCase {
        const char* text;
        int value;
    };
    const IntCase ints[] = {{"42", 42},       {"-7", -7}, {" 8 ", 8},
                            {"+3", 3},        {"", 0},    {"abc", 0},
                            {"4x", 0},        {"1.5", 0}, {"2147483647", 2147483647},
                            {"2147483648", 0}};
    for (const IntCase& c : ints) EXPECT_EQ(CommFun::Str2Int(c.text), c.value) << c.text;

    struct FloatCase {
        const char* text;
        float value;
    };
    const FloatCase floats[] = {{"1.5", 1.5f}, {"-0.25", -0.25f}, {"3", 3.f},
                                {"", 0.f},     {"x1", 0.f},       {"1,5", 0.f}};
    for (const FloatCase& c : floats)
        EXPECT_FLOAT_EQ(CommFun::Str2Float(c.text), c.value) << c.text;
}

TEST_F(CommFunMoney, VersionNumbers) {
    struct Case {
        const char* version;
        int value;
    };
    const Case cases[] = {{"1.2.10", 1210}, {"1.3.0", 130},   {"1.0.0", 100},
                          {"2", 2},         {"10.0.1", 1001}, {"1..2", 12},
                          {"", 0},          {"1.2.x", 0},     {"v1.2", 0}};
    for (const Case& c : cases) EXPECT_EQ(CommFun::GetIntVersion(c.version), c.value) << c.version;

    // Versions compare through these numbers.
    struct Order {
        const char* older;
        const char* newer;
    };
    const Order orders[] = {{"1.0.0", "1.0.1"},
                            {"1.0.9", "1.1.0"},
                            {"1.2.0", "1.3.0"},
                            {"1.9.9", "2.0.0"},
                            {"0.9", "1.0"}};
    for (const Order& o : orders) {
        EXPECT_LT(CommFun::GetIntVersion(o.older), CommFun::GetIntVersion(o.newer))
            << o.older << " < " << o.newer;
    }
    // Only the digits count: texts that differ in their dots compare equal, so no version
    // reads as newer than itself written another way.
    EXPECT_EQ(CommFun::GetIntVersion("1.2.0"), 120);
    EXPECT_EQ(CommFun::GetIntVersion("12.0"), CommFun::GetIntVersion("1.2.0"));
    EXPECT_EQ(CommFun::GetIntVersion("1.20"), CommFun::GetIntVersion("1.2.0"));
    // A documented limit of the rule: parts of different lengths misorder.
    EXPECT_GT(CommFun::GetIntVersion("1.2.10"), CommFun::GetIntVersion("1.3.0"));
}

}  // namespace
