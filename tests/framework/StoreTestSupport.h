#pragma once
// Shared set-up of the key-value store tests: empty settings and memory tables (a fresh run
// over a fresh device), the log captured, a pinned clock and a chosen time zone.
#include <time.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/device/Device.h"
#include "engine/store/Settings.h"
#include "framework/LocalData.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace store_test {

// Milliseconds since the epoch of a wall-clock time in a zone `offsetHours` east of UTC.
inline std::int64_t UtcMs(int year, int month, int day, int hour = 0, int minute = 0,
                          int second = 0, int offsetHours = 0) {
    using namespace std::chrono;
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    const std::int64_t local = static_cast<std::int64_t>(date.time_since_epoch().count()) * 86400 +
                               hour * 3600 + minute * 60 + second;
    return (local - offsetHours * 3600LL) * 1000;
}

class StoreTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Settings::Shared().DeleteAll();
        NewRun();
        StorageMgr::Storage::_awaitServerStorages.clear();
        StorageMgr::Storage::SetErrorReporter(nullptr);
        tz_.emplace("TZ", "UTC0");
        tzset();
        SetClock(UtcMs(2024, 3, 10, 12));
    }
    void TearDown() override {
        engine::Device::SetClockOverride(std::nullopt);
        StorageMgr::Storage::SetErrorReporter(nullptr);
        engine::Settings::Shared().DeleteAll();
        NewRun();
        tz_.reset();
        tzset();
        EngineFixture::TearDown();
    }

    // What a restart of the app forgets: every memory table; the settings stay.
    static void NewRun() {
        StorageMgr::Storage::_localStorages.clear();
        StorageMgr::RingStorage::_rs.clear();
        LocalData::LocalSaveInt.clear();
        LocalData::LocalSaveFloat.clear();
        LocalData::LocalSaveString.clear();
        LocalData::LocalSaveBool.clear();
        LocalData::MemorylInt.clear();
        LocalData::MemoryFloat.clear();
        LocalData::MemoryString.clear();
        LocalData::MemoryBool.clear();
    }

    static void SetClock(std::int64_t utcMs) { engine::Device::SetClockOverride(utcMs); }

    // A POSIX zone text such as "CST-8" (UTC+8) or "EST5EDT,M3.2.0,M11.1.0".
    void SetZone(const std::string& tz) {
        tz_.reset();
        tz_.emplace("TZ", tz);
        tzset();
    }

    static engine::Settings& Settings() { return engine::Settings::Shared(); }

  private:
    std::optional<engine_test::ScopedEnv> tz_;
};

}  // namespace store_test
