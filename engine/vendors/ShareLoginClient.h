#pragma once
// Desktop stand-in of the messaging platform's share-and-login client: a component that sits
// in the scene, logs in (user info and the authorization table of a platform) and shares
// content. What it answers is scripted per call (success, failure, cancel); its answers reach
// the registered handlers through its own main-thread task queue, drained once per frame.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TaskQueue.h"

namespace engine {

class ShareLoginClient : public Component {
  public:
    // The states the client reports.
    static constexpr int kBegin = 0;
    static constexpr int kSuccess = 1;
    static constexpr int kFail = 2;
    static constexpr int kCancel = 3;

    // Platform ids: the messaging platform's chats and its moments feed.
    static constexpr int kPlatformChat = 22;
    static constexpr int kPlatformMoments = 23;

    // Share content type of a web page.
    static constexpr int kContentWebPage = 4;

    static constexpr const char* kQueueName = "ShareLoginClient";

    // A result or authorization table: member name to text.
    using Table = std::map<std::string, std::string>;
    // (request id, state, platform, result table).
    using Handler = std::function<void(int reqId, int state, int platform, const Table& result)>;

    struct ShareContent {
        std::string title;
        std::string text;
        std::string url;
        std::string imageUrl;
        int contentType = 0;
    };

    // What one call answers. On a successful login `authInfo` becomes the platform's
    // authorization table (GetAuthInfo).
    struct Script {
        int state = kSuccess;
        Table result;
        Table authInfo;
    };

    static TaskQueue& MainThreadQueue();

    // The start-up hand-over of the platform's and the service's ids and secrets. Recorded
    // only; the stand-in needs none of them.
    void Init(const std::string& appId, const std::string& appSecret, const std::string& appKey,
              const std::string& appKeySecret);
    bool initialized() const { return initialized_; }
    // The privacy-consent call.
    void SubmitPolicyGrantResult(bool granted) { policyGranted_ = granted; }
    bool policyGranted() const { return policyGranted_; }

    // Handlers of user-info (login) and share answers; the returned id removes them.
    int AddUserInfoHandler(Handler handler);
    void RemoveUserInfoHandler(int handlerId);
    int AddShareHandler(Handler handler);
    void RemoveShareHandler(int handlerId);
    std::size_t UserInfoHandlerCount() const { return userInfoHandlers_.size(); }
    std::size_t ShareHandlerCount() const { return shareHandlers_.size(); }

    // Starts a login for the platform; returns the request id the answer carries.
    int GetUserInfo(int platform);
    // The authorization table kept from the platform's last successful login; empty before.
    Table GetAuthInfo(int platform) const;
    // Starts a share of the content to the platform; returns the request id.
    int ShareContentTo(int platform, const ShareContent& content);

    // Answers of the next calls, in order. Unscripted, a login succeeds with the desktop
    // identity (DesktopIdentity) and a share succeeds with an empty table.
    void ScriptUserInfo(Script script) { userInfoScripts_.push_back(std::move(script)); }
    void ScriptShare(Script script) { shareScripts_.push_back(std::move(script)); }
    static Table DesktopIdentity();

    // What was asked, for tests and the developer.
    const std::vector<int>& UserInfoRequests() const { return userInfoRequests_; }
    struct ShareRequest {
        int platform = 0;
        ShareContent content;
    };
    const std::vector<ShareRequest>& ShareRequests() const { return shareRequests_; }

  private:
    void Deliver(bool share, int reqId, int state, int platform, Table result);

    bool initialized_ = false;
    bool policyGranted_ = false;
    int nextRequestId_ = 0;
    int nextHandlerId_ = 0;
    std::map<int, Handler> userInfoHandlers_;
    std::map<int, Handler> shareHandlers_;
    std::map<int, Table> authInfo_;
    std::deque<Script> userInfoScripts_;
    std::deque<Script> shareScripts_;
    std::vector<int> userInfoRequests_;
    std::vector<ShareRequest> shareRequests_;
};

}  // namespace engine
