/*
 * Runs logins and shares through the ShareLoginClient found among the live objects. Both register
 * a handler first, start the request second, and keep the two resulting ids in shared integers
 * that the handler reads when it runs. The handler ignores answers to other requests, logs the
 * outcome, calls the caller back for success, failure and cancel alike, and then removes itself. A
 * successful login also copies the identity from the client's authorization table into UserInfo
 * before the caller hears of it. Without a client the request ends with a log line.
 */
#include "sdk/core/Vivo.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Find.h"
#include "engine/text/Strings.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/SyncData.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"

namespace vantrel {

namespace {

using Client = engine::ShareLoginClient;
using StorageMgr::Storage;

constexpr const char* kNoClient = "sdk没有初始化,请检查sdk prefab!";
// The members of the authorization table the identity record is read from.
constexpr const char* kIdentityFields[] = {"openID", "unionID", "userName", "userIcon"};

// A missing member and an empty one look the same to the caller, which is what the open id test in
// StoreIdentity needs.
std::string Member(const Vivo::Table& table, const std::string& name) {
    auto it = table.find(name);
    return it == table.end() ? std::string() : it->second;
}

// Matches parts of names without regard to case, so "accessToken" is masked. Harmless names such
// as "countryCode" are masked as well, which costs log detail but no function.
bool IsSecretName(const std::string& name) {
    const std::string lower = engine::ToLowerAscii(name);
    for (const char* part : {"token", "secret", "key", "password", "ticket", "code"}) {
        if (lower.find(part) != std::string::npos) return true;
    }
    return false;
}

// Logs the client's failure and cancel answers; true for a success.
bool LogOutcome(int state, const Vivo::Table& result) {
    // A state other than cancel, fail or success is not logged and also gives false.
    if (state == Client::kCancel) {
        CommFun::Log("cancel !");
    } else if (state == Client::kFail) {
        CommFun::Log("fail! throwable stack = " + Member(result, "stack") +
                     "; error msg = " + Member(result, "msg"));
    }
    return state == Client::kSuccess;
}

void StoreIdentity(Client& client) {
    const Vivo::Table auth = client.GetAuthInfo(Client::kPlatformChat);
    if (Member(auth, "openID").empty()) {
        // Without an open id the record would lose the identity it replaces.
        CommFun::LogErr("Vivo: the login answered without an open id; the profile is kept");
        return;
    }
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    // Copies just the listed members, so tokens held in the same table do not enter the stored
    // record. A member the table lacks is left out, not written as empty.
    for (const char* name : kIdentityFields) {
        if (auto it = auth.find(name); it != auth.end()) record[name] = it->second;
    }
    // The replace handler turns invalid UTF-8, possible in a user name, into replacement
    // characters; the default handler would make dump throw.
    UserInfo::ins().setUserInfo(
        record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), false,
        nullptr);
}

}  // namespace

std::string Vivo::SafeText(const Table& table) {
    nlohmann::ordered_json text = nlohmann::ordered_json::object();
    // Masked entries keep their names, so the log still shows which members the answer had.
    for (const auto& [name, value] : table) text[name] = IsSecretName(name) ? "***" : value;
    return text.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Vivo::GetUserInfo(LoginCallback onComplete, bool isAppleLogin) {
    (void)isAppleLogin;
    Client* client = engine::FindObjectOfType<Client>();
    if (!client) {
        CommFun::LogErr(kNoClient);
        return;
    }
    // The handler id is known only after registering; the handler reads it when it runs.
    auto handlerId = std::make_shared<int>(0);
    // Matches an answer to this login. The client's handlers also see answers to other requests,
    // which would otherwise complete this one.
    auto reqId = std::make_shared<int>(0);
    engine::Ref<Client> clientRef(client);
    *handlerId = client->AddUserInfoHandler(
        [handlerId, reqId, clientRef, onComplete = std::move(onComplete)](
            int answerReqId, int state, int platform, const Table& result) {
            (void)platform;
            // Another login's answer.
            if (answerReqId != *reqId) return;
            if (LogOutcome(state, result)) {
                if (const auto& toast = CommFun::gateServices().showToastTip) {
                    toast("登录成功!", 1.f);
                } else {
                    CommFun::Log("登录成功!");
                }
                // Done before onComplete so that the caller's callback already finds the new
                // identity in UserInfo.
                if (Client* c = clientRef.get()) StoreIdentity(*c);
            }
            if (onComplete) onComplete(state, result);
            // The last step, because removing the handler may destroy this closure together with
            // the captures used above.
            if (Client* c = clientRef.get()) c->RemoveUserInfoHandler(*handlerId);
        });
    *reqId = client->GetUserInfo(Client::kPlatformChat);
}

void Vivo::shareAppToFriend(ShareCallback onComplete) {
    _share(kShareText, Client::kPlatformChat, std::move(onComplete));
}

void Vivo::shareAppToMoments(ShareCallback onComplete) {
    _share(kShareText, Client::kPlatformMoments, std::move(onComplete));
}

// Shared by the friend and moments variants, which differ only in the platform passed as type.
void Vivo::_share(std::string_view msg, int type, ShareCallback onComplete) {
    Client* client = engine::FindObjectOfType<Client>();
    if (!client) {
        CommFun::LogErr(kNoClient);
        return;
    }
    auto handlerId = std::make_shared<int>(0);
    auto reqId = std::make_shared<int>(0);
    engine::Ref<Client> clientRef(client);
    *handlerId =
        client->AddShareHandler([handlerId, reqId, clientRef, onComplete = std::move(onComplete)](
                                    int answerReqId, int state, int platform, const Table& result) {
            (void)platform;
            // Two shares may be pending at once; each handler completes on its own request id and
            // leaves the other's answer alone.
            if (answerReqId != *reqId) return;
            if (LogOutcome(state, result)) {
                CommFun::Log("share successfully - share result :" + SafeText(result));
            }
            // The caller gets the state alone; the result table goes no further than the masked
            // log line.
            if (onComplete) onComplete(state);
            if (Client* c = clientRef.get()) c->RemoveShareHandler(*handlerId);
        });

    const VaAppConfig& settings = VaAppConfig::Ins();
    Client::ShareContent content;
    content.title = settings.WxShareTitle;
    content.text = std::string(msg);
    // The stored code is appended without a separator, so the configured address must already end
    // where the code belongs. With no code stored the bare address is shared.
    content.url = settings.MyInvitationUrl() + Storage::getString(SyncData::IC, "");
    content.imageUrl = settings.WxShareImageUrl;
    content.contentType = Client::kContentWebPage;
    *reqId = client->ShareContentTo(type, content);
}

}  // namespace vantrel
