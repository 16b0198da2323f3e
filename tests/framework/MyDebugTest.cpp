// MyDebug: printing by build kind, the colour markup forms and the run-time switch.
#include "framework/MyDebug.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/EngineFixture.h"

namespace {

// The print switch is static and outlives a test, so a test that flips it would change what later
// tests in the same process see unless it is put back afterwards.
class MyDebugTest : public testing_support::EngineFixture {
  protected:
    void TearDown() override {
        MyDebug::ResetToBuildDefault();
        EngineFixture::TearDown();
    }
};

struct Point {
    int x, y;
};
// LogCyan accepts values of other types and prints them through their stream operator; with this
// one, Point{3, 4} comes out as 3,4.
std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << p.x << "," << p.y;
}

TEST_F(MyDebugTest, ReleaseBuildsPrintNothingDevelopmentBuildsPrint) {
    // Switching off first means that in a development build the true value can come only from the
    // reset.
    MyDebug::SetEnabled(false);
    MyDebug::ResetToBuildDefault();
#ifdef NDEBUG
    EXPECT_FALSE(MyDebug::IsEnabled()) << "release builds print nothing";
#else
    EXPECT_TRUE(MyDebug::IsEnabled());
#endif
}

TEST_F(MyDebugTest, ColourFormsWrapTheTextInMarkup) {
    MyDebug::SetEnabled(true);
    struct Case {
        // A plain function pointer taking a string_view fits the forms in this table; LogCyan also
        // takes numbers and streamable types, so it is checked separately below.
        void (*log)(std::string_view);
        const char* expected;
    };
    const Case cases[] = {
        {&MyDebug::Log, "plain"},
        {&MyDebug::LogWarning, "plain"},
        {&MyDebug::LogError, "plain"},
        {&MyDebug::LogYellow, "<color=yellow>plain</color>"},
        {&MyDebug::LogBlue, "<color=blue>plain</color>"},
        {&MyDebug::LogBrown, "<color=brown>plain</color>"},
        {&MyDebug::LogDarkblue, "<color=darkblue>plain</color>"},
        {&MyDebug::LogGreen, "<color=#00ff00>plain</color>"},
        {&MyDebug::LogRed, "<color=#DD0000>plain</color>"},
        {&MyDebug::LogViolet, "<color=#EE82EE>plain</color>"},
        {&MyDebug::LogOrange, "<color=#FFA500>plain</color>"},
    };
    for (const Case& c : cases) {
        ClearLog();
        c.log("plain");
        // Stops the test when nothing was logged, because the next line reads element 0.
        ASSERT_EQ(LogLines().size(), 1u) << c.expected;
        EXPECT_EQ(LogLines()[0], c.expected);
    }
    ClearLog();
    MyDebug::LogCyan("text");
    MyDebug::LogCyan(12);
    MyDebug::LogCyan(Point{3, 4});
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"<color=#00FFFF>text</color>", "<color=#00FFFF>12</color>",
                                        "<color=#00FFFF>3,4</color>"}));
}

TEST_F(MyDebugTest, SilencedBuildKeepsOnlyWarningsAndErrors) {
    MyDebug::SetEnabled(false);
    MyDebug::Log("a");
    MyDebug::LogWarning("b");
    MyDebug::LogError("c");
    MyDebug::LogYellow("d");
    MyDebug::LogCyan(5);
    MyDebug::LogOrange("e");
    // Comparing the whole list shows both that the other four calls left nothing and that the two
    // kept lines stay in call order.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"b", "c"}));
    ClearLog();
    MyDebug::SetEnabled(true);
    MyDebug::LogRed("after");
    EXPECT_EQ(LogLines().size(), 1u);
}

}  // namespace
