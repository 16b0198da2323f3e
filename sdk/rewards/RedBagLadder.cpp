// RedBagLadder: the tier rows, the selection, the task lines, the buttons besides withdrawal
// and the panel's life.
#include "sdk/rewards/RedBagLadder.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/REPORT_PB_EVENT.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/StepStateData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/ADBase.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/UIGray.h"
#include "sdk/rewards/RedBagItem.h"
#include "sdk/rewards/StepHelpCompt.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

// Built on first use and never deleted, so it has no destructor to run at exit while a late caller
// still needs it.
RedBagLadder::Videos& VideoSeam() {
    static RedBagLadder::Videos* videos = new RedBagLadder::Videos();
    return *videos;
}

// A column the row lacks reads as 0, which for a task need means that the task is not asked for.
int Col(const RedBagLadder::Row& row, std::size_t i) {
    return i < row.size() ? CommFun::Str2Int(row[i]) : 0;
}

// Both dates in the device's zone.
bool SameLocalDate(int a, int b) {
    return DataTimeHelper::IsSameDay(DataTimeHelper::GetTimeBySec(a),
                                     DataTimeHelper::GetTimeBySec(b));
}

// The label must be a direct child of its button object. The gray effect is added on the first
// call and found again on later ones.
void SetButton(const engine::Ref<engine::Text>& label, bool enabled) {
    if (!label) return;
    engine::Transform* parent = label->transform()->parent();
    if (!parent) return;
    engine::GameObject* button = parent->gameObject();
    if (auto* b = button->GetComponent<engine::Button>()) b->set_interactable(enabled);
    UIGray* gray = button->GetComponent<UIGray>();
    if (!gray) gray = button->AddComponent<UIGray>();
    gray->set_isGray(!enabled);
}

// The task's line: the parent of its name label.
engine::GameObject* TaskLine(const engine::Ref<engine::Text>& name) {
    if (!name) return nullptr;
    engine::Transform* parent = name->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

}  // namespace

void RedBagLadder::SetVideos(Videos videos) {
    VideoSeam() = std::move(videos);
}

const RedBagLadder::Videos& RedBagLadder::videos() {
    return VideoSeam();
}

// A player set through SetVideos replaces the ad service for every ladder, as the seam is shared.
// The callback is moved into whichever of the two is used.
void RedBagLadder::PlayVideo(int from, std::function<void(bool)> done) {
    if (VideoSeam().show) {
        VideoSeam().show(from, std::move(done));
        return;
    }
    Ad::ins().ShowRewardVideo("", from, std::move(done));
}

void RedBagLadder::SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// ---------------------------------------------------------------- life

void RedBagLadder::Awake() {
    // Guards against a second run, which would register each handler twice. subscribeMore() sits
    // behind the same guard.
    if (subscribed_) return;
    subscribed_ = true;
    EventMgr& bus = EventMgr::ins();
    bus.register_(EVENT_KEY::UPDATE_RED_BALANCE,
                  EventHandler::Bind(this, &RedBagLadder::onBalanceEvent), this);
    bus.register_(EVENT_KEY::RB_ITEM_CLICK, EventHandler::Bind(this, &RedBagLadder::onItemEvent),
                  this);
    bus.register_(EVENT_KEY::UPDATE_DAILY_ADCT,
                  EventHandler::Bind(this, &RedBagLadder::onTaskEvent), this);
    bus.register_(EVENT_KEY::UPDATE_STEP_PROGRESS,
                  EventHandler::Bind(this, &RedBagLadder::onTaskEvent), this);
    subscribeMore();
}

void RedBagLadder::OnDestroy() {
    // The tier map is shared runtime state and not a member, so it is emptied with the panel;
    // _initList() creates it again.
    RuntimeData::StepRedBagItemMap.reset();
    EventMgr& bus = EventMgr::ins();
    bus.unRegister(EVENT_KEY::UPDATE_RED_BALANCE,
                   EventHandler::Bind(this, &RedBagLadder::onBalanceEvent), this);
    bus.unRegister(EVENT_KEY::RB_ITEM_CLICK, EventHandler::Bind(this, &RedBagLadder::onItemEvent),
                   this);
    bus.unRegister(EVENT_KEY::UPDATE_DAILY_ADCT,
                   EventHandler::Bind(this, &RedBagLadder::onTaskEvent), this);
    bus.unRegister(EVENT_KEY::UPDATE_STEP_PROGRESS,
                   EventHandler::Bind(this, &RedBagLadder::onTaskEvent), this);
    Panel::OnDestroy();
}

void RedBagLadder::onBalanceEvent(const EventParam*) {
    updateView();
}

// Refreshes the task lines of the selected tier without rebuilding the rows, and does nothing
// while a tier with the warning is selected.
void RedBagLadder::onTaskEvent(const EventParam*) {
    _fillTaskProgress();
}

void RedBagLadder::onItemEvent(const EventParam* p) {
    if (!p) return;
    // The payload must hold exactly an int, the tier id; any other type is ignored.
    if (const int* tier = std::any_cast<int>(&p->p1)) _onItemCLick(*tier);
}

// ---------------------------------------------------------------- tiers

std::optional<ConfigRecords> RedBagLadder::table() const {
    const ConfigData* config = VantrelSDK::Config();
    return config ? config->RedBagTasksConfig() : std::nullopt;
}

std::optional<RedBagLadder::Row> RedBagLadder::_getConfByDataIndex(int dataIndex) const {
    const auto rows = table();
    if (!rows) return std::nullopt;
    // The table is keyed by position, so finding a tier id means going through the rows and
    // comparing column 11.
    for (const auto& [position, row] : *rows)
        if (Col(row, 11) == dataIndex) return row;
    return std::nullopt;
}

// Besides answering, this may store today's flag: once the server's last surprise time falls on
// the current day, RED_TX_DAYLY_SP is set and later calls that day no longer depend on the step
// data. A time of 0 is not treated as a date.
bool RedBagLadder::isNoSurprise() {
    if (RuntimeData::IsSurpriseRedBagTimeOut()) return true;
    const auto& steps = VantrelSDK::StepData;
    if (steps && steps->SurpriseCount <= 2 && steps->GetSurpriseLastTime != 0 &&
        SameLocalDate(steps->GetSurpriseLastTime, DataTimeHelper::ServerTime())) {
        RingStorage::day().setBool(LOCALKEY::RED_TX_DAYLY_SP, true);
    }
    return RingStorage::day().getBool(LOCALKEY::RED_TX_DAYLY_SP, false);
}

std::optional<int> RedBagLadder::SelectedTier() const {
    if (!_currentSelectCfg) return std::nullopt;
    return Col(*_currentSelectCfg, 11);
}

int RedBagLadder::SelectedAmount() const {
    return _currentSelectCfg ? Col(*_currentSelectCfg, 1) : 0;
}

RedBagItem* RedBagLadder::RowView(int tierId) const {
    auto it = rowViews_.find(tierId);
    return it == rowViews_.end() ? nullptr : it->second.get();
}

// Counts the row components under the content object and not the entries of rowViews_, so hidden
// rows are included.
int RedBagLadder::RowViewCount() const {
    if (!GO_Content) return 0;
    int n = 0;
    for (int i = 0; i < GO_Content->childCount(); ++i)
        if (GO_Content->GetChild(i)->gameObject()->GetComponent<RedBagItem>()) ++n;
    return n;
}

void RedBagLadder::_initList() {
    // The list can be built repeatedly: the map is created when absent, and row views found in
    // rowViews_ are filled again instead of being instantiated anew.
    if (!RuntimeData::StepRedBagItemMap) RuntimeData::StepRedBagItemMap.emplace();
    SetShown(GO_BottomView, true);
    if (Lb_Waring) Lb_Waring->gameObject()->SetActive(false);
    _firstNotCompletTask = -1;
    if (SC_RedBagView) SC_RedBagView->set_enabled(false);

    const auto rows = table();
    if (!rows) {
        SetShown(GO_BottomView, false);
        return;
    }
    const bool hasSurprise = rows->contains(0);
    const bool windowOpen = !RuntimeData::IsSurpriseRedBagTimeOut();
    bool first = true;
    for (const auto& [position, row] : *rows) {
        const int tier = Col(row, 11);
        if (first) _firstCfg = row;
        first = false;
        (*RuntimeData::StepRedBagItemMap)[tier] = row;

        RedBagItem* view = RowView(tier);
        if (!view && GO_Content) {
            engine::GameObject* go =
                engine::Templates::Instantiate(Pb_RedBagItem, GO_Content.get());
            view = go ? go->GetComponent<RedBagItem>() : nullptr;
            // A tier whose view could not be made stays in the shared map but has no row.
            // Selecting it later leaves the previous selection's configuration in place.
            if (!view) {
                CommFun::LogErr("ladder: the row template \"" + Pb_RedBagItem +
                                "\" gave no row view");
                if (go) engine::Object::Destroy(go);
                continue;
            }
            rowViews_[tier] = engine::Ref<RedBagItem>(view);
        }
        if (!view) continue;
        view->init(row);

        // Without a surprise row at position 0 no tier is ever hidden, so the rest of the loop
        // does not apply.
        if (!hasSurprise) continue;
        auto next = rows->find(position + 1);
        // While the surprise window is open, a tier of at most kHiddenTierMax is hidden if the row
        // at the next position asks for at least kHiddenTierNextMin. The hidden row is remembered
        // so that a rebuild after the window has closed can show it again.
        if (next != rows->end() && windowOpen && Col(row, 1) <= kHiddenTierMax &&
            Col(next->second, 1) >= kHiddenTierNextMin) {
            view->gameObject()->SetActive(false);
            _currentHideItem = engine::Ref<RedBagItem>(view);
        } else if (!windowOpen && _currentHideItem) {
            _currentHideItem->gameObject()->SetActive(true);
            _currentHideItem = {};
        }
        // Must follow init(), which has just made the surprise row visible. isNoSurprise() also
        // comes first because it may set the day flag that updateView() reads.
        if (position == 0 && isNoSurprise()) view->updateView();
    }
    // The task block stays hidden until a selection reaches _fillTaskProgress().
    SetShown(GO_BottomView, false);
}

void RedBagLadder::_selectNextItem() {
    const int n = Storage::getInt(LOCALKEY::RED_TX_INDEX, 0);
    const auto rows = table();
    int t = n + 1;
    // With a surprise row, that row is preferred until it is used up. For n = 3 this gives tier 0
    // while the surprise is available and tier 4 afterwards; for n = 0 it gives 0, which
    // _onItemCLick turns into 1 if there is no surprise. A table without a surprise row goes
    // straight to n + 1.
    if (!rows || rows->contains(0)) t = n > 0 && isNoSurprise() ? n + 1 : 0;
    _onItemCLick(t);
}

void RedBagLadder::_onItemCLick(int tierId) {
    _isPreItemOpt = false;
    if (tierId == 0 && isNoSurprise()) tierId = 1;
    if (RedBagItem* view = RowView(tierId)) _currentSelectCfg = view->Config();
    const int n = Storage::getInt(LOCALKEY::RED_TX_INDEX, 0);
    // Tiers 0 and 1 and the one after the stored index show their tasks; the others show the
    // warning. With n = 3, tiers 0, 1 and 4 pass, while 2, 3 and 5 do not.
    if (tierId < 2 || tierId == n + 1) {
        _fillTaskProgress();
        return;
    }
    // Set so that a progress event arriving later cannot bring the task block back over the
    // warning.
    _isPreItemOpt = true;
    SetShown(GO_BottomView, false);
    if (Lb_Waring) {
        Lb_Waring->gameObject()->SetActive(true);
        CommFun::SetLabel(Lb_Waring, Language::G_TIPS_1());
    }
}

// Going through _onItemCLick again re-evaluates the surprise and the stored index, so a selected
// tier 0 moves on to 1 once the surprise is gone.
void RedBagLadder::reselect() {
    if (const std::optional<int> tier = SelectedTier()) {
        _onItemCLick(*tier);
    } else {
        _selectNextItem();
    }
}

// ---------------------------------------------------------------- tasks

int RedBagLadder::target(int task) const {
    if (!_currentSelectCfg) return 0;
    // Columns 2 to 4 hold the base needs of tasks 0 to 2 and columns 8 to 10 the additions for
    // users marked IsHightRisk. With 5 in column 3 and 2 in column 9, task 1 needs 5 normally and
    // 7 for such a user.
    int value = Col(*_currentSelectCfg, 2 + task);
    if (UserInfo::ins().IsHightRisk) value += Col(*_currentSelectCfg, 8 + task);
    return value;
}

// A task with a need of 0 passes at progress 0, and so does each task while no tier is selected.
bool RedBagLadder::_isTaskComplet(int task) const {
    return CommFun::GetStepTaskProgByType(task) >= target(task);
}

void RedBagLadder::_fillTaskProgress() {
    if (!_currentSelectCfg || _isPreItemOpt) return;
    SetShown(GO_BottomView, true);
    if (Lb_Waring) Lb_Waring->gameObject()->SetActive(false);
    _firstNotCompletTask = -1;
    const bool signedToday = RingStorage::day().getBool(LOCALKEY::IS_BALANCE_SGINED, false);
    for (int i = 0; i < 3; ++i) {
        const int goal = target(i);
        engine::GameObject* line = TaskLine(Lbs_TaskNames[i]);
        // Leaving the loop step here also keeps the fill below from dividing by zero.
        if (goal == 0) {
            if (line) line->SetActive(false);
            continue;
        }
        if (line) line->SetActive(true);
        // Task 0's text takes no goal number, unlike the other two.
        if (i == 0) {
            CommFun::SetLabel(Lbs_TaskNames[i], Language::G_RB_TASK_TIPS(0));
        } else {
            CommFun::SetLabel(Lbs_TaskNames[i], Language::G_RB_TASK_TIPS(i),
                              std::optional<std::string_view>(std::to_string(goal)));
        }
        // With progress 3 and goal 5 the text reads "3/5", the bar is filled to 0.6 and the task
        // is open; at 5 it is done.
        const int progress = CommFun::GetStepTaskProgByType(i);
        CommFun::SetLabel(Lbs_TaskProText[i],
                          std::to_string(progress) + "/" + std::to_string(goal));
        if (Ims_TaskProgres[i])
            Ims_TaskProgres[i]->set_fillAmount(static_cast<float>(progress) /
                                               static_cast<float>(goal));
        const bool done = progress >= goal;
        // Keeps the lowest open task; -1 after the loop means that no shown task is left to do.
        if (!done && _firstNotCompletTask < 0) _firstNotCompletTask = i;
        CommFun::SetLabel(Lbs_TaskBtnText[i], done ? "已完成" : "前往");
        // The sign-in button, task 1, also turns off after today's sign-in even when the goal is
        // not reached: at 1 of 3 it stays gray until the day's flag is gone.
        SetButton(Lbs_TaskBtnText[i], !done && !(i == 1 && signedToday));
    }
}

void RedBagLadder::onTask0Click() {
    const auto rows = table();
    // True for the tier with index 1 in a table that has no surprise row. A missing table gives
    // false and leads to the roulette.
    const bool firstWithoutSurprise =
        _currentSelectCfg && Col(*_currentSelectCfg, 0) == 1 && rows && !rows->contains(0);
    if (firstWithoutSurprise) {
        // The day's video count moves through UPDATE_DAILY_ADCT.
        PlayVideo(static_cast<int>(AD_FROM::RBB_TASK_0), [](bool) {});
        return;
    }
    VantrelSDK::OpenRouletteView(kRouletteOrigin, nullptr, nullptr);
    hide(true);
}

void RedBagLadder::onTask1Click() {
    // Reported before the checks below, so presses that lead to no video are counted too.
    if (vantrel::Report* r = VantrelSDK::Report())
        r->SubmitEvent(REPORT_PB_EVENT::CLICK_RBB_GOTASK, "TaskID", 1);
    if (_isTaskComplet(1) || RingStorage::day().getBool(LOCALKEY::IS_BALANCE_SGINED, false)) return;
    // The video can outlast the panel, so the callback holds a reference and checks it before
    // redrawing. The sign-in itself is stored either way.
    engine::Ref<RedBagLadder> self(this);
    PlayVideo(static_cast<int>(AD_FROM::RBB_TASK_1), [self](bool rewarded) {
        if (!rewarded) return;
        // Both values are stored before the redraw, because _fillTaskProgress() reads the day's
        // flag back to turn the button off.
        Storage::setInt(LOCALKEY::BALANCE_SGIN_CT,
                        Storage::getInt(LOCALKEY::BALANCE_SGIN_CT, 0) + 1);
        RingStorage::day().setBool(LOCALKEY::IS_BALANCE_SGINED, true);
        if (RedBagLadder* panel = self.get()) panel->_fillTaskProgress();
    });
}

void RedBagLadder::onTask2Click() {
    if (vantrel::Report* r = VantrelSDK::Report())
        r->SubmitEvent(REPORT_PB_EVENT::CLICK_RBB_GOTASK, "TaskID", 2);
    // There is nothing to open for this task: an unfinished one just closes the panel, and a
    // finished one leaves it as it is.
    if (!_isTaskComplet(2)) hide(true);
}

// ---------------------------------------------------------------- other buttons

void RedBagLadder::onHelpClick() {
    const ConfigData* config = VantrelSDK::Config();
    std::string text = config ? config->JTHelp().value_or("") : "";
    // Covers three cases at once: no configuration, no help text in it, or an empty one.
    if (text.empty()) text = Language::G_TIPS_5();
    // The text is captured by value, so the callback does not depend on this method's local still
    // existing.
    PanelMgr::ins().showUI<StepHelpCompt>(PanelDefined::StepHelpPanel,
                                          [text](StepHelpCompt& help) { help.init(text); });
}

void RedBagLadder::onGMTriggerClick() {
    // Counts nothing in a release build, which has no developer panel.
    if (!_gmTaps.Tap()) return;
    hide(false);
    GMPanel::Open();
}

void RedBagLadder::onYQMTriggerClick() {
    // Taps add up with no time limit in this method. The count restarts at the last tap, so
    // showing the code again takes another full kYQMTaps.
    if (++_count2 < kYQMTaps) return;
    _count2 = 0;
    const std::string code = Storage::getString(LOCALKEY::IC, "");
    UIMgr::ShowToastTip(code.empty() ? "null" : code, std::nullopt, kCodeToastSeconds);
}

// ---------------------------------------------------------------- reports and limits

void RedBagLadder::reportTx(TxRst rst, int amount) const {
    // The result is sent as its number, so renumbering TxRst would change the meaning of the
    // reported values.
    if (vantrel::Report* r = VantrelSDK::Report())
        r->SubmitEvent(REPORT_PB_EVENT::CLICK_RBB_TX_RST, "Rst", static_cast<int>(rst), "Amount",
                       amount);
}

void RedBagLadder::initDayLimits() {
    if (vantrel::Report* r = VantrelSDK::Report()) r->SubmitEvent(REPORT_PB_EVENT::STEP_VIEW_INIT);
    const ConfigData* config = VantrelSDK::Config();
    const auto limits = config ? config->StepDayLimitCt() : std::nullopt;
    // Both entries are needed: a missing or shorter list leaves the two limits at the values they
    // had.
    if (limits && limits->size() > 1) {
        _firstLimitRBCT = (*limits)[0];
        _otherLimitRBCT = (*limits)[1];
    }
}

bool RedBagLadder::dayLimitReached() const {
    const int today = RingStorage::day().getValue<int>(LOCALKEY::RED_DAY_TX_CT, 0);
    // Day 0 is the day of registration and uses the first limit, later days the other. With a
    // limit of 2, a count of 1 still passes and a count of 2 is reached; a limit of 0 is reached
    // at once.
    const int limit = VantrelSDK::GetRegisterDays() == 0 ? _firstLimitRBCT : _otherLimitRBCT;
    return today >= limit;
}

}  // namespace vantrel
