/*
 * Drives login and sharing through a scripted ShareLoginClient and checks what reaches the caller,
 * the store, the server and the log. A script is queued on the client, the call under test is
 * made, and stepping frames delivers the answer, so an answer never arrives inside the call. A
 * successful login stores the identity members, shows a toast and posts them to the server;
 * failure and cancel leave the stored record alone. Tokens must not appear in the log or the store
 * on any of these paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/vendors/ShareLoginClient.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/Vivo.h"
#include "tests/sdk/core/SyncFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using engine::ShareLoginClient;
using StorageMgr::Storage;
using vantrel::UserInfo;
using vantrel::Vivo;
using Table = ShareLoginClient::Table;

constexpr const char* kNoClientLog = "sdk没有初始化,请检查sdk prefab!";
// Stands in the store before a login, so a test can tell an untouched record from a rewritten one.
const std::string kPreviousRecord = R"({"openID":"old-open","userName":"老名字"})";

struct LoginAnswer {
    int state;
    Table result;
};

// Adds the login client, a toast recorder and invitation settings to the server fixture. No client
// exists until a test calls AddClient, because a call without one is a case of its own.
class VivoTest : public sdk_test::SyncFixture {
  protected:
    void SetUp() override {
        SyncFixture::SetUp();
        // Gives the profile push after a login an accepted reply.
        server_->AnswerJson("syn", Json{{"result", 0}});
        vantrel::CommFun::GateServices services;
        services.showToastTip = [this](std::string_view text, float duration) {
            toasts_.emplace_back(std::string(text), duration);
        };
        vantrel::CommFun::SetGateServices(std::move(services));
        // The url ends in "code=", so the invitation code can simply be appended to it.
        UseSettings({{"InvitationUrl", "https://invite.example.test/i?code="},
                     {"WxShareTitle", "分享标题"},
                     {"WxShareImageUrl", "https://img.example.test/share.png"}});
    }

    ShareLoginClient& AddClient() {
        // The client is a component, so it needs a game object to live on. Vivo is not handed the
        // client; it finds it by itself.
        engine::GameObject* go = engine::GameObject::Create("ShareLoginClient");
        client_ = go->AddComponent<ShareLoginClient>();
        return *client_;
    }

    // Logs in and steps until the completion (or a few frames when none is expected).
    std::vector<LoginAnswer> Login() {
        std::vector<LoginAnswer> answers;
        Vivo::GetUserInfo([&answers](int state, const Table& result) {
            answers.push_back({state, result});
        });
        // Answers never come inside the call.
        EXPECT_TRUE(answers.empty());
        StepUntil([&] { return !answers.empty(); }, 10);
        // Three more frames after the first answer give a duplicate answer time to arrive, which
        // the callers' size check would then catch.
        Step(3);
        return answers;
    }

    bool AnyStoredTextContains(const std::string& fragment) const {
        // Looks through every key but only at text values; numbers and other types cannot hold the
        // fragment and are skipped.
        for (const auto& [key, value] : Storage::_localStorages) {
            if (const auto* text = std::get_if<std::string>(&value);
                text && text->find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }
    int LogLinesContaining(const std::string& fragment) const { return CountLogged(fragment); }

    // Empty until AddClient runs; LoginOutcomes tests it to create the client once and use it for
    // all its cases.
    engine::Ref<ShareLoginClient> client_;
    std::vector<std::pair<std::string, float>> toasts_;
};

TEST_F(VivoTest, LoginOutcomes) {
    struct Case {
        const char* name;
        ShareLoginClient::Script script;
        const char* log;  // expected log fragment
        bool stores;
    };
    // This table is passed in the failure and cancel cases too, so an unchanged record there shows
    // that the outcome decides, not the presence of an identity. The token members and expiresIn
    // must not end up in the record.
    const Table auth = {{"openID", "o-1"},         {"unionID", "u-1"},
                        {"userName", "小明"},      {"userIcon", "https://img.example.test/m"},
                        {"token", "SECRET-TOKEN"}, {"refresh_token", "REFRESH-TOKEN"},
                        {"expiresIn", "7200"}};
    const std::vector<Case> cases = {
        {"success", {ShareLoginClient::kSuccess, {{"nickname", "小明"}}, auth}, nullptr, true},
        {"failure",
         {ShareLoginClient::kFail, {{"stack", "at Login()"}, {"msg", "denied"}}, auth},
         "fail! throwable stack = at Login(); error msg = denied",
         false},
        {"cancel", {ShareLoginClient::kCancel, {}, auth}, "cancel !", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so store, profile, toasts and log are put back to the same
        // start before each of them.
        Storage::removeAll();
        UserInfo::_reset();
        Storage::setString(UserInfo::USER_INFO, kPreviousRecord);
        toasts_.clear();
        ClearLog();
        if (!client_) AddClient();
        client_->ScriptUserInfo(c.script);
        // The server's request list grows over the cases, so a push is recognised by a higher
        // count.
        const std::size_t postsBefore = server_->Requests("syn").size();

        const std::vector<LoginAnswer> answers = Login();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].state, c.script.state);
        // The caller gets the script's result table whatever the outcome; the identity table is
        // not passed on to it.
        EXPECT_EQ(answers[0].result, c.script.result);
        EXPECT_EQ(client_->UserInfoRequests().back(), ShareLoginClient::kPlatformChat);
        // The handler is removed once it has answered, otherwise a later login would answer this
        // caller as well.
        EXPECT_EQ(client_->UserInfoHandlerCount(), 0u);
        if (c.log) {
            EXPECT_TRUE(Logged(c.log));
        }

        if (c.stores) {
            EXPECT_EQ(toasts_, (std::vector<std::pair<std::string, float>>{{"登录成功!", 1.f}}));
            // Only the identity members the record is read from.
            EXPECT_EQ(Json::parse(Storage::getString(UserInfo::USER_INFO, "")),
                      (Json{{"openID", "o-1"},
                            {"unionID", "u-1"},
                            {"userName", "小明"},
                            {"userIcon", "https://img.example.test/m"}}));
            EXPECT_EQ(UserInfo::ins().vivoID, "o-1");
            // The push goes out on its own after the login has answered, so it has to be waited
            // for.
            ASSERT_TRUE(PumpUntil([&] { return server_->Requests("syn").size() > postsBefore; }));
            const auto push = server_->LastRequest("syn");
            EXPECT_EQ(push.method, "POST");
            EXPECT_EQ(push.Form("VivoId"), "o-1");
            EXPECT_EQ(push.Form("unionID"), "u-1");
        } else {
            EXPECT_TRUE(toasts_.empty());
            EXPECT_EQ(Storage::getString(UserInfo::USER_INFO, ""), kPreviousRecord);
            // Lets pending work finish first; without it a push still on its way would be missed.
            Settle();
            EXPECT_EQ(server_->Requests("syn").size(), postsBefore);
        }
        // Tokens are neither kept nor written to the log.
        for (const char* secret : {"SECRET-TOKEN", "REFRESH-TOKEN"}) {
            EXPECT_EQ(LogLinesContaining(secret), 0) << secret;
            EXPECT_FALSE(AnyStoredTextContains(secret)) << secret;
        }
    }
}

TEST_F(VivoTest, SuccessWithoutAnOpenIdKeepsTheProfile) {
    Storage::setString(UserInfo::USER_INFO, kPreviousRecord);
    // The identity holds a user name but no openID. The caller still hears success, but the stored
    // record is kept and a log line says why.
    AddClient().ScriptUserInfo({ShareLoginClient::kSuccess, {}, {{"userName", "x"}}});
    const std::vector<LoginAnswer> answers = Login();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].state, ShareLoginClient::kSuccess);
    EXPECT_EQ(Storage::getString(UserInfo::USER_INFO, ""), kPreviousRecord);
    EXPECT_TRUE(Logged("without an open id"));
}

TEST_F(VivoTest, WithoutAClientNothingIsCalledBack) {
    Storage::setString(UserInfo::USER_INFO, kPreviousRecord);
    int calls = 0;
    Vivo::GetUserInfo([&](int, const Table&) { ++calls; });
    Vivo::shareAppToFriend([&](int) { ++calls; });
    Step(5);
    EXPECT_EQ(calls, 0);
    // One line for each of the two calls: the missing client is reported in the log, not through
    // the callback.
    EXPECT_EQ(CountLogged(kNoClientLog), 2);
    EXPECT_EQ(Storage::getString(UserInfo::USER_INFO, ""), kPreviousRecord);
}

TEST_F(VivoTest, ConcurrentLoginsEachGetTheirOwnAnswer) {
    ShareLoginClient& client = AddClient();
    // Scripts are used up in the order they are queued, so the first login gets "first" and the
    // second gets "second".
    client.ScriptUserInfo({ShareLoginClient::kCancel, {{"n", "first"}}, {}});
    client.ScriptUserInfo({ShareLoginClient::kFail, {{"n", "second"}}, {}});
    std::vector<std::string> first;
    std::vector<std::string> second;
    Vivo::GetUserInfo([&](int, const Table& t) { first.push_back(t.at("n")); });
    Vivo::GetUserInfo([&](int, const Table& t) { second.push_back(t.at("n")); });
    Step(3);
    // Exactly one entry each: a handler that also took the other login's answer would have two.
    EXPECT_EQ(first, std::vector<std::string>{"first"});
    EXPECT_EQ(second, std::vector<std::string>{"second"});
    EXPECT_EQ(client.UserInfoHandlerCount(), 0u);
}

TEST_F(VivoTest, ClientGoneBeforeItsAnswer) {
    // Built by hand instead of through AddClient, because the test needs the game object itself to
    // destroy it.
    engine::GameObject* go = engine::GameObject::Create("ShareLoginClient");
    go->AddComponent<ShareLoginClient>();
    int calls = 0;
    Vivo::GetUserInfo([&](int, const Table&) { ++calls; });
    // Destroyed before any frame has run, so the answer is still pending and must be dropped with
    // the client.
    engine::Object::DestroyImmediate(go);
    Step(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(VivoTest, UnscriptedLoginUsesTheDesktopIdentity) {
    // With no script queued the client answers success with its built-in desktop identity.
    AddClient();
    const std::vector<LoginAnswer> answers = Login();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].state, ShareLoginClient::kSuccess);
    EXPECT_EQ(UserInfo::ins().vivoID, ShareLoginClient::DesktopIdentity().at("openID"));
    EXPECT_FALSE(AnyStoredTextContains(ShareLoginClient::DesktopIdentity().at("token")));
}

TEST_F(VivoTest, ShareSendsTheInvitationPage) {
    struct Case {
        const char* name;
        // A function pointer lets one loop cover both share targets; they differ only in the
        // platform number, 22 for friends and 23 for moments.
        void (*share)(Vivo::ShareCallback);
        int platform;
        ShareLoginClient::Script script;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"friend, success",
         &Vivo::shareAppToFriend,
         22,
         {ShareLoginClient::kSuccess, {{"shared", "yes"}, {"token", "SHARE-TOKEN"}}, {}},
         "share successfully - share result :"},
        {"moments, success",
         &Vivo::shareAppToMoments,
         23,
         {ShareLoginClient::kSuccess, {}, {}},
         "share successfully - share result :"},
        {"friend, failure",
         &Vivo::shareAppToFriend,
         22,
         {ShareLoginClient::kFail, {{"stack", "s"}, {"msg", "no network"}}, {}},
         "fail! throwable stack = s; error msg = no network"},
        {"moments, cancel",
         &Vivo::shareAppToMoments,
         23,
         {ShareLoginClient::kCancel, {}, {}},
         "cancel !"},
    };
    // The stored code completes the link: the "code=" of InvitationUrl followed by ABC123.
    Storage::setString("IC", "ABC123");
    ShareLoginClient& client = AddClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        client.ScriptShare(c.script);
        std::vector<int> states;
        c.share([&](int state) { states.push_back(state); });
        // As with login, the answer needs a frame, so callers may rely on the call returning
        // first.
        EXPECT_TRUE(states.empty());
        Step(3);
        EXPECT_EQ(states, std::vector<int>{c.script.state});
        EXPECT_TRUE(Logged(c.log));
        EXPECT_EQ(client.ShareHandlerCount(), 0u);

        // Valid only until the client records another share, as it refers into the client's own
        // list.
        const ShareLoginClient::ShareRequest& sent = client.ShareRequests().back();
        EXPECT_EQ(sent.platform, c.platform);
        EXPECT_EQ(sent.content.title, "分享标题");
        EXPECT_EQ(sent.content.text, "我们一起旺旺旺~");
        EXPECT_EQ(sent.content.url, "https://invite.example.test/i?code=ABC123");
        EXPECT_EQ(sent.content.imageUrl, "https://img.example.test/share.png");
        EXPECT_EQ(sent.content.contentType, ShareLoginClient::kContentWebPage);
        // The first case carries a token in its result, and the success line logs the result, so
        // the value must have been masked on the way.
        EXPECT_EQ(CountLogged("SHARE-TOKEN"), 0);
    }
}

TEST_F(VivoTest, LogTextMasksSecrets) {
    // Two key spellings, access_token and appSecret, are masked, while the ordinary members stay
    // readable for diagnosis.
    const std::string text = Vivo::SafeText(
        {{"openID", "o"}, {"access_token", "T1"}, {"appSecret", "S1"}, {"msg", "m"}});
    EXPECT_EQ(text.find("T1"), std::string::npos);
    EXPECT_EQ(text.find("S1"), std::string::npos);
    EXPECT_NE(text.find("\"openID\":\"o\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"msg\":\"m\""), std::string::npos) << text;
}

}  // namespace
