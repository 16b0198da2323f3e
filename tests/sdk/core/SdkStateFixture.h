#pragma once
// SdkCoreFixture plus a fresh device for the SDK state: empty settings and memory tables, the
// UTC zone and a pinned wall clock, the Android stand-in as after install, no permission queue,
// no gate services, an empty bus.
#include <time.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/android/AndroidJava.h"
#include "engine/device/Device.h"
#include "engine/store/Settings.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/Bridge.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "tests/sdk/core/SdkCoreFixture.h"
#include "tests/support/TestFolder.h"

namespace sdk_test {

// Unix milliseconds of a UTC date and time.
inline std::int64_t UtcMs(int year, int month, int day, int hour = 0, int minute = 0) {
    using namespace std::chrono;
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    return (static_cast<std::int64_t>(date.time_since_epoch().count()) * 86400 + hour * 3600 +
            minute * 60) *
           1000;
}

class SdkStateFixture : public SdkCoreFixture {
  protected:
    void SetUp() override {
        SdkCoreFixture::SetUp();
        tz_.emplace("TZ", "UTC0");
        tzset();
        SetClock(UtcMs(2024, 6, 1, 12));
        ResetState();
    }
    void TearDown() override {
        ResetState();
        engine::Device::SetClockOverride(std::nullopt);
        engine::Device::SetMonotonicOverride(std::nullopt);
        tz_.reset();
        tzset();
        SdkCoreFixture::TearDown();
    }

    static void SetClock(std::int64_t utcMs) { engine::Device::SetClockOverride(utcMs); }
    static std::int64_t NowSeconds() { return engine::Device::UtcNowSeconds(); }

    // Today's value in the SDK's day bag.
    static int Today(const std::string& key) {
        return StorageMgr::RingStorage::day().getValue<int>(key, 0);
    }

  private:
    static void ResetState() {
        engine::Settings::Shared().DeleteAll();
        StorageMgr::Storage::_localStorages.clear();
        StorageMgr::RingStorage::_rs.clear();
        engine::AndroidStandIn::Reset();
        vantrel::Bridge::NeedGetPermission.reset();
        vantrel::Bridge::requestPermissionCB = nullptr;
        vantrel::Bridge::ExecGetPermission = nullptr;
        vantrel::CommFun::SetGateServices({});
        vantrel::CommFun::isTxing = false;
        vantrel::EventMgr::ins().destory();
        vantrel::DataTimeHelper::set_ServerTime(0);
    }

    std::optional<engine_test::ScopedEnv> tz_;
};

}  // namespace sdk_test
