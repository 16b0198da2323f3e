/*
 * Writes a short text report when a fatal signal arrives and lists the reports already on disk.
 * Start and EnableHandler, in either order, copy the build, user and folder texts into fixed
 * global buffers, because the handler may not allocate. OnFatalSignal writes the report from those
 * buffers, puts the earlier handler back and lets the signal strike again so the process ends as
 * it would have. Reset undoes the installation and clears the state.
 */
#include "engine/vendors/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/assets/Paths.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace engine {

namespace {

// Stops the build on a platform that numbers these signals differently.
static_assert(SIGILL == 4 && SIGABRT == 6 && SIGBUS == 7 && SIGFPE == 8 && SIGSEGV == 11);

constexpr std::size_t kTextRoom = 256;
constexpr int kMaxFrames = 64;
constexpr std::size_t kAltStackBytes = 64 * 1024;
constexpr std::size_t kSignalCount = std::size(CrashReporter::kFatalSignals);

// Everything the handler reads is laid out before a signal can arrive: it must not allocate.
struct Fixed {
    char folder[4096] = {};
    char build[kTextRoom] = {};
    char user[kTextRoom] = {};
};
Fixed g_fixed;
// Set on the first entry, so a second fatal signal, even one caused by the handler itself, does
// not start another report.
volatile std::sig_atomic_t g_inHandler = 0;
// Filled by EnableHandler; index i belongs to kFatalSignals[i].
struct sigaction g_previous[kSignalCount];
alignas(16) char g_altStack[kAltStackBytes];

// Kept apart from Fixed because it owns a std::string; the signal handler does not touch it.
struct State {
    bool started = false;
    bool enabled = false;
    std::string appId;
};
State& S() {
    static State s;
    return s;
}

// Printable ASCII only, cut to the room a fixed line has: a report is plain text.
void CopyText(char (&to)[kTextRoom], std::string_view from) {
    std::size_t n = 0;
    for (char c : from) {
        // Keeps one place for the terminator, so 300 characters are cut to 255. Line breaks become
        // '?' too, so a user id cannot add lines to the report.
        if (n + 1 >= kTextRoom) break;
        to[n++] = (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    to[n] = '\0';
}

// ---- async-signal-safe helpers: no allocation, no stdio, no locks

void WriteAll(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        // A short write carries on from where it stopped. Zero or an error drops the rest, as the
        // handler has no way to report it.
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}
void WriteText(int fd, const char* text) {
    WriteAll(fd, text, std::strlen(text));
}
// Decimal digits of `value` into `out` (room for 21), answers their start.
char* Digits(unsigned long long value, char* end) {
    *--end = '\0';
    // Fills the buffer backwards from its end: 42 stores '2', then '4'. The loop runs at least
    // once, so 0 gives "0".
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}
const char* SignalName(int sig) {
    switch (sig) {
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGSEGV:
            return "SIGSEGV";
        default:
            return "signal";
    }
}

void OnFatalSignal(int sig, siginfo_t* info, void* /*context*/) {
    if (g_inHandler == 0) {
        g_inHandler = 1;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // The added text is at most 52 characters (two numbers of up to 20 digits and 12 fixed
        // characters), so 64 is enough.
        char path[sizeof(g_fixed.folder) + 64];
        char seconds[24];
        char pid[24];
        const char* secondsText =
            Digits(static_cast<unsigned long long>(now.tv_sec), seconds + sizeof(seconds));
        const char* pidText = Digits(static_cast<unsigned long long>(getpid()), pid + sizeof(pid));
        path[0] = '\0';
        std::strcat(path, g_fixed.folder);
        std::strcat(path, "/crash-");
        std::strcat(path, secondsText);
        std::strcat(path, "-");
        std::strcat(path, pidText);
        std::strcat(path, ".txt");
        // O_EXCL refuses a name that already exists, so no earlier report is overwritten. Mode
        // 0600 keeps the file to its owner.
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            char number[24];
            WriteText(fd, "signal ");
            WriteText(fd, Digits(static_cast<unsigned long long>(sig), number + sizeof(number)));
            WriteText(fd, " ");
            WriteText(fd, SignalName(sig));
            WriteText(fd, "\nbuild ");
            WriteText(fd, g_fixed.build);
            WriteText(fd, "\nuser ");
            WriteText(fd, g_fixed.user);
            WriteText(fd, "\ntime ");
            WriteText(fd, secondsText);
            WriteText(fd, "\nbacktrace:\n");
            void* frames[kMaxFrames];
            const int count = backtrace(frames, kMaxFrames);
            // Writes straight to the descriptor; backtrace_symbols would allocate its result.
            backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
        }
    }
    // The handler from before (the default action, or a sanitizer's report) has the last word.
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (CrashReporter::kFatalSignals[i] != sig) continue;
        // Restoring "ignore" would make the raise below do nothing and let the process run on, so
        // the default action takes its place.
        if (g_previous[i].sa_handler == SIG_IGN) {
            signal(sig, SIG_DFL);
        } else {
            // The signal stays blocked while its handler runs, so a raised one is delivered on
            // return, to the handler restored here.
            sigaction(sig, &g_previous[i], nullptr);
        }
    }
    // A signal sent by a process comes again only if raised; a fault recurs on return.
    if (info == nullptr || info->si_code <= 0) raise(sig);
}

}  // namespace

void CrashReporter::Start(std::string_view appId, std::string_view userId) {
    State& s = S();
    s.appId = std::string(appId);
    s.started = true;
    SetUserId(userId);
    CopyText(g_fixed.build, Device::AppVersion());
    Log::Info("CrashReporter: started");
    const std::vector<std::string> reports = Reports();
    if (!reports.empty())
        Log::Warning("CrashReporter: an earlier run crashed; " + std::to_string(reports.size()) +
                     " report(s) in " + Folder() + ", newest " + reports.back());
}

bool CrashReporter::Started() {
    return S().started;
}

const std::string& CrashReporter::AppId() {
    return S().appId;
}

void CrashReporter::SetUserId(std::string_view userId) {
    // May be called at any time; a later crash reports the newest id.
    CopyText(g_fixed.user, userId);
}

void CrashReporter::EnableHandler() {
    State& s = S();
    // A second installation would save OnFatalSignal as its own predecessor, and the signal would
    // then return to it for ever.
    if (s.enabled) return;
    const std::string folder = Folder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Error("CrashReporter: cannot make " + folder + "; no crash reports this run");
        return;
    }
    // The terminator counts, so the longest path accepted is 4095 characters.
    if (folder.size() + 1 > sizeof(g_fixed.folder)) {
        Log::Error("CrashReporter: the data folder's path is too long; no crash reports");
        return;
    }
    std::memcpy(g_fixed.folder, folder.c_str(), folder.size() + 1);
    if (g_fixed.build[0] == '\0') CopyText(g_fixed.build, Device::AppVersion());
    // The first backtrace loads the unwinder, which allocates: never inside the handler.
    void* warm[2];
    (void)backtrace(warm, 2);
    // A stack overflow leaves no stack to run the handler on.
    stack_t alt{};
    // An alternate stack belongs to the thread that registers it, here the one calling
    // EnableHandler.
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof(g_altStack);
    if (sigaltstack(&alt, nullptr) != 0) Log::Warning("CrashReporter: no alternate signal stack");
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_ONSTACK selects the stack set above, and SA_SIGINFO the three-argument handler that
    // receives si_code.
    action.sa_flags = SA_ONSTACK | SA_SIGINFO;
    for (std::size_t i = 0; i < kSignalCount; ++i)
        sigaction(kFatalSignals[i], &action, &g_previous[i]);
    // Set last, so a call that returned early can be tried again.
    s.enabled = true;
}

bool CrashReporter::HandlerEnabled() {
    return S().enabled;
}

std::string CrashReporter::Folder() {
    return Paths::DataDir() + "/" + std::string(kFolder);
}

std::vector<std::string> CrashReporter::Reports() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.starts_with("crash-") && name.ends_with(".txt"))
            names.push_back(name);
    }
    // Named "crash-<unix seconds>-<process>.txt": the text order is the time order.
    std::sort(names.begin(), names.end());
    return names;
}

void CrashReporter::Reset() {
    State& s = S();
    // The old handlers go back before the buffers are cleared, so no signal can reach the handler
    // with an empty folder.
    if (s.enabled) {
        for (std::size_t i = 0; i < kSignalCount; ++i)
            sigaction(kFatalSignals[i], &g_previous[i], nullptr);
    }
    s = State{};
    g_fixed = Fixed{};
    g_inHandler = 0;
}

}  // namespace engine
