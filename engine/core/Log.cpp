#include "engine/core/Log.h"

#include <cstdio>

#include "engine/text/Redact.h"

namespace engine {
namespace {
bool g_enabled = true;
// Longer lines are cut: a line that repeats an outside reply must stay readable and small.
constexpr size_t kMaxLineBytes = 8 * 1024;
Log::Sink g_sink;

void DefaultSink(LogLevel level, std::string_view message) {
    const char* prefix = level == LogLevel::Error     ? "[error] "
                         : level == LogLevel::Warning ? "[warn] "
                                                      : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}
}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    if (!g_enabled && level == LogLevel::Info) return;
    // The one place every line passes: secrets and tokens never reach a log. Most lines
    // hold neither and pass without a copy.
    std::string safe;
    if (message.size() > kMaxLineBytes || MayHoldSecrets(message)) {
        safe = RedactSecrets(Excerpt(message, kMaxLineBytes));
        message = safe;
    }
    if (g_sink) {
        g_sink(level, message);
    } else {
        DefaultSink(level, message);
    }
}

void Log::SetEnabled(bool enabled) {
    g_enabled = enabled;
}
bool Log::Enabled() {
    return g_enabled;
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

}  // namespace engine
