/*
 * Tests a key-value store with two layers: a memory table for the current run and the persistent
 * settings below it. Setters write both, and getters look in memory first and go on to the
 * settings when the key is absent or holds a sentinel. NewRun empties the memory table while the
 * settings stay, which lets a test tell which layer answered. A third table queues values as text
 * for a later sync and is filled only on request.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/framework/StoreTestSupport.h"

namespace {

using StorageMgr::JsonObject;
using StorageMgr::Storage;
using StorageMgr::StorageValue;
using store_test::StoreTest;

using StorageTest = StoreTest;

// One write (or none) and what each getter then answers for the same key.
struct GetterCase {
    // The three getters are called for the same key after one write, so a row also shows how a
    // value of one kind reads as another. Defaults mostly differ from the stored value, which
    // makes a fallback visible.
    const char* name;
    std::function<void()> write;
    bool newRun;  // forget the memory table between write and read
    int intDefault;
    int wantInt;
    std::string stringDefault;
    std::string wantString;
    bool boolDefault;
    bool wantBool;
};

TEST_F(StorageTest, GettersFollowMemoryThenSettingsWithTheirSentinels) {
    const std::string k = "k";
    const std::vector<GetterCase> cases = {
        {"never written", [] {}, false, 5, 5, "d", "d", true, true},
        {"int in this run", [&] { Storage::setInt(k, 7); }, false, 5, 7, "d", "d", false, true},
        {"int from an earlier run", [&] { Storage::setInt(k, 7); }, true, 5, 7, "d", "d", false,
         true},
        // -1 is the sentinel: the read goes through to the setting, which holds -1.
        {"int -1", [&] { Storage::setInt(k, -1); }, false, 5, -1, "d", "d", true, true},
        {"memory -1 over a stored 8",
         [&] {
             // setInt writes 8 to both layers, then the memory entry alone becomes -1. The
             // sentinel sends the read on to the setting, so 8 comes back and not the default 5.
             Storage::setInt(k, 8);
             Storage::_setLocalStorageData(k, std::int32_t{-1});
         },
         false, 5, 8, "d", "d", false, true},
        {"memory empty text over a stored text",
         [&] {
             // The empty text plays the part that -1 plays for numbers: the getter skips it in
             // memory and finds "x" in the setting.
             Storage::setString(k, "x");
             Storage::_setLocalStorageData(k, std::string());
         },
         false, 5, 5, "d", "x", true, true},
        {"int 0", [&] { Storage::setInt(k, 0); }, false, 5, 0, "d", "d", true, false},
        {"int 2 as flag", [&] { Storage::setInt(k, 2); }, false, 5, 2, "d", "d", false, true},
        {"flag true", [&] { Storage::setBool(k, true); }, false, 5, 1, "d", "d", false, true},
        {"flag false", [&] { Storage::setBool(k, false); }, true, 5, 0, "d", "d", true, false},
        // A text read as an integer gives the default, in memory and from the setting.
        {"text in this run", [&] { Storage::setString(k, "x"); }, false, 5, 5, "d", "x", true,
         true},
        {"number text from an earlier run", [&] { Storage::setString(k, "12"); }, true, 5, 5, "d",
         "12", false, false},
        // The empty text falls through to the setting, which exists and is empty.
        {"empty text", [&] { Storage::setString(k, ""); }, false, 5, 5, "d", "", false, false},
        {"float", [&] { Storage::setFloat(k, 2.5f); }, false, 5, 5, "d", "d", false, false},
        // An absent value in memory answers every default, whatever the setting holds.
        {"absent over an int",
         [&] {
             // The absent value replaces the memory entry but not the setting, which still holds
             // 3. Unlike a sentinel it stops the search, so the defaults come back.
             Storage::setInt(k, 3);
             Storage::_setStorage(k, StorageValue{}, false);
         },
         false, 5, 5, "d", "d", true, true},
        {"object",
         [&] {
             Storage::setObject(
                 k, std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json{{"a", 1}}));
         },
         false, 5, 5, "d", "d", true, true},
    };
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one key, so both layers are emptied before each write.
        Settings().DeleteAll();
        NewRun();
        c.write();
        // After this the value can only come from the settings, so these rows test the stored
        // form.
        if (c.newRun) NewRun();
        EXPECT_EQ(Storage::getInt(k, c.intDefault), c.wantInt);
        EXPECT_EQ(Storage::getString(k, c.stringDefault), c.wantString);
        EXPECT_EQ(Storage::getBool(k, c.boolDefault), c.wantBool);
    }
}

TEST_F(StorageTest, FloatSentinelFallsThroughToTheSetting) {
    Storage::setFloat("f", -1.f);
    // Memory holds the sentinel, but the setting below holds -1 as well, so the stored value still
    // comes back. The key "h" further down shows the fall-through itself.
    EXPECT_EQ(Storage::getFloat("f", 3.f), -1.f);
    Storage::setFloat("g", 0.25f);
    EXPECT_EQ(Storage::getFloat("g", 3.f), 0.25f);
    NewRun();
    EXPECT_EQ(Storage::getFloat("g", 3.f), 0.25f);
    EXPECT_EQ(Storage::getFloat("missing", 3.f), 3.f);
    Storage::setInt("i", 4);
    // An integer is not converted to a float; the mismatch gives the default, 3 instead of 4.
    EXPECT_EQ(Storage::getFloat("i", 3.f), 3.f);
    Storage::setFloat("h", 2.f);
    // Only memory becomes -1, so the read passes through to the 2 in the setting.
    Storage::_setLocalStorageData("h", -1.f);
    EXPECT_EQ(Storage::getFloat("h", 3.f), 2.f);
}

TEST_F(StorageTest, EachKindReachesTheSettingOfItsKind) {
    Storage::setInt("int", 42);
    Storage::setBool("flag", true);
    Storage::setFloat("float", 1.5f);
    Storage::setString("text", "hello");
    Storage::setObject("object", std::make_shared<nlohmann::ordered_json>(
                                     nlohmann::ordered_json{{"b", 2}, {"a", "x"}}));
    EXPECT_EQ(Settings().GetInt("int", 0), 42);
    // A flag has no kind of its own and is stored as the integer 1 or 0, which is why getInt can
    // read it.
    EXPECT_EQ(Settings().GetInt("flag", 0), 1);
    EXPECT_EQ(Settings().GetFloat("float", 0), 1.5f);
    EXPECT_EQ(Settings().GetString("text", ""), "hello");
    // Member order is kept in the stored text.
    EXPECT_EQ(Settings().GetString("object", ""), R"({"b":2,"a":"x"})");

    // An absent value touches no setting.
    Storage::_setStorage("text", StorageValue{}, false);
    EXPECT_EQ(Settings().GetString("text", ""), "hello");
}

TEST_F(StorageTest, AddIntAddsToTheStoredValueAndReturnsIt) {
    EXPECT_EQ(Storage::addInt("n", 3), 3);
    EXPECT_EQ(Storage::addInt("n", 4), 7);
    NewRun();
    // The sum starts from the stored value, not from memory: 7 was kept in the settings across the
    // new run, and 7 - 10 = -3.
    EXPECT_EQ(Storage::addInt("n", -10), -3);
    EXPECT_EQ(Settings().GetInt("n", 0), -3);
}

TEST_F(StorageTest, ObjectsAreSharedInMemoryAndParsedFromTheirText) {
    auto bag = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json{{"a", 1}});
    Storage::setObject("o", bag);
    (*bag)["a"] = 2;  // the caller's object is the stored one
    // Compares pointers: within a run the store hands back the caller's own object, so changes to
    // it are seen by later readers.
    EXPECT_EQ(Storage::getObject("o"), bag);

    NewRun();
    JsonObject parsed = Storage::getObject("o");
    ASSERT_NE(parsed, nullptr);
    // The change to 2 was made on the shared object after its text had been written, so it is lost
    // with the run unless setObject is called again.
    EXPECT_EQ((*parsed)["a"], 1);  // the text was written at setObject time
    // A parsed object is not kept: each read parses again.
    EXPECT_NE(Storage::getObject("o"), parsed);
    EXPECT_FALSE(Storage::_localStorages.contains("o"));

    // A null object is ignored and does not erase the key; the earlier text still parses.
    Storage::setObject("o", nullptr);  // nothing
    EXPECT_NE(Storage::getObject("o"), nullptr);
}

TEST_F(StorageTest, GetObjectOfTextsThatAreNoObject) {
    std::vector<std::pair<int, std::string>> reports;
    Storage::SetErrorReporter(
        [&](int code, std::string_view message) { reports.emplace_back(code, message); });
    struct Case {
        const char* text;
        bool reported;
    };
    // Valid JSON that is not an object gives null without a report, and so does the empty text.
    // Only text that fails to parse is reported, with code 10012.
    const std::vector<Case> cases = {
        {"[1,2]", false}, {"\"text\"", false}, {"12", false},
        {"", false},      {"{\"a\":", true},   {"not json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        reports.clear();
        Settings().SetString("o", c.text);
        EXPECT_EQ(Storage::getObject("o"), nullptr);
        // Exactly one report or none, checked with ASSERT because the lines below read the first
        // entry.
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(reports[0].first, 10012);
            EXPECT_NE(reports[0].second.find("parse error"), std::string::npos);
        }
    }
    // A setting of another kind also gives null rather than a converted value.
    Settings().SetInt("o", 3);
    EXPECT_EQ(Storage::getObject("o"), nullptr);
}

TEST_F(StorageTest, UnparsableObjectWithoutReporterGoesToTheEngineLog) {
    Settings().SetString("o", "{broken");
    EXPECT_EQ(Storage::getObject("o"), nullptr);
    // With no reporter installed, the same error code goes to the log, so the failure is not
    // silent.
    EXPECT_TRUE(Logged("'o' does not parse (10012)"));
}

TEST_F(StorageTest, KindMismatchFromTheSettingsIsLoggedAndGivesTheDefault) {
    Settings().SetString("k", "7");
    // The text "7" is not parsed as a number. A mismatch gives the default and a log entry naming
    // the key and both kinds.
    EXPECT_EQ(Storage::getInt("k", 5), 5);
    EXPECT_TRUE(Logged("'k' is stored as a text, read as an integer"));
    ClearLog();
    Settings().SetFloat("f", 1.f);
    EXPECT_EQ(Storage::getString("f", "d"), "d");
    EXPECT_TRUE(Logged("'f' is stored as a float, read as a text"));
}

TEST_F(StorageTest, RemovalAndTheSyncQueue) {
    Storage::setInt("a", 1, true);
    Storage::setString("b", "x", true);
    Storage::setFloat("c", 0.5f, true);
    // The queue holds text whatever the kind, so 1 becomes "1" and 0.5 becomes "0.5".
    EXPECT_EQ(Storage::_awaitServerStorages.at("a"), "1");
    EXPECT_EQ(Storage::_awaitServerStorages.at("b"), "x");
    EXPECT_EQ(Storage::_awaitServerStorages.at("c"), "0.5");

    Storage::removeStorage("a", true);
    // A synced removal stays in the queue as an empty text instead of dropping the entry, while
    // memory and setting lose the key.
    EXPECT_EQ(Storage::_awaitServerStorages.at("a"), "");
    EXPECT_FALSE(Storage::_localStorages.contains("a"));
    EXPECT_FALSE(Settings().HasKey("a"));
    EXPECT_EQ(Storage::getInt("a", 9), 9);

    Storage::removeStorage("b");
    EXPECT_FALSE(Settings().HasKey("b"));

    Settings().SetInt("other", 1);  // written by another store
    // Clears the whole settings store, including the key that was not written through Storage.
    // Callers lose the data of other stores too.
    Storage::removeAll();
    EXPECT_TRUE(Storage::_localStorages.empty());
    EXPECT_EQ(Settings().Count(), 0u);
    EXPECT_FALSE(Storage::_awaitServerStorages.empty());  // the queue is not touched
    Storage::flush();
    EXPECT_TRUE(Storage::_awaitServerStorages.empty());
}

TEST_F(StorageTest, MemoryHelpers) {
    // The explicit type matters: std::get below throws if the variant holds any other kind.
    Storage::_setLocalStorageData("m", std::int32_t{3});
    EXPECT_EQ(std::get<std::int32_t>(Storage::_getLocalStorageData("m", StorageValue{})), 3);
    EXPECT_FALSE(Settings().HasKey("m"));  // memory only
    EXPECT_EQ(std::get<std::string>(Storage::_getLocalStorageData("x", std::string("def"))), "def");
    // A miss returns the given default without adding it to the table.
    EXPECT_FALSE(Storage::_localStorages.contains("x"));
}

}  // namespace
