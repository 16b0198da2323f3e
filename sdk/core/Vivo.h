#pragma once
// Login and sharing through the messaging platform, by way of its share-and-login client
// (a component in the scene). A login stores the user's identity (open id, union id, name,
// icon) as the profile record and pushes it; tokens of the platform are never kept or logged.
#include <functional>
#include <string>
#include <string_view>

#include "engine/vendors/ShareLoginClient.h"

namespace vantrel {

class Vivo {
  public:
    using Table = engine::ShareLoginClient::Table;
    // (state, result table); states as the client's: 0 begin, 1 success, 2 failure, 3 cancel.
    using LoginCallback = std::function<void(int state, const Table& result)>;
    using ShareCallback = std::function<void(int state)>;

    static constexpr std::string_view kShareText = "我们一起旺旺旺~";

    // Logs in on platform 22. Without a client in the scene only a log line: `onComplete` is
    // not called. Otherwise `onComplete` runs once with the client's answer. `isAppleLogin`
    // does not change the request.
    static void GetUserInfo(LoginCallback onComplete, bool isAppleLogin = false);
    // The invitation page to a chat (22) or to the moments feed (23).
    static void shareAppToFriend(ShareCallback onComplete);
    static void shareAppToMoments(ShareCallback onComplete);
    // A web-page share of the invitation link with the build's share title and image.
    static void _share(std::string_view msg, int type, ShareCallback onComplete);

    // The table as log text, secrets (tokens, keys) masked.
    static std::string SafeText(const Table& table);
};

}  // namespace vantrel
