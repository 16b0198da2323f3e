// RedBagBtnBase and its two generations: the balance label, the ladder openings and the
// automatic sign-in.
#include "sdk/rewards/RedBagBtnCompt.h"

#include <any>
#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/REPORT_PB_EVENT.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/rewards/RedBag.h"
#include "sdk/rewards/YuanText.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

// The same object and method pair is bound again in OnDestroy, so each registration there has to
// mirror the one in Awake.
EventHandler Handler(RedBagBtnBase* self, void (RedBagBtnBase::*method)(const EventParam*)) {
    return EventHandler::Bind(self, method);
}

}  // namespace

std::string_view RedBagBtnNewCompt::ladderPanel() const {
    return PanelDefined::RedBagBalanceNewPanel;
}

std::string_view RedBagBtnCompt::ladderPanel() const {
    return PanelDefined::RedBagBalancePanel;
}

// A refusal here does not drop the deferred opening: NeedOpenBalanceId stays set and the next
// panel close asks again.
bool RedBagBtnCompt::deferredAllowed(std::string_view closedPanel, bool autoOpenRedBag) const {
    return closedPanel != PanelDefined::YSPanel && autoOpenRedBag;
}

// Every subscription is made before the button may hide itself, because onInit, run by INIT_OVER,
// is what shows it again. If the SDK has already loaded, onInit is called directly instead of
// waiting for that event.
void RedBagBtnBase::Awake() {
    RuntimeData::RedBagBtnPath = CommFun::GetRoute(transform(), "/");
    EventMgr& bus = EventMgr::ins();
    bus.register_(EVENT_KEY::UPDATE_RED_BALANCE, Handler(this, &RedBagBtnBase::updateBalance),
                  this);
    bus.register_(EVENT_KEY::INIT_OVER, Handler(this, &RedBagBtnBase::onInit), this);
    bus.register_(EVENT_KEY::LV_UP, Handler(this, &RedBagBtnBase::onAutoOpenBalanceView), this);
    if (opensOnVideoCount())
        bus.register_(EVENT_KEY::UPDATE_DAILY_ADCT,
                      Handler(this, &RedBagBtnBase::onAutoOpenBalanceView), this);
    bus.register_(EVENT_KEY::UI_HIDE, Handler(this, &RedBagBtnBase::onUIHide), this);
    // Hidden until the start-up has told whether the ladder is on.
    if (VantrelSDK::IsLoaded) {
        onInit(nullptr);
    } else {
        gameObject()->SetActive(false);
    }
}

void RedBagBtnBase::OnDestroy() {
    EventMgr& bus = EventMgr::ins();
    bus.unRegister(EVENT_KEY::UPDATE_RED_BALANCE, Handler(this, &RedBagBtnBase::updateBalance),
                   this);
    bus.unRegister(EVENT_KEY::INIT_OVER, Handler(this, &RedBagBtnBase::onInit), this);
    bus.unRegister(EVENT_KEY::LV_UP, Handler(this, &RedBagBtnBase::onAutoOpenBalanceView), this);
    // Runs for both generations, although Awake adds this handler only where opensOnVideoCount()
    // is true.
    bus.unRegister(EVENT_KEY::UPDATE_DAILY_ADCT,
                   Handler(this, &RedBagBtnBase::onAutoOpenBalanceView), this);
    bus.unRegister(EVENT_KEY::UI_HIDE, Handler(this, &RedBagBtnBase::onUIHide), this);
}

// A missing configuration counts as off, so the button stays hidden and presses do nothing until
// one is there.
bool RedBagBtnBase::LadderOn() {
    const ConfigData* config = VantrelSDK::Config();
    return config && config->IsOpenStepRB() && CommFun::IsCanShow(BtnDefined::RedBagBtn);
}

void RedBagBtnBase::onInit(const EventParam* /*p*/) {
    CommFun::SetLabel(Lb_Tips, Language::G_TIPS_20());
    _onConfigUpdate();
}

void RedBagBtnBase::_onConfigUpdate() {
    gameObject()->SetActive(LadderOn());
    const ConfigData* config = VantrelSDK::Config();
    // Go_jf and Go_wz are exclusive: one is shown and the other hidden, with Go_wz chosen when
    // there is no configuration.
    const bool review = config && config->isScoreModel();
    if (Go_jf) Go_jf->SetActive(review);
    if (Go_wz) Go_wz->SetActive(!review);
    updateBalance();
}

void RedBagBtnBase::HoldLabels(bool hold) {
    if (labelsHeld_ == hold) return;
    // The flag must change before the loop below, since updateBalance() returns early while it is
    // set. A repeated call with the same value does nothing, so holds do not nest: one release
    // ends them.
    labelsHeld_ = hold;
    if (hold) return;
    for (RedBagBtnBase* button : engine::FindObjectsOfType<RedBagBtnBase>())
        button->updateBalance();
}

void RedBagBtnBase::updateBalance(const EventParam* /*p*/) {
    // A skipped update loses nothing, as the label is written from the current balance and not
    // from the event's payload.
    if (labelsHeld_) return;
    const std::string yuan = YuanText(RedBag::ins().Balance());
    CommFun::SetLabel(Lb_Balance, yuan);
    CommFun::SetLabel(Lb_Balance2, yuan);
}

void RedBagBtnBase::onOpenRedBag() {
    if (!LadderOn()) return;
    if (Report* report = VantrelSDK::Report())
        report->SubmitEvent(REPORT_PB_EVENT::CLICK_REDBAG_BALANCE);
    PanelMgr::ins().showUI<Panel>(ladderPanel());
}

void RedBagBtnBase::onAutoOpenBalanceView(const EventParam* /*p*/) {
    const std::optional<std::vector<std::string>> tier = RuntimeData::GetFirstStepTask();
    // Column 11, the tier id, is read below, so a shorter row is rejected here.
    if (!tier || tier->size() < 12) return;
    // Columns 2 to 4 hold the needs of task types 0 to 2, and a need of 0 is skipped. With needs
    // 5, 0 and 3, type 0 must have reached 5 and type 2 must have reached 3, whatever type 1 says.
    for (int type = 0; type < 3; ++type) {
        const int need = CommFun::Str2Int((*tier)[static_cast<std::size_t>(2 + type)]);
        if (need != 0 && CommFun::GetStepTaskProgByType(type) < need) return;
    }
    // The tier id, not the row's place in the table.
    const std::string& tierId = (*tier)[11];
    const std::string key = std::string(kAutoOpenStep) + tierId;
    if (Storage::getBool(key, false)) return;
    // With no panel in the way the ladder opens now, and the tier's key, such as "AutoOpenStep_7"
    // for id 7, stops a second automatic opening.
    if (!PanelMgr::ins().IsHavaOpendUI()) {
        onOpenRedBag();
        Storage::setBool(key, true);
        return;
    }
    // Another panel is open, so the tier is left for onUIHide to open. Its key stays unset until
    // then.
    RuntimeData::NeedOpenBalanceId = CommFun::Str2Int(tierId);
}

void RedBagBtnBase::onUIHide(const EventParam* p) {
    const ConfigData* config = VantrelSDK::Config();
    if (!config || !config->IsOpenRedBag()) return;
    std::string closed;
    // These defaults hold when the event has no payload or one of another type: an empty name
    // matches no named panel, and automatic opening stays allowed.
    bool autoOpenRedBag = true;
    if (p) {
        if (const auto* name = std::any_cast<std::string>(&p->p1)) closed = *name;
        if (const auto* flag = std::any_cast<bool>(&p->p2)) autoOpenRedBag = *flag;
    }
    PanelMgr& panels = PanelMgr::ins();
    // -1 means nothing is waiting. If another panel is still open or the close is refused, the id
    // is kept for a later close.
    if (RuntimeData::NeedOpenBalanceId != -1 && !panels.IsHavaOpendUI() &&
        closed != PanelDefined::RedBagBalancePanel && deferredAllowed(closed, autoOpenRedBag)) {
        // The key is rebuilt from the number, so it matches the one in onAutoOpenBalanceView as
        // long as ids are plain decimals: "7" gives the same key both ways, "07" would not.
        const std::string key =
            std::string(kAutoOpenStep) + engine::FormatInt(RuntimeData::NeedOpenBalanceId);
        if (!Storage::getBool(key, false)) {
            onOpenRedBag();
            Storage::setBool(key, true);
        }
        RuntimeData::NeedOpenBalanceId = -1;
    }
    // Open panels are asked for again because the block above may just have opened the ladder. The
    // stored flag starts as true and is cleared after the first pop-up.
    if (Storage::getBool(kAutoPopSign, true) && !panels.IsHavaOpendUI() &&
        closed != PanelDefined::SignInPanel) {
        const int videos = RingStorage::day().getValue<int>(LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, 0);
        if (videos >= config->DailyTasksFirstNeedTimes() &&
            Storage::getInt(LOCALKEY::CONTINUOUS_SIGN_COUNT, 0) == 0) {
            if (Report* report = VantrelSDK::Report())
                report->SubmitEvent(REPORT_PB_EVENT::AUTO_POP_SIGN_VIEW);
            VantrelSDK::OpenSignView(true);
            RuntimeData::IsAutoPopSignView = false;
            Storage::setBool(kAutoPopSign, false);
        }
    }
}

}  // namespace vantrel
