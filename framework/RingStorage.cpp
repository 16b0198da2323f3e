/*
 * Keeps small sets of values that expire with the calendar. A bag is a JSON object stored under
 * RING_KEY, with a period stamp in "t" and the values in "d". getStorageData fetches the bag,
 * compares its stamp with the current time and swaps in an empty bag when the period is over. The
 * setters and deleteValue go through it before changing anything and then store the bag again, so
 * a change lands in the current period. The conversion helpers let a value stored as one JSON kind
 * be read as another.
 */
#include "framework/RingStorage.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/text/Numbers.h"

namespace StorageMgr {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// Eight days, not seven: a week bag lives until the first access eight or more days after
// the start of the day it was stamped on.
constexpr std::int64_t kWeekResetMs = 691'200'000;

// Rounds down where plain division rounds toward zero: -1500 by 1000 gives -2, not -1. This keeps
// times before 1970 and their remainders consistent.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A bag is usable when "t" is an integer and "d" an object; anything else (a hand-edited
// setting) counts as no bag.
bool IsWellFormed(const nlohmann::ordered_json& bag) {
    if (!bag.is_object()) return false;
    auto t = bag.find("t");
    auto d = bag.find("d");
    return t != bag.end() && t->is_number_integer() && d != bag.end() && d->is_object();
}

// Invalid UTF-8 is replaced instead of throwing, so logging a damaged value cannot itself fail.
std::string JsonText(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

}  // namespace

// Creates the storage for a key on first use. The object lives on the heap, so adding other keys
// does not move it and the returned reference stays good while its entry exists.
RingStorage& RingStorage::_g(const std::string& k) {
    auto it = _rs.find(k);
    if (it == _rs.end()) it = _rs.emplace(k, std::make_unique<RingStorage>(k)).first;
    return *it->second;
}

RingStorage::RingStorage(std::string key) : RING_KEY(std::move(key)) {}

// Milliseconds since 1970, cut down to a whole second, so subtracting a time of day made of whole
// seconds leaves no stray milliseconds.
std::int64_t RingStorage::_getNowTimeStamp() {
    return FloorDiv(engine::Device::UtcNowMilliseconds(), 1000) * 1000;
}

RingStorage::DateTime RingStorage::_getNowTime() {
    const std::int64_t utcSeconds = _getNowTimeStamp() / 1000;
    // The offset is looked up for this very moment, and the date and time of day are then worked
    // out from the shifted count.
    const std::int64_t local = utcSeconds + engine::Device::LocalUtcOffsetSecondsAt(utcSeconds);
    const std::int64_t days = FloorDiv(local, 86'400);
    // Since days was rounded down, this lies between 0 and 86399 even for dates before 1970.
    const std::int64_t secondOfDay = local - days * 86'400;
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{static_cast<int>(days)}}};
    DateTime now;
    now.year = static_cast<int>(date.year());
    now.month = static_cast<int>(static_cast<unsigned>(date.month()));
    now.day = static_cast<int>(static_cast<unsigned>(date.day()));
    now.hour = static_cast<int>(secondOfDay / 3600);
    now.minute = static_cast<int>(secondOfDay / 60 % 60);
    now.second = static_cast<int>(secondOfDay % 60);
    return now;
}

// Gives the start of today by taking the time of day in d off the current time. The clock is read
// here again and the date fields are not used, so d must be the present local time.
std::int64_t RingStorage::getDayZeroByTime(const DateTime& d) {
    return _getNowTimeStamp() -
           (static_cast<std::int64_t>(d.hour) * 3'600'000 + d.minute * 60'000 + d.second * 1'000);
}

// Counts full 24-hour spans from t to the start of today: yesterday at 00:00 gives 1, yesterday at
// 18:00 gives 0, and a moment earlier today also gives 0.
std::int64_t RingStorage::diffDay(std::int64_t t) {
    return (getDayZeroByTime(_getNowTime()) - t) / kMsPerDay;
}

std::int64_t RingStorage::createTimestamp() {
    const DateTime now = _getNowTime();
    if (IsWeek()) return getDayZeroByTime(now);
    // Packs the date into one number, with the month counted from 0. 5 March 2024 becomes 2024 *
    // 65536 + 2 * 256 + 5 = 132645381; a month bag leaves the day out and gets 132645376, the same
    // for the whole month.
    std::int32_t stamp = (now.year << 16) | ((now.month - 1) << 8);
    if (!IsMonth()) stamp |= now.day;
    return stamp;
}

JsonObject RingStorage::FreshBag(std::int64_t stamp) {
    auto bag = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    (*bag)["t"] = stamp;
    (*bag)["d"] = nlohmann::ordered_json::object();
    return bag;
}

// Asking for the bag may also write it: an expired, damaged or absent bag is replaced and the new
// one stored before it is returned.
JsonObject RingStorage::getStorageData() {
    const std::int64_t a = createTimestamp();
    JsonObject bag = Storage::getObject(RING_KEY);
    if (bag && !IsWellFormed(*bag)) {
        engine::Log::Warning("RingStorage: the bag under '" + RING_KEY +
                             "' is damaged; starting a fresh one: " + JsonText(*bag));
        bag = nullptr;
    }
    // Stamp 0 marks the bag as long expired, so an absent or damaged bag takes the same reset path
    // below as an old one.
    if (!bag) bag = FreshBag(0);
    const std::int64_t b = (*bag)["t"].get<std::int64_t>();
    // Day and month bags reset on any difference, including a clock set back. A week bag stamped
    // on the 1st is 604800000 ms old on the 8th and stays, and 691200000 ms old on the 9th and is
    // reset.
    const bool reset = IsWeek() ? getDayZeroByTime(_getNowTime()) - b >= kWeekResetMs : a != b;
    if (reset) {
        bag = FreshBag(a);
        Storage::setObject(RING_KEY, bag, false);
    }
    return bag;
}

// A stored null counts as absent. The pointer leads into the bag, so it must not be used once the
// bag is changed or released.
const nlohmann::ordered_json* RingStorage::Entry(const nlohmann::ordered_json& bag,
                                                 std::string_view key) {
    auto d = bag.find("d");
    if (d == bag.end() || !d->is_object()) return nullptr;
    auto it = d->find(key);
    if (it == d->end() || it->is_null()) return nullptr;
    return &*it;
}

void RingStorage::WarnKind(std::string_view key, const nlohmann::ordered_json& value,
                           const char* wanted) const {
    engine::Log::Warning("RingStorage: '" + std::string(key) + "' of bag '" + RING_KEY +
                         "' holds " + JsonText(value) + ", not " + wanted + "; reading 0");
}

std::int64_t RingStorage::ToInt64(std::string_view key, const nlohmann::ordered_json& value) const {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_float()) {
        double v = value.get<double>();
        // Halves round away from zero, so 2.5 reads as 3 and -2.5 as -3. The bound keeps the value
        // inside the 64-bit range that llround needs; larger or non-finite values end at the
        // warning.
        if (std::isfinite(v) && std::abs(v) < 9.2e18) return std::llround(v);
    }
    std::int64_t parsed = 0;
    if (value.is_string() && engine::TryParseInt64(value.get<std::string>(), parsed)) return parsed;
    WarnKind(key, value, "a whole number");
    return 0;
}

double RingStorage::ToDouble(std::string_view key, const nlohmann::ordered_json& value) const {
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    double parsed = 0;
    if (value.is_string() && engine::TryParseDouble(value.get<std::string>(), parsed))
        return parsed;
    WarnKind(key, value, "a number");
    return 0;
}

// Numbers and booleans are turned into text; only null, arrays and objects give the fallback.
std::string RingStorage::ToText(std::string_view key, const nlohmann::ordered_json& value,
                                const std::string& fallback) const {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return engine::FormatInt(value.get<std::int64_t>());
    if (value.is_number_float()) return engine::FormatDouble(value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    engine::Log::Warning("RingStorage: '" + std::string(key) + "' of bag '" + RING_KEY +
                         "' holds " + JsonText(value) + ", not a text; reading the default");
    return fallback;
}

bool RingStorage::getBool(std::string_view key, bool defVal) {
    const std::int32_t v = getValue<std::int32_t>(key, 0);
    if (v == 0) return defVal;
    return v == 1;
}

// The bag is fetched anew for each write, so the first write after a period ends starts from an
// empty bag and does not revive old values.
void RingStorage::Write(std::string_view key, nlohmann::ordered_json value) {
    JsonObject bag = getStorageData();
    nlohmann::ordered_json& d = (*bag)["d"];
    if (!d.is_object()) d = nlohmann::ordered_json::object();
    d[std::string(key)] = std::move(value);
    Storage::setObject(RING_KEY, bag, false);
}

std::int32_t RingStorage::setInt(std::string_view key, std::int32_t value, bool) {
    Write(key, value);
    return value;
}

float RingStorage::setFloat(std::string_view key, float value, bool) {
    // Through the shortest text so that 0.1f is kept as 0.1, not 0.100000001490116.
    double stored = value;
    engine::TryParseDouble(engine::FormatFloat(value), stored);
    if (std::isfinite(value)) {
        Write(key, stored);
    } else {
        // JSON has no infinities; such a value is stored as its text.
        Write(key, engine::FormatFloat(value));
    }
    return value;
}

std::string RingStorage::setString(std::string_view key, std::string_view value, bool) {
    std::string text(value);
    Write(key, text);
    return text;
}

bool RingStorage::setBool(std::string_view key, bool value, bool) {
    // Stored as 1 or 0 because getBool reads the value as an integer.
    Write(key, value ? 1 : 0);
    return value;
}

std::int32_t RingStorage::addInt(std::string_view key, std::int32_t value, bool syncRemote) {
    const std::int32_t current = getValue<std::int32_t>(key, 0);
    setInt(key,
           static_cast<std::int32_t>(static_cast<std::uint32_t>(current) +
                                     static_cast<std::uint32_t>(value)),
           syncRemote);
    return 0;
}

// Deleting an absent key changes nothing in the bag, but the bag is stored again all the same.
void RingStorage::deleteValue(std::string_view key) {
    JsonObject bag = getStorageData();
    nlohmann::ordered_json& d = (*bag)["d"];
    if (d.is_object()) d.erase(std::string(key));
    Storage::setObject(RING_KEY, bag, false);
}

}  // namespace StorageMgr
