/*
 * Converts a promoted game between a JSON element and the struct. FromJson and ToJson use the same
 * keys, so a game put away as JSON while it downloads reads back as the same game; a key changed
 * in one has to change in the other.
 */
#include "sdk/panels/PushGameItem.h"

namespace vantrel {

namespace {

using Json = nlohmann::ordered_json;

std::optional<std::string> TextOf(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A missing or non-numeric member gives 0, so the text "12" gives 0 as well. A fraction is cut
// toward zero: 12.9 becomes 12.
int IntOf(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return 0;
    return it->is_number_integer() ? static_cast<int>(it->get<std::int64_t>())
                                   : static_cast<int>(it->get<double>());
}

// A missing text leaves no key at all, which TextOf reads back as missing.
void PutText(Json& o, const char* key, const std::optional<std::string>& value) {
    if (value) o[key] = *value;
}

}  // namespace

PushGameItem PushGameItem::FromJson(const Json& e) {
    PushGameItem item;
    // Returning here keeps the struct's own defaults, such as a DurationTime of 30. In an object
    // that lacks the number, IntOf sets 0 instead.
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
    // The key is spelled "Intial" in the data, and ToJson writes it the same way.
    if (auto it = e.find("Intial"); it != e.end() && it->is_object()) {
        item.InternalIcon = TextOf(*it, "pic");
        item.Des = TextOf(*it, "des");
    }
    return item;
}

Json PushGameItem::ToJson() const {
    Json e = Json::object();
    PutText(e, "Name", Name);
    PutText(e, "EnName", EnName);
    PutText(e, "AppId", AppId);
    PutText(e, "WxAppId", WxAppId);
    PutText(e, "AppStoreId", AppStoreId);
    PutText(e, "AndroidPackage", AndroidPackage);
    PutText(e, "IosPackage", IosPackage);
    PutText(e, "AndroidUrl", AndroidUrl);
    PutText(e, "IosUrl", IosUrl);
    PutText(e, "OfficialUrl", OfficialUrl);
    PutText(e, "Icon", Icon);
    PutText(e, "BannerPic", BannerPic);
    e["IsShow"] = IsShow;
    e["Weight"] = Weight;
    e["IsCKInstall"] = IsCKInstall;
    e["DurationTime"] = DurationTime;
    e["Sort"] = Sort;
    // Written when at least one of the two is set; without the object, both read back as missing.
    if (InternalIcon || Des) {
        Json intial = Json::object();
        PutText(intial, "pic", InternalIcon);
        PutText(intial, "des", Des);
        e["Intial"] = std::move(intial);
    }
    return e;
}

}  // namespace vantrel
