/*
 * Exercises the storage bags that empty themselves when their day, week or month is over. A bag is
 * an object with a stamp "t" and its entries "d"; it lives in a shared memory table and is written
 * as JSON text to the settings. An access compares the stamp with the present one and, if the bag
 * is out of date or damaged, stores a fresh bag first. The tests drive this by setting the zone
 * and clock, using the bag, then moving the clock or starting a new run, which drops memory but
 * keeps the settings.
 */
#include <string>
#include <vector>

#include "tests/framework/StoreTestSupport.h"

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;
using store_test::StoreTest;
using store_test::UtcMs;

using RingStorageTest = StoreTest;

// Reads the text straight from the settings, past the copy in memory, so it shows what a restart
// would find. A missing setting parses as JSON null, and unreadable text gives a discarded value
// because exceptions are turned off.
nlohmann::ordered_json StoredBag(const std::string& key) {
    return nlohmann::ordered_json::parse(engine::Settings::Shared().GetString(key, "null"), nullptr,
                                         false);
}

TEST_F(RingStorageTest, RingKeysAndInstances) {
    EXPECT_EQ(RingStorage::DAY_KEY, "__RING_DAY_KEY__");
    EXPECT_EQ(RingStorage::WEEK_KEY, "__RING_WEEK_KEY__");
    EXPECT_EQ(RingStorage::MONTH_KEY, "__RING_MONTH_KEY__");
    // The named accessors are shortcuts for a lookup by key, and the same key has to give the same
    // instance.
    EXPECT_EQ(&RingStorage::day(), &RingStorage::_g(RingStorage::DAY_KEY));
    EXPECT_EQ(RingStorage::week().key(), RingStorage::WEEK_KEY);
    EXPECT_EQ(RingStorage::month().key(), RingStorage::MONTH_KEY);
    EXPECT_NE(&RingStorage::day(), &RingStorage::month());
}

TEST_F(RingStorageTest, StampsFollowTheLocalCalendar) {
    struct Case {
        const char* zone;
        int offsetHours;
        std::int64_t utcMs;
        std::int32_t day;     // (year << 16) | ((month - 1) << 8) | day
        std::int32_t month;   // without the day
        std::int64_t weekMs;  // start of the local day
    };
    // POSIX zone strings count hours west of Greenwich, so "CST-8" is UTC+8 and "<-05>5" is UTC-5.
    // Months are stored from zero: 10 March 2024 packs to 2024 * 65536 + 2 * 256 + 10 = 132645386,
    // and January adds nothing for the month. The week stamp is a time in milliseconds instead and
    // needs 64 bits.
    const std::vector<Case> cases = {
        {"UTC0", 0, UtcMs(2024, 3, 10, 12, 30, 15), (2024 << 16) | (2 << 8) | 10,
         (2024 << 16) | (2 << 8), UtcMs(2024, 3, 10)},
        // 23:59:59 local on 31 Dec is still the old year in UTC+8 ...
        {"CST-8", 8, UtcMs(2023, 12, 31, 23, 59, 59, 8), (2023 << 16) | (11 << 8) | 31,
         (2023 << 16) | (11 << 8), UtcMs(2023, 12, 31, 0, 0, 0, 8)},
        // ... and one second later the new one, while UTC is still on 31 Dec.
        {"CST-8", 8, UtcMs(2024, 1, 1, 0, 0, 0, 8), (2024 << 16) | 1, 2024 << 16,
         UtcMs(2024, 1, 1, 0, 0, 0, 8)},
        {"<-05>5", -5, UtcMs(2024, 2, 29, 22, 0, 0, -5), (2024 << 16) | (1 << 8) | 29,
         (2024 << 16) | (1 << 8), UtcMs(2024, 2, 29, 0, 0, 0, -5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.utcMs));
        // The stamps are worked out on each call, so one set of instances follows the changes of
        // zone and clock from case to case.
        SetZone(c.zone);
        SetClock(c.utcMs);
        EXPECT_EQ(RingStorage::day().createTimestamp(), c.day);
        EXPECT_EQ(RingStorage::month().createTimestamp(), c.month);
        EXPECT_EQ(RingStorage::week().createTimestamp(), c.weekMs);
        EXPECT_EQ(RingStorage::_getNowTimeStamp(), c.utcMs);
    }
}

TEST_F(RingStorageTest, NowTimeAndDayHelpers) {
    SetZone("CST-8");
    SetClock(UtcMs(2024, 5, 6, 7, 8, 9, 8) + 999);  // milliseconds are dropped
    RingStorage::DateTime now = RingStorage::_getNowTime();
    EXPECT_EQ(now.year, 2024);
    EXPECT_EQ(now.month, 5);
    EXPECT_EQ(now.day, 6);
    EXPECT_EQ(now.hour, 7);
    EXPECT_EQ(now.minute, 8);
    EXPECT_EQ(now.second, 9);
    EXPECT_EQ(RingStorage::_getNowTimeStamp(), UtcMs(2024, 5, 6, 7, 8, 9, 8));
    // Midnight is taken in the local zone: 00:00 on 6 May in UTC+8 is 16:00 on 5 May in UTC.
    EXPECT_EQ(RingStorage::getDayZeroByTime(now), UtcMs(2024, 5, 6, 0, 0, 0, 8));
    // Counts days from the given time to today, so 1 May to 6 May is 5 and today's own midnight is
    // 0.
    EXPECT_EQ(RingStorage::diffDay(UtcMs(2024, 5, 1, 0, 0, 0, 8)), 5);
    EXPECT_EQ(RingStorage::diffDay(UtcMs(2024, 5, 6, 0, 0, 0, 8)), 0);
}

TEST_F(RingStorageTest, DayBagValues) {
    RingStorage& day = RingStorage::day();
    // The return value is not the new total; read the entry back to get the sum, here 1 + 2 = 3.
    EXPECT_EQ(day.addInt("ct", 1), 0);  // always 0
    EXPECT_EQ(day.addInt("ct", 2), 0);
    EXPECT_EQ(day.getValue<int>("ct", 0), 3);
    EXPECT_EQ(day.getValue<int>("missing", 7), 0);  // the default is not consulted
    // Texts do honour the default for a missing entry, unlike the numeric reads around this line.
    EXPECT_EQ(day.getValue<std::string>("missing", "def"), "def");
    EXPECT_EQ(day.getValue<float>("missing", 2.f), 0.f);

    EXPECT_EQ(day.setFloat("f", 0.1f), 0.1f);
    EXPECT_EQ(day.setString("s", "文字"), "文字");
    EXPECT_EQ(day.getValue<float>("f", 0.f), 0.1f);
    EXPECT_EQ(day.getValue<std::string>("s", ""), "文字");

    struct FlagCase {
        int stored;
        bool defVal;
        bool want;
    };
    // Only a stored 1 reads as true. A stored 0 gives the default, like a missing entry, and other
    // numbers read as false. A false saved by setBool is stored as 0, so it reads back as false
    // only when the default is false too.
    for (const FlagCase& c : std::vector<FlagCase>{{1, false, true},
                                                   {0, true, true},
                                                   {0, false, false},
                                                   {2, true, false},
                                                   {-1, true, false}}) {
        SCOPED_TRACE(c.stored);
        day.setInt("flag", c.stored);
        EXPECT_EQ(day.getBool("flag", c.defVal), c.want);
    }
    EXPECT_TRUE(day.getBool("nothing", true));
    EXPECT_TRUE(day.setBool("b", true));
    EXPECT_EQ(day.getValue<int>("b", 0), 1);
    day.setBool("b", false);
    EXPECT_EQ(day.getValue<int>("b", 0), 0);

    day.deleteValue("ct");
    EXPECT_EQ(day.getValue<int>("ct", 0), 0);

    // The bag is stored as its JSON text under the ring key.
    nlohmann::ordered_json stored = StoredBag(RingStorage::DAY_KEY);
    EXPECT_EQ(stored["t"], (2024 << 16) | (2 << 8) | 10);
    // The float is written in its short form; widening it to double first would give
    // 0.10000000149.
    EXPECT_EQ(stored["d"]["f"].dump(), "0.1");
    EXPECT_EQ(stored["d"]["s"], "文字");
    EXPECT_EQ(stored["d"]["b"], 0);
    // Deleting removes the entry from the stored text as well and does not leave a zero behind.
    EXPECT_FALSE(stored["d"].contains("ct"));

    // A new run reads the same bag back from the setting.
    NewRun();
    // -1 is the last value the flag loop wrote, so finding it shows that the final write reached
    // the settings.
    EXPECT_EQ(RingStorage::day().getValue<int>("flag", 0), -1);
}

TEST_F(RingStorageTest, DayBagEmptiesAtLocalMidnight) {
    SetZone("CST-8");  // local midnight is 16:00 UTC
    SetClock(UtcMs(2024, 3, 10, 23, 59, 59, 8));
    RingStorage::day().addInt("ct", 5);
    RingStorage::day().setBool("flag", true);
    EXPECT_EQ(RingStorage::day().getValue<int>("ct", 0), 5);

    SetClock(UtcMs(2024, 3, 11, 0, 0, 0, 8));
    // Reading alone writes the fresh bag of the new day.
    EXPECT_EQ(RingStorage::day().getValue<int>("ct", 0), 0);
    EXPECT_FALSE(RingStorage::day().getBool("flag", false));
    nlohmann::ordered_json stored = StoredBag(RingStorage::DAY_KEY);
    // The stamp has moved on to the 11th although nothing was written to the bag since midnight.
    EXPECT_EQ(stored["t"], (2024 << 16) | (2 << 8) | 11);
    EXPECT_TRUE(stored["d"].empty());

    // Moving the clock back to the old day empties it again.
    RingStorage::day().addInt("ct", 1);
    // Stamps are compared for being different, not for being older, so an earlier day counts as
    // another day too.
    SetClock(UtcMs(2024, 3, 10, 23, 0, 0, 8));
    EXPECT_EQ(RingStorage::day().getValue<int>("ct", 0), 0);
}

TEST_F(RingStorageTest, DayBagSurvivesARestartWithinTheDay) {
    SetZone("CST-8");
    SetClock(UtcMs(2024, 3, 10, 0, 0, 1, 8));
    RingStorage::day().addInt("ct", 2);
    // Empties the memory tables, so the value read next has to come from the settings. The first
    // restart stays within the day and keeps the bag; the second is followed by midnight and loses
    // it.
    NewRun();
    SetClock(UtcMs(2024, 3, 10, 23, 59, 59, 8));
    EXPECT_EQ(RingStorage::day().getValue<int>("ct", 0), 2);
    NewRun();
    SetClock(UtcMs(2024, 3, 11, 0, 0, 0, 8));
    EXPECT_EQ(RingStorage::day().getValue<int>("ct", 0), 0);
}

TEST_F(RingStorageTest, DayFollowsLocalMidnightAcrossDaylightSaving) {
    // Daylight time runs from the second Sunday in March to the first Sunday in November. With the
    // winter offset of UTC-5, the last clock setting would still be 23:00 on 1 July and the bag
    // would wrongly be kept.
    SetZone("EST5EDT,M3.2.0,M11.1.0");  // UTC-4 in summer
    SetClock(UtcMs(2024, 7, 1, 23, 30, 0, -4));
    RingStorage::day().addInt("ct", 1);
    SetClock(UtcMs(2024, 7, 1, 23, 59, 59, -4));
    EXPECT_EQ(RingStorage::day().getValue<int>("ct", 0), 1);
    SetClock(UtcMs(2024, 7, 2, 0, 0, 0, -4));
    EXPECT_EQ(RingStorage::day().getValue<int>("ct", 0), 0);
}

TEST_F(RingStorageTest, WeekBagLastsEightDays) {
    SetZone("CST-8");
    const int kDay = 86'400'000;
    const std::int64_t start = UtcMs(2024, 4, 1, 0, 0, 0, 8);  // start of day D
    SetClock(start);
    RingStorage::week().addInt("w", 1);
    EXPECT_EQ(StoredBag(RingStorage::WEEK_KEY)["t"], start);

    // The bag is kept while today's midnight is at most seven days after its stamp, which makes
    // eight calendar days, D to D + 7. Reading does not renew the stamp: if it did, the reads on D
    // + 7 would carry the bag past D + 8.
    struct Case {
        std::int64_t at;
        int want;
    };
    for (const Case& c : std::vector<Case>{
             {start + 7LL * kDay - 1000, 1},  // last second of D + 6
             {start + 7LL * kDay, 1},         // D + 7: still kept
             {start + 8LL * kDay - 1000, 1},  // last second of D + 7
             {start + 8LL * kDay, 0},         // D + 8: fresh
         }) {
        SCOPED_TRACE(c.at - start);
        SetClock(c.at);
        EXPECT_EQ(RingStorage::week().getValue<int>("w", 0), c.want);
    }
    // The read on D + 8 has started a new period from that day's midnight, not from the old start
    // plus seven days.
    EXPECT_EQ(StoredBag(RingStorage::WEEK_KEY)["t"], start + 8LL * kDay);
}

TEST_F(RingStorageTest, MonthBagEmptiesInTheNextMonth) {
    SetZone("CST-8");
    struct Case {
        std::int64_t write, sameMonth, nextMonth;
    };
    // Covers a full month, a leap day and the turn of the year. The third case lies before the
    // second, which works because the month stamp only has to differ for the bag to be replaced.
    for (const Case& c : std::vector<Case>{
             {UtcMs(2024, 1, 1, 0, 0, 0, 8), UtcMs(2024, 1, 31, 23, 59, 59, 8),
              UtcMs(2024, 2, 1, 0, 0, 0, 8)},
             {UtcMs(2024, 2, 29, 12, 0, 0, 8), UtcMs(2024, 2, 29, 23, 59, 59, 8),
              UtcMs(2024, 3, 1, 0, 0, 0, 8)},
             {UtcMs(2023, 12, 15, 0, 0, 0, 8), UtcMs(2023, 12, 31, 23, 59, 59, 8),
              UtcMs(2024, 1, 1, 0, 0, 0, 8)},
         }) {
        SCOPED_TRACE(c.write);
        SetClock(c.write);
        RingStorage::month().setInt("m", 4);
        SetClock(c.sameMonth);
        EXPECT_EQ(RingStorage::month().getValue<int>("m", 0), 4);
        SetClock(c.nextMonth);
        EXPECT_EQ(RingStorage::month().getValue<int>("m", 0), 0);
    }
}

TEST_F(RingStorageTest, OtherRingKeysUseTheDayStamp) {
    RingStorage& custom = RingStorage::_g("custom");
    // A key that is not the week or month key falls back to the daily stamp, so such a bag also
    // empties at midnight.
    EXPECT_EQ(custom.createTimestamp(), RingStorage::day().createTimestamp());
    custom.setInt("x", 1);
    EXPECT_EQ(RingStorage::day().getValue<int>("x", 0), 0);  // bags are separate
    EXPECT_EQ(custom.getValue<int>("x", 0), 1);
    SetClock(UtcMs(2024, 3, 11));
    EXPECT_EQ(custom.getValue<int>("x", 0), 0);
}

TEST_F(RingStorageTest, DamagedBagsAreReplacedByAFreshOne) {
    std::vector<std::pair<int, std::string>> reports;
    Storage::SetErrorReporter(
        [&](int code, std::string_view message) { reports.emplace_back(code, message); });
    const std::int32_t today = (2024 << 16) | (2 << 8) | 10;
    struct Case {
        const char* stored;
        bool reported;
        bool warned;
    };
    // Three kinds of damage are told apart. Text that is not JSON goes to the error reporter;
    // valid JSON that is not an object is replaced silently; an object with a missing or mistyped
    // "t" or "d" is logged as damaged. Nothing is salvaged: the 3 in the last case is dropped
    // because its bag has no stamp.
    const std::vector<Case> cases = {
        {"{\"t\":", true, false},
        {"garbage", true, false},
        {"[1]", false, false},
        {"{\"t\":\"x\",\"d\":{}}", false, true},
        {"{\"t\":1,\"d\":[]}", false, true},
        {"{\"d\":{\"ct\":3}}", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Comes before the damaged text is planted, because a bag still in memory would be used
        // instead of the setting. Reports and log are cleared as well, so each case sees just its
        // own.
        NewRun();
        reports.clear();
        ClearLog();
        Settings().SetString(RingStorage::DAY_KEY, c.stored);
        EXPECT_EQ(RingStorage::day().getValue<int>("ct", 0), 0);
        EXPECT_EQ(reports.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(reports[0].first, 10012);
        }
        EXPECT_EQ(Logged("is damaged; starting a fresh one"), c.warned);
        nlohmann::ordered_json stored = StoredBag(RingStorage::DAY_KEY);
        EXPECT_EQ(stored["t"], today);
        EXPECT_TRUE(stored["d"].empty());
        // The replacement has to be a working bag, not just an empty answer to the first read.
        RingStorage::day().addInt("ct", 1);
        EXPECT_EQ(RingStorage::day().getValue<int>("ct", 0), 1);
    }
}

TEST_F(RingStorageTest, EntriesOfAnotherKindAreConvertedOrReadAsZero) {
    const std::int32_t today = (2024 << 16) | (2 << 8) | 10;
    // The bag carries today's stamp; with any other it would be emptied before the entries could
    // be read.
    nlohmann::ordered_json bag = {
        {"t", today},
        {"d",
         {{"text", "12"}, {"word", "abc"}, {"real", 2.6}, {"yes", true}, {"obj", {{"a", 1}}}}}};
    Settings().SetString(RingStorage::DAY_KEY, bag.dump());
    RingStorage& day = RingStorage::day();
    EXPECT_EQ(day.getValue<int>("text", 0), 12);
    // 2.6 is rounded to 3, not cut to 2.
    EXPECT_EQ(day.getValue<int>("real", 0), 3);
    EXPECT_EQ(day.getValue<int>("yes", 0), 1);
    EXPECT_EQ(day.getValue<std::string>("real", ""), "2.6");
    // Conversions that succeed are silent. This check has to stand before the two failing reads,
    // which do log.
    EXPECT_FALSE(Logged("RingStorage"));
    EXPECT_EQ(day.getValue<int>("word", 0), 0);
    EXPECT_TRUE(Logged("'word' of bag '__RING_DAY_KEY__' holds \"abc\", not a whole number"));
    // An entry that cannot be converted is treated like a missing one: the default for a text, and
    // 0 for the number above.
    EXPECT_EQ(day.getValue<std::string>("obj", "def"), "def");
    EXPECT_TRUE(Logged("'obj' of bag '__RING_DAY_KEY__' holds {\"a\":1}, not a text"));
}

TEST_F(RingStorageTest, WritersShareTheBagKeptInMemory) {
    RingStorage::day().setInt("a", 1);
    StorageMgr::JsonObject first = Storage::getObject(RingStorage::DAY_KEY);
    RingStorage::day().setInt("b", 2);
    // Compares the handles, not the contents: the second write has to change the object already
    // handed out. A write that swapped in a new object would leave earlier holders with old data.
    EXPECT_EQ(Storage::getObject(RingStorage::DAY_KEY), first);
    EXPECT_EQ((*first)["d"]["b"], 2);
    EXPECT_EQ(RingStorage::day().getStorageData(), first);
}

}  // namespace
