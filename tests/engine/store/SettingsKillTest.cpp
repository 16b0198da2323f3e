// A writer process killed at random instants must always leave the last completed Save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/Settings.h"
#include "tests/support/TestFolder.h"

namespace engine {
namespace {

constexpr int kKeys = 50;
constexpr int kRounds = 30;

// Child side: every round stamps all keys with one generation and saves, then reports the
// generation as committed. Never returns.
[[noreturn]] void RunWriter(const std::string& path, int reportFd) {
    Settings s;
    if (!s.Open(path)) _exit(3);
    for (std::int32_t g = s.GetInt("gen", -1) + 1;; ++g) {
        for (int i = 0; i < kKeys; ++i) s.SetInt("k" + std::to_string(i), g);
        s.SetInt("gen", g);
        if (!s.Save()) _exit(4);
        // A full pipe only drops reports; the parent needs a lower bound, not every one.
        [[maybe_unused]] ssize_t n = write(reportFd, &g, sizeof g);
    }
}

// Every report left in the pipe; the last is the newest committed generation.
std::int32_t LastReported(int fd) {
    std::vector<char> bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::int32_t last = -1;
    if (bytes.size() >= sizeof last) {
        std::memcpy(&last, bytes.data() + (bytes.size() / sizeof last - 1) * sizeof last,
                    sizeof last);
    }
    return last;
}

TEST(SettingsKill, EveryKillLeavesTheLastCompletedSave) {
    engine_test::TestFolder dir;
    const std::string path = dir / "prefs.db";
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> pauseMs(0, 20);
    std::int32_t previous = -1;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            fcntl(fds[1], F_SETFL, O_NONBLOCK);
            RunWriter(path, fds[1]);
        }
        close(fds[1]);

        // Kill only once the writer is inside its loop, then at a random point of it.
        std::int32_t first = -1;
        const bool started = read(fds[0], &first, sizeof first) == sizeof first;
        if (started) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::int32_t committed = started ? std::max(first, LastReported(fds[0])) : -1;
        close(fds[0]);
        ASSERT_TRUE(started) << "the writer exited early, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        Settings s;
        ASSERT_TRUE(s.Open(path));
        const std::int32_t gen = s.GetInt("gen", -1);
        EXPECT_GE(gen, committed);
        EXPECT_GT(gen, previous);  // each round commits at least once
        EXPECT_EQ(s.Count(), static_cast<std::size_t>(kKeys + 1));
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = "k" + std::to_string(i);
            ASSERT_EQ(s.GetInt(key, -2), gen) << key;
        }
        previous = gen;
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
}

}  // namespace
}  // namespace engine
