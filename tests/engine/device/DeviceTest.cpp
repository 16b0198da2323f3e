/*
 * Exercises Device from four sides: the installation id, the language names, the version and
 * system texts, and the clocks. The id tests move the data folder with Paths::SetDataDir and
 * compare what Device returns with the device_id file on disk. Language and time zone tests steer
 * Device through environment variables held by ScopedEnv, and the clock tests pin the time through
 * overrides. All of that is state of the whole process, so each fixture undoes its settings in
 * TearDown.
 */
#include "engine/device/Device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <chrono>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "tests/support/TestFolder.h"

namespace engine {
namespace {

using engine_test::ScopedEnv;
using engine_test::TestFolder;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

class DeviceIdTest : public ::testing::Test {
  protected:
    // The "data" folder is only named here, not created. GoogleTest builds a new fixture, and so a
    // new dir_, for each test, which therefore starts without a stored id.
    void SetUp() override { Paths::SetDataDir(dir_ / "data"); }
    // TearDown runs before dir_ is destroyed, so the process never keeps a data folder that is
    // gone.
    void TearDown() override { Paths::SetDataDir(""); }
    std::string IdFile() const { return dir_ / "data/device_id"; }
    TestFolder dir_;
};

TEST_F(DeviceIdTest, CreatedOnceAndKept) {
    std::string id = Device::DeviceUniqueIdentifier();
    EXPECT_THAT(id, MatchesRegex("[0-9a-f]{32}"));
    // The whole content must equal the id, so not even a trailing newline is written.
    EXPECT_EQ(TestFolder::Slurp(IdFile()), id);
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), id);
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), id);

    // Another data folder is another installation.
    Paths::SetDataDir(dir_ / "other");
    std::string other = Device::DeviceUniqueIdentifier();
    EXPECT_THAT(other, MatchesRegex("[0-9a-f]{32}"));
    EXPECT_NE(other, id);
    // Returning to the first folder must bring back the first id, so the id follows the current
    // data folder and is not simply the last one used.
    Paths::SetDataDir(dir_ / "data");
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), id);
}

TEST_F(DeviceIdTest, StoredIdIsReadBackTolerantly) {
    ASSERT_TRUE(Files::CreateFolder(dir_ / "data"));
    // Upper-case digits are folded to lower case and the final newline is dropped, so the caller
    // sees the same 32 characters in one form.
    ASSERT_TRUE(Files::WriteText(IdFile(), "0123456789ABCDEF0123456789abcdef\n"));
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), "0123456789abcdef0123456789abcdef");
}

TEST_F(DeviceIdTest, CorruptFileIsReplacedByANewId) {
    // Each entry breaks one rule: empty, plain text, one character short (31) or long (33), a
    // letter beyond "f", a space inside 32 characters, and NUL bytes inside 32 characters. The
    // last is built from counts because a plain literal would end at its first NUL.
    for (std::string corrupt :
         {std::string(), std::string("not an id"), std::string(31, 'a'), std::string(33, 'a'),
          std::string(32, 'g'), std::string("0123456789abcdef 0123456789abcde"),
          std::string(16, '\0') + std::string(16, 'a')}) {
        // From the second round on the folder already exists, so CreateFolder has to report
        // success for that too.
        ASSERT_TRUE(Files::CreateFolder(dir_ / "data"));
        ASSERT_TRUE(Files::WriteText(IdFile(), corrupt));
        ::testing::internal::CaptureStderr();
        std::string id = Device::DeviceUniqueIdentifier();
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(id, MatchesRegex("[0-9a-f]{32}")) << corrupt;
        EXPECT_THAT(log, HasSubstr("is corrupt")) << corrupt;
        EXPECT_EQ(TestFolder::Slurp(IdFile()), id) << corrupt;
        // Reading once more proves that the replacement passes the check its predecessor failed;
        // otherwise each call would hand out another id.
        EXPECT_EQ(Device::DeviceUniqueIdentifier(), id) << corrupt;
    }
}

TEST_F(DeviceIdTest, StaysTheSameWhenTheFileCannotBeWritten) {
    // A folder in the file's place makes the write fail even for root, which removing write
    // permission would not do.
    ASSERT_TRUE(Files::CreateFolder(IdFile()));  // a folder where the file should be
    ::testing::internal::CaptureStderr();
    std::string id = Device::DeviceUniqueIdentifier();
    // Nothing could be stored, so this equality holds only if the id is also remembered in memory.
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), id);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("cannot write"));
    EXPECT_THAT(id, MatchesRegex("[0-9a-f]{32}"));
}

TEST(Device, LanguageFromLocaleTable) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // For Chinese the script wins over the region: "zh_Hans_HK" is simplified although "zh_HK" is
    // traditional, and "zh-Hant-CN" is the reverse. Separator, letter case, encoding and "@"
    // suffix must not matter. The language code is compared as a whole, so "fil" is not taken for
    // "fi" nor "e" for "en". The old codes "iw" and "in" still name Hebrew and Indonesian.
    for (const Case& c : std::vector<Case>{{"zh_CN.UTF-8", "ChineseSimplified"},
                                           {"zh_SG", "ChineseSimplified"},
                                           {"zh-Hans", "ChineseSimplified"},
                                           {"zh_Hans_HK", "ChineseSimplified"},
                                           {"zh_TW.Big5", "ChineseTraditional"},
                                           {"zh_HK.UTF-8", "ChineseTraditional"},
                                           {"zh-Hant-CN", "ChineseTraditional"},
                                           {"zh_MO", "ChineseTraditional"},
                                           {"zh", "Chinese"},
                                           {"zh.UTF-8", "Chinese"},
                                           {"ZH_cn", "ChineseSimplified"},
                                           {"en_US.UTF-8", "English"},
                                           {"en_GB.ISO-8859-1@euro", "English"},
                                           {"en", "English"},
                                           {"C", "English"},
                                           {"C.UTF-8", "English"},
                                           {"POSIX", "English"},
                                           {"", "English"},
                                           {"fr_FR.UTF-8", "French"},
                                           {"de_DE@euro", "German"},
                                           {"pt_BR", "Portuguese"},
                                           {"ja_JP.eucJP", "Japanese"},
                                           {"ko_KR", "Korean"},
                                           {"ru_RU.KOI8-R", "Russian"},
                                           {"nb_NO", "Norwegian"},
                                           {"nn_NO", "Norwegian"},
                                           {"sr_RS@latin", "SerboCroatian"},
                                           {"hr_HR", "SerboCroatian"},
                                           {"iw_IL", "Hebrew"},
                                           {"he_IL", "Hebrew"},
                                           {"in_ID", "Indonesian"},
                                           {"es-419", "Spanish"},
                                           {"fil_PH", "Unknown"},
                                           {"tlh", "Unknown"},
                                           {"e", "Unknown"}}) {
        EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.language) << c.locale;
    }
}

TEST(Device, SystemLanguageReadsTheLocaleVariablesInOrder) {
    using Env = std::optional<std::string>;
    struct Case {
        Env language, lcAll, lcMessages, lang;
        const char* expected;
    };
    // An unset variable and an empty one are separate cases in the table, and both must be passed
    // over.
    const Env unset;
    // The first usable value wins, in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. LANGUAGE is a
    // list split at colons whose empty entries are skipped: ":zh_TW:en" yields zh_TW, while ":"
    // yields nothing and LC_ALL decides. "C" counts as a value, so it gives English and the
    // Chinese LANG behind it is not consulted.
    for (const Case& c :
         std::vector<Case>{{"zh_CN:en_US", "en_US.UTF-8", "fr_FR", "de_DE", "ChineseSimplified"},
                           {":zh_TW:en", "en_US.UTF-8", unset, unset, "ChineseTraditional"},
                           {"", "fr_FR.UTF-8", "de_DE", "ja_JP", "French"},
                           {":", "fr_FR.UTF-8", "de_DE", "ja_JP", "French"},
                           {unset, "", "de_DE.UTF-8", "ja_JP", "German"},
                           {unset, unset, unset, "ja_JP.UTF-8", "Japanese"},
                           {unset, unset, unset, "zh", "Chinese"},
                           {unset, unset, unset, unset, "English"},
                           {unset, "C", unset, "zh_CN.UTF-8", "English"},
                           {unset, unset, unset, "fil_PH", "Unknown"}}) {
        // All four are set in every round, the unset ones included, so the locale of the machine
        // running the test cannot decide a row.
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(Device::SystemLanguage(), c.expected)
            << c.language.value_or("-") << " " << c.lcAll.value_or("-") << " "
            << c.lcMessages.value_or("-") << " " << c.lang.value_or("-");
    }
}

TEST(Device, AppVersionIsTheProjectVersion) {
    // The literal has to be changed together with the project version.
    EXPECT_EQ(Device::AppVersion(), "1.0.0");
}

TEST(Device, OperatingSystemNamesTheKernel) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    std::string text = Device::OperatingSystem();
    EXPECT_THAT(text, ::testing::StartsWith(std::string(names.sysname) + " " + names.release));
    if (Files::FileExists("/etc/os-release")) {
        // Where os-release exists, a non-empty part in parentheses must end the text. Values in
        // that file are often quoted, and the quotes must not come through.
        EXPECT_THAT(text, MatchesRegex(".* \\(.+\\)"));
        EXPECT_THAT(text, ::testing::Not(HasSubstr("\"")));
    }
}

class ClockTest : public ::testing::Test {
  protected:
    // An override left in place would freeze the clock for later tests in the same process.
    void TearDown() override {
        Device::SetClockOverride(std::nullopt);
        Device::SetMonotonicOverride(std::nullopt);
    }
};

TEST_F(ClockTest, OverridePinsBothUnits) {
    struct Case {
        std::int64_t ms, seconds;
    };
    // Seconds are rounded down, not towards zero: -1 ms gives -1 and -1001 ms gives -2, where
    // plain integer division would give 0 and -1.
    for (const Case& c : std::vector<Case>{{1700000000123, 1700000000},
                                           {1700000000999, 1700000000},
                                           {0, 0},
                                           {-1, -1},
                                           {-1000, -1},
                                           {-1001, -2}}) {
        Device::SetClockOverride(c.ms);
        EXPECT_EQ(Device::UtcNowMilliseconds(), c.ms);
        EXPECT_EQ(Device::UtcNowSeconds(), c.seconds) << c.ms;
    }
}

TEST_F(ClockTest, WithoutOverrideTheSystemClockIsUsed) {
    using namespace std::chrono;
    // Pinning first makes the clearing visible: a leftover 5 would lie far below "before".
    Device::SetClockOverride(5);
    Device::SetClockOverride(std::nullopt);
    // The readings of Device are enclosed between two of the system clock, so no tolerance has to
    // be guessed.
    auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::int64_t now = Device::UtcNowMilliseconds();
    std::int64_t nowSeconds = Device::UtcNowSeconds();
    auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_LE(before / 1000, nowSeconds);
    EXPECT_LE(nowSeconds, after / 1000);
}

TEST_F(ClockTest, MonotonicClockIgnoresTheWallClockAndCanBePinned) {
    const std::int64_t first = Device::MonotonicMilliseconds();
    Device::SetClockOverride(0);  // the wall clock jumps back to 1970
    const std::int64_t second = Device::MonotonicMilliseconds();
    EXPECT_LE(first, second);
    // A clock tied to the wall time would have leapt by decades; a minute leaves room for a slow
    // machine.
    EXPECT_LE(second - first, 60'000);

    Device::SetMonotonicOverride(42);
    EXPECT_EQ(Device::MonotonicMilliseconds(), 42);
    Device::SetMonotonicOverride(std::nullopt);
    // Once released, the clock goes on from real time and not from the pinned 42.
    EXPECT_GE(Device::MonotonicMilliseconds(), second);
}

TEST_F(ClockTest, LocalOffsetFollowsTheZoneAndDaylightSaving) {
    constexpr std::int64_t kWinter = 1705320000;  // 2024-01-15 12:00 UTC
    constexpr std::int64_t kSummer = 1721044800;  // 2024-07-15 12:00 UTC
    struct Case {
        const char* tz;
        std::int64_t winter, summer;
    };
    // POSIX zone strings count hours west of UTC, so the sign is turned round: "CST-8" is 8 hours
    // ahead, 28800 seconds. The third row switches to daylight time on the second Sunday of March
    // and back on the first Sunday of November, hence -18000 in January and -14400 in July.
    for (const Case& c : std::vector<Case>{{"UTC0", 0, 0},
                                           {"CST-8", 8 * 3600, 8 * 3600},
                                           {"EST5EDT,M3.2.0,M11.1.0", -5 * 3600, -4 * 3600},
                                           {"IST-5:30", 5 * 3600 + 1800, 5 * 3600 + 1800}}) {
        ScopedEnv tz("TZ", std::string(c.tz));
        EXPECT_EQ(Device::LocalUtcOffsetSecondsAt(kWinter), c.winter) << c.tz;
        EXPECT_EQ(Device::LocalUtcOffsetSecondsAt(kSummer), c.summer) << c.tz;
        // The call without an argument takes its moment from the overridable clock, which counts
        // milliseconds.
        Device::SetClockOverride(kSummer * 1000);
        EXPECT_EQ(Device::LocalUtcOffsetSeconds(), c.summer) << c.tz;
        Device::SetClockOverride(kWinter * 1000);
        EXPECT_EQ(Device::LocalUtcOffsetSeconds(), c.winter) << c.tz;
    }
    // The C library keeps the zone it parsed last. The ScopedEnv objects are gone by now, so this
    // makes it read TZ afresh for the tests that follow.
    tzset();
}

}  // namespace
}  // namespace engine
