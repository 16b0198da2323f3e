// ApprenticeItem and its four row classes: names, amounts, dates and avatars of the entries.
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/panels/BaseImage.h"
#include "sdk/panels/RemoteAvatar.h"
#include "sdk/rewards/ApprenticeCompt.h"

namespace vantrel {

namespace {

using Json = nlohmann::ordered_json;

std::string Member(const Json& entry, const char* name) {
    if (!entry.is_object()) return "";
    auto it = entry.find(name);
    if (it == entry.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    return "";
}

long long Number(const Json& entry, const char* name) {
    if (!entry.is_object()) return 0;
    auto it = entry.find(name);
    if (it == entry.end()) return 0;
    if (it->is_number()) return static_cast<long long>(it->get<double>());
    if (it->is_string()) return CommFun::Str2Int(it->get<std::string>());
    return 0;
}

void SetDate(const engine::Ref<engine::Text>& label, const Json& entry) {
    CommFun::SetLabel(label, ApprenticeCompt::DateText(Number(entry, "time")));
}

void SetApprentices(const engine::Ref<engine::Text>& label, const Json& entry) {
    CommFun::SetLabel(label, "他收徒：%s人",
                      std::optional<std::string_view>(std::to_string(Number(entry, "fcount"))));
}

}  // namespace

void ApprenticeItem::rush(const Json& entry) {
    info = entry;
    CommFun::SetLabel(userName, Member(entry, "Name"));
    showAvatar(Member(entry, "Head"));
}

void ApprenticeItem::showAvatar(const std::string& encodedUrl) {
    if (!gameObject()->activeInHierarchy()) return;
    // A newer entry's picture wins over one still on its way.
    StopAllCoroutines();
    if (encodedUrl.empty()) return;
    StartCoroutine(fetchAvatar(CommFun::UrlDeCode(encodedUrl)));
}

engine::Routine ApprenticeItem::fetchAvatar(std::string url) {
    engine::TexturePtr texture;
    co_await RemoteAvatar::Fetch(std::move(url),
                                 [&texture](engine::TexturePtr t) { texture = std::move(t); });
    if (texture && userIcon) userIcon->set_sprite(engine::Sprite::Create(std::move(texture)));
}

void LatestRewardItem::rush(const Json& entry) {
    ApprenticeItem::rush(entry);
    SetDate(date, entry);
    CommFun::SetLabel(award, "奖励：%s%y", ApprenticeCompt::YuanOf(entry, "amount"));
    CommFun::SetLabel(apprenticeType, Number(entry, "type") == 1 ? "徒弟%t" : "徒孙%t");
}

void IncomeBreakdownItem::rush(const Json& entry) {
    // The friend who paid the reward, not the entry's own name and picture.
    info = entry;
    CommFun::SetLabel(userName, Member(entry, "FName"));
    showAvatar(Member(entry, "FHead"));
    SetDate(date, entry);
    // The friend's withdrawal: an apprentice pays half of it, a grand-apprentice a quarter.
    const int times = Number(entry, "type") == 1 ? 2 : 4;
    CommFun::SetLabel(Tx, "%t：%s%y", ApprenticeCompt::YuanOf(entry, "amount", times));
    CommFun::SetLabel(award, "奖励：%s%y", ApprenticeCompt::YuanOf(entry, "amount"));
}

void MyApprenticeItem::rush(const Json& entry) {
    ApprenticeItem::rush(entry);
    SetApprentices(apprentice, entry);
}

void MyApprenticeItem::onClickBtn() {
    CommFun::Log("查看他的徒弟");
    if (checkBtn) checkBtn->set_interactable(false);
    engine::Ref<MyApprenticeItem> self(this);
    RuntimeData::ApprenticeQueryInvitChildren(Member(info, "id"), [self](std::optional<Json> data) {
        if (!self) return;
        if (self->checkBtn) self->checkBtn->set_interactable(true);
        if (!data || !self->apprenticeCompt) return;
        ApprenticeCompt::Entries children;
        if (data->is_object() && data->contains("children") && (*data)["children"].is_array())
            for (const auto& c : (*data)["children"])
                if (c.is_object()) children.push_back(c);
        self->apprenticeCompt->selectGrandsonToggle(std::move(children));
    });
}

void GrandsonApprenticeItem::rush(const Json& entry) {
    ApprenticeItem::rush(entry);
    SetApprentices(apprentice, entry);
}

}  // namespace vantrel
