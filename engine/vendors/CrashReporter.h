#pragma once
// Desktop stand-in of the crash-reporting service. Start takes the app id and the user id and
// logs the reports earlier runs left in kFolder of the data folder; EnableHandler installs the
// fatal-signal handler, which writes one short report (signal, build stamp, user id, backtrace)
// there with async-signal-safe calls only and then hands the signal to the handler installed
// before it (the default action ends the process; a sanitizer prints its own report). Nothing
// personal goes into a report beyond the user id.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CrashReporter {
  public:
    static constexpr std::string_view kFolder = "crash";
    // The signals that end the process with a report.
    static constexpr int kFatalSignals[] = {4 /*SIGILL*/, 6 /*SIGABRT*/, 7 /*SIGBUS*/, 8 /*SIGFPE*/,
                                            11 /*SIGSEGV*/};

    // Records the ids (a later Start replaces them) and logs earlier runs' reports.
    static void Start(std::string_view appId, std::string_view userId);
    static bool Started();
    static const std::string& AppId();
    // The user id written into a report; texts are cut to what a report line holds.
    static void SetUserId(std::string_view userId);

    // Installs the handler once; the report folder is fixed to the data folder of this moment.
    static void EnableHandler();
    static bool HandlerEnabled();

    // The report folder, and its report files (names, oldest first).
    static std::string Folder();
    static std::vector<std::string> Reports();

    // Back to the signals' previous handlers, ids forgotten (tests).
    static void Reset();
};

}  // namespace engine
