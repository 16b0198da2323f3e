/*
 * Answers logins and shares from per-kind script queues and hands each answer to the registered
 * handlers at a later queue drain. GetUserInfo and ShareContentTo settle the answer during the
 * call, then Deliver posts it. Handlers are looked up at the drain, so one added after the request
 * but before the drain still receives the answer.
 */
#include "engine/vendors/ShareLoginClient.h"

#include <utility>

#include "engine/core/Object.h"

namespace engine {

TaskQueue& ShareLoginClient::MainThreadQueue() {
    static TaskQueue& queue = TaskQueue::Named(kQueueName);
    return queue;
}

void ShareLoginClient::Init(const std::string& appId, const std::string& appSecret,
                            const std::string& appKey, const std::string& appKeySecret) {
    // Nothing is kept: the stand-in has no service to hand the ids and secrets to.
    (void)appId;
    (void)appSecret;
    (void)appKey;
    (void)appKeySecret;
    initialized_ = true;
}

int ShareLoginClient::AddUserInfoHandler(Handler handler) {
    // Login and share handlers draw from one counter starting at 1, so 0 is not an id handed out
    // and no id occurs in both maps.
    const int id = ++nextHandlerId_;
    userInfoHandlers_.emplace(id, std::move(handler));
    return id;
}

void ShareLoginClient::RemoveUserInfoHandler(int handlerId) {
    userInfoHandlers_.erase(handlerId);
}

int ShareLoginClient::AddShareHandler(Handler handler) {
    const int id = ++nextHandlerId_;
    shareHandlers_.emplace(id, std::move(handler));
    return id;
}

void ShareLoginClient::RemoveShareHandler(int handlerId) {
    shareHandlers_.erase(handlerId);
}

ShareLoginClient::Table ShareLoginClient::DesktopIdentity() {
    return Table{{"openID", "desktop-open-id"},
                 {"unionID", "desktop-union-id"},
                 {"userName", "Desktop"},
                 {"userIcon", ""},
                 {"token", "desktop-access-token"}};
}

int ShareLoginClient::GetUserInfo(int platform) {
    // Logins and shares number their requests together: a login followed by a share gets 1 and 2.
    const int reqId = ++nextRequestId_;
    userInfoRequests_.push_back(platform);
    Script script;
    if (!userInfoScripts_.empty()) {
        script = std::move(userInfoScripts_.front());
        userInfoScripts_.pop_front();
    } else {
        script.result = DesktopIdentity();
        script.authInfo = DesktopIdentity();
    }
    // A real login grants the authorization before it answers.
    if (script.state == kSuccess) authInfo_[platform] = std::move(script.authInfo);
    // The table is stored before the answer is posted, so a handler can already read it through
    // GetAuthInfo. A failed or cancelled login leaves the platform's earlier table in place.
    Deliver(false, reqId, script.state, platform, std::move(script.result));
    return reqId;
}

ShareLoginClient::Table ShareLoginClient::GetAuthInfo(int platform) const {
    auto it = authInfo_.find(platform);
    // Uses find rather than operator[], so asking about an unknown platform adds no entry.
    return it == authInfo_.end() ? Table{} : it->second;
}

int ShareLoginClient::ShareContentTo(int platform, const ShareContent& content) {
    const int reqId = ++nextRequestId_;
    shareRequests_.push_back({platform, content});
    Script script;
    if (!shareScripts_.empty()) {
        script = std::move(shareScripts_.front());
        shareScripts_.pop_front();
    }
    Deliver(true, reqId, script.state, platform, std::move(script.result));
    return reqId;
}

void ShareLoginClient::Deliver(bool share, int reqId, int state, int platform, Table result) {
    // The task holds this reference instead of a bare pointer, which would dangle if the client
    // went away before the drain.
    Ref<ShareLoginClient> self(this);
    MainThreadQueue().Post([self, share, reqId, state, platform, result = std::move(result)] {
        // A client destroyed before its answer drops it, as the real service goes with its app.
        ShareLoginClient* client = self.get();
        if (!client) return;
        // A copy: handlers remove themselves while they run.
        const std::map<int, Handler> handlers =
            share ? client->shareHandlers_ : client->userInfoHandlers_;
        for (const auto& [id, handler] : handlers) {
            // An earlier handler in this loop may have destroyed the client, so the reference is
            // tested again before its maps are touched.
            if (!self) return;
            const auto& live = share ? self->shareHandlers_ : self->userInfoHandlers_;
            // Skips a handler that an earlier one removed during this answer. If handler 1 removes
            // handler 2, the copy still lists 2 but the live map does not. Handlers added
            // meanwhile are missing from the copy and wait for the next answer.
            if (live.find(id) == live.end()) continue;
            if (handler) handler(reqId, state, platform, result);
        }
    });
}

}  // namespace engine
