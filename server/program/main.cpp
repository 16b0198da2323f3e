// kova-api-server: the local API server as a program, on 127.0.0.1 only, for playing the
// game's whole economy on one machine. Prints "listening on <base address>" once it serves.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "server/LocalApiServer.h"
#include "server/ServedConfig.h"

namespace {

// The handler does nothing but set this flag, because little else may be done inside a signal
// handler. The loop at the end of main polls it every 100 ms and does the real shutdown on the
// main thread.
volatile std::sig_atomic_t g_stop = 0;
void OnStop(int) {
    g_stop = 1;
}

const char* kUsage =
    "usage: kova-api-server [--port N] [--data FILE] [--assets DIR] [--config FILE] [--seed S]\n"
    "  --port N       loopback port (0 or absent: a free one)\n"
    "  --data FILE    SQLite file of the per-user state (absent: memory only)\n"
    "  --assets DIR   the packaged data folder\n"
    "  --config FILE  configuration members laid over the packaged configuration\n"
    "  --seed S       seeds draws and tokens\n";

// True only when the whole text is a decimal number: "80x" stops at the x, and "" or "abc" leaves
// end at the start, so they are refused. The value is overwritten even on false, so callers parse
// into a scratch variable and copy it after the check.
bool ReadInt(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    long long seed = 0;
    std::string data, assets = KOVA_ASSETS_DIR, overrides;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value fails its branch and falls to the bad-argument
        // exit, code 2. So does a value out of range: "--port 70000" is reported as a bad
        // "--port".
        const bool hasValue = i + 1 < argc;
        long long number = 0;
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        } else if (arg == "--port" && hasValue && ReadInt(argv[i + 1], number) && number >= 0 &&
                   number <= 65535) {
            port = static_cast<int>(number);
            ++i;
        } else if (arg == "--seed" && hasValue && ReadInt(argv[i + 1], number)) {
            seed = number;
            ++i;
        } else if (arg == "--data" && hasValue) {
            data = argv[++i];
        } else if (arg == "--assets" && hasValue) {
            assets = argv[++i];
        } else if (arg == "--config" && hasValue) {
            overrides = argv[++i];
        } else {
            std::fprintf(stderr, "kova-api-server: bad argument '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }

    std::string why;
    std::optional<kova_server::LocalApiServer::Options> options =
        kova_server::PackagedOptions(assets, overrides, why);
    if (!options) {
        std::fprintf(stderr, "kova-api-server: %s\n", why.c_str());
        return 1;
    }
    options->dataFile = data;
    // A negative seed wraps round: -1 becomes the largest 64-bit value. Without --seed it is 0.
    options->seed = static_cast<std::uint64_t>(seed);
    kova_server::LocalApiServer server(std::move(*options));
    // The state file is opened before the port, so an unusable file ends the program before it
    // ever listens.
    if (!server.Open(why)) {
        std::fprintf(stderr, "kova-api-server: the state file cannot be used: %s\n", why.c_str());
        return 1;
    }
    server.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };

    // Installed before Start, so a signal that comes while the server starts is kept in the flag
    // and ends the loop at once.
    std::signal(SIGINT, OnStop);
    std::signal(SIGTERM, OnStop);
    if (!server.Start(port)) {
        std::fprintf(stderr, "kova-api-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // The address is asked of the running server, since port 0 leaves the choice of port to it.
    std::printf("listening on %s\n", server.BaseUrl().c_str());
    // Into a pipe stdout is block-buffered; without the flush a script waiting for this line would
    // not see it while the server runs.
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
