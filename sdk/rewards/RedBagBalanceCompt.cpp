/*
 * Fills the older panel and, when a withdrawal is stopped by an unfinished task, starts that task
 * after a delay. The list, the selection and the task actions come from the shared ladder. onInit
 * draws the balance before the list and the day limits are set up, while onShow sets the texts and
 * applies the selection again. A level-up refreshes the task progress for as long as the handler
 * is registered.
 */
#include "sdk/rewards/RedBagBalanceCompt.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/ADBase.h"

namespace vantrel {

void RedBagBalanceCompt::onInit() {
    updateView();
    _initList();
    initDayLimits();
}

void RedBagBalanceCompt::onShow() {
    CommFun::SetLabel(Lb_Title, Language::G_TX_RD());
    CommFun::SetLabel(Lb_Title1, Language::G_TX_RD_RW());
    CommFun::SetLabel(Lb_BtnText, Language::G_BTN_T_1());
    if (SC_RedBagView) SC_RedBagView->set_enabled(true);
    reselect();
}

void RedBagBalanceCompt::updateView() {
    CommFun::SetLabel(
        Lb_Balance, Language::G_BALANCE1(),
        std::optional<std::string_view>(CommFun::YuanF2Text(SDKManager::GetBalance())));
    const ConfigData* config = VantrelSDK::Config();
    // The icons need both a withdrawal that requires an ad and icons that are not hidden; without
    // a configuration they are off.
    const bool videoIcon = config && config->IsLadderTXNeedAd() && !config->IsHideVideoIcon();
    for (const auto& icon : AdIcons) SetShown(icon, videoIcon);
}

void RedBagBalanceCompt::onTaskUnfinished(int task) {
    // Reported before the delay, so the amount is the one selected now, even if the selection
    // changes meanwhile.
    reportTx(TxRst::TaskUnfinished, SelectedAmount());
    vp_Timer::In(
        kTaskStartDelay, vp_Timer::Callback::Owned(this, [this, task] {
            switch (task) {
                case 2:
                    onTask2Click();
                    break;
                case 1:
                    // Once today's flag is set, task 1 starts nothing.
                    if (!StorageMgr::RingStorage::day().getBool(LOCALKEY::IS_BALANCE_SGINED, false))
                        onTask1Click();
                    break;
                default:
                    // Any other task number plays a video; its result is ignored here.
                    PlayVideo(static_cast<int>(AD_FROM::RBB_TASK_0), [](bool) {});
                    break;
            }
        }));
}

bool RedBagBalanceCompt::canLoadVideo() const {
    // A hook that is not set counts as "can load".
    const Videos& seam = videos();
    return seam.canLoad ? seam.canLoad() : true;
}

void RedBagBalanceCompt::subscribeMore() {
    EventMgr::ins().register_(EVENT_KEY::LV_UP,
                              EventHandler::Bind(this, &RedBagBalanceCompt::onLevelUp), this);
}

void RedBagBalanceCompt::OnDestroy() {
    EventMgr::ins().unRegister(EVENT_KEY::LV_UP,
                               EventHandler::Bind(this, &RedBagBalanceCompt::onLevelUp), this);
    // The override replaces the base teardown, so it has to be called explicitly.
    RedBagLadder::OnDestroy();
}

void RedBagBalanceCompt::onLevelUp(const EventParam*) {
    _fillTaskProgress();
}

}  // namespace vantrel
