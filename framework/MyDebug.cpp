/*
 * Filters debug output by one process-wide flag and forwards what passes to the engine log. Plain
 * and coloured lines test the flag, and the colour forms all go through Colored, which adds the
 * markup. Errors and warnings go straight to the log without the test.
 */
#include "framework/MyDebug.h"

#include <atomic>

#include "engine/core/Log.h"

namespace {
// Atomic because logging and switching may happen on different threads. Relaxed order is enough:
// the flag publishes no other data, so a thread may at most see a switch a little late.
std::atomic<bool> g_enabled{MyDebug::kPrintsByDefault};
}  // namespace

bool MyDebug::IsEnabled() {
    return g_enabled.load(std::memory_order_relaxed);
}
void MyDebug::SetEnabled(bool enabled) {
    g_enabled.store(enabled, std::memory_order_relaxed);
}
void MyDebug::ResetToBuildDefault() {
    SetEnabled(kPrintsByDefault);
}

// The 16 extra characters are the fixed markup: 7 for "<color=", 1 for ">" and 8 for "</color>".
// Colour "blue" with text "hi" gives 4 + 2 + 16 = 22, the exact length, so the appends need no
// second allocation. The text goes in unescaped, so tags inside it stay tags.
std::string MyDebug::ColorMarkup(std::string_view colour, std::string_view s) {
    std::string out;
    out.reserve(s.size() + colour.size() + 16);
    out.append("<color=").append(colour).append(">").append(s).append("</color>");
    return out;
}

// The flag is tested before ColorMarkup so that a switched-off line builds no string here; the
// caller has still paid for building its argument.
void MyDebug::Colored(std::string_view colour, std::string_view s) {
    if (!IsEnabled()) return;
    engine::Log::Info(ColorMarkup(colour, s));
}

void MyDebug::Log(std::string_view s) {
    if (IsEnabled()) engine::Log::Info(s);
}
// Errors and warnings print in every build: a release must still say why a bundle or a
// level was refused.
void MyDebug::LogError(std::string_view s) {
    engine::Log::Error(s);
}
void MyDebug::LogWarning(std::string_view s) {
    engine::Log::Warning(s);
}
void MyDebug::LogYellow(std::string_view s) {
    Colored("yellow", s);
}
void MyDebug::LogBlue(std::string_view s) {
    Colored("blue", s);
}
void MyDebug::LogBrown(std::string_view s) {
    Colored("brown", s);
}
void MyDebug::LogDarkblue(std::string_view s) {
    Colored("darkblue", s);
}
void MyDebug::LogGreen(std::string_view s) {
    Colored("#00ff00", s);
}
void MyDebug::LogRed(std::string_view s) {
    Colored("#DD0000", s);
}
void MyDebug::LogViolet(std::string_view s) {
    Colored("#EE82EE", s);
}
void MyDebug::LogOrange(std::string_view s) {
    Colored("#FFA500", s);
}
