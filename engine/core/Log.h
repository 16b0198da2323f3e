#pragma once
// Engine log: stderr by default, a switch that silences the info lines (warnings and errors
// always pass), and a capture hook for tests. Lines are cut to a few kilobytes and secrets
// are taken out of them (engine/text/Redact.h) before any output sees them.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // When off, info lines are dropped; warnings and errors still reach the sink.
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // Replaces the output (nullptr restores stderr). Returns the previous sink.
    static Sink SetSink(Sink sink);
};

}  // namespace engine
