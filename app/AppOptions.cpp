/*
 * Turns the command line into an AppOptions in one pass from left to right, and holds the usage
 * text that main prints after a parse error or for help. A flag with a value consumes the argument
 * after it, and the first bad argument ends the pass with a message in error. Fields set before
 * that point keep their new values, so out is complete only when the result is true. A repeated
 * flag overwrites its earlier value.
 */
#include "app/AppOptions.h"

#include "engine/text/Numbers.h"

bool ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it: for "--frames
        // 10" at i = 1 it reads argv[2], and the loop goes on at 3. The next argument is taken
        // whatever it looks like, so a leading dash does not make it a flag.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            int n = 0;
            // Negative counts are refused because -1 in the field means run until quit; 0 is
            // accepted and steps no frame at all.
            if (!engine::TryParseInt(v, n) || n < 0) {
                error = "--frames needs a count of frames, got '" + v + "'";
                return false;
            }
            out.frames = n;
        } else if (arg == "--data-dir") {
            if (!value(v)) return false;
            out.dataDir = v;
        } else if (arg == "--server") {
            if (!value(v)) return false;
            out.serverUrl = v;
        } else if (arg == "--hot-update") {
            if (!value(v)) return false;
            out.hotUpdateUrl = v;
        } else if (arg == "--level") {
            if (!value(v)) return false;
            int n = 0;
            // 0 is the field's default and means no direct start, so the lowest level accepted is
            // 1.
            if (!engine::TryParseInt(v, n) || n < 1) {
                error = "--level needs a level number from 1, got '" + v + "'";
                return false;
            }
            out.level = n;
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            int64_t s = 0;
            if (!engine::TryParseInt64(v, s)) {
                error = "--seed needs a number, got '" + v + "'";
                return false;
            }
            // A negative seed wraps modulo 2^64, so -1 becomes 18446744073709551615. Assigning
            // also engages the optional, so a seed of 0 still counts as given.
            out.seed = static_cast<uint64_t>(s);
        } else {
            error = "unknown flag '" + arg + "'";
            return false;
        }
    }
    return true;
}

std::string AppUsage() {
    return "usage: kovakova [--headless] [--frames N] [--screenshot FILE] [--data-dir DIR] [--seed "
           "S]\n"
           "  --headless        run without a window, stepping 1/60 s frames as fast as possible\n"
           "  --frames N        stop after N frames\n"
           "  --screenshot FILE write a PNG of the last frame on exit\n"
           "  --level N         start level N directly\n"
           "  --hot-update URL  start with the hot-update screen against the bundle server URL\n"
           "  --server URL      the SDK API server's base address (none: packaged configuration)\n"
           "  --data-dir DIR    keep settings and files in DIR instead of $XDG_DATA_HOME/kovakova\n"
           "  --seed S          fix the shared random source (tests)\n";
}
