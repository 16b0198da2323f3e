/*
 * Runs the built app as a child process through the shell and judges it from outside: by its exit
 * code, the files it leaves in its data folder and, for the hot update, its log. The tests that
 * need files take a temporary folder of their own, so no stored settings pass from one test to
 * another. The hot-update test also serves the bundles from this process, and the child reaches
 * them by the address on its command line. Since each run has ended before its files are read, the
 * settings store is never open on both sides at once.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/crypto/Crypto.h"
#include "engine/store/Settings.h"
#include "tests/support/TestFolder.h"
#include "tests/support/TestHttpServer.h"

namespace fs = std::filesystem;

namespace {
// Gives the app's exit code, or -1 when the shell did not exit normally. The arguments reach the
// shell unquoted, so paths in them must hold no spaces.
int RunApp(const std::string& args, const std::string& logFile = "/dev/null") {
    // The order matters: stdout goes to the file first, then stderr joins it. The other way round,
    // stderr would miss the log.
    std::string cmd = std::string(KOVA_APP_BIN) + " " + args + " >" + logFile + " 2>&1";
    int status = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
    // and WEXITSTATUS turns it back into 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TextBundle(const std::string& name, const std::string& text) {
    engine::AssetBundleBuilder builder(name);
    builder.Add("texts/" + name + ".txt", text);
    return builder.ToBytes().value_or(std::string());
}

// One bundle's entry in the version list. It must be given the very bytes the server hands out,
// since the md5 and size are worked out from them.
std::string VersionLine(const std::string& id, const std::string& bytes) {
    return "{{id = " + id + "},{md5 = " + engine::Md5Hex(bytes) +
           "},{size = " + std::to_string(bytes.size()) + "}}";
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

TEST(AppRun, AFirstRunWaitingForConsentWritesNoAnalyticsAndNoCrashFolder) {
    engine_test::TestFolder dir;
    fs::path data = dir / "data";
    // Past the start-up's configuration time-out, with the privacy consent left unanswered.
    EXPECT_EQ(RunApp("--headless --frames 400 --seed 3 --data-dir " + data.string()), 0);
    // Shows that the run got as far as its store, so the two missing items below are not just the
    // mark of a run that did nothing.
    EXPECT_TRUE(fs::exists(data / "settings.db"));
    EXPECT_FALSE(fs::exists(data / "analytics.jsonl"));
    EXPECT_FALSE(fs::exists(data / "crash"));
}

TEST(AppRun, ScreenshotOfTheLastFrameIsAPng) {
    engine_test::TestFolder dir;
    fs::path shot = dir / "shot.png";
    ASSERT_EQ(RunApp("--headless --frames 3 --data-dir " + (dir / "data") + " --screenshot " +
                     shot.string()),
              0);
    std::string bytes = engine_test::TestFolder::Slurp(shot.string());
    // More than the 8 bytes of the PNG signature, so a file holding the signature alone does not
    // pass.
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
    // Code 2 stands for a refused command line: a missing value, a negative count, an unknown
    // flag, a level below 1 and one that is no number. Asking for help is no error and gives 0.
    EXPECT_EQ(RunApp("--frames"), 2);
    EXPECT_EQ(RunApp("--frames -3"), 2);
    EXPECT_EQ(RunApp("--bogus"), 2);
    EXPECT_EQ(RunApp("--level 0"), 2);
    EXPECT_EQ(RunApp("--level x"), 2);
    EXPECT_EQ(RunApp("--help"), 0);
}

// The hot-update run headless, against a local bundle server: a first run with every bundle
// new, then a run in which one bundle changed. Nobody presses the start button; each run still
// downloads, stores the server's stamp and goes on to the main scene.
TEST(AppRun, HeadlessHotUpdateReachesTheMainScene) {
    TestHttpServer server;
    ASSERT_TRUE(server.Started());
    engine_test::TestFolder dir;
    // Both runs share this folder, so the second starts from the stamp and md5 values the first
    // one stored.
    const std::string data = dir / "data";
    const std::string log = dir / "run.log";
    struct Run {
        const char* stamp;
        std::string ui;
    };
    // Built once outside the loop, so its md5 stays the same in both runs and only "ui" differs in
    // the second.
    const std::string shop = TextBundle("shop", "shop v1");
    server.ServeText("/shop", shop, 200, "application/octet-stream");
    for (const Run& run : {Run{"build-1", TextBundle("ui", "hello v1")},
                           Run{"build-2", TextBundle("ui", "hello v2")}}) {
        SCOPED_TRACE(run.stamp);
        server.ServeText("/_BuildingTime.txt", run.stamp);
        server.ServeText("/AssetBundleVersion.txt", "stamp line\n" + VersionLine("ui", run.ui) +
                                                        "\n" + VersionLine("shop", shop) + "\n");
        server.ServeText("/ui", run.ui, 200, "application/octet-stream");

        // The log is truncated by each run, so the line looked for below cannot be left over from
        // the first.
        ASSERT_EQ(RunApp("--headless --frames 600 --data-dir " + data + " --hot-update " +
                             server.BaseUrl(),
                         log),
                  0);
        const std::string output = engine_test::TestFolder::Slurp(log);
        EXPECT_NE(output.find("HotUpdate: done, loading kovakovaScene"), std::string::npos)
            << output;
        engine::Settings settings;
        ASSERT_TRUE(settings.Open(data + "/settings.db"));
        EXPECT_EQ(settings.GetString("HotUpdateFlagBuildingTime"), run.stamp);
        // In the second run this holds only if the stored md5 was replaced: the one of "hello v1"
        // would no longer match.
        EXPECT_EQ(settings.GetString("HotUpdateFlagmd5ui"), engine::Md5Hex(run.ui));
    }
}
