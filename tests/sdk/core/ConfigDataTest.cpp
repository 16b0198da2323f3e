// The layered configuration: which layer answers a key, the conversions, the parsed lists
// and records with their cache, the layer setters and the getters built on them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "sdk/core/ActiveScoreModel.h"
#include "sdk/core/ConfigData.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::ConfigData;
using Json = nlohmann::ordered_json;

// Error checks here read the recorded events instead of the log, so a test can look at the message
// as well as the count.
class ConfigDataTest : public sdk_test::SdkCoreFixture {
  protected:
    // The messages of the error reports with this code, oldest first.
    std::vector<std::string> Errors(int code) const {
        // The code and the message share one attribute, as in "Code:10003|Msg:LowEcpmValue|...".
        // Including the "|Msg:" part makes the code match in full.
        const std::string prefix = "Code:" + std::to_string(code) + "|Msg:";
        std::vector<std::string> messages;
        for (const auto& e : Events()) {
            if (e.value("event", "") != "pb_comm_err") continue;
            // The empty default lets a report without ErrMsg fail the prefix test below instead of
            // throwing.
            const std::string msg = e["attributes"].value("ErrMsg", "");
            // Searching backwards from position 0 can match only at the start, so this is a
            // starts-with test. The prefix is cut off, leaving messages that begin with the key or
            // getter name.
            if (msg.rfind(prefix, 0) == 0) messages.push_back(msg.substr(prefix.size()));
        }
        return messages;
    }
    // Counts by event name alone, whatever the attributes hold.
    int CountEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : Events())
            if (e.value("event", "") == name) ++n;
        return n;
    }
};

// The layers of one case; a missing optional is an empty layer.
struct Layers {
    // For the packaged layer, unset and an empty object are different cases: an int key found
    // nowhere is reported as an error when local is unset, and is quietly none when it is an empty
    // object.
    std::optional<Json> manual, remote, cache, local;
};

ConfigData Build(const Layers& layers) {
    ConfigData config;
    // An unset layer skips its setter altogether, so the configuration is left as if that source
    // had never been filled.
    if (layers.local) config.SetLocal(*layers.local);
    if (layers.cache) config.SetLastCache(*layers.cache);
    if (layers.remote) config.SetRemote(*layers.remote);
    // Last: the cached and remote setters drop the manual layer.
    if (layers.manual)
        for (const auto& [key, value] : layers.manual->items()) config.ManuallySetConf(key, value);
    return config;
}

// Turns results of different types into one comparable text, so that a single table can hold cases
// for ints, switches, texts and raw JSON.
template <class T>
std::string Show(const std::optional<T>& value) {
    // Found text is quoted below, so an empty value shows as '' and cannot be confused with this
    // "none".
    if (!value) return "none";
    // The choice has to be made at compile time, since std::to_string does not accept strings or
    // JSON.
    if constexpr (std::is_same_v<T, std::string>) {
        return "'" + *value + "'";
    } else if constexpr (std::is_same_v<T, Json>) {
        // Dumped without indentation, so an array shows as [1,2].
        return value->dump();
    } else if constexpr (std::is_same_v<T, bool>) {
        // Needs its own branch: std::to_string would accept a bool and print 1 or 0.
        return *value ? "true" : "false";
    } else {
        return std::to_string(*value);
    }
}

struct LookupCase {
    const char* name;
    Layers layers;
    // Hides the type being read, which lets rows with different value types share one vector.
    std::function<std::string(const ConfigData&)> read;
    std::string expected;
    // True when the read must add exactly one 10003 report, false when it must add none.
    bool error10003;
};

// The lambda keeps the pointer, not a copy of the text, so the key must outlive the table; string
// literals do. The same holds for the three helpers that follow.
std::function<std::string(const ConfigData&)> Int(const char* key) {
    return [key](const ConfigData& c) { return Show(c.getValueByKey<int>(key)); };
}
std::function<std::string(const ConfigData&)> Bool(const char* key) {
    return [key](const ConfigData& c) { return Show(c.getValueByKey<bool>(key)); };
}
std::function<std::string(const ConfigData&)> Text(const char* key) {
    return [key](const ConfigData& c) { return Show(c.getValueByKey<std::string>(key)); };
}
std::function<std::string(const ConfigData&)> Raw(const char* key) {
    return [key](const ConfigData& c) { return Show(c.getValueByKey<Json>(key)); };
}

// Each row builds its own configuration and makes one read. The value and the error report are
// checked separately, because "none" can mean a key that is absent, which is silent, or a value
// that cannot be converted, which is reported.
TEST_F(ConfigDataTest, LayeredLookupTable) {
    // Holds only "k", so the rows that ask for "q" or "t" pass through a remote layer that is
    // filled but has no answer.
    const Json all4 = {{"k", 4}};
    // Layers are asked in the order manual, remote, cache, packaged. For an int the first layer
    // having the key decides, even with null, which then fails. Text and raw JSON treat null as
    // absent and go on, but a value of the wrong kind stops the search: the object under "t" is
    // reported and the cached text is not used. Fractional numbers round to nearest with halves to
    // even, so 2.5 gives 2 and 3.5 gives 4, while the text "1.5" is refused. Switches take numbers
    // and true/false text in any case, but not "1".
    const std::vector<LookupCase> cases = {
        {"manual int wins over every layer",
         {Json{{"k", 5}}, all4, Json{{"k", 3}}, Json{{"k", 2}}},
         Int("k"),
         "5",
         false},
        {"remote before cache and packaged",
         {std::nullopt, all4, Json{{"k", 3}}, Json{{"k", 2}}},
         Int("k"),
         "4",
         false},
        {"cache before packaged",
         {std::nullopt, std::nullopt, Json{{"k", 3}}, Json{{"k", 2}}},
         Int("k"),
         "3",
         false},
        {"packaged alone",
         {std::nullopt, std::nullopt, std::nullopt, Json{{"k", 2}}},
         Int("k"),
         "2",
         false},
        {"layer without the key is passed over",
         {Json{{"x", 1}}, Json{{"y", 1}}, Json{{"k", 3}}, Json{{"k", 2}}},
         Int("k"),
         "3",
         false},
        {"int missing everywhere",
         {std::nullopt, all4, std::nullopt, Json::object()},
         Int("q"),
         "none",
         false},
        {"int without a packaged layer fails",
         {std::nullopt, all4, std::nullopt, std::nullopt},
         Int("q"),
         "none",
         true},
        {"manual null decides an int (no fall-through)",
         {Json{{"k", nullptr}}, all4, std::nullopt, Json::object()},
         Int("k"),
         "none",
         true},
        {"manual null text falls through to remote",
         {Json{{"t", nullptr}}, Json{{"t", "remote"}}, std::nullopt, Json{{"t", "local"}}},
         Text("t"),
         "'remote'",
         false},
        {"null everywhere above falls to packaged",
         {Json{{"t", nullptr}}, Json{{"t", nullptr}}, Json{{"t", nullptr}}, Json{{"t", "local"}}},
         Text("t"),
         "'local'",
         false},
        {"text without a packaged layer is none",
         {std::nullopt, all4, std::nullopt, std::nullopt},
         Text("q"),
         "none",
         false},
        {"number read as text",
         {std::nullopt, Json{{"t", 7}}, std::nullopt, Json::object()},
         Text("t"),
         "'7'",
         false},
        {"boolean read as text",
         {std::nullopt, Json{{"t", true}}, std::nullopt, Json::object()},
         Text("t"),
         "'True'",
         false},
        {"empty text is a value",
         {Json{{"t", ""}}, Json{{"t", "r"}}, std::nullopt, Json::object()},
         Text("t"),
         "''",
         false},
        {"object read as text fails and does not fall through",
         {std::nullopt, Json{{"t", {{"a", 1}}}}, Json{{"t", "cached"}}, Json::object()},
         Text("t"),
         "none",
         true},
        {"array through null manual",
         {Json{{"a", nullptr}}, Json{{"a", {1, 2}}}, std::nullopt, Json::object()},
         Raw("a"),
         "[1,2]",
         false},
        {"half rounds to even (2.5)",
         {std::nullopt, Json{{"k", 2.5}}, std::nullopt, Json::object()},
         Int("k"),
         "2",
         false},
        {"half rounds to even (3.5)",
         {std::nullopt, Json{{"k", 3.5}}, std::nullopt, Json::object()},
         Int("k"),
         "4",
         false},
        {"half rounds to even (-2.5)",
         {std::nullopt, Json{{"k", -2.5}}, std::nullopt, Json::object()},
         Int("k"),
         "-2",
         false},
        {"fraction rounds to nearest",
         {std::nullopt, Json{{"k", 2.6}}, std::nullopt, Json::object()},
         Int("k"),
         "3",
         false},
        {"decimal text reads as int",
         {std::nullopt, Json{{"k", " -12 "}}, std::nullopt, Json::object()},
         Int("k"),
         "-12",
         false},
        {"fraction text is no int",
         {std::nullopt, Json{{"k", "1.5"}}, std::nullopt, Json::object()},
         Int("k"),
         "none",
         true},
        {"letters are no int",
         {std::nullopt, Json{{"k", "abc"}}, std::nullopt, Json::object()},
         Int("k"),
         "none",
         true},
        {"boolean reads as int",
         {std::nullopt, Json{{"k", true}}, std::nullopt, Json::object()},
         Int("k"),
         "1",
         false},
        {"int beyond the range fails",
         {std::nullopt, Json{{"k", 3000000000LL}}, std::nullopt, Json::object()},
         Int("k"),
         "none",
         true},
        {"array is no int",
         {std::nullopt, Json{{"k", {1}}}, std::nullopt, Json::object()},
         Int("k"),
         "none",
         true},
        {"switch text in any case",
         {std::nullopt, Json{{"b", "TRUE"}}, std::nullopt, Json::object()},
         Bool("b"),
         "true",
         false},
        {"number as switch",
         {std::nullopt, Json{{"b", 0}}, std::nullopt, Json::object()},
         Bool("b"),
         "false",
         false},
        {"digit text is no switch",
         {std::nullopt, Json{{"b", "1"}}, std::nullopt, Json::object()},
         Bool("b"),
         "none",
         true},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigData config = Build(c.layers);
        // Taken after the build and just before the read, because reports from earlier rows are
        // still in the list.
        const std::size_t before = Errors(10003).size();
        EXPECT_EQ(c.read(config), c.expected);
        const std::vector<std::string> errors = Errors(10003);
        // Exactly one report, so a lookup that reported once per layer would fail here as well.
        EXPECT_EQ(errors.size() - before, c.error10003 ? 1u : 0u);
    }
}

TEST_F(ConfigDataTest, ValueErrorNamesTheKey) {
    const ConfigData config =
        Build({std::nullopt, Json{{"LowEcpmValue", "many"}}, std::nullopt, Json::object()});
    // A failed conversion gives an empty optional instead of throwing or returning 0.
    EXPECT_FALSE(config.getValueByKey<int>("LowEcpmValue"));
    const auto errors = Errors(10003);
    ASSERT_EQ(errors.size(), 1u);
    // The key comes first, followed by a bar. Only this start is checked, which leaves the wording
    // of the rest free.
    EXPECT_EQ(errors[0].rfind("LowEcpmValue|", 0), 0u) << errors[0];
}

TEST_F(ConfigDataTest, DefaultFormUsesTheDefaultForMissingOrEmpty) {
    const ConfigData config(Json{{"t", ""}, {"u", "x"}, {"n", 3}});
    // With a default, empty text counts as missing, although the form without a default returns it
    // as a value.
    EXPECT_EQ(config.getValueByKey<std::string>("t", "dflt"), "dflt");
    EXPECT_EQ(config.getValueByKey<std::string>("u", "dflt"), "x");
    EXPECT_EQ(config.getValueByKey<std::string>("missing", "dflt"), "dflt");
    // A number that is present beats the default; the default 9 is used only for the missing key
    // below.
    EXPECT_EQ(config.getValueByKey<int>("n", 9), 3);
    EXPECT_EQ(config.getValueByKey<int>("missing", 9), 9);
}

TEST_F(ConfigDataTest, SettersDropManualLayerAndParsedValues) {
    ConfigData config;
    config.SetLocal(Json{{"list", "a,b"}});
    // Set before the list is read, so that nothing but SetLastCache comes between the kept list
    // and the check that it is gone.
    config.ManuallySetConf("IsOpenRedBag", 0);
    // This read fills the cache. value_or keeps a failed parse from dereferencing an empty
    // optional and turns it into size 0.
    ASSERT_EQ(config.getStrAryByCache("list", ",").value_or(std::vector<std::string>{}).size(), 2u);
    ASSERT_TRUE(config.HasMemoryCache("list"));

    config.SetLastCache(Json{{"IsOpenRedBag", 1}});
    // The whole manual layer is dropped, leaving a null pointer rather than an empty object.
    EXPECT_EQ(config.manually(), nullptr);
    EXPECT_FALSE(config.HasMemoryCache("list"));
    // The cached 1 shows only because the manual 0 is gone; a surviving override would still rank
    // above it.
    EXPECT_TRUE(config.IsOpenRedBag());
    // Cached data does not count as a network answer; the flag turns true only after SetRemote
    // below.
    EXPECT_FALSE(config.IsLoadedNetConf());

    // The override is set again because the previous setter removed it, and the same drop has to
    // be shown for SetRemote.
    config.ManuallySetConf("IsOpenRedBag", 0);
    EXPECT_FALSE(config.IsOpenRedBag());
    config.SetRemote(Json{{"IsOpenRedBag", 1}});
    EXPECT_EQ(config.manually(), nullptr);
    EXPECT_TRUE(config.IsOpenRedBag());
    EXPECT_TRUE(config.IsLoadedNetConf());
}

TEST_F(ConfigDataTest, PackagedLayerIsSetOnceAndEachFillIsReported) {
    // Static state shared by the whole test program, put at a known value before any fill is
    // reported.
    vantrel::VantrelSDK::StartTimeStamp = 0;
    ConfigData config;
    config.SetLocal(Json{{"k", 1}});
    // The second call is ignored: the value stays 1, and no second fill is reported, as the count
    // of one below shows.
    config.SetLocal(Json{{"k", 2}});
    EXPECT_EQ(config.getValueByKey<int>("k"), 1);
    // An empty object still counts as a fill and is reported like one with content.
    config.SetLastCache(Json::object());
    config.SetRemote(Json::object());
    EXPECT_EQ(CountEvents("pb_fill_local_cfg"), 1);
    EXPECT_EQ(CountEvents("pb_fill_cache_cfg"), 1);
    EXPECT_EQ(CountEvents("pb_fill_net_cfg"), 1);
    for (const auto& e : Events()) {
        if (e.value("event", "") == "pb_fill_net_cfg") {
            // Only presence is checked, since the elapsed time differs from run to run.
            EXPECT_TRUE(e["attributes"].contains("Interval"));
        }
    }
}

TEST_F(ConfigDataTest, ContainsKeyCountsANullMember) {
    const Json layer = {{"a", nullptr}};
    // Presence is about the member, not its value, so a null still counts. Text lookups differ:
    // they pass over a null and ask the next layer.
    EXPECT_TRUE(ConfigData::containsKey(&layer, "a"));
    EXPECT_FALSE(ConfigData::containsKey(&layer, "b"));
    // A layer that was never set is a null pointer, and the static form must answer false for it.
    EXPECT_FALSE(ConfigData::containsKey(nullptr, "a"));
    ConfigData config;
    config.SetRemote(layer);
    EXPECT_TRUE(config.containsKey("a"));
    EXPECT_FALSE(config.containsKey("b"));
}

TEST_F(ConfigDataTest, MergedViewTakesEachMemberFromItsFirstLayer) {
    const ConfigData config = Build(
        {Json{{"a", nullptr}}, Json{{"a", 2}, {"b", 2}}, Json{{"c", 3}}, Json{{"a", 4}, {"d", 4}}});
    // The manual null for "a" is skipped, so the remote 2 is taken and the packaged 4 stays
    // hidden. "b" comes from remote, "c" from the cache and "d" from the packaged layer.
    EXPECT_EQ(config.data(), (Json{{"a", 2}, {"b", 2}, {"c", 3}, {"d", 4}}));
}

// ---------------------------------------------------------------- lists and records

TEST_F(ConfigDataTest, TextListsKeepEmptyPiecesAndAreKept) {
    ConfigData config(Json{{"l", "a,,b"}, {"e", ""}, {"semi", "x;y"}});
    // The middle piece between the two commas stays as an empty string, giving three pieces.
    const auto list = config.getStrAryByCache("l", ",");
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(config.HasMemoryCache("l"));
    // Only the separator's first character counts.
    EXPECT_EQ(config.getStrAryByCache("semi", ";|"),
              std::make_optional(std::vector<std::string>{"x", "y"}));

    // Empty text gives no list at all, not a list with one empty piece, and nothing is stored for
    // it.
    EXPECT_FALSE(config.getStrAryByCache("e", ","));
    EXPECT_FALSE(config.HasMemoryCache("e"));
    EXPECT_FALSE(config.getStrAryByCache("missing", ","));
    // Missing or empty text is an ordinary outcome for text lists. Lists of ints differ: a missing
    // text is an error there.
    EXPECT_TRUE(Errors(10003).empty());

    // An empty text is read again next time: a manual value now gives a list.
    config.ManuallySetConf("e", "p,q");
    EXPECT_EQ(config.getStrAryByCache("e", ",").value_or(std::vector<std::string>{}).size(), 2u);
}

TEST_F(ConfigDataTest, ManualValueForAListKeyIsParsedOnTheNextRead) {
    ConfigData config(Json{{"ecpmLvMap", "5,4,3"}});
    ASSERT_EQ(config.EcpmLvMap().value_or(std::vector<std::string>{}).size(), 3u);
    // The packaged text was parsed and kept just above, so without dropping that entry the getter
    // would go on returning three pieces.
    config.ManuallySetConf("ecpmLvMap", "9");
    EXPECT_EQ(config.EcpmLvMap(), std::make_optional(std::vector<std::string>{"9"}));
}

TEST_F(ConfigDataTest, IntListsReadBadPiecesAsZeroAndFailWithoutText) {
    ConfigData config(Json{{"v", "1, 2,x,4.6"}, {"e", ""}});
    // The blank before 2 is tolerated. "x" and "4.6" are not whole numbers and become 0; unlike a
    // JSON number, fraction text is not rounded.
    EXPECT_EQ(config.getIntAryByCache("v", ","), std::make_optional(std::vector<int>{1, 2, 0, 0}));
    // One empty piece, read as 0. An empty text list key gives none instead, so the two readers
    // must not be treated alike.
    EXPECT_EQ(config.getIntAryByCache("e", ","), std::make_optional(std::vector<int>{0}));
    EXPECT_TRUE(Errors(10003).empty());

    EXPECT_FALSE(config.getIntAryByCache("missing", ","));
    EXPECT_FALSE(config.getIntAryByCache("missing", ","));
    const auto errors = Errors(10003);
    // Nothing is kept for a missing text, so each read reports again.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("missing|", 0), 0u);
}

TEST_F(ConfigDataTest, RecordsByFirstFieldOrByPosition) {
    ConfigData config(
        Json{{"wdb_content", "0,30,1;2,50,3;0,99"}, {"wdb_pop", "0,50,a;;1,80,b"}, {"empty", ""}});
    // True files each record under its first field as a number. "0,30,1" and "0,99" share key 0,
    // which leaves two entries, 0 and 2.
    const auto byKey = config.getComplexConfByCache("wdb_content", true);
    ASSERT_TRUE(byKey);
    ASSERT_EQ(byKey->size(), 2u);
    EXPECT_EQ(byKey->at(0), (std::vector<std::string>{"0", "30", "1"}));  // the first item wins
    EXPECT_EQ(byKey->at(2)[1], "50");

    // False files records under their position, so both can start with any value. "0,50,a;;1,80,b"
    // gives keys 0 and 2.
    const auto byPosition = config.getComplexConfByCache("wdb_pop", false);
    ASSERT_TRUE(byPosition);
    EXPECT_EQ(byPosition->at(0)[2], "a");
    EXPECT_EQ(byPosition->at(2)[2], "b");  // the empty item still counts its position
    EXPECT_TRUE(config.HasMemoryCache("wdb_pop"));

    // An empty text gives no table, and as with lists nothing is kept, so a later value can still
    // be parsed.
    EXPECT_FALSE(config.getComplexConfByCache("empty", true));
    EXPECT_FALSE(config.HasMemoryCache("empty"));
}

TEST_F(ConfigDataTest, KeptValueIsServedUntilTheLayersChange) {
    ConfigData config(Json{{"l", "a,b"}});
    // The planted list differs from what the text "a,b" would give, which proves that the read
    // below does not parse.
    config.SetMemoryCache("l", std::vector<std::string>{"kept"});
    EXPECT_EQ(config.getStrAryByCache("l", ","),
              std::make_optional(std::vector<std::string>{"kept"}));
    // Removes the planted entry along with any other parsed value, so the new text "c" is split
    // afresh.
    config.SetRemote(Json{{"l", "c"}});
    EXPECT_EQ(config.getStrAryByCache("l", ","), std::make_optional(std::vector<std::string>{"c"}));
}

// ---------------------------------------------------------------- getters

TEST_F(ConfigDataTest, KeyGetters) {
    const ConfigData empty(Json::object());
    // The version is the one text getter here with a fallback; the other text and array getters
    // below give an empty optional when their key is absent.
    EXPECT_EQ(empty.Version(), "1.0.0");
    EXPECT_EQ(empty.UserGroupId(), 0);
    EXPECT_FALSE(empty.SB());
    EXPECT_FALSE(empty.ServerAddr());
    EXPECT_FALSE(empty.TXFailTips());
    EXPECT_FALSE(empty.isScoreModel());

    const ConfigData full(Json{{"CfgVersion", "2.3.1"},
                               {"UserGroupId", 7},
                               {"sb", "secret"},
                               {"ServerAddr", "http://api"},
                               {"IsOpenVerify", 1},
                               {"debug_switch", 1},
                               {"TxFailTips", Json::array({"a", "b"})},
                               {"LowVersionRefused", "1.0.1"},
                               {"LowVersionWarning", "1.2.0"},
                               {"ecpmPro", 80},
                               {"DailyVideoLimit", 30},
                               {"DailyVideoClickLimit", {3, 5}},
                               {"DownLoadJumpUrl", "http://dl"}});
    EXPECT_EQ(full.Version(), "2.3.1");
    EXPECT_EQ(full.UserGroupId(), 7);
    EXPECT_EQ(full.SB(), "secret");
    EXPECT_EQ(full.ServerAddr(), "http://api");
    EXPECT_TRUE(full.IsOpenVerify());
    EXPECT_TRUE(full.DebugSwitch());
    // Returned as raw JSON, so the elements keep their own types: texts here, numbers in
    // DailyVideoClickLimit.
    EXPECT_EQ(full.TXFailTips(), std::make_optional(Json::array({"a", "b"})));
    EXPECT_EQ(full.LowVersionRefused(), "1.0.1");
    EXPECT_EQ(full.LowVersionWarning(), "1.2.0");
    EXPECT_EQ(full.EcpmPro(), 80);
    EXPECT_EQ(full.DailyVideoLimit(), 30);
    EXPECT_EQ(full.DailyVideoClickLimit(), std::make_optional(Json::array({3, 5})));
    EXPECT_EQ(full.DownLoadJumpUrl(), "http://dl");
}

TEST_F(ConfigDataTest, ReviewModeNeedsCashModeOff) {
    struct Case {
        Json config;
        bool review;
    };
    // Review mode needs isScoreModel at 1 and cash mode not on. A missing IsOpenRedBag counts as
    // off, and so does 2, because only 1 turns cash mode on.
    const std::vector<Case> cases = {
        {{{"IsOpenRedBag", 0}, {"isScoreModel", 1}}, true},
        {{{"IsOpenRedBag", 1}, {"isScoreModel", 1}}, false},
        {{{"isScoreModel", 1}}, true},
        {{{"IsOpenRedBag", 0}, {"isScoreModel", 0}}, false},
        {{{"IsOpenRedBag", 2}, {"isScoreModel", 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config.dump());
        EXPECT_EQ(ConfigData(c.config).isScoreModel(), c.review);
    }
}

TEST_F(ConfigDataTest, ArrayGetterRefusesAnotherKind) {
    const ConfigData config(Json{{"TxFailTips", "not a list"}});
    EXPECT_FALSE(config.TXFailTips());
    // The wrong kind is reported once and not wrapped into a one-element array.
    ASSERT_EQ(Errors(10003).size(), 1u);
}

TEST_F(ConfigDataTest, PushGamesAreFilteredSortedAndKept) {
    // Read from the app configuration rather than written out, so the entry for the running app
    // matches whatever id is in use.
    const std::string own = vantrel::VaAppConfig::Ins().AppId;
    // Four entries must go: IsShow 0, IsShow absent, the app's own id, and the one whose install
    // check finds com.x. "notInstalled" stays because com.y is not found, and its IsShow given as
    // the text "1" counts as shown. Sort values 1, 2 and 3 then order the rest as a, notInstalled,
    // c, which is not the order they are listed in.
    const Json games = Json::array({
        {{"AppId", "c"}, {"IsShow", 1}, {"Sort", 3}},
        {{"AppId", "hidden"}, {"IsShow", 0}, {"Sort", 0}},
        {{"AppId", "a"}, {"IsShow", 1}, {"Sort", 1}},
        {{"AppId", own}, {"IsShow", 1}, {"Sort", 0}},
        {{"AppId", "installed"},
         {"IsShow", 1},
         {"IsCKInstall", 1},
         {"AndroidPackage", "com.x"},
         {"Sort", 0}},
        {{"AppId", "notInstalled"},
         {"IsShow", "1"},
         {"IsCKInstall", 1},
         {"AndroidPackage", "com.y"},
         {"Sort", 2}},
        {{"AppId", "noShow"}},
    });
    // A static hook stands in for the platform's check, so the result does not depend on a device.
    ConfigData::_isAppInstalled = [](std::string_view package) { return package == "com.x"; };
    ConfigData config(Json{{"PushGamesNew", games}});
    const auto list = config.PushGames();
    // Reset before the first ASSERT, which returns from the test on failure and would leave the
    // hook set for later tests.
    ConfigData::_isAppInstalled = nullptr;
    ASSERT_TRUE(list);
    std::vector<std::string> ids;
    for (const Json& g : *list) ids.push_back(g["AppId"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "notInstalled", "c"}));
    // The filtered and sorted list is kept under the configuration key, not under the getter's
    // name.
    EXPECT_TRUE(config.HasMemoryCache("PushGamesNew"));
    // Parsed once: the installed check is not asked again.
    EXPECT_EQ(config.PushGames().value_or(std::vector<Json>{}).size(), 3u);
}

TEST_F(ConfigDataTest, PushGamesFailureIsReportedAndGivesNothing) {
    // The elements are numbers, so they have no members to filter or sort by.
    ConfigData broken(Json{{"PushGamesNew", {1, 2}}});
    EXPECT_FALSE(broken.PushGames());
    const auto errors = Errors(10002);
    ASSERT_EQ(errors.size(), 1u);
    // This report starts with the getter's name, PushGames, while a 10003 report starts with the
    // configuration key.
    EXPECT_EQ(errors[0].rfind("PushGames|", 0), 0u);
    // A missing key also gives nothing, so callers cannot tell it from a broken list by the result
    // alone.
    EXPECT_FALSE(ConfigData(Json::object()).PushGames());
}

// ---------------------------------------------------------------- review-mode component

TEST_F(ConfigDataTest, ActiveScoreModelShowsAndHidesOnlyInReviewMode) {
    struct Case {
        const char* name;
        std::optional<Json> config;
        // True when the component must act: show items turned on and hide items turned off. False
        // means both keep their starting state.
        bool switched;
    };
    const std::vector<Case> cases = {
        {"review mode", Json{{"IsOpenRedBag", 0}, {"isScoreModel", 1}}, true},
        {"cash mode", Json{{"IsOpenRedBag", 1}, {"isScoreModel", 1}}, false},
        {"no configuration", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.config) {
            UseConfig(*c.config);
        } else {
            // Clears what the previous case installed; the component has to cope with having no
            // configuration and leave the objects alone.
            vantrel::VantrelSDK::_setConfig(nullptr);
        }
        auto* show = engine::GameObject::Create("show");
        auto* hide = engine::GameObject::Create("hide");
        // Starts opposite to what review mode would set, as "hide" does by being active from
        // creation, so a component that did nothing would be noticed.
        show->SetActive(false);
        auto* holder = engine::GameObject::Create("holder");
        auto* component = holder->AddComponent<vantrel::ActiveScoreModel>();
        // Filled before the first Step, because that is when the component looks at the mode and
        // walks its lists.
        component->ShowItems = {show};
        component->HideItems = {hide};
        Step();
        EXPECT_EQ(show->activeSelf(), c.switched);
        EXPECT_EQ(hide->activeSelf(), !c.switched);
        // Later changes of the mode are not followed.
        UseConfig(Json{{"IsOpenRedBag", 1}});
        // Cash mode is now on, yet a second step must change nothing: the mode is looked at once,
        // not on every step.
        Step();
        EXPECT_EQ(show->activeSelf(), c.switched);
        // Destroyed at once so that the next case does not step a component left over from this
        // one.
        engine::Object::DestroyImmediate(holder);
        engine::Object::DestroyImmediate(show);
        engine::Object::DestroyImmediate(hide);
    }
}

}  // namespace
