#include "sdk/panels/PushGameItem.h"

namespace vantrel {

namespace {

using Json = nlohmann::ordered_json;

std::optional<std::string> TextOf(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

int IntOf(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return 0;
    return it->is_number_integer() ? static_cast<int>(it->get<std::int64_t>())
                                   : static_cast<int>(it->get<double>());
}

}  // namespace

PushGameItem PushGameItem::FromJson(const Json& e) {
    PushGameItem item;
    if (!e.is_object()) return item;
    item.Name = TextOf(e, "Name");
    item.EnName = TextOf(e, "EnName");
    item.AppId = TextOf(e, "AppId");
    item.WxAppId = TextOf(e, "WxAppId");
    item.AppStoreId = TextOf(e, "AppStoreId");
    item.AndroidPackage = TextOf(e, "AndroidPackage");
    item.IosPackage = TextOf(e, "IosPackage");
    item.AndroidUrl = TextOf(e, "AndroidUrl");
    item.IosUrl = TextOf(e, "IosUrl");
    item.OfficialUrl = TextOf(e, "OfficialUrl");
    item.Icon = TextOf(e, "Icon");
    item.BannerPic = TextOf(e, "BannerPic");
    item.IsShow = IntOf(e, "IsShow");
    item.Weight = IntOf(e, "Weight");
    item.IsCKInstall = IntOf(e, "IsCKInstall");
    item.DurationTime = IntOf(e, "DurationTime");
    item.Sort = IntOf(e, "Sort");
    if (auto it = e.find("Intial"); it != e.end() && it->is_object()) {
        item.InternalIcon = TextOf(*it, "pic");
        item.Des = TextOf(*it, "des");
    }
    return item;
}

}  // namespace vantrel
