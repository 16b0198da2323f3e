// ApprenticeCompt: the panel's building, its summary and children answers, the master code,
// the tabs and their slide, and the buttons.
#include "sdk/rewards/ApprenticeCompt.h"

#include <cstdio>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/device/Clipboard.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/Vivo.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/rewards/ApprenticeSummary.h"

namespace vantrel {

namespace {

// A missing configuration counts as not being in this mode. The answer picks the first tab in
// onInit and the sharing route in share.
bool ReviewMode() {
    const ConfigData* config = VantrelSDK::Config();
    return config && config->isScoreModel();
}

}  // namespace

// Empties all four lists, including the grandson list, which onInit leaves as it was.
void ApprenticeCompt::_resetForTests() {
    latestRewardData.clear();
    incomeBreakdownData.clear();
    myApprenticeData.clear();
    grandsonApprenticeData.reset();
}

std::string ApprenticeCompt::DateText(std::int64_t unixSeconds) {
    const DateTime t = DataTimeHelper::GetTimeBySec(unixSeconds);
    const DateTime today = DataTimeHelper::ServerTimeDate();
    // Compares the calendar day with the date from ServerTimeDate, so an entry from late yesterday
    // gets the full form even if it is only minutes old. Hours are not padded but minutes and
    // seconds are: 9:05:07. snprintf cuts the text at the buffer size and cannot overrun it.
    if (t.year == today.year && t.month == today.month && t.day == today.day) return "今天";
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

// ---------------------------------------------------------------- queries

void ApprenticeCompt::ApprenticeQueryInvitRewards(Answer cb) {
    // With a held summary the callback runs at once, before this method returns, and no request is
    // made. Callers must therefore have their state ready before they call.
    if (ApprenticeSummary::Held()) {
        if (cb) cb(VantrelSDK::ApprenticeData);
        return;
    }
    VantrelSDK::QueryInvitRewards([cb = std::move(cb)](std::optional<Json> summary) {
        // Stored before the callback runs, so the callback can already rely on the shared record.
        // This is a copy because the summary is moved into the callback next. A failed query keeps
        // the earlier record and hands on the empty answer.
        if (summary) VantrelSDK::ApprenticeData = summary;
        if (cb) cb(std::move(summary));
    });
}

void ApprenticeCompt::ApprenticeSetParentInviteCode(const std::string& pic, Answer cb) {
    VantrelSDK::SetParentInviteCode(pic, std::move(cb));
}

// ---------------------------------------------------------------- building

void ApprenticeCompt::Start() {
    // Keeps a second Start from registering twice, and tells OnDestroy whether there is a
    // registration to remove.
    if (_subscribed) return;
    _subscribed = true;
    EventMgr::ins().register_(EVENT_KEY::UPDATE_APPRENTICE_BALANCE,
                              EventHandler::Bind(this, &ApprenticeCompt::_initView), this);
}

void ApprenticeCompt::OnDestroy() {
    Panel::OnDestroy();
    if (_subscribed)
        EventMgr::ins().unRegister(EVENT_KEY::UPDATE_APPRENTICE_BALANCE,
                                   EventHandler::Bind(this, &ApprenticeCompt::_initView), this);
}

void ApprenticeCompt::onInit() {
    // One-time set-up: a second pass would add another listener to each tab and send the queries
    // again.
    if (isInit) return;
    isInit = true;
    IsShowPushGame = true;
    // Chosen before _initToggle, which marks the tab of this name, and before the queries, whose
    // answer may arrive at once and show this tab.
    curToggle =
        std::string(ReviewMode() ? ApprenticeToggle::MyApprentice : ApprenticeToggle::LatestReward);
    CommFun::SetLabel(Title, Language::G_TITLE_0());
    // With the row lists gone, _showList creates new rows the first time each tab is shown.
    itemListDict.clear();
    latestRewardData.clear();
    incomeBreakdownData.clear();
    myApprenticeData.clear();

    // Shows zero until a summary arrives; if the query fails, the zero stays.
    _setBalance(0);
    _initToggle();
    CommFun::SetLabel(myInvitationCodeLabel, Language::G_MY_INVIT_CODE(),
                      std::optional<std::string_view>(VantrelSDK::Ic()));
    CommFun::SetLabel(myInvitationUrlLabel, Language::G_MY_INVIT_URL(),
                      std::optional<std::string_view>(CommFun::InvitationUrl()));
    CommFun::SetLabel(TxBtnLabel, "%t");
    CommFun::SetLabel(desc, Language::G_SHOUTU_TIPS());

    // Without a visible tab group neither query is sent, so the lists stay empty and the labels
    // keep their first values. An answer can come after the panel is gone, so each callback tests
    // self before touching it.
    if (toggleGroup && toggleGroup->gameObject()->activeSelf()) {
        engine::Ref<ApprenticeCompt> self(this);
        ApprenticeQueryInvitRewards([self](std::optional<Json> summary) {
            if (self && summary) self->_onSummary(*summary);
        });
        RuntimeData::ApprenticeQueryInvitChildren(UserInfo::ins().userID(),
                                                  [self](std::optional<Json> data) {
                                                      if (self) self->_onChildren(data);
                                                  });
    }
    const ConfigData* config = VantrelSDK::Config();
    // Runs whether or not the tabs are active; with no configuration these buttons are hidden.
    const bool fission = config && config->IsOpenFission();
    for (const engine::Ref<engine::GameObject>& button : btnFission)
        if (button) button->SetActive(fission);
}

void ApprenticeCompt::_onSummary(const Json& reply) {
    const ApprenticeData summary(reply);
    // The lists are filled before _selectList, which reads them. The empty previous name makes it
    // place the tabs directly instead of sliding them.
    latestRewardData = summary.allLogs;
    incomeBreakdownData = summary.myLogs;
    _selectList("", curToggle);
    _setTotalGrand(ApprenticeSummary::Yuan(summary.invitRewardsFen));
    _setBalance(ApprenticeSummary::Yuan(summary.invitBalanceFen));
    _setTotalApprentice(summary.fcount);
    _setMasterInvitationCode(summary.pic);
    UserInfo::ins().set_pid(summary.pic);
}

void ApprenticeCompt::_onChildren(const std::optional<Json>& data) {
    if (!data) return;
    myApprenticeData = InvitChildrenData(*data).children;
    // Redraws only if this tab is in front; otherwise the stored list is picked up when the player
    // switches to it.
    if (curToggle == ApprenticeToggle::MyApprentice) _selectList("", curToggle);
}

// Refreshes the two money labels only; the lists, the tab and the master code stay as they are. A
// held summary is used directly, otherwise a query is sent and its answer does the same work. The
// helper takes the panel as an argument, so the late answer can apply it through the checked
// reference.
void ApprenticeCompt::_initView(const EventParam* /*p*/) {
    const auto setTotals = [](ApprenticeCompt& panel, const ApprenticeData& summary) {
        panel._setTotalGrand(ApprenticeSummary::Yuan(summary.invitRewardsFen));
        panel._setBalance(ApprenticeSummary::Yuan(summary.invitBalanceFen));
    };
    if (const std::optional<ApprenticeData> held = ApprenticeSummary::Record()) {
        setTotals(*this, *held);
        return;
    }
    engine::Ref<ApprenticeCompt> self(this);
    ApprenticeQueryInvitRewards([self, setTotals](std::optional<Json> summary) {
        if (self && summary) setTotals(*self, ApprenticeData(*summary));
    });
    // No callback is passed, so this panel's own list of children does not change here.
    RuntimeData::ApprenticeQueryInvitChildren(UserInfo::ins().userID(), nullptr);
}

// ---------------------------------------------------------------- labels and master code

void ApprenticeCompt::_setBalance(double yuan) {
    CommFun::SetLabel(balanceLabel, Language::G_BALANCE2(), yuan);
}

void ApprenticeCompt::_setTotalGrand(double yuan) {
    CommFun::SetLabel(totalGrandLabel, Language::G_TOTAL_GRAND(), yuan);
}

void ApprenticeCompt::_setTotalApprentice(int count) {
    // The temporary number string lives until SetLabel returns, so the view of it stays valid
    // throughout the call.
    CommFun::SetLabel(totalApprenticeLabel, Language::G_TOTAL_APPRENTICE(),
                      std::optional<std::string_view>(std::to_string(count)));
}

// A known code is shown and locked. An empty one unlocks the field but leaves its text alone, so
// whatever the player has typed survives. The text is set without notification, so the field's
// change listeners do not take it for typing.
void ApprenticeCompt::_setMasterInvitationCode(const std::string& code) {
    if (!masterInvitationCode) return;
    if (!code.empty()) {
        masterInvitationCode->SetTextWithoutNotify(code);
        masterInvitationCode->readOnly = true;
    } else {
        masterInvitationCode->readOnly = false;
    }
}

void ApprenticeCompt::onMasterInvitCodeEndInput(const std::string& code) {
    CommFun::Log("师傅邀请码输入完毕--》验证师傅邀请码:" + code);
    // An edit of a bound field, or one left empty, asks nothing.
    if (code.empty() || (masterInvitationCode && masterInvitationCode->readOnly)) return;
    engine::Ref<ApprenticeCompt> self(this);
    // The code is captured by value because the answer may come after the argument is gone. On
    // success the user record is updated even if the panel has closed; only the field needs the
    // panel.
    ApprenticeSetParentInviteCode(code, [self, code](std::optional<Json> answer) {
        if (answer) {
            UserInfo::ins().set_pid(code);
            if (self && self->masterInvitationCode) self->masterInvitationCode->readOnly = true;
            return;
        }
        // An empty answer clears the field and leaves it editable for another try. The toast does
        // not depend on the panel still being there.
        if (self && self->masterInvitationCode)
            self->masterInvitationCode->SetTextWithoutNotify("");
        PanelMgr::ins().ShowToastTip(kWrongCode, std::nullopt, kWrongCodeToastSeconds);
    });
}

// ---------------------------------------------------------------- tabs

void ApprenticeCompt::_initToggle() {
    if (!toggleGroup) return;
    engine::Transform* group = toggleGroup->transform();
    for (int i = 0; i < group->childCount(); ++i) {
        engine::Transform* child = group->GetChild(i);
        auto* toggle = child->gameObject()->GetComponent<engine::Toggle>();
        if (!toggle) continue;
        // The child's object name is the tab's key: it has to match curToggle and a toggleName in
        // toggleObjs, or the tab finds no list to show.
        const std::string name = child->gameObject()->name();
        toggle->SetIsOnWithoutNotify(name == curToggle);
        toggle->onValueChanged.AddListener(
            engine::Delegate<void(bool)>::Owned(this, [this, name](bool on) {
                // Changing tabs also reports the old one going off, so only "on" counts, and
                // switching on the current tab again does nothing.
                if (!on || name == curToggle) return;
                const std::string previous = curToggle;
                // Changed before the lists move, so anything called during the refill already sees
                // the new tab as the current one.
                curToggle = name;
                _selectList(previous, name);
            }));
    }
}

// Returns the first match as a pointer into toggleObjs, good only until that vector changes. On a
// miss the result is null and index is left untouched, which is why callers preset it.
const ApprenticeToggleObj* ApprenticeCompt::findToggleObj(std::string_view name, int* index) const {
    for (std::size_t i = 0; i < toggleObjs.size(); ++i) {
        if (toggleObjs[i].toggleName == name) {
            if (index) *index = static_cast<int>(i);
            return &toggleObjs[i];
        }
    }
    return nullptr;
}

// Slides from one tab's list to another's, or places them directly when there is no previous tab,
// then refills the new list. If the previous tab is known but a list to slide is missing, the
// positions stay and only the refill is tried.
void ApprenticeCompt::_selectList(const std::string& previous, const std::string& name) {
    const float width = static_cast<float>(VantrelSDK::DesignWidth);
    int from = -1, to = -1;
    const ApprenticeToggleObj* before = findToggleObj(previous, &from);
    const ApprenticeToggleObj* next = findToggleObj(name, &to);
    if (before && next && before->scrollView && next->scrollView) {
        engine::RectTransform* in = next->scrollView->gameObject()->rectTransform();
        engine::RectTransform* out = before->scrollView->gameObject()->rectTransform();
        // A tab further along comes in from the right, an earlier one from the left. With a width
        // of 720, going from index 0 to 2 starts the new list at 720 and moves it to 0 while the
        // old one goes to -720; going back mirrors this.
        const float side = from < to ? 1.f : -1.f;
        in->anchoredPosition = {side * width, in->anchoredPosition.y};
        engine::Tweens::DOAnchorPosX(in, 0, kSlideSeconds).SetLink(this);
        engine::Tweens::DOAnchorPosX(out, -side * width, kSlideSeconds).SetLink(this);
    } else if (!before) {
        // No previous tab: the named list goes to 0 and the others wait one width to the right.
        for (const ApprenticeToggleObj& obj : toggleObjs) {
            if (!obj.scrollView) continue;
            engine::RectTransform* rt = obj.scrollView->gameObject()->rectTransform();
            rt->anchoredPosition = {obj.toggleName == name ? 0.f : width, rt->anchoredPosition.y};
        }
    }
    // Copies: a row's refill may change the lists.
    if (name == ApprenticeToggle::IncomeBreakdown) {
        _showList(name, std::vector<IncomeBreakdownInfo>(incomeBreakdownData));
    } else if (name == ApprenticeToggle::MyApprentice) {
        _showList(name, std::vector<MyApprenticeInfo>(myApprenticeData));
    } else if (name == ApprenticeToggle::GrandsonApprentice) {
        // Gives an empty list, and so the no-data tip, as long as no grandson list has been set.
        _showList(name, grandsonApprenticeData.value_or(std::vector<MyApprenticeInfo>()));
    } else {
        _showList(name, std::vector<LatestRewardInfo>(latestRewardData));
    }
}

// Fills a tab from a fixed set of rows, created the first time and reused afterwards. At most
// maxItemListSize entries are shown; further ones are dropped, and spare rows are switched off.
template <class Entry>
void ApprenticeCompt::_showList(const std::string& name, const std::vector<Entry>& entries) {
    const ApprenticeToggleObj* obj = findToggleObj(name, nullptr);
    if (!obj || !obj->scrollView) return;
    engine::ScrollRect* view = obj->scrollView.get();
    engine::RectTransform* content = view->content.get();
    std::vector<engine::Ref<ApprenticeItem>>& rows = itemListDict[name];
    if (rows.empty() && content) {
        for (int i = 0; i < maxItemListSize; ++i) {
            engine::GameObject* go = engine::Templates::Instantiate(obj->itemPrefab, content);
            auto* row = go ? go->GetComponent<ApprenticeItem>() : nullptr;
            // A template that is missing or has no ApprenticeItem would fail on each pass, so the
            // loop logs once, destroys the stray object and stops. If no row was made, the next
            // showing tries again.
            if (!row) {
                CommFun::LogErr("ApprenticePanel: no row template " + obj->itemPrefab);
                if (go) engine::Object::Destroy(go);
                break;
            }
            go->transform()->set_localScale({1, 1, 1});
            go->rectTransform()->anchoredPosition = {0, 0};
            // Set before the row is filled, so rush can already reach the panel.
            row->apprenticeCompt = this;
            rows.emplace_back(row);
        }
    }
    int shown = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ApprenticeItem* row = rows[i].get();
        if (!row) continue;
        const bool has = i < entries.size();
        row->gameObject()->SetActive(has);
        // The line shows on every second row, starting with the second.
        if (row->bottomLine) row->bottomLine->SetActive(i % 2 == 1);
        if (!has) continue;
        // Rows stack from the top of the content.
        engine::RectTransform* rt = row->gameObject()->rectTransform();
        // The half row puts the position at the row's middle: at a height of 100 the rows sit at
        // -50, -150 and -250. This relies on rows of equal height.
        rt->anchoredPosition = {0, -(rt->sizeDelta.y * (static_cast<float>(i) + 0.5f))};
        row->rush(entries[i]);
        ++shown;
    }
    // The scroll height is the first row's height times the rows in use: three rows of 100 give
    // 300, and none gives 0.
    if (content && !rows.empty() && rows.front())
        content->sizeDelta = {content->sizeDelta.x,
                              rows.front()->gameObject()->rectTransform()->sizeDelta.y * shown};
    // Goes by the entries and not by the rows, so the tip means there is no data even when rows
    // could not be created.
    if (engine::Transform* tip = view->transform()->Find("NoDataTip"))
        tip->gameObject()->SetActive(entries.empty());
}

// Stores the list first, because switching the toggle on fires the listener from _initToggle,
// which selects the tab and reads the list. If that tab is already current, only the stored list
// changes.
void ApprenticeCompt::selectGrandsonToggle(std::vector<MyApprenticeInfo> list) {
    grandsonApprenticeData = std::move(list);
    if (curToggle == ApprenticeToggle::GrandsonApprentice || !toggleGroup) return;
    if (engine::Transform* t =
            toggleGroup->transform()->Find(std::string(ApprenticeToggle::GrandsonApprentice)))
        if (auto* toggle = t->gameObject()->GetComponent<engine::Toggle>()) toggle->set_isOn(true);
}

// ---------------------------------------------------------------- buttons

void ApprenticeCompt::onTxBtnClick() {
    CommFun::Log("apprentice sb");
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    // Only a balance known to be zero or less leads to the invitation panel. Without a held
    // summary the balance is unknown, and ApprenticeTxPanel opens.
    if (ApprenticeSummary::Held() && ApprenticeSummary::BalanceFen() <= 0) {
        onScanCodeBtn();
        return;
    }
    PanelMgr::ins().showUI(PanelDefined::ApprenticeTxPanel);
}

void ApprenticeCompt::onScanCodeBtn() {
    CommFun::Log("扫码收徒");
    PanelMgr::ins().showUI(PanelDefined::ScanCodePanel);
    CommFun::PlaySound(Sound::BUTTON_CLICK);
}

void ApprenticeCompt::copyLink() {
    engine::Clipboard::Set(CommFun::InvitationUrl());
    PanelMgr::ins().ShowToastTip(Language::G_COPY_URL_SUCCESS(), std::nullopt, 1);
}

void ApprenticeCompt::onCopyBtn() {
    CommFun::Log("复制");
    copyLink();
}

// The argument matters only in review mode, where it picks the Vivo call. Otherwise both share
// buttons do the same: copy the link, then jump to another app.
void ApprenticeCompt::share(bool toMoments) {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    if (ReviewMode()) {
        if (toMoments) {
            Vivo::shareAppToMoments(nullptr);
        } else {
            Vivo::shareAppToFriend(nullptr);
        }
        return;
    }
    copyLink();
    // The delay leaves the copy toast on screen for a moment before the jump. The callback
    // captures nothing, so the panel may be closed before it fires.
    vp_Timer::In(kJumpDelay, vp_Timer::Callback([] { CommFun::JumpToOtherApp(); }));
}

void ApprenticeCompt::onPyqBtn() {
    CommFun::Log("朋友圈");
    share(true);
}

void ApprenticeCompt::onShareFriendBtn() {
    CommFun::Log("分享好友");
    share(false);
}

}  // namespace vantrel
