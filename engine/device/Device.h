#pragma once
// What the game asks of the device: app version, system language (in the phone engine's
// language names), a persistent device id, the OS description, the wall clock and a monotonic
// clock, which tests can pin with SetClockOverride and SetMonotonicOverride.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Device {
  public:
    // The project version, "1.0.0".
    static std::string AppVersion();

    // "ChineseSimplified", "ChineseTraditional", "Chinese", "English", "French", ... or
    // "Unknown", from the first set of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG.
    static std::string SystemLanguage();
    // One locale text ("zh_CN.UTF-8", "pt-BR", "zh-Hant", "C") to a language name. "C",
    // "POSIX" and the empty text are the untranslated locale: "English".
    static std::string LanguageFromLocale(std::string_view locale);

    // 32 lower-case hexadecimal characters, made once and kept in the data folder's
    // "device_id" file; a corrupt file is replaced by a new id (logged). When the file cannot
    // be written the id still stays the same for the rest of the run.
    static std::string DeviceUniqueIdentifier();

    // "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))": the kernel from uname and the
    // distribution's PRETTY_NAME when os-release has one.
    static std::string OperatingSystem();

    static std::int64_t UtcNowSeconds();
    static std::int64_t UtcNowMilliseconds();
    // Seconds east of UTC of the local time zone now (or at the overridden clock time), with
    // daylight saving applied; follows changes of TZ.
    static std::int64_t LocalUtcOffsetSeconds();
    static std::int64_t LocalUtcOffsetSecondsAt(std::int64_t utcSeconds);

    // Pins the wall clock at `utcMilliseconds`; nullopt restores the system clock.
    static void SetClockOverride(std::optional<std::int64_t> utcMilliseconds);

    // Milliseconds of a clock that only moves forward, whatever happens to the wall clock; its
    // origin is arbitrary, so only differences mean something.
    static std::int64_t MonotonicMilliseconds();
    // Pins the monotonic clock at `milliseconds`; nullopt restores the steady system clock.
    static void SetMonotonicOverride(std::optional<std::int64_t> milliseconds);
};

}  // namespace engine
