// Opening web pages on the desktop: the opener program started directly (no shell) with the
// address as its one argument, only http(s) addresses, a failure when the opener is missing,
// logs without the query, and the seam that replaces the opener.
#include "engine/device/SystemActions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TestFolder.h"

namespace engine {
namespace {

using engine_test::ScopedEnv;
using engine_test::TestFolder;

class SystemActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SetSink hands back the sink it replaces. The new one captures this fixture, so TearDown
        // must put the old one back before the fixture dies.
        previous_ =
            Log::SetSink([this](LogLevel, std::string_view line) { logs_.emplace_back(line); });
        SystemActions::ClearOpenedUrls();
        SystemActions::SetLaunchEnabled(true);
        // A stand-in opener that writes how many arguments it got and the first one.
        const std::string script = bin_.Put(
            SystemActions::kDesktopOpener,
            "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + (bin_ / "opened") + ".tmp\"\nmv \"" +
                (bin_ / "opened") + ".tmp\" \"" + (bin_ / "opened") + "\"\n");
        // The script must be executable, or the search along PATH would not be able to start it.
        chmod(script.c_str(), 0755);
    }
    void TearDown() override {
        // Launching stays switched off outside this fixture, so other tests cannot open a real
        // browser.
        SystemActions::SetLaunchEnabled(false);
        SystemActions::SetOpener(nullptr);
        SystemActions::ClearOpenedUrls();
        Log::SetSink(previous_);
    }

    // What the stand-in opener was given; empty when it did not run within a few seconds.
    std::string Opened() const {
        // Polls for up to 500 times 10 ms, as the opener runs in a process of its own. The script
        // writes "opened.tmp" and renames it, so once "opened" exists its content is complete.
        const std::string file = bin_ / "opened";
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return TestFolder::Slurp(file);
    }
    bool LoggedText(const std::string& fragment) const {
        for (const std::string& line : logs_)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }

    TestFolder bin_;
    std::vector<std::string> logs_;
    Log::Sink previous_;
};

TEST_F(SystemActionsTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    ScopedEnv path("PATH", bin_.path() + ":/usr/bin:/bin");
    // A shell would split this at the space and the semicolon and run touch, leaving the file
    // "pwned" behind.
    const std::string url = "https://pages.example/a b;touch " + (bin_ / "pwned") + "?uid=42";
    EXPECT_TRUE(SystemActions::OpenURL(url));
    // The "1" is the argument count, so the space has not split the address.
    EXPECT_EQ(Opened(), "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(bin_ / "pwned"));
    EXPECT_TRUE(SystemActions::OpenedUrls().empty()) << "launched, not recorded";
    for (const std::string& line : logs_) EXPECT_EQ(line.find("uid=42"), std::string::npos);
}

TEST_F(SystemActionsTest, OnlyWebAddressesAreLaunched) {
    ScopedEnv path("PATH", bin_.path() + ":/usr/bin:/bin");
    // Besides other schemes, the list holds an address without a host and one starting with a
    // dash, which the opener could read as an option.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "weixin://", "https://",
                            "-x https://a.example", "ftp://a.example/x"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(SystemActions::OpenURL(url));
    }
    EXPECT_TRUE(LoggedText("only http(s) addresses are opened"));
    EXPECT_FALSE(std::filesystem::exists(bin_ / "opened"));
    EXPECT_TRUE(SystemActions::IsWebAddress("http://a.example"));
    EXPECT_FALSE(SystemActions::IsWebAddress("HTTPS:/a.example"));
}

TEST_F(SystemActionsTest, NoOpenerOnThePathIsAFailure) {
    TestFolder empty;
    ScopedEnv path("PATH", empty.path());
    EXPECT_FALSE(SystemActions::OpenURL("https://pages.example/xy.html"));
    EXPECT_TRUE(LoggedText(std::string("cannot start ") + SystemActions::kDesktopOpener));
}

TEST_F(SystemActionsTest, TheSeamReplacesTheOpenerAndPassesItsAnswerOn) {
    std::vector<std::string> asked;
    bool answer = false;
    // The lambda refers to "answer", so changing the variable later changes the next reply.
    SystemActions::SetOpener([&](const std::string& url) {
        asked.push_back(url);
        return answer;
    });
    EXPECT_FALSE(SystemActions::OpenURL("https://pages.example/ys.html"));
    answer = true;
    EXPECT_TRUE(SystemActions::OpenURL("https://pages.example/xy.html"));
    EXPECT_FALSE(SystemActions::OpenURL("")) << "an empty address never reaches the opener";
    EXPECT_EQ(asked, (std::vector<std::string>{"https://pages.example/ys.html",
                                               "https://pages.example/xy.html"}));
    SystemActions::SetOpener(nullptr);
    // With launching off, OpenURL reports success and records the address. The count of one also
    // shows that the calls answered by the seam were not recorded.
    SystemActions::SetLaunchEnabled(false);
    EXPECT_TRUE(SystemActions::OpenURL("https://pages.example/xy.html"));
    EXPECT_EQ(SystemActions::OpenedUrls().size(), 1u);
}

}  // namespace
}  // namespace engine
