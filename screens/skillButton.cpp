/*
 * Runs a booster button: it loads its count and unlock flag from local storage, turns presses into
 * selections on the board and keeps its faces in step. A press on an empty booster offers a video,
 * a press on a selected one cancels it, and any other accepted press selects it. Spending, grants
 * and selection changes come back as dispatcher events that reach each registered button, so the
 * handlers compare the payload's type with their own. The button can be pressed only when its
 * booster is unlocked and the level's gate is open.
 */
#include "screens/skillButton.h"

#include <algorithm>
#include <charconv>

#include "board/GameControll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/CommonFunction.h"
#include "framework/ConfigDev.h"
#include "framework/DispathMethod.h"
#include "framework/LocalData.h"
#include "framework/Tool.h"
#include "framework/UserUtility.h"
#include "screens/ScreenUi.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/VantrelSDK.h"

namespace {

// std::any_cast needs the exact stored type, so an int and an ITEM_TYPE are tried separately. Any
// other payload gives -1.
int TypeOf(const std::any& payload) {
    if (const int* v = std::any_cast<int>(&payload)) return *v;
    if (const ITEM_TYPE* v = std::any_cast<ITEM_TYPE>(&payload)) return static_cast<int>(*v);
    return -1;
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

using Handler = DispathMethod::MethodDelgate;

}  // namespace

int skillButton::DefaultCount(int type) {
    const vantrel::ConfigData* config = vantrel::VantrelSDK::Config();
    if (!config || type < 1) return 0;
    const std::optional<std::vector<std::string>> list = config->PropCfg();
    if (!list || static_cast<int>(list->size()) < type) return 0;
    // Boosters count from 1 and the list from 0, so booster 3 reads entry 2.
    const std::string& entry = (*list)[static_cast<size_t>(type - 1)];
    int value = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    // The whole entry must be a number: "5x" stops before the x and is refused, as are an empty
    // entry, a leading space and a value too big for int. "-2" parses but ends as 0.
    if (error != std::errc{} || end != entry.data() + entry.size()) {
        engine::Log::Warning("skillButton: booster " + std::to_string(type) + " default '" + entry +
                             "' is no whole number; 0 is used");
        return 0;
    }
    return std::max(0, value);
}

bool skillButton::isUnlocked() const {
    return LocalData::GetBool(LockKey(itemType), false);
}

void skillButton::OnStart() {
    // The configured default applies while no count is stored. It is not written back here; the
    // first SetCount stores a value.
    itemNums = std::max(0, LocalData::GetInt(CountKey(itemType), DefaultCount(itemType)));
    if (itemText) itemText->set_text(std::to_string(itemNums));
    // The false leaves the video icon as it is.
    refreshTextActive(false);
    SetShown(splitObj, false);
    const int unlockLevel = Tool::Instance()->getItemUnlockLevelId(itemType);
    // The comparison is strict: a booster with unlock level 5 gets its flag once the current level
    // is 6. The flag is only ever set here, so an unlock stored from elsewhere survives.
    if (UserUtility* user = UserUtility::Instance(); user && unlockLevel < user->NowLevel())
        LocalData::SetBool(LockKey(itemType), true);
    // Must follow the flag update, because it reads the flag back from storage.
    checkLock();
    // This is a snapshot, so a button moved later keeps its old entry until OnStart runs again.
    SkillPosDict[itemType] = transform()->position();
}

// Each pair of event and method here needs its twin in RemoveEvent, or the dispatcher would keep a
// handler bound to this button.
void skillButton::RegistEvent() {
    DispathMethod::registerEvent(refreshItem, Handler::Bind(this, &skillButton::refreshItemVoid));
    DispathMethod::registerEvent(refreshItemAdd, Handler::Bind(this, &skillButton::addItemNums));
    DispathMethod::registerEvent(refreshItemCheck,
                                 Handler::Bind(this, &skillButton::refreshItemCheckVoid));
    DispathMethod::registerEvent(cancelItemCheck, Handler::Bind(this, &skillButton::cancelItem));
    DispathMethod::registerEvent(showSplitByindex,
                                 Handler::Bind(this, &skillButton::showSliptIndex));
    DispathMethod::registerEvent(cancelAllshowSplit,
                                 Handler::Bind(this, &skillButton::refreshAllSplit));
    DispathMethod::registerEvent(skillBtnCanClick,
                                 Handler::Bind(this, &skillButton::setSkillCanClick));
    DispathMethod::registerEvent(checkButtonLock, Handler::Bind(this, &skillButton::checkBtnLock));
}

void skillButton::RemoveEvent() {
    // Removal passes newly bound handlers, not stored ones, so each must name the same object and
    // method as at registration.
    DispathMethod::removeEvent(refreshItem, Handler::Bind(this, &skillButton::refreshItemVoid));
    DispathMethod::removeEvent(refreshItemAdd, Handler::Bind(this, &skillButton::addItemNums));
    DispathMethod::removeEvent(refreshItemCheck,
                               Handler::Bind(this, &skillButton::refreshItemCheckVoid));
    DispathMethod::removeEvent(cancelItemCheck, Handler::Bind(this, &skillButton::cancelItem));
    DispathMethod::removeEvent(showSplitByindex, Handler::Bind(this, &skillButton::showSliptIndex));
    DispathMethod::removeEvent(cancelAllshowSplit,
                               Handler::Bind(this, &skillButton::refreshAllSplit));
    DispathMethod::removeEvent(skillBtnCanClick,
                               Handler::Bind(this, &skillButton::setSkillCanClick));
    DispathMethod::removeEvent(checkButtonLock, Handler::Bind(this, &skillButton::checkBtnLock));
}

// ---------------------------------------------------------------------------- the press

void skillButton::skillClick() {
    GameControll* gc = GameControll::m_instance.get();
    if (gc && gc->getGameOverState()) return;
    // In the guide state only the button allowed by showSliptIndex or an open gate responds.
    if (gc && gc->m_state == STATE_GUIDE && !isCanClick) return;
    // A locked booster is never used, whatever enabled the button.
    if (!isUnlocked() || !gateOpen_) return;
    isCanClick = true;
    screen_ui::ClickSound();

    if (itemNums <= 0) {
        if (gc) gc->setUserSkill(false, ITEM_NONE);
        // The type is copied so that the video callback does not touch this button, which may be
        // gone by then. The reward travels as an event to addItemNums.
        const int type = itemType;
        vantrel::SDKManager::ShowRewardVideo(-1, kVideoScene, [type](bool granted) {
            if (granted) DispathMethod::dispathEvent(refreshItemAdd, type);
        });
        return;
    }
    // A second press cancels: the board leaves booster mode and the lifted objects go back under
    // their usual parent.
    if (isSelect) {
        isSelect = false;
        if (gc) {
            gc->setUserSkill(false, itemType);
            gc->panelItemMove(true);
        }
        showBianAni(false);
        showUseBlack(false);
        return;
    }
    isSelect = true;
    if (!gc || gc->m_state != STATE_GUIDE) showBianAni(false);
    if (gc) {
        gc->stopTipGridClearn();
        gc->initPanelItem(itemType);
        gc->setUserSkill(true, itemType);
    }
    // Other buttons deselect on this event, while this one sees its own type and stays selected.
    // They leave the mask alone, so it can be shown right after.
    DispathMethod::dispathEvent(refreshItemCheck, static_cast<int>(itemType));
    showUseBlack(true);
}

// ---------------------------------------------------------------------------- faces

void skillButton::checkLock() {
    const bool unlocked = isUnlocked();
    SetShown(lockObj, !unlocked);
    SetShown(unLockObj, unlocked);
    // A closed gate only stops presses; the lock picture depends on the unlock flag alone.
    if (skillBtn) skillBtn->set_interactable(unlocked && gateOpen_);
}

void skillButton::refreshTextActive(bool isRefreshVideoIcon) {
    // The number and the add mark exclude each other: a count of 0 hides the number and shows the
    // mark.
    if (itemText) itemText->gameObject()->SetActive(itemNums > 0);
    SetShown(objAddShow, itemNums <= 0);
    if (isRefreshVideoIcon)
        SetShown(m_VideoIcon, itemNums <= 0 && !vantrel::SDKData::Instance()->IsHideVideoIcon());
}

void skillButton::showUseBlack(bool flg) {
    engine::Transform* to = flg ? parent2.get() : parnet1.get();
    if (to)
        for (const auto& t : listOtherSkill)
            if (t) t->SetParent(to, true);
    // The mask follows the flag even when the target parent is missing and nothing is moved.
    SetShown(blackMaskObj, flg);
}

void skillButton::showBianAni(bool /*flg*/) {
    SetShown(biankuang, false);
}

// ---------------------------------------------------------------------------- events

void skillButton::SetCount(int n) {
    // Stores and prints the count, but leaves the choice between number and add mark to
    // refreshTextActive, which callers run afterwards.
    itemNums = std::max(0, n);
    LocalData::SetInt(CountKey(itemType), itemNums);
    if (itemText) itemText->set_text(std::to_string(itemNums));
}

void skillButton::Deselect() {
    isSelect = false;
    showBianAni(false);
}

void skillButton::refreshItemVoid(const std::any& type) {
    // Only the button of the used booster pays, and none does under isLimitSkill. Deselecting
    // below applies to each button that hears the event.
    if (TypeOf(type) == itemType && !ConfigDev::i()->isLimitSkill) SetCount(itemNums - 1);
    refreshTextActive(true);
    Deselect();
}

void skillButton::addItemNums(const std::any& type) {
    if (TypeOf(type) != itemType) return;
    SetCount(itemNums + 1);
    refreshTextActive(true);
    if (itemText) screen_ui::Pulse(itemText->transform());
}

void skillButton::refreshItemCheckVoid(const std::any& type) {
    if (TypeOf(type) != itemType) Deselect();
}

void skillButton::cancelItem(const std::any&) {
    Deselect();
    showUseBlack(false);
}

void skillButton::showSliptIndex(const std::any& type) {
    const bool mine = TypeOf(type) == itemType;
    SetShown(splitObj, mine);
    // The permission is checked in skillClick, not in checkLock, so a button refused by the guide
    // can still look enabled.
    isCanClick = mine;
    checkLock();
}

void skillButton::refreshAllSplit(const std::any&) {
    SetShown(splitObj, false);
}

void skillButton::setSkillCanClick(const std::any& flag) {
    std::string text;
    // Both payload kinds become text so that ConvertBool alone decides: an int 1 is passed as "1".
    // No booster type is involved, so the gate covers each button that hears the event.
    if (const int* v = std::any_cast<int>(&flag)) text = std::to_string(*v);
    if (const std::string* v = std::any_cast<std::string>(&flag)) text = *v;
    gateOpen_ = CommonFunction::ConvertBool(text);
    isCanClick = gateOpen_;
    checkLock();
}

void skillButton::checkBtnLock(const std::any&) {
    checkLock();
}
