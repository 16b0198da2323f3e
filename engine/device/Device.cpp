/*
 * Answers questions about the machine from environment variables, system files, uname and the
 * clocks. Locale texts are lowered, cut into subtags and looked up in a table, with Chinese
 * handled apart because its script or region decides the name. The device id is read from the data
 * folder, or made and stored there, under a mutex. Both clocks consult an atomic override first,
 * so the seconds and the current local offset, which derive from the wall clock, follow a pinned
 * time too.
 */
#include "engine/device/Device.h"

#include <sys/utsname.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <random>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/core/Log.h"

#ifndef KOVA_APP_VERSION
#define KOVA_APP_VERSION "0.0.0"
#endif

namespace engine {
namespace {

// The lowest 64-bit value marks a clock that is not pinned, so zero and ordinary negative times
// can still be pinned.
constexpr std::int64_t kNoOverride = std::numeric_limits<std::int64_t>::min();
std::atomic<std::int64_t> g_clockOverride{kNoOverride};
std::atomic<std::int64_t> g_monotonicOverride{kNoOverride};

constexpr size_t kDeviceIdLength = 32;
constexpr const char* kDeviceIdFile = "/device_id";

// Held through the whole read, create and write, so two threads asking at the first start cannot
// each make an id.
std::mutex g_deviceIdMutex;
std::string g_unsavedDeviceId;  // used only while the id file cannot be written

// Codes must be lower case, since the lookup compares them with lowered locale text. Chinese has
// no row because LanguageFromLocale sends "zh" to ChineseVariant before it searches.
struct LanguageCode {
    std::string_view code;
    std::string_view name;
};

// ISO 639 codes (with their retired aliases) to the phone engine's names.
constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
    {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
    {"cs", "Czech"},         {"da", "Danish"},        {"nl", "Dutch"},
    {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
    {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
    {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
    {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
    {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"no", "Norwegian"},
    {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
    {"ru", "Russian"},       {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
    {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},    {"hi", "Hindi"},
};

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed: tolower is undefined for negative values, which char
    // can hold for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Expects lowered text. The first subtag that names a known script or region wins, so "hant-cn"
// gives ChineseTraditional; with none, the answer is plain "Chinese".
std::string ChineseVariant(std::string_view rest) {
    // rest: the subtags after "zh", e.g. "cn", "hant-tw", "hans".
    size_t start = 0;
    // The bound includes the end, where substr is still valid: an empty text or a trailing
    // separator yields one empty tag, then the loop breaks.
    while (start <= rest.size()) {
        size_t end = rest.find_first_of("_-", start);
        std::string_view tag = rest.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (tag == "hans" || tag == "cn" || tag == "sg" || tag == "my") return "ChineseSimplified";
        if (tag == "hant" || tag == "tw" || tag == "hk" || tag == "mo") return "ChineseTraditional";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return "Chinese";
}

// Makes an unset variable look like an empty one, so callers skip both with a single test.
std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsDeviceId(std::string_view text) {
    return text.size() == kDeviceIdLength && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

std::string NewDeviceId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string id(kDeviceIdLength, '0');
    // Each character carries 4 random bits, so the 32 of them hold 128.
    for (char& c : id) c = kHex[nibble(source)];
    return id;
}

std::string Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The first file that can be read decides: if it has no PRETTY_NAME line the result is empty and
// the second file is not tried.
std::string PrettyNameFromOsRelease() {
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (!Files::FileExists(file)) continue;
        std::optional<std::vector<std::string>> lines = Files::ReadLines(file);
        if (!lines) continue;
        for (const std::string& line : *lines) {
            if (!line.starts_with("PRETTY_NAME=")) continue;
            // 12 is the length of "PRETTY_NAME=".
            std::string value = Trim(std::string_view(line).substr(12));
            // Only a matching pair of quotes is removed. The length test keeps a lone quote
            // character from counting as both ends.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
        return {};
    }
    return {};
}

}  // namespace

std::string Device::AppVersion() {
    return KOVA_APP_VERSION;
}

std::string Device::LanguageFromLocale(std::string_view locale) {
    // Drops the encoding and modifier: "zh_CN.UTF-8" becomes "zh_cn", which splits below into "zh"
    // and "cn". Without a '.' or '@' the search gives npos and substr keeps the whole text.
    std::string text = Lower(locale.substr(0, locale.find_first_of(".@")));
    if (text.empty() || text == "c" || text == "posix") return "English";
    size_t split = text.find_first_of("_-");
    std::string code = text.substr(0, split);
    std::string rest = split == std::string::npos ? std::string() : text.substr(split + 1);
    if (code == "zh") return ChineseVariant(rest);
    for (const LanguageCode& entry : kLanguages) {
        if (entry.code == code) return std::string(entry.name);
    }
    return "Unknown";
}

std::string Device::SystemLanguage() {
    std::string languageList = EnvOrEmpty("LANGUAGE");
    std::string_view list = languageList;
    // Empty entries are skipped, so ":fr:en" gives French. The first entry with text settles the
    // answer, even when its language is "Unknown".
    while (!list.empty()) {
        size_t colon = list.find(':');
        std::string_view first = list.substr(0, colon);
        if (!first.empty()) return LanguageFromLocale(first);
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = EnvOrEmpty(name);
        if (!value.empty()) return LanguageFromLocale(value);
    }
    return LanguageFromLocale("");
}

std::string Device::DeviceUniqueIdentifier() {
    std::lock_guard lock(g_deviceIdMutex);
    const std::string file = Paths::DataDir() + kDeviceIdFile;
    if (Files::FileExists(file)) {
        if (std::optional<std::string> stored = Files::ReadText(file)) {
            // Trimming and lowering come before the check, so a file with a final newline or
            // upper-case digits still holds a valid id.
            std::string id = Lower(Trim(*stored));
            if (IsDeviceId(id)) return id;
        }
        Log::Error("Device: device id file '" + file + "' is corrupt; a new id replaces it");
    }
    // After a failed write the same id is offered again on the next call, so the one already
    // handed out is the one that reaches the file once writing works.
    std::string id = g_unsavedDeviceId.empty() ? NewDeviceId() : g_unsavedDeviceId;
    if (Files::WriteText(file, id)) {
        g_unsavedDeviceId.clear();
    } else {
        g_unsavedDeviceId = id;
    }
    return id;
}

std::string Device::OperatingSystem() {
    utsname names{};
    std::string text = "Linux";
    if (uname(&names) == 0) text = std::string(names.sysname) + " " + names.release;
    std::string pretty = PrettyNameFromOsRelease();
    if (!pretty.empty()) text += " (" + pretty + ")";
    return text;
}

std::int64_t Device::UtcNowMilliseconds() {
    // Relaxed order is enough because the value stands alone; no other data is published through
    // it.
    std::int64_t pinned = g_clockOverride.load(std::memory_order_relaxed);
    if (pinned != kNoOverride) return pinned;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t Device::UtcNowSeconds() {
    // For example, -1 ms gives -1 and -1001 ms gives -2, where plain division would give 0 and -1.
    std::int64_t ms = UtcNowMilliseconds();
    // Floor, so a pinned time before 1970 still rounds towards the past.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

std::int64_t Device::LocalUtcOffsetSeconds() {
    return LocalUtcOffsetSecondsAt(UtcNowSeconds());
}

std::int64_t Device::LocalUtcOffsetSecondsAt(std::int64_t utcSeconds) {
    // localtime_r alone may keep a time zone read earlier; tzset picks up a changed TZ.
    tzset();
    std::time_t when = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    // A time that cannot be converted counts as UTC.
    if (!localtime_r(&when, &local)) return 0;
    return local.tm_gmtoff;
}

void Device::SetClockOverride(std::optional<std::int64_t> utcMilliseconds) {
    g_clockOverride.store(utcMilliseconds.value_or(kNoOverride), std::memory_order_relaxed);
}

std::int64_t Device::MonotonicMilliseconds() {
    std::int64_t pinned = g_monotonicOverride.load(std::memory_order_relaxed);
    if (pinned != kNoOverride) return pinned;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Device::SetMonotonicOverride(std::optional<std::int64_t> milliseconds) {
    g_monotonicOverride.store(milliseconds.value_or(kNoOverride), std::memory_order_relaxed);
}

}  // namespace engine
