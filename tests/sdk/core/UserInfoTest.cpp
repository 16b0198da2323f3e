/*
 * Checks how UserInfo fills itself from the stored record and how it learns the user's risk level.
 * The first ins() after a reset reads the store, so a test has to store its record before that
 * call. A readable record raises UPDATE_USERINFO before ins() returns and, if it has an openID,
 * sends a "get_risk" request whose answer arrives only while the test pumps. The rules for copying
 * single members are tested by calling the copy methods directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/crypto/Crypto.h"
#include "engine/device/Device.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/UserInfo.h"
#include "tests/sdk/core/ApiFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using StorageMgr::Storage;
using vantrel::UserInfo;

// Counts the profile updates. Unlike SyncFixture it prepares no "get_risk" answer, so the tests
// that depend on the rating set their own.
class UserInfoTest : public sdk_test::ApiFixture {
  protected:
    void SetUp() override {
        ApiFixture::SetUp();
        // Registered before a test first calls ins(), because a restore raises the event during
        // that very call.
        handler_ = [this](const vantrel::EventParam*) { ++updates_; };
        vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::UPDATE_USERINFO, handler_,
                                           &updates_);
    }
    // Stores the profile record as a login or a profile pull leaves it.
    static void StoreRecord(const Json& record) {
        Storage::setString(UserInfo::USER_INFO, record.dump());
    }
    // A fresh record restored from the store.
    UserInfo& Restore() {
        // References obtained from ins() before this call must not be used afterwards; use the
        // returned one.
        UserInfo::_reset();
        return UserInfo::ins();
    }
    // Tells only that the requests have arrived. A test that needs the effect of the answer has to
    // wait for that effect.
    bool WaitForRiskRequests(std::size_t n) {
        return PumpUntil([&] { return server_->RequestCount("get_risk") >= n; });
    }

    vantrel::EventHandler handler_;
    int updates_ = 0;
};

TEST_F(UserInfoTest, UserIdIsTheMd5OfTheDeviceIdentifier) {
    UserInfo& info = UserInfo::ins();
    const std::string expected = engine::Md5Hex(engine::Device::DeviceUniqueIdentifier());
    EXPECT_EQ(info.userID(), expected);
    EXPECT_EQ(info.Ht_UID(), expected);
    // An MD5 digest has 128 bits, which makes 32 hex digits. The next check also fixes them as
    // lower case.
    EXPECT_EQ(expected.size(), 32u);
    EXPECT_EQ(expected.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Restore().userID(), expected);  // stable across restores
}

TEST_F(UserInfoTest, WithoutARecordTheIdentityStaysEmpty) {
    UserInfo& info = UserInfo::ins();
    EXPECT_TRUE(Logged("没读到用户信息!"));
    EXPECT_EQ(info.vivoID, "");
    EXPECT_EQ(info.userName, "");
    EXPECT_EQ(updates_, 0);
    // Gives a wrongly sent request time to arrive before the count is checked.
    Settle();
    EXPECT_EQ(server_->RequestCount(), 0u);
}

TEST_F(UserInfoTest, BrokenRecordCountsAsAbsent) {
    // Cut off after the colon, so it cannot be parsed. The outcome is the same as without a
    // record: the same log line, no event and no exception.
    Storage::setString(UserInfo::USER_INFO, "{\"openID\": ");
    UserInfo& info = UserInfo::ins();
    EXPECT_EQ(info.vivoID, "");
    EXPECT_EQ(updates_, 0);
    EXPECT_TRUE(Logged("没读到用户信息!"));
}

TEST_F(UserInfoTest, StoredRecordIsRestoredAndAsksForTheRisk) {
    server_->AnswerJson("get_risk", Json{{"result", 0}, {"riskLevel", 2}});
    StoreRecord({{"openID", "open-1"},
                 {"unionID", "union-1"},
                 {"userName", "小狗"},
                 {"userIcon", "https://img.example.test/a.png"},
                 {"pid", "master-9"},
                 {"wdb", "2.5"},
                 {"other", "kept"}});
    UserInfo& info = UserInfo::ins();
    EXPECT_EQ(info.vivoID, "open-1");
    EXPECT_EQ(info.unionID, "union-1");
    EXPECT_EQ(info.userName, "小狗");
    EXPECT_EQ(info.userIcon, "https://img.example.test/a.png");
    EXPECT_EQ(info.pid(), "master-9");
    EXPECT_FLOAT_EQ(info.wdb(), 2.5f);
    // Restoring also copies "pid" and "wdb" from the record to storage keys of their own, the
    // balance as a float made from the text "2.5".
    EXPECT_EQ(Storage::getString("pid", ""), "master-9");
    EXPECT_FLOAT_EQ(Storage::getFloat("wdb", 0.f), 2.5f);
    EXPECT_EQ(updates_, 1);
    EXPECT_FALSE(info.IsHightRisk);  // the answer comes later

    ASSERT_TRUE(PumpUntil([&] { return info.IsHightRisk; }));
    const auto risk = server_->LastRequest("get_risk");
    EXPECT_EQ(risk.method, "GET");
    EXPECT_EQ(risk.Query("VivoId"), "open-1");
    EXPECT_EQ(risk.Query("id"), info.userID());
    EXPECT_FALSE(risk.Query("msg_id").empty());
    // Unsigned and without the common set.
    EXPECT_FALSE(risk.HasQuery("verify"));
    EXPECT_FALSE(risk.HasQuery("appid"));
    // Exactly VivoId, id and msg_id.
    EXPECT_EQ(risk.query.size(), 3u);

    // A high-risk user is not asked again.
    UserInfo::ins()._parse();
    Settle();
    EXPECT_EQ(server_->RequestCount("get_risk"), 1u);
    EXPECT_EQ(updates_, 2);
}

TEST_F(UserInfoTest, RiskQueryValuesAreEncoded) {
    server_->AnswerJson("get_risk", Json{{"result", 0}, {"riskLevel", 1}});
    // The value holds characters that have a meaning in a query, besides a space and a non-ASCII
    // character.
    StoreRecord({{"openID", "a&b=c d+中"}});
    UserInfo::ins();
    ASSERT_TRUE(WaitForRiskRequests(1));
    const auto risk = server_->LastRequest("get_risk");
    EXPECT_EQ(risk.Query("VivoId"), "a&b=c d+中");
    // An unencoded "&" would have ended the value after "a" and started a parameter "b".
    EXPECT_FALSE(risk.HasQuery("b"));
    // Fixes the raw form too: hex digits in lower case, the space as "+", a real plus as "%2b" and
    // the Chinese character as its three UTF-8 bytes.
    EXPECT_NE(risk.target.find("VivoId=a%26b%3dc+d%2b%e4%b8%ad&id="), std::string::npos)
        << risk.target;
}

TEST_F(UserInfoTest, RiskAnswerTable) {
    struct Case {
        const char* name;
        // Sets the server's answer for the case; a later case replaces the answer of the one
        // before it.
        std::function<void()> arrange;
        bool highRisk;
    };
    const std::vector<Case> cases = {
        {"level 2",
         [&] {
             server_->AnswerJson("get_risk", {{"result", 0}, {"riskLevel", 2}});
         },
         true},
        {"level as text",
         [&] {
             // A level given as text counts like the number.
             server_->AnswerJson("get_risk", {{"result", 0}, {"riskLevel", "2"}});
         },
         true},
        {"level 1",
         [&] {
             server_->AnswerJson("get_risk", {{"result", 0}, {"riskLevel", 1}});
         },
         false},
        {"result not 0",
         [&] {
             // The result is decisive: level 2 does not count when the result is not 0.
             server_->AnswerJson("get_risk", {{"result", 1}, {"riskLevel", 2}});
         },
         false},
        {"no level",
         [&] {
             server_->AnswerJson("get_risk", {{"result", 0}});
         },
         false},
        {"HTTP error", [&] { server_->AnswerHttpError("get_risk", 500); }, false},
        {"not JSON", [&] { server_->AnswerText("get_risk", "busy"); }, false},
    };
    for (const Case& c : cases) {
        c.arrange();
        // Every call is recorded, so comparing with a one-element vector checks both the value and
        // that the callback ran once, on failures too.
        std::vector<bool> answers;
        vantrel::CommFun::requestRisk("open-1", "user-1",
                                      [&](bool high) { answers.push_back(high); });
        ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); })) << c.name;
        Settle();
        EXPECT_EQ(answers, std::vector<bool>{c.highRisk}) << c.name;
    }
    // No server at all: false as well.
    vantrel::Constants::set_MainHost("http://127.0.0.1:" +
                                     std::to_string(TestHttpServer::UnusedPort()));
    // Nothing listens on that port, so the connection itself fails, unlike the HTTP error in the
    // table.
    std::vector<bool> answers;
    vantrel::CommFun::requestRisk("open-1", "user-1", [&](bool high) { answers.push_back(high); });
    ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(UserInfoTest, NoRiskRequestWithoutAnOpenId) {
    // This is the kind of record that the nickname path leaves: a name only. It is restored and
    // announced like any other, but there is no openID to rate.
    StoreRecord({{"userName", "我"}});
    UserInfo& info = UserInfo::ins();
    EXPECT_EQ(info.userName, "我");
    EXPECT_EQ(updates_, 1);
    Settle();
    EXPECT_EQ(server_->RequestCount(), 0u);
}

TEST_F(UserInfoTest, StoredWdbAndPidWinOverTheRecord) {
    Storage::setFloat("wdb", 7.25f);
    Storage::setString("pid", "stored-pid");
    // The record has neither "wdb" nor "pid", so both values checked below come from their own
    // storage keys.
    StoreRecord({{"userName", "n"}});
    UserInfo& info = UserInfo::ins();
    EXPECT_FLOAT_EQ(info.wdb(), 7.25f);
    EXPECT_EQ(info.pid(), "stored-pid");

    // A stored balance of 0 leaves the record's value.
    Storage::setFloat("wdb", 0.f);
    Storage::removeStorage("pid");
    // The changed keys are read by a new record; info is not used beyond this point.
    UserInfo& fresh = Restore();
    EXPECT_FLOAT_EQ(fresh.wdb(), 0.f);
    EXPECT_EQ(fresh.pid(), "");
}

TEST_F(UserInfoTest, RecordMembersCopyRules) {
    UserInfo& info = UserInfo::ins();
    // Filled by hand so that kept and replaced members can be told apart.
    info.vivoID = "keep-open";
    info.unionID = "keep-union";
    info.userName = "old";
    info.userIcon = "old-icon";
    // The same null has two effects: unionID keeps its old value, while userName, being present,
    // becomes empty.
    const Json record = {{"openID", ""},   {"unionID", nullptr}, {"userName", nullptr},
                         {"userIcon", ""}, {"pid", 12},          {"wdb", ""}};
    info._setDefaultValue(&record);
    EXPECT_EQ(info.vivoID, "keep-open");    // empty does not replace
    EXPECT_EQ(info.unionID, "keep-union");  // null reads as empty
    EXPECT_EQ(info.userName, "");           // present: replaced even by empty
    EXPECT_EQ(info.userIcon, "");
    EXPECT_EQ(info.pid(), "12");  // a number's plain text
    EXPECT_FLOAT_EQ(info.wdb(), 0.f);
    info._setDefaultValue(nullptr);  // nothing happens
    EXPECT_EQ(info.vivoID, "keep-open");
}

TEST_F(UserInfoTest, OtherPlatformNamesDoNotStoreTheBalance) {
    UserInfo& info = UserInfo::ins();
    const Json record = {{"nickname", "nick"}, {"openid", "o"}, {"unionid", "u"},
                         {"headimgurl", "h"},  {"wdb", "3.5"},  {"pid", "p"}};
    // Reads the members under the names nickname, openid, unionid and headimgurl and fills the
    // same fields as the stored record does.
    info._setIOSValue(&record);
    EXPECT_EQ(info.userName, "nick");
    EXPECT_EQ(info.vivoID, "o");
    EXPECT_EQ(info.unionID, "u");
    EXPECT_EQ(info.userIcon, "h");
    EXPECT_FLOAT_EQ(info.wdb(), 3.5f);
    // The balance is changed in memory only, whereas "pid" is written to the store as well.
    EXPECT_FLOAT_EQ(Storage::getFloat("wdb", 0.f), 0.f);
    EXPECT_EQ(Storage::getString("pid", ""), "p");
}

TEST_F(UserInfoTest, PropertiesStoreTheirValues) {
    UserInfo& info = UserInfo::ins();
    info.set_pid("inviter");
    info.set_wdb(1.75f);
    EXPECT_EQ(Storage::getString("pid", ""), "inviter");
    EXPECT_FLOAT_EQ(Storage::getFloat("wdb", 0.f), 1.75f);
    // IDFA is looked up in the store at each call: the same object has no value here and returns
    // "ad-id" once the key is set.
    EXPECT_FALSE(info.IDFA());
    Storage::setString("IDFA", "ad-id");
    EXPECT_EQ(info.IDFA(), "ad-id");
    EXPECT_TRUE(info.IsGetPermission());
}

TEST_F(UserInfoTest, RiskAnswerAfterAResetIsDropped) {
    // The delay of 0.2 seconds leaves time for the reset while the request is open; the 0.4
    // seconds of pumping below outlast it.
    server_->AnswerLate("get_risk", 0.2, Json{{"result", 0}, {"riskLevel", 2}});
    StoreRecord({{"openID", "open-1"}});
    UserInfo::ins();
    // The request has to be under way before the reset, or there would be no late answer to drop.
    ASSERT_TRUE(WaitForRiskRequests(1));
    UserInfo::_reset();
    // The answer arrives for a record that is gone: it must neither touch freed memory nor
    // make and rate a new record behind the caller's back.
    PumpUntil([] { return false; }, 0.4);
    // The profile is still stored at this point, so a callback that went through ins() would
    // restore it and send a second request.
    EXPECT_EQ(server_->RequestCount("get_risk"), 1u);
    // Removed first, so that the ins() below finds no record and asks for no rating of its own.
    Storage::removeStorage(UserInfo::USER_INFO);
    EXPECT_FALSE(UserInfo::ins().IsHightRisk);
}

}  // namespace
