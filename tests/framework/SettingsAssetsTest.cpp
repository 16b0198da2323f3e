/*
 * Checks the classes that turn asset files into shared in-memory records: the settings classes
 * reached through i(), the JsonManager text cache, and the tables behind ConfigManager and
 * InitResourceTxt. A test lays down its files first and only then makes the first call, because
 * that call decides what is loaded and later calls are served from the record it left. The
 * fixtures therefore point engine::Paths at an asset directory and call ForgetRun both before and
 * after a test. The last group runs the same classes over the packaged assets and pins their field
 * names, key values and table rows.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "framework/ConfigManager.h"
#include "framework/InitResourceTxt.h"
#include "framework/JsonManager.h"
#include "framework/LoadManager.h"
#include "tests/framework/ProfileAudioTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using profile_test::ForgetRun;
using profile_test::Json;
using profile_test::TestAssets;

// A per-level record as the board's level files are read.
class TestLevel : public JsonDate {
  public:
    int moves = 0;
    std::string target;
};

// Returning false makes loadJsonData fail and leave nothing in the cache. moves is required and
// must be an integer, so {"steps": 3} is refused; target is optional and becomes an empty string.
bool FromJson(const Json& json, TestLevel& level) {
    // The order of the tests matters: the const operator[] needs a key that exists, so contains
    // comes before it. The object check also covers value() below, which works on objects only.
    if (!json.is_object() || !json.contains("moves") || !json["moves"].is_number_integer())
        return false;
    level.moves = json["moves"].get<int>();
    level.target = json.value("target", "");
    return true;
}

// A second record type that no text is ever loaded as. Asking for a cached TestLevel under this
// type exercises the type check in GetJsonData.
class OtherRecord : public JsonDate {};
// Marked maybe_unused because no test here loads an OtherRecord; they only ask for one.
[[maybe_unused]] void FromJson(const Json&, OtherRecord&) {}

// Gives each test its own asset directory, logging switched on and no records left from an earlier
// test. The aliases below reuse it unchanged, so that the tests are reported under separate suite
// names.
class TestAssetsTest : public testing_support::EngineFixture {
  protected:
    // Logging is switched on explicitly because many tests assert on log lines, whatever the
    // build's default is. ForgetRun matters since i() loads once per run: without it a record from
    // an earlier test could be served in place of this test's file.
    void SetUp() override {
        EngineFixture::SetUp();
        MyDebug::SetEnabled(true);
        engine::Paths::SetAssetsDir(assets_.path());
        ForgetRun();
    }
    // Undoes SetUp, with the base class last. Records are forgotten here too, so that later suites
    // do not see values read from this test's files.
    void TearDown() override {
        ForgetRun();
        engine::Paths::SetAssetsDir("");
        MyDebug::ResetToBuildDefault();
        EngineFixture::TearDown();
    }

    // Counts the log lines that contain the fragment; a line holding it twice still counts once.
    // Logged only tells whether a message appeared, while the tests for "not retried" need to see
    // that it appeared exactly once.
    int Count(const std::string& fragment) const {
        return static_cast<int>(std::count_if(
            LogLines().begin(), LogLines().end(),
            [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
    }

    TestAssets assets_;
};

// ------------------------------------------------------------------------ settings assets

using SettingsAssetTest = TestAssetsTest;

// Follows one record through first load, repeated access and Reset. The pointer comparison proves
// that the same object is served, not an equal copy.
TEST_F(SettingsAssetTest, LoadsOnceOnFirstUseAndKeepsTheRecord) {
    assets_.DataAsset("ConfigSpeed", R"({"rainBoomTime": 2, "dropOneGridTime": 0.08})");
    assets_.Write();
    // Writing the files must not load anything by itself; only the first i() below does.
    EXPECT_FALSE(ConfigSpeed::isReady);

    ConfigSpeed* first = ConfigSpeed::i();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(ConfigSpeed::isReady);
    // 2 is exact as a float and can be compared directly, while 0.08 is rounded and needs the
    // tolerant comparison on the next line.
    EXPECT_EQ(first->rainBoomTime, 2.f);
    EXPECT_FLOAT_EQ(first->dropOneGridTime, 0.08f);
    EXPECT_EQ(first->boardShakeTime, 1.f);  // not in the asset: the class default

    // A changed file is not read again: the record of the first call is served.
    assets_.Overwrite("ConfigSpeed", R"({"rainBoomTime": 3})");
    // Emptying the engine's data asset store leaves the record held by ConfigSpeed as the only
    // possible source of the old value 2.
    engine::DataAssets::Clear();
    EXPECT_EQ(ConfigSpeed::i(), first);
    EXPECT_EQ(ConfigSpeed::i()->rainBoomTime, 2.f);

    // Only a reset loads again, and then it does see the new file.
    ConfigSpeed::Reset();
    // The value goes from 2 to 3 here. The pointer in first is not used again after Reset, because
    // it belongs to the record from before.
    EXPECT_EQ(ConfigSpeed::i()->rainBoomTime, 3.f);
}

// Runs the same steps for three unrelated settings classes through a table: first access, one log
// line, default values, then a second access that adds no line.
TEST_F(SettingsAssetTest, MissingAssetLogsOnceAndServesTheClassDefaults) {
    assets_.Write();  // an index without the three assets
    // One row of the table. get returns a plain const void* so that classes without a common type
    // fit the same signature; checkDefaults goes back through i() to reach the typed fields.
    struct Case {
        const char* name;
        std::function<const void*()> get;
        std::function<void()> checkDefaults;
    };
    const std::vector<Case> cases = {
        {"ConfigDev", [] { return ConfigDev::i(); },
         [] {
             const ConfigDev* d = ConfigDev::i();
             for (bool flag : {d->isDebugModel, d->isShowDebugBtn, d->isShowFPS, d->isShowGUI,
                               d->IsTimeScale, d->IsClear, d->isLog, d->isLock, d->isLimitSkill,
                               d->releaseLevel, d->closeGuide})
                 EXPECT_FALSE(flag);
             // The one default in this class that is not false or zero, so it also tells a
             // constructed record from zeroed memory.
             EXPECT_EQ(d->releaseLevelCount, 200);
         }},
        {"ConfigSpeed", [] { return ConfigSpeed::i(); },
         [] {
             const ConfigSpeed* s = ConfigSpeed::i();
             // Pairs of actual and expected value, in a fixed order that the failure message
             // relies on.
             const std::vector<std::pair<float, float>> values = {
                 {s->dropOneGridTime, 0.f},
                 {s->rainBoomTime, 1.f},
                 {s->rainBoomStopTime, 1.f},
                 {s->rainBoomJiangeTime, 0.05f},
                 {s->boomIntervalElimateTime, 0.05f},
                 {s->doubleRainElimateTime, 0.5f},
                 {s->raniSkillCreateElimateTime, 0.5f},
                 {s->boardShakeTime, 1.f},
                 {s->doubleRainShakeTime, 0.f},
                 {s->DoubleRainJiangeTime, 0.1f},
                 {s->chuiziTime, 1.f},
                 {s->doubleShakeTime, 0.5f},
                 {s->skillCreateTime, 0.1f},
                 {s->settlementTime, 0.1f},
                 {s->settlementShootTime, 0.1f},
                 {s->boomElimateTime, 0.2f},
                 {s->rocketBoomTime, 1.f},
                 {s->doubleBoomTime, 0.5f},
             };
             // A failure names only the position, counted from 0: "field 3" is rainBoomJiangeTime,
             // expected to be 0.05.
             for (size_t k = 0; k < values.size(); ++k)
                 EXPECT_FLOAT_EQ(values[k].first, values[k].second) << "field " << k;
         }},
        {"ConfigTime", [] { return ConfigTime::i(); },
         [] {
             const ConfigTime* t = ConfigTime::i();
             // All of these default to 0, which is why the packaged asset must set each of them to
             // something positive.
             for (float v :
                  {t->normal_elementTime, t->m_RocketMove, t->h_jiangeTime, t->H_V_elementTime,
                   t->boom_elementTime, t->three_H_V_elementTime, t->double_boom_elementTime,
                   t->raniBoom_elementTime, t->skill_Gather_together})
                 EXPECT_EQ(v, 0.f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The complete message is used, with the class name in front, so the lines of the three
        // classes are counted apart from each other.
        const std::string line =
            std::string(c.name) + ": settings asset not loaded; using the class defaults";
        // This must be the first access to the class in this test: the count of 1 below belongs to
        // it, and checkDefaults calls i() again.
        const void* first = c.get();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Count(line), 1);
        c.checkDefaults();
        // Not retried: the same record, no second log line.
        EXPECT_EQ(c.get(), first);
        // Still 1 after three or more accesses, as the calls inside checkDefaults are covered by
        // this count as well.
        EXPECT_EQ(Count(line), 1);
    }
}

// A failed load settles the matter just as a successful one does: the defaults stay in place until
// the record is reset.
TEST_F(SettingsAssetTest, FailedFirstLoadIsNotRetriedEvenWhenTheAssetAppears) {
    assets_.Write();
    // 200 is the class default, so this first access has already failed to find the asset.
    EXPECT_EQ(ConfigDev::i()->releaseLevelCount, 200);
    assets_.DataAsset("ConfigDev", R"({"releaseLevelCount": 7})");
    // The first Write produced an index without ConfigDev. Writing again makes the asset
    // available, so the unchanged 200 below comes from the kept record and not from a missing
    // file.
    assets_.Write();
    EXPECT_EQ(ConfigDev::i()->releaseLevelCount, 200);
}

// A bad member costs only itself: it keeps its default and is logged, while the good members
// beside it are still taken over.
TEST_F(SettingsAssetTest, BadMembersKeepTheirDefaultsAndAreLogged) {
    // Holds a wrong type, a null and a name the class does not have. The valid boardShakeTime
    // stands between them to show that reading goes on after a rejected member.
    assets_.DataAsset("ConfigSpeed",
                      R"({"rainBoomTime": "fast", "boardShakeTime": 2, "rainBoomTimes": 4,
                          "settlementTime": null})");
    // Covers the boolean and integer rules: a number is accepted for a flag, a string is not, and
    // 2.5 is no whole number.
    assets_.DataAsset("ConfigDev",
                      R"({"isShowFPS": 1, "isLock": "yes", "releaseLevelCount": 2.5,
                          "IsClear": true})");
    assets_.Write();

    const ConfigSpeed* speed = ConfigSpeed::i();
    // Still the default 1. Neither the string "fast" nor the 4 stored under the similar name
    // rainBoomTimes reaches this field.
    EXPECT_EQ(speed->rainBoomTime, 1.f);
    EXPECT_EQ(speed->boardShakeTime, 2.f);
    EXPECT_FLOAT_EQ(speed->settlementTime, 0.1f);
    EXPECT_TRUE(Logged("ConfigSpeed: member 'rainBoomTime' is not a finite number"));
    EXPECT_TRUE(Logged("ConfigSpeed: member 'settlementTime' is not a finite number"));
    EXPECT_TRUE(Logged("ConfigSpeed: unknown member 'rainBoomTimes' is ignored"));

    const ConfigDev* dev = ConfigDev::i();
    EXPECT_TRUE(dev->isShowFPS);  // 1 reads as true
    EXPECT_FALSE(dev->isLock);
    // 2.5 is refused outright rather than cut down to 2.
    EXPECT_EQ(dev->releaseLevelCount, 200);
    EXPECT_TRUE(dev->IsClear);
    EXPECT_TRUE(Logged("ConfigDev: member 'isLock' is not a boolean"));
    EXPECT_TRUE(Logged("ConfigDev: member 'releaseLevelCount' is not a 32-bit whole number"));
    // Rejected members do not turn the load into a failed one, so the message about class defaults
    // must be absent.
    EXPECT_FALSE(Logged("settings asset not loaded"));
}

// Covers a valid array, broken syntax and a valid string. All three count as a failed load,
// because members can only be read from an object.
TEST_F(SettingsAssetTest, ContentThatIsNotAnObjectGivesTheDefaults) {
    struct Case {
        const char* content;
    };
    for (const Case& c : std::vector<Case>{{"[1, 2]"}, {"{ broken"}, {"\"text\""}}) {
        SCOPED_TRACE(c.content);
        // Each round needs a fresh start. A failed load is not retried, so without this the second
        // round would be served the first round's record and log nothing.
        ForgetRun();
        assets_.DataAsset("ConfigTime", c.content);
        assets_.Overwrite("ConfigTime", c.content);
        assets_.Write();
        // The manager's object is destroyed at once, so nothing it holds from one round can answer
        // the load in the next.
        engine::Object::DestroyImmediate(LoadManager::Instance()->gameObject());
        // Cleared last, just before the access under test; otherwise the message from an earlier
        // round would satisfy the check below.
        ClearLog();
        EXPECT_EQ(ConfigTime::i()->normal_elementTime, 0.f);
        EXPECT_TRUE(Logged("ConfigTime: settings asset not loaded; using the class defaults"));
    }
}

// i() hands out the shared record itself, so a write through it is seen by every later caller
// until the record is reset.
TEST_F(SettingsAssetTest, SwitchesChangedInMemoryLastForTheRun) {
    assets_.DataAsset("ConfigDev", R"({"isShowGUI": true})");
    assets_.Write();
    // Both directions are tried: a flag the asset sets to true is turned off, and one the asset
    // leaves out is turned on.
    ConfigDev::i()->isShowGUI = false;
    ConfigDev::i()->isDebugModel = true;
    EXPECT_FALSE(ConfigDev::i()->isShowGUI);
    EXPECT_TRUE(ConfigDev::i()->isDebugModel);
    // The asset itself is untouched.
    std::optional<Json> file = engine::Resources::LoadJson("DataAsset/Config/ConfigDev");
    // Read through engine::Resources, past ConfigDev, so this shows the file's own value: true
    // here, although the record now says false.
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ((*file)["isShowGUI"], true);
}

// ---------------------------------------------------------------------------- JsonManager

using JsonManagerTest = TestAssetsTest;

// loadJsonData fills the cache under the id and GetJsonData only looks there, so loading has to
// come first.
TEST_F(JsonManagerTest, LoadsATextOnceAndHandsOutTheSameRecord) {
    assets_.Text("level3", R"({"moves": 25, "target": "1-2"})");
    assets_.Write();
    JsonManager* json = JsonManager::Instance();

    ASSERT_TRUE(json->loadJsonData<TestLevel>("level3"));
    std::shared_ptr<TestLevel> level = json->GetJsonData<TestLevel>("level3");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->moves, 25);
    EXPECT_EQ(level->target, "1-2");
    // Comparing shared pointers compares addresses, so this proves that one record is shared and
    // not parsed anew for each request.
    EXPECT_EQ(json->GetJsonData<TestLevel>("level3"), level);

    // A second load is answered from the cache, whatever the file holds now.
    assets_.Text("level3", R"({"moves": 99})");
    // True here means that the id is available, not that the file was read: the record still holds
    // 25, not 99.
    EXPECT_TRUE(json->loadJsonData<TestLevel>("level3"));
    EXPECT_EQ(json->GetJsonData<TestLevel>("level3"), level);
    EXPECT_EQ(level->moves, 25);

    // Asked as another record type, the cached record is not handed out.
    EXPECT_EQ(json->GetJsonData<OtherRecord>("level3"), nullptr);
}

// Covers four ways to end up without a record: an empty text, broken syntax, a text that FromJson
// refuses, and an id that is not in the index.
TEST_F(JsonManagerTest, TextsThatGiveNoRecordCacheNothing) {
    assets_.Text("empty", "");
    assets_.Text("broken", "{ \"moves\": ");
    assets_.Text("rejected", R"({"steps": 3})");
    assets_.Write();
    JsonManager* json = JsonManager::Instance();
    for (const char* id : {"empty", "broken", "rejected", "notInIndex"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(json->loadJsonData<TestLevel>(id));
        EXPECT_EQ(json->GetJsonData<TestLevel>(id), nullptr);
        // The dictionary is checked directly because GetJsonData also returns null for a record of
        // another type. A null result alone would not prove that no entry was left behind.
        EXPECT_FALSE(json->JsonDic.ContainsKey(id));
    }
    EXPECT_TRUE(Logged("parse error"));
    EXPECT_TRUE(Logged("JsonManager: 'rejected' does not read as its record type"));
    // GetJsonData does not load on demand; an id that was never loaded simply gives null.
    EXPECT_EQ(json->GetJsonData<TestLevel>("neverLoaded"), nullptr);
}

// A blurry lookup matches any key that contains the fragment, wherever it stands in the key.
TEST_F(JsonManagerTest, BlurryLookupsFollowLoadOrder) {
    assets_.Text("level12", R"({"moves": 12})");
    assets_.Text("level2", R"({"moves": 2})");
    assets_.Text("bonus1", R"({"moves": 1})");
    assets_.Write();
    JsonManager* json = JsonManager::Instance();
    // Loaded in an order of its own, with bonus1 between the two levels, since the list below
    // follows this order.
    for (const char* id : {"level12", "bonus1", "level2"})
        ASSERT_TRUE(json->loadJsonData<TestLevel>(id));

    EXPECT_EQ(json->ContainsKeyBlurryNum("level"), 2);
    // Matches level12 and bonus1, so the fragment may stand in the middle of a key as well as at
    // its end.
    EXPECT_EQ(json->ContainsKeyBlurryNum("1"), 2);
    EXPECT_EQ(json->ContainsKeyBlurryNum("level3"), 0);
    std::vector<int> moves;
    // The list holds records of the base type, so each is cast back. The cast cannot give null
    // here because all three texts were loaded as TestLevel.
    for (const auto& record : json->ContainsKeyBlurryList("level"))
        moves.push_back(std::dynamic_pointer_cast<TestLevel>(record)->moves);
    // level12 was loaded before level2, and bonus1 drops out because it does not contain "level".
    EXPECT_EQ(moves, (std::vector<int>{12, 2}));
}

TEST_F(JsonManagerTest, StringToListReadsSemicolonsAsCommas) {
    JsonManager* json = JsonManager::Instance();
    EXPECT_EQ(json->StringToList("1;2,3"), (std::vector<int>{1, 2, 3}));
    // The empty piece between the two separators is skipped and not read as 0, so "4;;5" gives two
    // numbers.
    EXPECT_EQ(json->StringToList("4;;5"), (std::vector<int>{4, 5}));
    EXPECT_TRUE(json->StringToList("").empty());
}

// --------------------------------------------------------- ConfigManager, InitResourceTxt

using ResourceTablesTest = TestAssetsTest;

// The folder table exists on disk, but neither of the two calls below reads it. Lookups must then
// give empty results for an id that the file does contain.
TEST_F(ResourceTablesTest, ConfigManagerLookupsOfAnUnreadTableAreEmpty) {
    assets_.File("ResourcesFolder.txt", "{{id = a},{ItemName = x,y}}\n");
    ConfigManager::Instance()->InitConfigManager();
    ConfigManager::Instance()->LoadResourcesTxt();
    EXPECT_TRUE(ConfigManager::GetResourcesFolderByName("a").empty());
    EXPECT_TRUE(ConfigManager::GetDependenciesByItem("a").empty());
    EXPECT_TRUE(ConfigManager::GetResourcesTxtByName("a").empty());
    EXPECT_TRUE(ConfigManager::GetAllResourcesFormName().empty());
}

// Each row covers one parsing rule: a list of items, a blank line, a row without an id, an empty
// item list and a repeated id.
TEST_F(ResourceTablesTest, ConfigManagerReadsTheFolderTable) {
    assets_.File("ResourcesFolder.txt",
                 "{{id = a},{ItemName = x,y}}\n"
                 "\n"
                 "{{ItemName = orphan}}\n"
                 "{{id = b},{ItemName = }}\n"
                 "{{id = a},{ItemName = z}}\n");
    ConfigManager::Instance()->LoadResourcesFolderTxt();
    // The last row for an id replaces the earlier one completely: x and y are gone, not merged
    // with z.
    EXPECT_EQ(ConfigManager::GetResourcesFolderByName("a"), (std::vector<std::string>{"z"}));
    // An empty ItemName gives a list with one empty string, whereas an unknown id gives an empty
    // list. Callers can tell the two apart.
    EXPECT_EQ(ConfigManager::GetResourcesFolderByName("b"), (std::vector<std::string>{""}));
    EXPECT_TRUE(ConfigManager::GetResourcesFolderByName("orphan").empty());
    // Two entries remain from five lines: a, stored once despite its two rows, and b. The blank
    // line and the row without an id add nothing.
    EXPECT_EQ(ConfigManager::Instance()->ResourcesFolderTxt.size(), 2u);
}

// The table is read when the instance is created, so both files must be in place before the first
// Static_ call.
TEST_F(ResourceTablesTest, InitResourceTxtReadsItsTableWhenCreated) {
    assets_.File("Resources.txt",
                 "{{id = dev},{loadPath = DataAsset/Config/ConfigDev}}\n"
                 "{{loadPath = nowhere}}\n"
                 "{{id = gone},{loadPath = no/such/file}}\n"
                 "{{id = noPath},{kind = x}}\n");
    assets_.File("DataAsset/Config/ConfigDev.json", R"({"isLog": true})");

    EXPECT_EQ(InitResourceTxt::Static_GetInfo("dev").GetValueOr("loadPath", ""),
              "DataAsset/Config/ConfigDev");
    // dev, gone and noPath are kept; the row without an id is dropped. A row needs neither an
    // existing file nor a loadPath to be listed.
    EXPECT_EQ(InitResourceTxt::Instance()->DataInfo.size(), 3u);
    EXPECT_TRUE(InitResourceTxt::Static_GetInfo("missing").empty());

    // The loadPath in the table has no extension, yet the .json file is found. The text comes back
    // exactly as stored, not parsed.
    EXPECT_EQ(InitResourceTxt::Static_ResourcesLoad("dev"), R"({"isLog": true})");
    // Three different failures give the same nullopt: an unknown id, a row without a loadPath, and
    // a loadPath that leads to no file.
    EXPECT_EQ(InitResourceTxt::Static_ResourcesLoad("missing"), std::nullopt);
    EXPECT_EQ(InitResourceTxt::Static_ResourcesLoad("noPath"), std::nullopt);
    EXPECT_EQ(InitResourceTxt::Static_ResourcesLoad("gone"), std::nullopt);
    EXPECT_TRUE(Logged("not found"));
}

// --------------------------------------------------------------------- packaged assets

class PackagedSettingsTest : public testing_support::EngineFixture {
  protected:
    // Same order as in the fixture above, but the directory is the packaged one named by the
    // build, so no files are written here.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Paths::SetAssetsDir(KOVA_ASSETS_DIR);
        ForgetRun();
    }
    void TearDown() override {
        ForgetRun();
        engine::Paths::SetAssetsDir("");
        EngineFixture::TearDown();
    }
};

// Keeps the packaged files and the field lists in step: a renamed, added, dropped or moved field
// fails here until both sides agree.
TEST_F(PackagedSettingsTest, EveryAssetSetsEveryFieldUnderItsOwnName) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> assets = {
        {"ConfigDev",
         {"isDebugModel", "isShowDebugBtn", "isShowFPS", "isShowGUI", "IsTimeScale", "IsClear",
          "isLog", "isLock", "isLimitSkill", "releaseLevel", "releaseLevelCount", "closeGuide"}},
        {"ConfigSpeed",
         {"dropOneGridTime", "rainBoomTime", "rainBoomStopTime", "rainBoomJiangeTime",
          "boomIntervalElimateTime", "doubleRainElimateTime", "raniSkillCreateElimateTime",
          "boardShakeTime", "doubleRainShakeTime", "DoubleRainJiangeTime", "chuiziTime",
          "doubleShakeTime", "skillCreateTime", "settlementTime", "settlementShootTime",
          "boomElimateTime", "rocketBoomTime", "doubleBoomTime"}},
        {"ConfigTime",
         {"normal_elementTime", "m_RocketMove", "h_jiangeTime", "H_V_elementTime",
          "boom_elementTime", "three_H_V_elementTime", "double_boom_elementTime",
          "raniBoom_elementTime", "skill_Gather_together"}},
        {"ConfigCurve",
         {"m_exchangeZ", "m_exchange", "exchageTime", "exchageZ", "m_Drop", "dropStartSpeed",
          "dropAddSpeed", "dropmaxSpeed", "collectSpeed", "collectSpeedAcc", "collectAngleSpeed",
          "m_collectScale", "m_collectAlpha", "m_RocketMove"}},
    };
    for (const auto& [id, fields] : assets) {
        SCOPED_TRACE(id);
        // Read as raw JSON on purpose. Through the settings class a missing field would quietly
        // show its default and the gap would not be noticed.
        DataAssetPtr asset = LoadManager::LoadDataAsset(id);
        ASSERT_NE(asset, nullptr);
        std::shared_ptr<const Json> json = asset->Json();
        ASSERT_NE(json, nullptr);
        std::vector<std::string> members;
        // The keys must come out in file order for the comparison below, and the expected lists
        // are not alphabetical.
        for (auto it = json->begin(); it != json->end(); ++it) members.push_back(it.key());
        EXPECT_EQ(members, fields);  // every field, in field order, nothing else
    }
    // Read through the classes, nothing is rejected or ignored.
    ConfigDev::i();
    ConfigSpeed::i();
    ConfigTime::i();
    // The messages about rejected and unknown members contain the word "member", so this one check
    // covers all three classes read above.
    EXPECT_FALSE(Logged("member"));
    EXPECT_FALSE(Logged("not loaded"));
}

// Pins the values that matter for a release, without fixing the exact timings, so those can still
// be tuned.
TEST_F(PackagedSettingsTest, ShippedValuesSuitTheBoard) {
    const ConfigDev* dev = ConfigDev::i();
    for (bool flag : {dev->isDebugModel, dev->isShowDebugBtn, dev->isShowFPS, dev->isShowGUI,
                      dev->IsClear, dev->isLock, dev->isLimitSkill})
        EXPECT_FALSE(flag) << "a release build ships with developer switches off";
    // Only lets the developer overlay draw once developer mode adds it; release builds have no
    // overlay, so a build with developer tools shows it after its trigger.
    EXPECT_TRUE(dev->IsTimeScale);

    // The board divides by these: a 0 would make moves and rocket flights infinitely fast.
    EXPECT_GT(ConfigSpeed::i()->dropOneGridTime, 0.f);
    // The class defaults for these fields are 0, so this also fails if the asset does not load or
    // leaves one of them out.
    const ConfigTime* time = ConfigTime::i();
    for (float v :
         {time->normal_elementTime, time->m_RocketMove, time->h_jiangeTime, time->H_V_elementTime,
          time->boom_elementTime, time->three_H_V_elementTime, time->double_boom_elementTime,
          time->raniBoom_elementTime, time->skill_Gather_together})
        EXPECT_GT(v, 0.f);

    // The curves are taken from the raw JSON and parsed here one by one.
    DataAssetPtr curveAsset = LoadManager::LoadDataAsset("ConfigCurve");
    ASSERT_NE(curveAsset, nullptr);
    std::shared_ptr<const Json> curve = curveAsset->Json();
    ASSERT_NE(curve, nullptr);
    for (const char* name : {"m_exchangeZ", "m_exchange", "m_Drop", "m_collectScale",
                             "m_collectAlpha", "m_RocketMove"}) {
        SCOPED_TRACE(name);
        // Must stop the test when the name is missing, because the lookup by name below needs an
        // existing key.
        ASSERT_TRUE(curve->contains(name));
        engine::AnimationCurve parsed;
        std::string error;
        ASSERT_TRUE(engine::ParseAnimationCurve((*curve)[name], parsed, &error)) << error;
        EXPECT_EQ(parsed.startTime(), 0.f);
        EXPECT_EQ(parsed.endTime(), 1.f);  // evaluated over the normalised time 0..1
    }
    ASSERT_TRUE(curve->contains("exchageTime"));
    // Unlike the six curves above, this member is a plain number.
    EXPECT_GT(curve->at("exchageTime").get<float>(), 0.f);
}

// Follows the packaged ids through both tables: the folder table gives the list of ids, and
// InitResourceTxt then has to find a file for each of them.
TEST_F(PackagedSettingsTest, ResourceTablesListTheSettingsAssets) {
    ConfigManager::Instance()->LoadResourcesFolderTxt();
    const std::vector<std::string> ids =
        ConfigManager::GetResourcesFolderByName("Verezudi_DataAsset_Config");
    // The comparison includes the order, so the ids must stand in the row exactly like this.
    EXPECT_EQ(ids, (std::vector<std::string>{"ConfigCurve", "ConfigDev", "ConfigSpeed",
                                             "ConfigTime", "AudioSpace"}));
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        // An id that is listed in the folder table but has no usable row in the other table gives
        // nullopt here, so the two tables must be changed together.
        const std::optional<std::string> text = InitResourceTxt::Static_ResourcesLoad(id);
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(engine::Resources::ParseJson(*text, id).has_value());
    }
}

}  // namespace
