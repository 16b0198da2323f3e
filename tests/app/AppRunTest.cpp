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

TEST(AppRun, ScreenshotOfTheLastFrameIsAPng) {
    engine_test::TestFolder dir;
    fs::path shot = dir / "shot.png";
    ASSERT_EQ(RunApp("--headless --frames 3 --data-dir " + (dir / "data") + " --screenshot " +
                     shot.string()),
              0);
    std::string bytes = engine_test::TestFolder::Slurp(shot.string());
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_NE(RunApp("--headless --frames 1 --data-dir " + (dir / "data") +
                     " --screenshot /nonexistent/dir/x.png"),
              0)
        << "a screenshot that cannot be written fails the run";
}

TEST(AppRun, LevelFlagStartsTheBoardDirectly) {
    engine_test::TestFolder dir;
    fs::path shot = dir / "board.png";
    EXPECT_EQ(RunApp("--headless --frames 10 --level 1 --data-dir " + (dir / "data") +
                     " --screenshot " + shot.string()),
              0);
    EXPECT_TRUE(fs::exists(shot));
}

TEST(AppRun, BadFlagsAreRefusedWithUsage) {
    EXPECT_EQ(RunApp("--frames"), 2);
    EXPECT_EQ(RunApp("--frames -3"), 2);
    EXPECT_EQ(RunApp("--bogus"), 2);
    EXPECT_EQ(RunApp("--level 0"), 2);
    EXPECT_EQ(RunApp("--level x"), 2);
    EXPECT_EQ(RunApp("--help"), 0);
}
