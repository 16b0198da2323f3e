/*
 * Covers the stored player profile in UserUtility and the helpers in Tool, which share one fixture
 * through the ToolTest alias. Profile tests load the singleton from the settings, change it
 * through its setters, then read the settings directly to prove that each change was written.
 * Board data comes in through BoardLink callbacks that a test installs when it needs them. Because
 * settings, singletons and board links are shared state, the fixture resets them before and after
 * each test, and Restart drops the in-memory part midway to imitate a new launch.
 */
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/device/Device.h"
#include "engine/store/Settings.h"
#include "framework/AudioControl.h"
#include "framework/LocalKey.h"
#include "framework/Tool.h"
#include "framework/UserUtility.h"
#include "tests/framework/ProfileAudioTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using profile_test::ForgetBoard;
using profile_test::ForgetRun;
using StorageMgr::Storage;

// Looked up on each call because Restart closes the shared settings and opens them again; a
// reference kept across that could be stale.
engine::Settings& Settings() {
    return engine::Settings::Shared();
}

class UserUtilityTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MyDebug::SetEnabled(true);
        Settings().DeleteAll();
        ForgetRun();
        ForgetBoard();
    }
    void TearDown() override {
        // A test may have bound the shared settings to a file. Closing first means that DeleteAll
        // clears whatever Shared() returns afterwards, not that file's store.
        engine::Settings::CloseShared();
        Settings().DeleteAll();
        ForgetRun();
        ForgetBoard();
        MyDebug::ResetToBuildDefault();
        EngineFixture::TearDown();
    }

    // A fresh profile object, loaded as the audio manager does when it wakes.
    static UserUtility* Loaded() {
        // Instance alone leaves the constructor values in place, so the explicit load is what
        // brings in stored data.
        UserUtility* user = UserUtility::Instance();
        user->LoadLocalData();
        return user;
    }

    // The app quits (the settings saved and closed) and starts again from the same file.
    void Restart(const std::string& file) {
        // Saving has to come before closing, and the engine and run state are dropped before the
        // file is reopened, so values seen afterwards come from the file. Pointers to the old
        // profile must not be used past this call. A failed ASSERT here leaves this helper, not
        // the calling test.
        ASSERT_TRUE(Settings().Save());
        engine::Settings::CloseShared();
        engine::Engine::Reset();
        ForgetRun();
        engine::Settings::OpenShared(file);
        ASSERT_TRUE(Settings().IsOpen());
    }
};

TEST_F(UserUtilityTest, BeforeLoadingTheProfileHoldsTheConstructorValues) {
    // A stored 50 against the expected Gold of 0 shows that construction does not read the
    // settings.
    Settings().SetInt("S_USER_COIN", 50);
    UserUtility* user = UserUtility::Instance();
    EXPECT_EQ(user->m_nowLevel, 1);
    EXPECT_EQ(user->MaxLevel(), 1);
    EXPECT_EQ(user->HP(), 0);
    EXPECT_EQ(user->Gold(), 0);
    EXPECT_EQ(user->Star(), 0);
    EXPECT_EQ(user->Score(), 0);
    EXPECT_TRUE(user->U_music());
    EXPECT_TRUE(user->U_sound());
    EXPECT_FALSE(user->m_isDebug);
}

TEST_F(UserUtilityTest, LoadReadsTheStoredFieldsWithTheirDefaults) {
    // Set to true first, so that the load switching it back to false can be seen.
    ConfigDev::i()->releaseLevel = true;
    UserUtility* user = Loaded();
    EXPECT_EQ(user->m_nowLevel, 1);
    // The default for a missing key is 1000, unlike the 1 that the constructor sets.
    EXPECT_EQ(user->MaxLevel(), 1000);
    EXPECT_EQ(user->HP(), 0);
    EXPECT_EQ(user->Gold(), 0);
    EXPECT_TRUE(user->U_music());
    EXPECT_TRUE(user->U_sound());
    EXPECT_FALSE(ConfigDev::i()->releaseLevel);
    EXPECT_EQ(Settings().Count(), 0u);  // loading writes nothing

    struct Case {
        int stored;
        bool on;
    };
    // A switch is on for a stored 1 and off for the other values tried, 2 and -1 included. A
    // missing key counts as on, as checked above.
    for (const Case& c : std::vector<Case>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
        SCOPED_TRACE(c.stored);
        Settings().SetInt("S_BGMusic", c.stored);
        Settings().SetInt("S_SOUND", c.stored);
        user->LoadLocalData();
        EXPECT_EQ(user->U_music(), c.on);
        EXPECT_EQ(user->U_sound(), c.on);
    }
}

TEST_F(UserUtilityTest, ProfileSurvivesARestartOfTheEngine) {
    // Declared outside the blocks so that the folder lasts through both restarts.
    engine_test::TestFolder folder;
    const std::string file = folder / "settings.db";
    // The file is opened before the profile is loaded, so the setters below write into it.
    engine::Settings::OpenShared(file);
    {
        UserUtility* user = Loaded();
        user->NowLevel(5);
        user->MaxLevel(900);
        user->SetLevelStart(3, 2);
        user->SetLevelStart(4, 3);
        user->U_music(false);
        user->U_sound(false);
        // The Cost methods add their argument: 100 takes stamina from 0 to 100, and a negative
        // amount spends it.
        ASSERT_TRUE(user->CostHP(100));
        ASSERT_TRUE(user->CostStar(7));
        ASSERT_TRUE(user->CostGold(30));
        ASSERT_TRUE(user->CostScore(1200));
    }
    Restart(file);
    {
        UserUtility* user = Loaded();
        EXPECT_EQ(user->NowLevel(), 5);
        EXPECT_EQ(user->MaxLevel(), 900);
        EXPECT_EQ(user->GetLevelStart(3), 2);
        EXPECT_EQ(user->GetLevelStart(4), 3);
        // Level 6 was not given any stars, so it reads as 0.
        EXPECT_EQ(user->GetLevelStart(6), 0);
        EXPECT_FALSE(user->U_music());
        EXPECT_FALSE(user->U_sound());
        // Stamina and stars are both kept: each has its own key.
        EXPECT_EQ(user->HP(), 100);
        EXPECT_EQ(user->Star(), 7);
        EXPECT_EQ(user->Gold(), 30);
        EXPECT_EQ(user->Score(), 1200);

        // 100 - 40 leaves 60. The second restart then shows that changing two fields keeps the
        // others: stars stay 7 and sound stays off.
        user->CostHP(-40);
        user->U_music(true);
    }
    Restart(file);
    {
        UserUtility* user = Loaded();
        EXPECT_EQ(user->HP(), 60);
        EXPECT_EQ(user->Star(), 7);
        EXPECT_TRUE(user->U_music());
        EXPECT_FALSE(user->U_sound());
    }
}

TEST_F(UserUtilityTest, EveryFieldIsStoredUnderItsKeyAtOnce) {
    UserUtility* user = Loaded();
    struct Case {
        const char* key;
        std::function<void()> set;
        int expected;
    };
    // The rows run in order on one profile. S_BGMusic appears twice to see both 0 and 1 written,
    // and S_USER_LV_9 shows that per-level stars have a key separate from S_USER_LV.
    const std::vector<Case> cases = {
        {"S_USER_LV", [&] { user->NowLevel(12); }, 12},
        {"S_USER_MAX_LV", [&] { user->MaxLevel(40); }, 40},
        {"S_USER_HP", [&] { user->HP(5); }, 5},
        {"S_USER_COIN", [&] { user->Gold(6); }, 6},
        {"S_USER_STAR", [&] { user->Star(7); }, 7},
        {"S_USER_SCORE", [&] { user->Score(8); }, 8},
        {"S_BGMusic", [&] { user->U_music(false); }, 0},
        {"S_SOUND", [&] { user->U_sound(false); }, 0},
        {"S_BGMusic", [&] { user->U_music(true); }, 1},
        {"S_USER_LV_9", [&] { user->SetLevelStart(9, 2); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set();
        // The fallback of -100 matches no expected value, so a key that was not written fails
        // here. Nothing calls Save in between.
        EXPECT_EQ(Settings().GetInt(c.key, -100), c.expected);
    }
    // Stamina no longer overwrites the stars.
    user->HP(77);
    // The 7 was left by the S_USER_STAR row of the table.
    EXPECT_EQ(Settings().GetInt("S_USER_STAR", -1), 7);
    EXPECT_EQ(UserUtility::LevelStarKey(4), "S_USER_LV_4");
}

TEST_F(UserUtilityTest, CostsRefuseToGoBelowZero) {
    UserUtility* user = Loaded();
    // Gives gold a start other than 0, so the loop also covers adding to an existing amount.
    user->Gold(3);
    struct Case {
        const char* what;
        std::function<bool(int)> cost;
        std::function<int()> value;
    };
    const std::vector<Case> cases = {
        {"HP", [&](int v) { return user->CostHP(v); }, [&] { return user->HP(); }},
        {"Gold", [&](int v) { return user->CostGold(v); }, [&] { return user->Gold(); }},
        {"Star", [&](int v) { return user->CostStar(v); }, [&] { return user->Star(); }},
        {"Score", [&](int v) { return user->CostScore(v); }, [&] { return user->Score(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For gold: 3 + 10 is 13, then -14 is refused and leaves 13, and -13 is accepted and
        // leaves 0.
        const int start = c.value();
        EXPECT_TRUE(c.cost(10));
        EXPECT_EQ(c.value(), start + 10);
        EXPECT_FALSE(c.cost(-(start + 11)));
        EXPECT_EQ(c.value(), start + 10);
        EXPECT_TRUE(c.cost(-(start + 10)));  // exactly 0 is allowed
        EXPECT_EQ(c.value(), 0);
    }
    user->Gold(3);
    // 3 - 5 would be -2, so the call returns false and both the value in memory and the stored one
    // stay at 3.
    EXPECT_FALSE(user->CostGold(-5));
    EXPECT_EQ(user->Gold(), 3);
    EXPECT_EQ(Settings().GetInt("S_USER_COIN", 0), 3);
}

TEST_F(UserUtilityTest, BestStarsOnlyGrow) {
    UserUtility* user = Loaded();
    EXPECT_EQ(user->GetLevelStart(4), 0);
    user->SetLevelStart(4, 3);
    // A lower result is ignored, so 2 after 3 keeps 3. The same rule means that 0 cannot be used
    // to reset a level.
    user->SetLevelStart(4, 2);
    EXPECT_EQ(user->GetLevelStart(4), 3);
    user->SetLevelStart(4, 3);
    EXPECT_EQ(user->GetLevelStart(4), 3);
    user->SetLevelStart(4, 0);
    EXPECT_EQ(user->GetLevelStart(4), 3);
    EXPECT_EQ(user->GetLevelStart(5), 0);  // per level
}

TEST_F(UserUtilityTest, FirstLevelIsReplacedByTheSdkHighestLevel) {
    // No level is stored, so loading starts from the default of 1, and that is the value the SDK
    // level replaces.
    Storage::setInt("MAX_LEVEL", 7);
    UserUtility* user = Loaded();
    EXPECT_EQ(user->NowLevel(), 7);
    EXPECT_FALSE(Settings().HasKey("S_USER_LV"));  // only in memory until the level is set

    // A stored level other than 1 is kept.
    Settings().SetInt("S_USER_LV", 3);
    user->LoadLocalData();
    EXPECT_EQ(user->NowLevel(), 3);

    // Without an SDK level the first level stays.
    Storage::removeStorage("MAX_LEVEL");
    Settings().SetInt("S_USER_LV", 1);
    user->LoadLocalData();
    EXPECT_EQ(user->NowLevel(), 1);
}

TEST_F(UserUtilityTest, SettingTheLevelUnlocksItsBooster) {
    // Three kinds of answer: level 5 unlocks booster 3, level 6 has a row with booster 0, meaning
    // none, and other levels have no row.
    BoardLink::SetLevelInfoById([](std::int32_t id) -> std::optional<LevelRowInfo> {
        if (id == 5) return LevelRowInfo{5, 3};
        if (id == 6) return LevelRowInfo{6, 0};
        return std::nullopt;
    });
    UserUtility* user = Loaded();
    // Levels 6 and 40 take the two paths that unlock nothing. The loop starts at item 0 so that a
    // booster of 0 written as a real unlock would be caught.
    user->NowLevel(6);
    user->NowLevel(40);
    for (int item = 0; item <= 4; ++item)
        EXPECT_FALSE(LocalData::GetBool("itemProplock" + std::to_string(item), false));
    EXPECT_EQ(Settings().GetInt("S_USER_LV", 0), 40);

    user->NowLevel(5);
    EXPECT_TRUE(LocalData::GetBool("itemProplock3", false));
    // The flag also reaches the settings, where true is stored as 1.
    EXPECT_EQ(Settings().GetInt("itemProplock3", 0), 1);
    EXPECT_EQ(user->NowLevel(), 5);

    // Success moves from level 5 to 6 and stores the new level at once.
    user->U_LevelSuccess();
    EXPECT_EQ(user->NowLevel(), 6);
    EXPECT_EQ(Settings().GetInt("S_USER_LV", 0), 6);
}

TEST_F(UserUtilityTest, WithoutTheBoardNoLevelUnlocksAnything) {
    UserUtility* user = Loaded();
    user->NowLevel(5);
    EXPECT_EQ(Settings().GetInt("S_USER_LV", 0), 5);
    // No lookup is installed here, so the level is stored but no unlock flag appears in memory.
    EXPECT_EQ(LocalData::MemoryBool.size(), 0u);
}

TEST_F(UserUtilityTest, MusicSwitchOperations) {
    UserUtility* user = Loaded();
    // With true the switch and its key are left alone; with false the switch goes off and 0 is
    // stored.
    user->StopGameMusic(true);
    EXPECT_TRUE(user->U_music());
    EXPECT_FALSE(Settings().HasKey("S_BGMusic"));
    user->StopGameMusic(false);
    EXPECT_FALSE(user->U_music());
    EXPECT_EQ(Settings().GetInt("S_BGMusic", -1), 0);
    user->ResumeGameMusic();
    EXPECT_TRUE(user->U_music());
    EXPECT_EQ(Settings().GetInt("S_BGMusic", -1), 1);
}

// -------------------------------------------------------------------------------- Tool

using ToolTest = UserUtilityTest;

// Unit vector at an angle counted anticlockwise from the positive x axis. The trigonometry runs in
// double and is narrowed at the end.
engine::Vector2 AtDegrees(double degrees) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    return {static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r))};
}

TEST_F(ToolTest, EightDirections) {
    Tool* tool = Tool::Instance();
    struct Case {
        double degrees;
        float direction;
    };
    // Windows are 45 degrees wide and centred on multiples of 45, so 22.4 gives 0 and 23 gives 45.
    // Negative angles are taken plus 360: -130 becomes 230, which lies in the 225 window.
    const std::vector<Case> cases = {
        {0, 0},     {22.4, 0},  {23, 45},   {30, 45},    {67, 45},    {68, 90},
        {90, 90},   {135, 135}, {180, 180}, {-170, 180}, {-130, 225}, {-90, 270},
        {-45, 315}, {-23, 315}, {-22.4, 0}, {-10, 0},
    };
    // An origin away from zero and a length of 5 show that the result depends on direction alone.
    const engine::Vector2 origin(3, -2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(tool->GetEngineDirection(origin, origin + AtDegrees(c.degrees) * 5.f),
                  c.direction);
    }
    // The window boundaries: exactly 22.5 opens the 45 window, exactly 337.5 (-22.5) lies in
    // no window.
    ASSERT_EQ(tool->PointToAngle({0, 0}, {1, 0.414213568f}), 22.5f);
    EXPECT_EQ(tool->GetEngineDirection({0, 0}, {1, 0.414213568f}), 45.f);
    ASSERT_EQ(tool->PointToAngle({0, 0}, {1, -0.414213568f}) + 360.f, 337.5f);
    // An angle that no window takes falls back to direction 0.
    EXPECT_EQ(tool->GetEngineDirection({0, 0}, {1, -0.414213568f}), 0.f);
    // The difference vector is kept.
    tool->PointToAngle({1, 1}, {4, 5});
    EXPECT_EQ(tool->p.x, 3.f);
    EXPECT_EQ(tool->p.y, 4.f);
}

TEST_F(ToolTest, AnglesAndConversions) {
    Tool* tool = Tool::Instance();
    EXPECT_NEAR(tool->PointToAngle({0, 0}, {0, 1}), 90.f, 1e-4);
    EXPECT_NEAR(tool->PointToAngle({0, 0}, {-1, 0}), 180.f, 1e-4);
    EXPECT_NEAR(tool->PointToAngle({0, 0}, {0, -1}), -90.f, 1e-4);
    EXPECT_EQ(tool->Angle180To360(0.f), 0.f);
    EXPECT_EQ(tool->Angle180To360(180.f), 180.f);
    // Negative angles gain 360, so -90 becomes 270, while 0 and 180 pass through unchanged.
    EXPECT_EQ(tool->Angle180To360(-90.f), 270.f);
    EXPECT_EQ(tool->Angle180To360(-0.5f), 359.5f);
    EXPECT_EQ(Tool::oneDayTime, 86400);
}

TEST_F(ToolTest, RandomDigitsNeverNine) {
    Tool* tool = Tool::Instance();
    // The length is large enough that a digit from 0 to 8 missing by chance is practically ruled
    // out.
    const std::string digits = tool->getRandomstr(2000);
    ASSERT_EQ(digits.size(), 2000u);
    std::vector<int> seen(10, 0);
    for (char c : digits) {
        // Must hold before the next line, which uses the digit as an index into ten counters.
        ASSERT_TRUE(c >= '0' && c <= '9');
        ++seen[c - '0'];
    }
    EXPECT_EQ(seen[9], 0);
    for (int d = 0; d < 9; ++d) EXPECT_GT(seen[d], 0) << d;
    EXPECT_TRUE(Logged(digits.substr(0, 50)));
    EXPECT_EQ(tool->getRandomstr(0), "");
}

TEST_F(ToolTest, StoredCounters) {
    Tool* tool = Tool::Instance();
    EXPECT_EQ(tool->UsedId(), "");
    LocalData::SetString(LocalKey::UserId, "u-1");
    EXPECT_EQ(tool->UsedId(), "u-1");

    EXPECT_EQ(tool->LookVideoTimes(), 0);
    // The overload with an argument adds to the counter: 2 and then 3 give 5, not 3.
    tool->LookVideoTimes(2);
    tool->LookVideoTimes(3);
    EXPECT_EQ(tool->LookVideoTimes(), 5);
    EXPECT_EQ(Settings().GetInt("LocalKeyLookVideoNums", 0), 5);

    const auto now = static_cast<std::int32_t>(engine::Device::UtcNowSeconds());
    // The clock is read twice, so a second may pass between the two readings.
    EXPECT_NEAR(tool->getSystemTime(), now, 2);
}

TEST_F(ToolTest, BoosterUnlockTableFromSheetOne) {
    int builds = 0;
    BoardLink::SetAllLevelInfo([&](std::int32_t sheet) {
        ++builds;
        EXPECT_EQ(sheet, 1);
        // Each row is a level and its booster. Boosters 0 and -1 are left out, and booster 2
        // appears at levels 4 and 15, where the first is kept and the clash is logged. That leaves
        // two entries.
        return std::vector<LevelRowInfo>{{1, 0}, {4, 2}, {9, 1}, {12, -1}, {15, 2}};
    });
    Tool* tool = Tool::Instance();
    EXPECT_EQ(tool->getItemUnlockLevelId(2), 4);
    EXPECT_EQ(tool->getItemUnlockLevelId(1), 9);
    EXPECT_EQ(builds, 1);  // built once while it holds entries
    EXPECT_EQ(tool->itemUnlockDic.size(), 2u);
    EXPECT_TRUE(Logged("booster 2 is unlocked by levels 4 and 15"));

    // An unknown booster gets the largest 32-bit value, higher than any level in the table.
    EXPECT_EQ(tool->getItemUnlockLevelId(7), INT32_MAX);
    EXPECT_TRUE(Logged("no level unlocks booster 7"));

    // Reloading asks for the sheet again even though the table already has entries.
    tool->reloveLevelInfo();
    EXPECT_EQ(builds, 2);
}

TEST_F(ToolTest, PooledObjectsGoBackOnlyWhileAlive) {
    std::vector<std::pair<std::string, engine::GameObject*>> pooled;
    Tool* tool = Tool::Instance();
    engine::GameObject* effect = engine::GameObject::Create("effect");
    tool->setObjToObjPool("boom", effect);  // no pool installed: nothing happens
    BoardLink::SetAddGameObjPool(
        [&](const std::string& name, engine::GameObject* go) { pooled.emplace_back(name, go); });
    tool->setObjToObjPool("boom", effect);
    tool->setObjToObjPool("boom", nullptr);
    // The Ref still exists after its object is destroyed, which lets the test hand over a dead
    // object; it is skipped just like the null one.
    engine::Ref<engine::GameObject> gone = engine::GameObject::Create("gone");
    engine::Object::DestroyImmediate(gone.get());
    tool->setObjToObjPool("boom", gone);
    ASSERT_EQ(pooled.size(), 1u);
    EXPECT_EQ(pooled[0].first, "boom");
    EXPECT_EQ(pooled[0].second, effect);
}

}  // namespace
