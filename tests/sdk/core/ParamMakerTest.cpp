/*
 * Exercises the path from a bare parameter map to a signed query: the map is filled with the
 * common values, its values are joined and hashed with the salt, and the hash is appended to the
 * encoded query. The early tests pin the joining and hashing to literal texts, and later ones use
 * those same functions to compute what they expect. Much of the input is shared state rather than
 * arguments: settings, configuration, Storage, the day bag, the device clock and static members of
 * the SDK classes. A test therefore sets that state first and calls the parameter functions
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/crypto/Crypto.h"
#include "engine/device/Device.h"
#include "engine/text/Numbers.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/Md5Helper.h"
#include "sdk/core/ParamMaker.h"
#include "sdk/core/UserInfo.h"
#include "tests/sdk/core/ApiFixture.h"

namespace {

using StorageMgr::Storage;
using vantrel::ParamMaker;
using vantrel::ParamMap;

// The literal signature hashes below were computed with this text, so changing one character means
// recomputing them.
constexpr const char* kSalt = "-TestSaltAbc!.x";

class ParamMakerTest : public sdk_test::ApiFixture {
  protected:
    // Needed by the tests that compare with literal hashes. The others compare values computed
    // within the same test.
    void UseSalt() { UseSettings({{"SignSalt", kSalt}}); }
};

TEST_F(ParamMakerTest, ValueStringJoinsValuesInOrdinalKeyOrder) {
    struct Case {
        ParamMap map;
        std::string expected;
    };
    // Each value gets a dash in front and the keys stay out of the text. In the first row "B"
    // sorts before "a" and "b", so its "x" leads: "-x-1-2".
    const std::vector<Case> cases = {
        {{{"b", "2"}, {"a", "1"}, {"B", "x"}}, "-x-1-2"},
        {{{"a", "1"}, {"B", "2"}, {"_x", "3"}}, "-2-3-1"},  // upper case < "_" < lower case
        {{}, ""},
        {{{"k", ""}}, "-"},  // a missing value signs as empty text
        // UTF-16 order: a character above U+FFFF (surrogates) before U+FF61, unlike byte order.
        {{{"\uFF61", "half"}, {"\U0001F600", "smile"}}, "-smile-half"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParamMaker::getVerifyStrByMap(c.map), c.expected);
    }
}

TEST_F(ParamMakerTest, RequestSignatureVectors) {
    UseSalt();
    struct Case {
        ParamMap param;
        // Unset becomes a null pointer at the call, which lets the table tell "no body" from
        // "empty body".
        std::optional<ParamMap> body;
        std::string expected;  // MD5 worked out independently of this code
    };
    // Written out, the first row hashes "-x-y-1--9-TestSaltAbc!.x": the double dash is the
    // separator followed by the dash of the body's first value.
    const std::vector<Case> cases = {
        // "-x-y-1" "-" "-9" then the salt.
        {{{"a", "1"}, {"B", "x"}, {"_x", "y"}},
         ParamMap{{"k", "9"}},
         "56f153cf7a8afdbfa70c381e40797c84"},
        // An empty body still brings its separator: "-1-" and the salt.
        {{{"a", "1"}}, ParamMap{}, "f3d2baaf1232143df54d6227f30b5e47"},
        // No body: "-1" and the salt.
        {{{"a", "1"}}, std::nullopt, "d7d6be24f0315a519d3a56218a98f76a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParamMaker::makeVerifyString(c.param, c.body ? &*c.body : nullptr), c.expected);
    }
}

TEST_F(ParamMakerTest, AnyChangedValueOrKeyChangesTheSignature) {
    const ParamMap base = {{"a", "1"}, {"b", "2"}};
    const std::string verify = ParamMaker::makeVerifyString(base, nullptr);
    // An MD5 is 16 bytes, so its hex form has 32 characters.
    EXPECT_EQ(verify.size(), 32u);
    ParamMap changedValue = base;
    changedValue["b"] = "3";
    ParamMap addedKey = base;
    // Even an empty value adds its dash, so the joined text grows from "-1-2" to "-1-2-" and the
    // hash changes.
    addedKey["c"] = "";
    const ParamMap body = {{"x", "1"}};
    const ParamMap otherBody = {{"x", "2"}};
    EXPECT_NE(ParamMaker::makeVerifyString(changedValue, nullptr), verify);
    EXPECT_NE(ParamMaker::makeVerifyString(addedKey, nullptr), verify);
    EXPECT_NE(ParamMaker::makeVerifyString(base, &body), verify);
    EXPECT_NE(ParamMaker::makeVerifyString(base, &body),
              ParamMaker::makeVerifyString(base, &otherBody));
    // Values are signed by key order, not by which key holds them.
    const ParamMap swapped = {{"a", "2"}, {"b", "1"}};
    // The joined text turns from "-1-2" into "-2-1".
    EXPECT_NE(ParamMaker::makeVerifyString(swapped, nullptr), verify);
    // The salt is part of it.
    UseSettings({{"SignSalt", "-OtherSaltAbc!.y"}});
    // The map is the same as for the first signature, which leaves the salt as the one difference.
    EXPECT_NE(ParamMaker::makeVerifyString(base, nullptr), verify);
}

TEST_F(ParamMakerTest, ConfigurationSignatureDropsTheLeadingDash) {
    UseSalt();
    // Text, number and True of the configuration, in ordinal key order.
    const ParamMap values = {{"ServerAddr", "http://x"}, {"a", "1"}, {"b", "True"}};
    EXPECT_EQ(ParamMaker::makeVerifyString(values), "06c352789b749bad620995ed8a51a08a");
    // An empty map has no first dash to drop; this covers the case where the joined text has no
    // first character.
    EXPECT_EQ(ParamMaker::makeVerifyString(ParamMap{}), "d9f1628e1de704220798fb581607115a");
    // The fake server signs what it serves by the same rule.
    testing_support::FakeApiServer::Json config = {
        {"ServerAddr", "http://x"}, {"a", 1}, {"b", true}, {"c", {1, 2}}, {"d", nullptr}};
    testing_support::FakeApiServer other(kSalt);
    // The same hash as for the text map shows that the array "c" and the null "d" take no part and
    // that true is signed as "True".
    EXPECT_EQ(other.SignConfig(config), "06c352789b749bad620995ed8a51a08a");
}

TEST_F(ParamMakerTest, QueryEncodesValuesNotKeys) {
    // "中" is the three UTF-8 bytes e4 b8 ad, each written as a lowercase percent pair. A space
    // becomes "+", "~" and "'" are encoded while "-_.!*()" stay as they are, and an empty value
    // keeps its "c=".
    const ParamMap param = {{"b", "x y"}, {"a", "中&=?"}, {"c", ""}, {"d", "-_.!*()~'"}};
    EXPECT_EQ(ParamMaker::makeUrlParamString(param),
              "a=%e4%b8%ad%26%3d%3f&b=x+y&c=&d=-_.!*()%7e%27");
    EXPECT_EQ(ParamMaker::makeUrlParamString(ParamMap{}), "");
}

TEST_F(ParamMakerTest, CommonSetFillsBothGroups) {
    // First: the day bag belongs to the clock's day.
    engine::Device::SetClockOverride(1700000123LL * 1000);
    Storage::setInt("ECPM", 35);
    Storage::setString("ECPM_LV", "4");
    Storage::setInt("REQ_AD_CT", 9);
    Storage::setInt("MAX_LEVEL", 12);
    Storage::setString("AD_ORIGIN", "2");
    Storage::setString("IDFA", "idfa-1");
    // The day's counters are apart from the totals in Storage: this 4 must come out as "dr", while
    // the 9 stored above comes out as "r".
    StorageMgr::RingStorage::day().setInt("VT_DAILY_REQ_AD_CT", 4);
    StorageMgr::RingStorage::day().setInt("VT_DAILY_CLICK_AD_CT", 1);
    vantrel::VantrelSDK::GameVersion = "2.4.1";
    vantrel::VantrelSDK::IsNewUser = true;
    vantrel::UserInfo::ins().vivoID = "open 1";
    vantrel::UserInfo::ins().unionID = "union-1";
    // These two functions supply "atp" and "oaid"; without them both values are empty text, as the
    // next test expects.
    vantrel::ParamMaker::AdNetworkName = [] { return std::string("Medley"); };
    vantrel::ParamMaker::AnonymousAdId = [] { return std::string("oaid-7"); };

    ParamMap param;
    ParamMaker::ProcessingGeneralParam(param);
    const std::string deviceHash = engine::Md5Hex(engine::Device::DeviceUniqueIdentifier());
    // "t" is the clock's seconds modulo 100000: 1700000123 leaves 123. The device hash goes out
    // under two keys, and so does the channel.
    const ParamMap expectedSubset = {
        {"appid", vantrel::VaAppConfig::Ins().AppId},
        {"channel", vantrel::VaAppConfig::Ins().Channel},
        {"chanel", vantrel::VaAppConfig::Ins().Channel},
        {"version", "2.4.1"},
        {"platform", "3"},
        {"VivoId", "open 1"},
        {"unionID", "union-1"},
        {"ht_uid", deviceHash},
        {"id", deviceHash},
        {"model", "Android"},
        {"os", "and"},
        {"sys_model", "Android"},
        {"width", "720"},
        {"height", "1280"},
        {"EcpmLevel", "4"},
        {"ecpm", "35"},
        {"t", "123"},
        {"r", "9"},
        {"dr", "4"},
        {"l", "0"},
        {"dl", "0"},
        {"v", "0"},
        {"dv", "0"},
        {"c", "0"},
        {"dc", "1"},
        {"ol", "12"},
        {"adOrigin", "2"},
        {"rwad_lp", ""},
        {"first_open", "1"},
        {"ugid", "-1"},
        {"ctid", "-1"},
        {"atp", "Medley"},
        {"oaid", "oaid-7"},
        {"idfa", "idfa-1"},
        {"android_id", ""},
        {"cfgVer", "1.0.0"},
    };
    for (const auto& [key, value] : expectedSubset) {
        // Stops at a missing key and names it, before at() would throw.
        ASSERT_TRUE(param.count(key)) << key;
        EXPECT_EQ(param.at(key), value) << key;
    }
    // The text of these values is not fixed by the setup above, so they are checked for presence
    // or against each other.
    EXPECT_FALSE(param.at("msg_id").empty());
    EXPECT_EQ(param.at("ver"), param.at("sys_version"));
    EXPECT_FALSE(param.at("ver").empty());
    EXPECT_TRUE(param.count("language"));
    // 36 listed keys and the four named here make 40. A key newly added to the common set fails
    // this check until it gets a row.
    EXPECT_EQ(param.size(), expectedSubset.size() + 4);  // msg_id, ver, sys_version, language
}

TEST_F(ParamMakerTest, DefaultsWithoutStoredValuesOrModules) {
    ParamMap param;
    ParamMaker::ProcessingGeneralParam(param);
    // The fallback differs by key: a missing "ecpm" is "-1", a missing counter such as "r" is "0",
    // and missing identifiers are empty text.
    const ParamMap expectedSubset = {
        {"EcpmLevel", "-1"}, {"ecpm", "-1"},  {"r", "0"},          {"ol", "0"},
        {"adOrigin", "-1"},  {"rwad_lp", ""}, {"first_open", "0"}, {"ugid", "-1"},
        {"atp", ""},         {"oaid", ""},    {"idfa", ""},        {"cfgVer", "1.0.0"},
        {"VivoId", ""},      {"unionID", ""},
    };
    for (const auto& [key, value] : expectedSubset) EXPECT_EQ(param.at(key), value) << key;
}

TEST_F(ParamMakerTest, ConfigurationFeedsGroupIdVersionAndAndroidId) {
    UseConfig({{"UserGroupId", 7}, {"CfgVersion", "2.3.0"}, {"IsOpenYSXY", 0}});
    ParamMap param;
    ParamMaker::ProcessingGeneralParam(param);
    EXPECT_EQ(param.at("ugid"), "7");
    EXPECT_EQ(param.at("cfgVer"), "2.3.0");
    // The privacy switch is off: the Android id goes even before the agreement.
    EXPECT_EQ(param.at("android_id").size(), 16u);

    // With a configuration present but no UserGroupId the group reads as 0, not the -1 used before
    // any configuration. An empty CfgVersion counts as missing and gives "1.0.0".
    UseConfig({{"CfgVersion", ""}, {"IsOpenYSXY", 1}});
    // Some values already in the map survive a fill, so it has to start empty for the new
    // configuration to show.
    param.clear();
    ParamMaker::ProcessingGeneralParam(param);
    EXPECT_EQ(param.at("ugid"), "0");
    EXPECT_EQ(param.at("cfgVer"), "1.0.0");
    EXPECT_EQ(param.at("android_id"), "");
    // With the switch at 1 this stored flag decides: without it the id is empty, with it the 16
    // characters are sent.
    Storage::setBool("YSXY", true);
    param.clear();
    ParamMaker::ProcessingGeneralParam(param);
    EXPECT_EQ(param.at("android_id").size(), 16u);
}

TEST_F(ParamMakerTest, CallerKeepsFirstGroupValuesButNotSecondGroup) {
    engine::Device::SetClockOverride(1700000123LL * 1000);
    ParamMap param = {{"msg_id", "77"}, {"version", "9.9"}, {"id", "mine"}, {"t", "5"}};
    ParamMaker::ProcessingGeneralParam(param);
    EXPECT_EQ(param.at("msg_id"), "77");
    EXPECT_EQ(param.at("version"), "9.9");
    EXPECT_EQ(param.at("id"), "mine");
    // The caller's 5 is replaced by the clock's value, 1700000123 modulo 100000.
    EXPECT_EQ(param.at("t"), "123");
    // The caller's own "id" does not carry over to "ht_uid", although both normally hold the same
    // hash.
    EXPECT_EQ(param.at("ht_uid"), engine::Md5Hex(engine::Device::DeviceUniqueIdentifier()));
}

TEST_F(ParamMakerTest, EachRequestDrawsANewMessageId) {
    ParamMap first;
    ParamMap second;
    ParamMaker::make(first);
    ParamMaker::make(second);
    int a = 0;
    int b = 0;
    // Compared as numbers, because as text "10" would sort before "9".
    ASSERT_TRUE(engine::TryParseInt(first.at("msg_id"), a));
    ASSERT_TRUE(engine::TryParseInt(second.at("msg_id"), b));
    EXPECT_GT(b, a);
}

TEST_F(ParamMakerTest, TimeWrapsEvery100000Seconds) {
    struct Case {
        long long seconds;
        const char* t;
    };
    // 1700099999 leaves 99999 and one second later the value is 0. There is no zero padding:
    // 1700100001 gives "1".
    for (const Case& c : std::vector<Case>{
             {1700099999, "99999"}, {1700100000, "0"}, {1700100001, "1"}, {99999, "99999"}}) {
        engine::Device::SetClockOverride(c.seconds * 1000);
        ParamMap param;
        ParamMaker::ProcessingGeneralParam(param);
        EXPECT_EQ(param.at("t"), c.t) << c.seconds;
    }
}

TEST_F(ParamMakerTest, MakeSignsWhatTheServerChecks) {
    ParamMap param = {{"dzp_act_id", "33"}, {"name", "a b&c"}};
    const ParamMap body = {{"level", "5"}, {"nick", "中文"}};
    const vantrel::ParamMakerRet ret = ParamMaker::make(param, body);
    // The caller's map now holds the whole signed set.
    EXPECT_TRUE(param.count("cfgVer"));
    // Computed from the map after make() has filled it, so the added common values must be covered
    // by the signature too.
    const std::string expected = server_->ExpectedVerify(
        testing_support::FakeApiServer::TextMap(param.begin(), param.end()), &body);
    // The signature is appended to the query and not stored in the map; otherwise "verify" would
    // appear twice here.
    EXPECT_EQ(ret.urlParam, ParamMaker::makeUrlParamString(param) + "&verify=" + expected);
    EXPECT_EQ(ret.sb, "");  // no configuration yet

    // A missing map is created.
    const vantrel::ParamMakerRet fresh = ParamMaker::make(nullptr, nullptr);
    EXPECT_NE(fresh.urlParam.find("&cfgVer=1.0.0"), std::string::npos);
    EXPECT_NE(fresh.urlParam.find("&verify="), std::string::npos);
}

TEST_F(ParamMakerTest, SecondSignatureFollowsTheConfiguration) {
    const std::string verify = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(ParamMaker::getSbString(verify), "");
    UseConfig({{"a", 1}});
    // Without an "sb" entry nothing follows the dash.
    EXPECT_EQ(ParamMaker::getSbString(verify), engine::Md5Hex(verify + "-"));
    UseConfig({{"sb", "secret"}});
    EXPECT_EQ(ParamMaker::getSbString(verify),
              engine::Md5Hex(verify + "-" + engine::Md5Hex("secret")));
    UseConfig({{"sb", ""}});
    // An empty "sb" is not the same as a missing one: the hash of the empty text still follows the
    // dash.
    EXPECT_EQ(ParamMaker::getSbString(verify), engine::Md5Hex(verify + "-" + engine::Md5Hex("")));
}

TEST_F(ParamMakerTest, QueryWithSecondSignature) {
    EXPECT_EQ(ParamMaker::makeUrlParamStrWithSB(nullptr), "");
    UseConfig({{"sb", "secret"}});
    const ParamMap param = {{"a", "1"}};
    const std::string verify = ParamMaker::makeVerifyString(param, nullptr);
    // Unlike make(), this adds no common values, so "a=1" is all that precedes the signature.
    EXPECT_EQ(ParamMaker::makeUrlParamStrWithSB(&param),
              "a=1&verify=" + verify + "&sb=" + ParamMaker::getSbString(verify));
}

TEST_F(ParamMakerTest, Md5IsLowercaseHexOfUtf8) {
    EXPECT_EQ(vantrel::Md5Helper::calc(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(vantrel::Md5Helper::calc("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The hash runs over the character's three UTF-8 bytes, so the literal must reach the compiler
    // as UTF-8.
    EXPECT_EQ(vantrel::Md5Helper::calc("中"), "aed1dfbc31703955e64806b799b67645");
}

}  // namespace
