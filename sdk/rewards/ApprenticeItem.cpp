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

// Fen as the yuan number of the number labels (two decimals, one trailing zero dropped).
double Yuan(int fen) {
    return fen / 100.0;
}

void SetDate(const engine::Ref<engine::Text>& label, std::int64_t time) {
    CommFun::SetLabel(label, ApprenticeCompt::DateText(time));
}

void SetApprentices(const engine::Ref<engine::Text>& label, int fcount) {
    CommFun::SetLabel(label, "他收徒：%s人",
                      std::optional<std::string_view>(std::to_string(fcount)));
}

}  // namespace

void ApprenticeItem::rushBase(const ApprenticeInfo& entry) {
    info = entry;
    CommFun::SetLabel(userName, entry.Name);
    showAvatar(entry.Head);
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

void LatestRewardItem::rush(const LatestRewardInfo& entry) {
    rushBase(entry);
    SetDate(date, entry.time);
    CommFun::SetLabel(award, "奖励：%s%y", Yuan(entry.amountFen));
    CommFun::SetLabel(apprenticeType, entry.type == 1 ? "徒弟%t" : "徒孙%t");
}

void IncomeBreakdownItem::rush(const IncomeBreakdownInfo& entry) {
    // The friend who paid the reward, not the entry's own name and picture.
    info = entry;
    CommFun::SetLabel(userName, entry.FName);
    showAvatar(entry.FHead);
    SetDate(date, entry.time);
    // The friend's withdrawal: an apprentice pays half of it, a grand-apprentice a quarter.
    const int times = entry.type == 1 ? 2 : 4;
    CommFun::SetLabel(Tx, "%t：%s%y", Yuan(entry.amountFen * times));
    CommFun::SetLabel(award, "奖励：%s%y", Yuan(entry.amountFen));
}

void MyApprenticeItem::rush(const MyApprenticeInfo& entry) {
    rushBase(entry);
    SetApprentices(apprentice, entry.fcount);
}

void MyApprenticeItem::onClickBtn() {
    CommFun::Log("查看他的徒弟");
    if (checkBtn) checkBtn->set_interactable(false);
    engine::Ref<MyApprenticeItem> self(this);
    RuntimeData::ApprenticeQueryInvitChildren(
        info.id, [self](std::optional<nlohmann::ordered_json> data) {
            if (!self) return;
            if (self->checkBtn) self->checkBtn->set_interactable(true);
            if (data && self->apprenticeCompt)
                self->apprenticeCompt->selectGrandsonToggle(InvitChildrenData(*data).children);
        });
}

void GrandsonApprenticeItem::rush(const MyApprenticeInfo& entry) {
    rushBase(entry);
    SetApprentices(apprentice, entry.fcount);
}

}  // namespace vantrel
