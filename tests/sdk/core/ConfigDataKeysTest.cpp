// The configuration's key table: getters read their own keys with their parse rules, lists
// and tables are kept until the layers change, and the ladder and award tables.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "framework/Storage.h"
#include "sdk/core/ConfigData.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using vantrel::ConfigData;

class ConfigDataKeysTest : public sdk_test::SdkCoreFixture {
  protected:
    void TearDown() override {
        // The ladder test leaves ECPM_MAX in storage, and that value steers which ladder table is
        // read, so it must not outlive its test.
        StorageMgr::Storage::removeAll();
        SdkCoreFixture::TearDown();
    }
    // Counts over the whole test so far and does not reset, so callers compare with a running
    // total.
    int Errors(int code) const {
        return CountLogged("OnCommError: code = " + std::to_string(code));
    }
};

// A getter and the key it must read, for the getters whose name differs from the key.
struct IntKey {
    const char* key;
    // A pointer to a const member function fits here because std::function passes the
    // configuration as its object.
    std::function<int(const ConfigData&)> get;
};
struct SwitchKey {
    const char* key;
    std::function<bool(const ConfigData&)> get;
};
struct TextKey {
    const char* key;
    // The optional keeps an absent key apart from a key holding empty text.
    std::function<std::optional<std::string>(const ConfigData&)> get;
};

TEST_F(ConfigDataKeysTest, RenamedGettersReadTheirKeys) {
    const IntKey ints[] = {
        {"hourly_act_id", &ConfigData::HourlyId},
        {"CreateFlyRedBagTimer", &ConfigData::CreateFlyRedbagTime},
        {"wdb_pop_dayLimit", &ConfigData::WDBPopDayLimit},
        {"hourly_dailycount_limit", &ConfigData::HoulyDailyCountLimit},
        {"surprise_dailycount_limit", &ConfigData::SurpriseCountLimit},
        {"guog_kill_count_limit", &ConfigData::GuogKillCountLimit},
        {"CloseRBStandard", &ConfigData::CloseRBShowTipsTarget},
        {"MHShowMaxAmount", &ConfigData::MHAmount},
        {"FlyRBMoveTime", &ConfigData::FlyRedBagMoveTime},
        {"tips_ad_balance", &ConfigData::TipsAdBalance},
        {"tips_ad_daily_count", &ConfigData::TipsAdDailyCount},
        {"PopRouTipsMaxCount", &ConfigData::PopRouTipsMaxCount},
    };
    for (const IntKey& k : ints) {
        SCOPED_TRACE(k.key);
        // The layer holds nothing but this key, so a getter reading a differently spelled key
        // would give 0 instead of 42.
        ConfigData config(Json{{k.key, 42}});
        EXPECT_EQ(k.get(config), 42);
        EXPECT_EQ(k.get(ConfigData(Json::object())), 0);
    }
    const SwitchKey switches[] = {
        {"IsLadderTxNeedAd", &ConfigData::IsLadderTXNeedAd},
        {"IsOpenTxSucFission", &ConfigData::IsOpenTXSucFission},
        {"FromLoaded", &ConfigData::IsFromLoadedJoinCachePool},
        {"IsOpenSplashAds", &ConfigData::IsOpenSalpshAds},
        {"tips_ad_isOpen_hourly_kill", &ConfigData::TipsAdIsOpenHourlyKill},
        {"tips_ad_isOpen_guog_kill", &ConfigData::TipsAdIsOpenGuogKill},
        {"tips_ad_isOpen_signIn", &ConfigData::TipsAdIsOpenSignIn},
        {"IsOpenCQG", &ConfigData::IsOpenCQG},
    };
    for (const SwitchKey& k : switches) {
        SCOPED_TRACE(k.key);
        EXPECT_TRUE(k.get(ConfigData(Json{{k.key, 1}})));
        // A switch is on for exactly 1, not for any non-zero number: 2 reads as off, just like a
        // missing key.
        EXPECT_FALSE(k.get(ConfigData(Json{{k.key, 2}})));
        EXPECT_FALSE(k.get(ConfigData(Json::object())));
    }
    const TextKey texts[] = {
        {"andHeadVerion", &ConfigData::HeadVersion},
        {"RedbagConfig", &ConfigData::RedBagConfig},
        {"iOSURL", &ConfigData::CurrentAppIOSID},
        {"GmSplashID", &ConfigData::GmSplashIds},
        {"AndVideoAdID", &ConfigData::AndVideoId},
        {"surprise_act_id", &ConfigData::SurpriseActId},
        {"dzp_act_id", &ConfigData::DzpActId},
        {"DownLoadJumpUrl", &ConfigData::DownloadJumpUrl},
        {"redbagtakeout_help", &ConfigData::JTHelp},
        {"Language", &ConfigData::Language},
    };
    for (const TextKey& k : texts) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(k.get(ConfigData(Json{{k.key, "v"}})), "v");
        // Text getters have no fallback text: an absent key gives nullopt, where the number
        // getters above give 0.
        EXPECT_EQ(k.get(ConfigData(Json::object())), std::nullopt);
    }
}

TEST_F(ConfigDataKeysTest, LayersDecidePerKind) {
    ConfigData config(Json{{"IsOpenRedBag", 1}});
    // The remote layer ranks above the packaged one given to the constructor, but it carries no
    // IsOpenRedBag, so that key is still answered by the packaged 1.
    config.SetRemote(
        Json{{"IsOpenDZP", 1}, {"WxOfficialName", "remote name"}, {"isScoreModel", 1}});
    // A 0 override hides a remote 1; a null text override does not hide the remote text.
    config.ManuallySetConf("IsOpenDZP", 0);
    config.ManuallySetConf("WxOfficialName", nullptr);
    EXPECT_FALSE(config.IsOpenDZP());
    EXPECT_EQ(config.WxOfficialName(), "remote name");
    // Cash mode (from the packaged layer) rules review mode out.
    EXPECT_TRUE(config.IsOpenRedBag());
    EXPECT_FALSE(config.isScoreModel());
    // A new answer drops the overrides.
    config.SetRemote(Json{{"IsOpenDZP", 1}});
    EXPECT_TRUE(config.IsOpenDZP());
    EXPECT_TRUE(config.IsFillRemoteData());
    // Both middle layers go, and with them the sole source of IsOpenDZP, so the switch reads as
    // off again.
    config.ClearRemoteAndLastCache();
    EXPECT_FALSE(config.IsFillRemoteData());
    // The two flags part here: the fill flag follows the remote layer's presence, while the loaded
    // flag stays set once an answer has arrived.
    EXPECT_TRUE(config.IsLoadedNetConf());
    EXPECT_FALSE(config.IsOpenDZP());
    EXPECT_TRUE(ConfigData::IsOpenFirstRedbag());
}

// IsCleanPropInLv has a looser rule than the switches above: JSON booleans are accepted and any
// non-zero number, such as 2, counts as true.
TEST_F(ConfigDataKeysTest, BooleanKeyTakesTrueFalseAndNumbers) {
    const std::pair<Json, bool> cases[] = {
        {true, true}, {false, false}, {1, true}, {0, false}, {2, true}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(ConfigData(Json{{"IsCleanPropInLv", value}}).IsClearPropByInLvCompleted(),
                  expected);
    }
}

TEST_F(ConfigDataKeysTest, ListsKeepEmptyPiecesAndStayUntilTheLayersChange) {
    ConfigData config(Json{{"NotifyMsg", "first;;third"}, {"TxAD", "app,gy,secret"}});
    const auto notices = config.NotifyMsg();
    ASSERT_TRUE(notices);
    // The empty piece between the two semicolons is kept, so later pieces do not shift: "third"
    // stays at index 2.
    EXPECT_EQ(*notices, (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(config.TxADInfo()->at(2), "secret");

    // The cached layer outranks the packaged one, but the new text only shows because the setter
    // also drops the list parsed above.
    config.SetLastCache(Json{{"NotifyMsg", "cached"}});
    EXPECT_EQ(*config.NotifyMsg(), std::vector<std::string>{"cached"});
    // An override must drop the kept list too; otherwise this read would still return the single
    // piece "cached".
    config.ManuallySetConf("NotifyMsg", "a;b");
    EXPECT_EQ(config.NotifyMsg()->size(), 2u);
}

TEST_F(ConfigDataKeysTest, WholeNumberListsAndTheirMissingText) {
    ConfigData config(Json{{"VideoCfg", "3,x,5"}, {"VideoRewardCfg", ""}});
    // A piece that is no number becomes 0 rather than being skipped, so "5" keeps index 2.
    EXPECT_EQ(*config.VideoCfg(), (std::vector<int>{3, 0, 5}));
    // Empty text still splits into one empty piece, which reads as 0. The result is a list of one,
    // not an empty list and not nullopt.
    EXPECT_EQ(*config.VideoRewardCfg(), std::vector<int>{0});
    EXPECT_EQ(config.StepDayLimitCt(), std::nullopt);
    EXPECT_EQ(config.StepDayLimitCt(), std::nullopt);
    // Not kept: each read of the missing key reports again.
    EXPECT_EQ(Errors(10003), 2);
}

TEST_F(ConfigDataKeysTest, RecordTablesByFirstFieldOrByPosition) {
    ConfigData config(Json{{"wdb_content", "1,100,a;;1,200,b"}, {"wdb_pop", "1,100,a;;1,200,b"}});
    // Keyed by the first field. Both records start with 1, so they collide and the earlier one
    // stays, which is why field 1 is "100" and not "200".
    const auto content = config.WDBContent();
    ASSERT_TRUE(content);
    ASSERT_EQ(content->size(), 1u);
    EXPECT_EQ(content->at(1)[1], "100");
    // Keyed by position. The empty record between the two semicolons is not stored but uses up
    // index 1, so the keys are 0 and 2.
    const auto pop = config.WDBPop();
    ASSERT_TRUE(pop);
    ASSERT_EQ(pop->size(), 2u);
    EXPECT_TRUE(pop->contains(0));
    EXPECT_TRUE(pop->contains(2));
    EXPECT_EQ(config.HourlyContent(), std::nullopt);
}

// Tier(1, 2, 30) gives "1,30,1,2,3,act,rw,0.3,0,0,0,2": twelve fields with the step at index 0,
// the amount at 1 and the order at 11. The tests below index into this layout.
std::string Tier(int step, int order, int amount) {
    // step, amount, three targets, activity, reward, shown amount, three extras, order
    return std::to_string(step) + "," + std::to_string(amount) + ",1,2,3,act,rw,0.3,0,0,0," +
           std::to_string(order);
}

TEST_F(ConfigDataKeysTest, LadderTiersSwapStepAndOrder) {
    ConfigData config(Json{{"RedBagTasksConfig", Tier(1, 2, 30) + ";" + Tier(2, 1, 50)},
                           {"RedBagTasksConfigLowEcpm", Tier(1, 5, 10)},
                           {"LowEcpmValue", 100}});
    // The table is keyed by order, and fields 0 and 11 trade places. Tier(2, 1, 50) has step 2 and
    // order 1, so it lands under key 1 with "2" at index 11 and its amount "50" untouched; Tier(1,
    // 2, 30) lands under key 2 with "2" at index 0.
    auto tiers = config.RedBagTasksConfig();
    ASSERT_TRUE(tiers);
    ASSERT_EQ(tiers->size(), 2u);
    EXPECT_EQ(tiers->begin()->first, 1);
    EXPECT_EQ(tiers->at(1)[11], "2");
    EXPECT_EQ(tiers->at(1)[1], "50");
    EXPECT_EQ(tiers->at(2)[0], "2");

    // A low-eCPM user reads the other table.
    StorageMgr::Storage::setInt("ECPM_MAX", 150);
    tiers = config.RedBagTasksConfig();
    ASSERT_TRUE(tiers);
    EXPECT_EQ(tiers->begin()->first, 5);
    // With an empty low-eCPM text the getter falls back to the ordinary table, although the stored
    // ECPM_MAX is unchanged; its first key is 1 again.
    config.ManuallySetConf("RedBagTasksConfigLowEcpm", "");
    EXPECT_EQ(config.RedBagTasksConfig()->begin()->first, 1);
}

TEST_F(ConfigDataKeysTest, ShortLadderRecordsReportOnEveryRead) {
    // Eleven fields: the order at index 11 is absent, so there is no key to file the record under.
    ConfigData config(Json{{"RedBagTasksConfig", "1,30,1,2,3,act,rw,0.3,0,0,0"}});
    EXPECT_EQ(config.RedBagTasksConfig(), std::nullopt);
    EXPECT_EQ(config.RedBagTasksConfig(), std::nullopt);
    // A failed parse is not kept, so the second read parses and reports again.
    EXPECT_EQ(Errors(10002), 2);
    EXPECT_TRUE(Logged("RedBagTasksConfig|"));
}

TEST_F(ConfigDataKeysTest, AwardsTurnYuanToFenByPosition) {
    // The second entry has its id and amount as text and lacks the last two members, to cover
    // conversion and short rows.
    const Json awards = Json::array({
        {{"id", 3}, {"type", 4}, {"amount", 0.5}, {"des", "half"}, {"show", "%s"}},
        {{"id", "7"}, {"type", 1}, {"amount", "0.125"}},
        {{"id", 3}, {"type", 6}, {"amount", 2}},
    });
    ConfigData config(Json{{"dzp_act_awards", awards}});
    const auto table = config.DzpAwards();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ(table->at(3)[1], "6");  // the later id 3 replaced the first
    // Amounts are multiplied by 100 and stored as text: 2 becomes "200".
    EXPECT_EQ(table->at(3)[2], "200");
    // 0.125 gives 12.5, which is stored as the whole number "12".
    EXPECT_EQ(table->at(7)[2], "12");
    // Members the entry does not have stay nullopt instead of becoming empty text.
    EXPECT_EQ(table->at(7)[3], std::nullopt);

    // Other member names give the same result, because the values are taken in the order they are
    // written: the third one, 0.5, becomes "50".
    ConfigData half(Json{{"dzp_act_awards", Json::array({{{"id", 1}, {"t", 4}, {"a", 0.5}}})}});
    EXPECT_EQ(half.DzpAwards()->at(1)[2], "50");
}

TEST_F(ConfigDataKeysTest, BrokenAwardsReportAndGiveNothing) {
    // Four failures: no key at all, text instead of an array, an array element that is no object,
    // and an entry with eight members.
    const Json broken[] = {
        Json::object(),
        Json{{"dzp_act_awards", "not an array"}},
        Json{{"dzp_act_awards", Json::array({1})}},
        Json{{"dzp_act_awards", Json::array({{{"a", 1},
                                              {"b", 1},
                                              {"c", 1},
                                              {"d", 1},
                                              {"e", 1},
                                              {"f", 1},
                                              {"g", 1},
                                              {"h", 1}}})}},
    };
    // Raised by one per case because the error count covers the whole test; each case must add
    // exactly one report.
    int expected = 0;
    for (const Json& data : broken) {
        SCOPED_TRACE(data.dump());
        EXPECT_EQ(ConfigData(data).DzpAwards(), std::nullopt);
        EXPECT_EQ(Errors(10002), ++expected);
    }
    EXPECT_TRUE(Logged("DzpAwards|"));
}

}  // namespace
