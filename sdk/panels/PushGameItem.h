#pragma once
// One cross-promoted game of the configuration's "PushGamesNew" list, read member by member
// with the defaults a missing member has.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vantrel {

struct PushGameItem {
    std::optional<std::string> Name, EnName, AppId, WxAppId, AppStoreId, AndroidPackage, IosPackage,
        AndroidUrl, IosUrl, OfficialUrl, Icon, BannerPic;
    int IsShow = 1;
    int Weight = 0;
    int IsCKInstall = 0;
    int DurationTime = 30;
    int Sort = 0;
    // Members "pic" and "des" of the object member "Intial".
    std::optional<std::string> InternalIcon, Des;

    // A non-object element gives the defaults; a member of the wrong kind counts as missing.
    static PushGameItem FromJson(const nlohmann::ordered_json& element);
    // The element this item reads back from (missing texts left out).
    nlohmann::ordered_json ToJson() const;
};

}  // namespace vantrel
