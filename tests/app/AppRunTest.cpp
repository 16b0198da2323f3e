#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/Settings.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;

namespace {
int RunApp(const std::string& args) {
    std::string cmd = std::string(KOVA_APP_BIN) + " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(AppRun, HeadlessRunStepsFramesAndKeepsItsDataFolder) {
    engine_test::TestFolder dir;
    fs::path data = dir / "data";
    EXPECT_EQ(RunApp("--headless --frames 5 --seed 3 --data-dir " + data.string()), 0);
    EXPECT_TRUE(fs::exists(data / "settings.db"));
    engine::Settings settings;
    EXPECT_TRUE(settings.Open((data / "settings.db").string()))
        << "the store left behind opens cleanly";
}

TEST(AppRun, BadFlagsAreRefusedWithUsage) {
    EXPECT_EQ(RunApp("--frames"), 2);
    EXPECT_EQ(RunApp("--frames -3"), 2);
    EXPECT_EQ(RunApp("--bogus"), 2);
    EXPECT_EQ(RunApp("--help"), 0);
}
