/*
 * Tests LocalData, which keeps values in memory on top of the engine settings, along with Storage
 * and RingStorage, which work on the same keys. A LocalData read is answered from memory once the
 * key has been met in the run, and from the settings otherwise. The tests therefore mix writes,
 * reads and NewRun() to tell a cached answer from a stored one. NewRun() drops the cached values
 * and leaves the settings alone, while Settings().DeleteAll() clears the stored side. A case that
 * must start clean needs both.
 */
#include <functional>
#include <string>
#include <vector>

#include "framework/LocalKey.h"
#include "tests/framework/StoreTestSupport.h"

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;
using store_test::StoreTest;

using LocalDataTest = StoreTest;

TEST_F(LocalDataTest, LocalKeyNames) {
    // The right-hand texts are the keys under which values are stored, so they are compared letter
    // for letter. Changing one would leave values saved under the old text unread. The last three
    // have no LocalKey prefix.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {LocalKey::UserId, "LocalKeyUserId"},
        {LocalKey::Music, "LocalKeyMusic"},
        {LocalKey::Sound, "LocalKeySound"},
        {LocalKey::Shake, "LocalKeyShake"},
        {LocalKey::UserGold, "LocalKeyUserGold"},
        {LocalKey::NewLevel, "LocalKeyNewLevel"},
        {LocalKey::MainFBX, "LocalKeyMainFBX"},
        {LocalKey::MainAttack, "LocalKeyMainAttack"},
        {LocalKey::MainDefencs, "LocalKeyMainDefencs"},
        {LocalKey::MainMap, "LocalKeyMainMap"},
        {LocalKey::IsGuideLevel, "LocalKeyIsGuideLevel"},
        {LocalKey::FristOcfun, "LocalKeyFristOcfun"},
        {LocalKey::LookVideoNums, "LocalKeyLookVideoNums"},
        {LocalKey::serLevelStep, "serLevelStep"},
        {LocalKey::serLevelTarget, "serLevelTarget"},
        {LocalKey::IsOpenRewardRedBag, "IsOpenRewardRedBag"},
    };
    for (const auto& [constant, stored] : keys) EXPECT_EQ(constant, stored);
}

TEST_F(LocalDataTest, MissingKeysGiveTheDefaultAndCacheIt) {
    // Each of these reads finds no setting, returns the given default and also remembers it for
    // the rest of the run.
    EXPECT_EQ(LocalData::GetInt("i", 7), 7);
    EXPECT_EQ(LocalData::GetFloat("SoundVolume", 1.f), 1.f);
    EXPECT_EQ(LocalData::GetString("s", "def"), "def");
    EXPECT_FALSE(LocalData::GetBool("itemProplock1", false));
    EXPECT_FALSE(Settings().HasKey("i"));  // reads write nothing to the settings

    // A later write through Storage is not seen in this run ...
    Storage::setInt("i", 9);
    Storage::setFloat("SoundVolume", 0.5f);
    Storage::setBool("itemProplock1", true);
    // The first read cached 7, so neither the stored 9 nor the new default 0 comes back.
    EXPECT_EQ(LocalData::GetInt("i", 0), 7);
    EXPECT_EQ(LocalData::GetFloat("SoundVolume", 1.f), 1.f);
    EXPECT_FALSE(LocalData::GetBool("itemProplock1", false));
    // ... but is in the next one.
    NewRun();
    // With the cache dropped, the same call reaches the settings and finds the 9 written before.
    EXPECT_EQ(LocalData::GetInt("i", 0), 9);
    EXPECT_EQ(LocalData::GetFloat("SoundVolume", 1.f), 0.5f);
    EXPECT_TRUE(LocalData::GetBool("itemProplock1", false));
}

TEST_F(LocalDataTest, WritesGoToBothTablesAndTheSettingAtOnce) {
    LocalData::SetInt("i", 3);
    LocalData::SetFloat("MusicVolume", 0.25f);
    LocalData::SetString("s", "文字");
    LocalData::SetBool("b", true);
    // The settings hold the values before Save() is called; the setters write through at once.
    EXPECT_EQ(Settings().GetInt("i", 0), 3);
    EXPECT_EQ(Settings().GetFloat("MusicVolume", 0), 0.25f);
    EXPECT_EQ(Settings().GetString("s", ""), "文字");
    // A flag has no kind of its own in the settings: true is stored as the integer 1.
    EXPECT_EQ(Settings().GetInt("b", 0), 1);
    EXPECT_EQ(LocalData::LocalSaveInt.at("i"), 3);
    EXPECT_EQ(LocalData::LocalSaveBool.at("b"), true);

    // Save() empties the four LocalSave tables. The values read below come from memory, which it
    // leaves in place.
    LocalData::Save();
    EXPECT_TRUE(LocalData::LocalSaveInt.empty());
    EXPECT_TRUE(LocalData::LocalSaveFloat.empty());
    EXPECT_TRUE(LocalData::LocalSaveString.empty());
    EXPECT_TRUE(LocalData::LocalSaveBool.empty());
    EXPECT_EQ(LocalData::GetInt("i", 0), 3);  // memory stays
    EXPECT_EQ(LocalData::GetString("s", ""), "文字");
    LocalData::SetBool("b", false);
    // False is stored as 0, not by removing the key. With the key gone, this read would give its
    // default 1.
    EXPECT_EQ(Settings().GetInt("b", 1), 0);
}

TEST_F(LocalDataTest, SettingsOfAnotherKindReadAsZeroWithAWarning) {
    // A setting of the wrong kind gives zero, empty text or false, not the caller's default. The
    // defaults 7, "def" and true are nonzero so that the two outcomes differ.
    struct Case {
        const char* name;
        std::function<void()> store;
        std::function<bool()> readIsZero;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"float read as int", [] { engine::Settings::Shared().SetFloat("k", 2.5f); },
         [] { return LocalData::GetInt("k", 7) == 0; },
         "'k' is stored as a float, read as an integer"},
        {"text read as float", [] { engine::Settings::Shared().SetString("k", "1.5"); },
         [] { return LocalData::GetFloat("k", 7.f) == 0.f; },
         "'k' is stored as a text, read as a float"},
        {"int read as text", [] { engine::Settings::Shared().SetInt("k", 3); },
         [] { return LocalData::GetString("k", "def").empty(); },
         "'k' is stored as an integer, read as a text"},
        {"text read as flag", [] { engine::Settings::Shared().SetString("k", "1"); },
         [] { return !LocalData::GetBool("k", true); },
         "'k' is stored as a text, read as an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the key "k". DeleteAll removes the setting of the case before, NewRun
        // its cached value, and ClearLog its warning, which could otherwise satisfy the check
        // below.
        Settings().DeleteAll();
        NewRun();
        ClearLog();
        c.store();
        EXPECT_TRUE(c.readIsZero());
        EXPECT_TRUE(Logged(c.warning));
    }
}

TEST_F(LocalDataTest, FlagsAreTrueOnlyForTheInteger1) {
    struct Case {
        int stored;
        bool def;
        bool want;
    };
    // In each row the default is the opposite of the wanted result, so a stored value mistaken for
    // a missing one fails. For example, 2 with default true must give false.
    for (const Case& c : std::vector<Case>{
             {1, false, true}, {0, true, false}, {2, true, false}, {-1, true, false}}) {
        SCOPED_TRACE(c.stored);
        // Without a new run the flag cached by the previous row would answer for "f".
        NewRun();
        Settings().SetInt("f", c.stored);
        EXPECT_EQ(LocalData::GetBool("f", c.def), c.want);
    }
}

TEST_F(LocalDataTest, ChangeBoolAndDeleteKey) {
    // With nothing stored, the default false is flipped and true is written. The second call flips
    // the value now held, true to false.
    LocalData::ChangeBool("c", false);
    EXPECT_TRUE(LocalData::GetBool("c", false));
    EXPECT_EQ(Settings().GetInt("c", 0), 1);
    LocalData::ChangeBool("c", false);
    EXPECT_FALSE(LocalData::GetBool("c", true));
    EXPECT_EQ(Settings().GetInt("c", 1), 0);

    // deleteKey forgets flags only: an integer stays cached for the run.
    LocalData::SetInt("n", 5);
    LocalData::SetBool("flag", true);
    LocalData::deleteKey("n");
    LocalData::deleteKey("flag");
    EXPECT_FALSE(Settings().HasKey("n"));
    EXPECT_FALSE(Settings().HasKey("flag"));
    EXPECT_EQ(LocalData::GetInt("n", 0), 5);
    EXPECT_FALSE(LocalData::GetBool("flag", false));
    // MemoryBool holds "flag" again because the read one line up put its default there after
    // deleteKey had taken the old entry out.
    EXPECT_FALSE(LocalData::MemoryBool.at("flag"));  // the default was cached
}

// The stores share one key space: what one writes, the others read in a later run.
TEST_F(LocalDataTest, OneKeySpaceAcrossTheStores) {
    struct Case {
        const char* name;
        std::function<void()> write;
        std::function<bool()> readBack;
    };
    const std::vector<Case> cases = {
        {"Storage int -> LocalData", [] { Storage::setInt("MAX_LEVEL", 12); },
         [] { return LocalData::GetInt("MAX_LEVEL", 1) == 12; }},
        {"Storage flag -> LocalData flag", [] { Storage::setBool("YSXY_U", true); },
         [] { return LocalData::GetBool("YSXY_U", false); }},
        {"LocalData flag -> Storage flag", [] { LocalData::SetBool("IsOpenRewardRedBag", true); },
         [] { return Storage::getBool("IsOpenRewardRedBag", false); }},
        {"LocalData float -> Storage float", [] { LocalData::SetFloat("SoundVolume", 0.75f); },
         [] { return Storage::getFloat("SoundVolume", 1.f) == 0.75f; }},
        {"LocalData text -> Storage text", [] { LocalData::SetString("ScanCodeKey", "http://q"); },
         [] { return Storage::getString("ScanCodeKey", "") == "http://q"; }},
        {"settings -> Storage", [] { engine::Settings::Shared().SetInt("S_USER_LV", 4); },
         [] { return Storage::getInt("S_USER_LV", 1) == 4; }},
        {"day bag -> Storage object", [] { RingStorage::day().setInt("PUSH_TIMES", 2); },
         [] {
             // The day bag is one object stored under DAY_KEY, with its counters one level down
             // under "d".
             StorageMgr::JsonObject bag = Storage::getObject(RingStorage::DAY_KEY);
             return bag && (*bag)["d"]["PUSH_TIMES"] == 2;
         }},
        {"Storage removeAll -> every store",
         [] {
             LocalData::SetInt("itemProp1", 3);
             RingStorage::day().setInt("PUSH_TIMES", 2);
             Storage::removeAll();
         },
         [] {
             return LocalData::GetInt("itemProp1", 0) == 0 &&
                    RingStorage::day().getValue<int>("PUSH_TIMES", 0) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().DeleteAll();
        NewRun();
        c.write();
        // This second new run makes readBack depend on what was stored; without it a value still
        // in memory could pass.
        NewRun();
        EXPECT_TRUE(c.readBack());
    }
}

TEST_F(LocalDataTest, RemoveAllKeepsLocalDataCacheForTheRun) {
    LocalData::SetInt("itemProp1", 3);
    Storage::removeAll();
    // removeAll clears the settings but not LocalData's memory, so 3 is still returned although
    // the key is gone.
    EXPECT_EQ(LocalData::GetInt("itemProp1", 0), 3);
    EXPECT_FALSE(Settings().HasKey("itemProp1"));
}

}  // namespace
