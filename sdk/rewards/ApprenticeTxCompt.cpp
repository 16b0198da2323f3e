/*
 * A press runs _tx, which reads the tier and the balance afresh, marks the panel busy and plays
 * the video; a watched video leads to VantrelSDK::InviteTx, and its reply to _answer, or straight
 * into the held summary when the panel is gone. The panel keeps no balance of its own: drawing and
 * withdrawing both ask balance(). The tier index ties everything together, since the configuration
 * row, the click handler, the amount label and the grey state of a card share it. RegisterTemplate
 * builds the tree and fills the references that _initView later writes to.
 */
#include "sdk/rewards/ApprenticeTxCompt.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/core/REPORT_PB_EVENT.h"
#include "sdk/core/Report.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/ADBase.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/UIGray.h"
#include "sdk/rewards/ApprenticeSummary.h"

namespace vantrel {

namespace {

EventHandler Handler(ApprenticeTxCompt* panel,
                     void (ApprenticeTxCompt::*method)(const EventParam*)) {
    return EventHandler::Bind(panel, method);
}

}  // namespace

int ApprenticeTxCompt::balance() {
    return ApprenticeSummary::BalanceFen();
}

std::optional<ApprenticeTxCompt::Tier> ApprenticeTxCompt::tierAt(int index) {
    const ConfigData* config = VantrelSDK::Config();
    const std::optional<ConfigRecords> rows = config ? config->ApprenticeContent() : std::nullopt;
    if (!rows) return std::nullopt;
    auto it = rows->find(index);
    // A row without fields counts as missing, which also keeps fields[0] below valid.
    if (it == rows->end() || it->second.empty()) return std::nullopt;
    const std::vector<std::string>& fields = it->second;
    // The tier takes copies because the rows are local to this call. A short row leaves the ids
    // empty: {"500"} gives 500 fen with no actId and no rewardId.
    Tier tier;
    tier.amount = CommFun::Str2Int(fields[0]);
    if (fields.size() > 1) tier.actId = fields[1];
    if (fields.size() > 2) tier.rewardId = fields[2];
    return tier;
}

void ApprenticeTxCompt::Start() {
    // A second Start must not register the handler twice; the same flag tells OnDestroy whether
    // there is anything to unregister.
    if (_subscribed) return;
    _subscribed = true;
    EventMgr::ins().register_(EVENT_KEY::UPDATE_APPRENTICE_BALANCE,
                              Handler(this, &ApprenticeTxCompt::_initView), this);
}

void ApprenticeTxCompt::OnDestroy() {
    Panel::OnDestroy();
    if (_subscribed)
        EventMgr::ins().unRegister(EVENT_KEY::UPDATE_APPRENTICE_BALANCE,
                                   Handler(this, &ApprenticeTxCompt::_initView), this);
}

void ApprenticeTxCompt::onInit() {
    _isTxing = false;
    _initView();
}

// Serves both onInit and the balance event. The parameter is ignored because the tiers and the
// balance are read again on each run.
void ApprenticeTxCompt::_initView(const EventParam* /*p*/) {
    const ConfigData* config = VantrelSDK::Config();
    // Without a configuration the video icons stay visible.
    const bool hideVideoIcon = config && config->IsHideVideoIcon();
    for (const engine::Ref<engine::GameObject>& icon : AdIcons)
        if (icon) icon->SetActive(!hideVideoIcon);

    // Read once, so that the grey states and the balance label of one redraw agree with each
    // other.
    const int have = balance();
    for (int k = 0; k < kTiers; ++k) {
        const std::optional<Tier> tier = tierAt(k);
        // A tier without its configuration row is not offered at all.
        if (uiGraybuttons[k]) uiGraybuttons[k]->gameObject()->SetActive(tier.has_value());
        // A gap does not end the loop: with rows 0 and 2 only, the second card is hidden and the
        // third is still filled in.
        if (!tier) continue;
        CommFun::SetLabel(Lbs_rewardCount[k], Language::G_HOURLY_APPRENTICE_REWARD(),
                          ApprenticeSummary::Yuan(tier->amount));
        // Uses the same boundary as _tx: with a tier of 500 fen, 499 greys the card and 500 does
        // not.
        if (uiGraybuttons[k]) uiGraybuttons[k]->set_isGray(have < tier->amount);
    }
    CommFun::SetLabel(balanceLabel, Language::G_BALANCE2(), ApprenticeSummary::Yuan(have));

    CommFun::SetLabel(titleLabel, Language::G_TITLE_APPRENTICE_TX());
    // The two tip lines come in one text, parted by "|". A missing part clears its label, so no
    // earlier text stays, and parts after the second are not shown.
    const std::vector<std::string> tips = engine::Split(Language::G_TIPS_27(), "|");
    CommFun::SetLabel(threeTipLabel1, tips.empty() ? std::string() : tips[0]);
    CommFun::SetLabel(threeTipLabel2, tips.size() > 1 ? tips[1] : std::string());
}

// Static, so that the withdrawal reply can still be reported after the panel is gone.
void ApprenticeTxCompt::report(Rst rst, int amount) {
    if (Report* r = VantrelSDK::Report())
        r->SubmitEvent(REPORT_PB_EVENT::SHOUTU_TX, "Rst", static_cast<int>(rst), "Amount", amount);
}

// The checks run in the order row, balance, busy. A press during a running withdrawal therefore
// still gets the insufficient balance toast, and its report, when the tier costs more than the
// balance.
void ApprenticeTxCompt::_tx(int index) {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    const std::optional<Tier> tier = tierAt(index);
    if (!tier) {
        CommFun::LogErr("ApprenticeTxPanel: tier " + std::to_string(index) +
                        " has no configuration row; nothing is withdrawn");
        return;
    }
    // Whole fen on both sides: a balance equal to the tier may be withdrawn.
    if (tier->amount > balance()) {
        report(Insufficient, tier->amount);
        PanelMgr::ins().ShowToastTip(Language::G_INSUFFICIENT_BALANCE(), std::nullopt, 1);
        return;
    }
    if (_isTxing) {
        PanelMgr::ins().ShowToastTip(Language::G_TIPS_12(), std::nullopt, 1);
        return;
    }
    // Set before the video starts, so that further presses are refused from here until the video
    // fails or _answer runs.
    _isTxing = true;
    engine::Ref<ApprenticeTxCompt> self(this);
    // The tier is captured by value: the amount and ids read at the press are the ones withdrawn
    // and reported, even if the configuration changes while the video plays.
    auto watched = [self, tier = *tier](bool ok) {
        if (!ok) {
            // The report and the failure panel do not depend on this panel and come even when it
            // is gone; only the busy mark needs it.
            report(NoVideo, tier.amount);
            PanelMgr::ins().ShowTXFail(PanelDefined::ApprenticeTxPanel, nullptr, nullptr);
            if (self) self->_isTxing = false;
            return;
        }
        // Nothing is taken off the held balance here. The reply brings the new balance, so a
        // refusal has nothing to give back.
        VantrelSDK::InviteTx(tier.actId, tier.rewardId, tier.amount, "",
                             [self, tier](const InviteTXResp& resp) {
                                 if (self) {
                                     self->_answer(tier, resp);
                                 } else {
                                     // The panel went with a bundle switch: keep the balance.
                                     report(resp.err ? Refused : Withdrawn, tier.amount);
                                     // No event is sent on this path; the stored balance appears
                                     // with the next _initView.
                                     if (!resp.err)
                                         ApprenticeSummary::SetBalanceFen(resp.inviteBalanceFen);
                                 }
                             });
    };
    // Ad::ShowRewardVideo through the SDK root's seam; without the ad facade no video plays.
    if (const auto& play = VantrelSDK::services().showRewardVideo) {
        play(0, static_cast<int>(AD_FROM::ST_TX), std::move(watched));
    } else {
        // Ending the attempt as an unwatched video gives it a report and a failure panel and
        // clears _isTxing, which would otherwise stay set.
        watched(false);
    }
}

void ApprenticeTxCompt::_answer(const Tier& tier, const InviteTXResp& resp) {
    // Cleared ahead of the branch, so that after a refusal the player can try again.
    _isTxing = false;
    if (resp.err) {
        report(Refused, tier.amount);
        PanelMgr::ins().ShowTXFail(PanelDefined::ApprenticeTxPanel, nullptr, nullptr);
        return;
    }
    report(Withdrawn, tier.amount);
    hide(false);
    // Must come before the event: _initView, which handles it, reads the balance from the held
    // summary and would otherwise draw the old one.
    ApprenticeSummary::SetBalanceFen(resp.inviteBalanceFen);
    EventMgr::ins().send(EVENT_KEY::UPDATE_APPRENTICE_BALANCE);
}

// The registered function builds one panel under the given parent and returns its root. The text
// labels that depend on balance or language start empty and are filled by _initView.
void ApprenticeTxCompt::RegisterTemplate() {
    PanelTemplates::Register(PanelDefined::ApprenticeTxPanel, [](engine::Transform* parent,
                                                                 PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::ApprenticeTxPanel, theme,
                                                 {640, 760}, "邀请奖励提现");
        auto* panel = frame.root->AddComponent<ApprenticeTxCompt>();
        panel->titleLabel =
            frame.body->Find("Title/Lb_Title")->gameObject()->GetComponent<engine::Text>();
        PanelTemplates::Picture(frame.body, "Coins", PanelTemplates::Sprite(theme, "coin_stack"),
                                {0, 220}, {150, 110});
        panel->balanceLabel = PanelTemplates::Label(frame.body, "balanceLabel", "", 40, {0, 120},
                                                    {560, 60}, palette.accent);

        // The word for withdrawing, or its review-mode word in the review bundle.
        const std::string action = theme == PanelTheme::Score
                                       ? CommFun::ConverMinganStrScoreModle("%t")
                                       : CommFun::ConverMinganStr("%t");
        // Button callbacks take no argument, so each card needs its own method. The order matters:
        // entry k has to pass k to _tx.
        void (ApprenticeTxCompt::*const clicks[kTiers])() = {&ApprenticeTxCompt::onClick1,
                                                             &ApprenticeTxCompt::onClick2,
                                                             &ApprenticeTxCompt::onClick3};
        for (int k = 0; k < kTiers; ++k) {
            const std::string name = "Btn_Tier" + std::to_string(k + 1);
            auto* tierObject = engine::GameObject::Create(name, frame.body, true);
            engine::RectTransform* rt = tierObject->rectTransform();
            rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
            // The cards are centred at x = -190, 0 and 190; with a width of 172 that leaves a gap
            // of 18 between neighbours.
            rt->anchoredPosition = {-190.f + 190.f * k, -40};
            rt->sizeDelta = {172, 200};
            auto* card = tierObject->AddComponent<engine::Image>();
            card->sprite = PanelTemplates::Sprite(theme, "invite_tier_card");
            auto* button = tierObject->AddComponent<engine::Button>();
            button->targetGraphic = card;
            button->onClick.AddListener(engine::Delegate<void()>::Bind(panel, clicks[k]));
            panel->Lbs_rewardCount[k] = PanelTemplates::Label(
                tierObject->transform(), "Lb_Amount", "", 38, {0, 2}, {160, 56}, palette.accent);
            PanelTemplates::Label(tierObject->transform(), "Lb_Action", action, 28, {30, -66},
                                  {100, 40}, {1, 1, 1, 1}, engine::TextAnchor::MiddleLeft);
            auto* adIcon = PanelTemplates::Picture(tierObject->transform(), "AdIcon",
                                                   PanelTemplates::Sprite(theme, "video_icon"),
                                                   {-50, -66}, {44, 32});
            panel->AdIcons.emplace_back(adIcon->gameObject());
            // UIGray sits on the card's own object, because _initView hides a whole card through
            // the gameObject of this component.
            panel->uiGraybuttons[k] = tierObject->AddComponent<UIGray>();
        }
        panel->threeTipLabel1 = PanelTemplates::Label(frame.body, "threeTipLabel1", "", 28,
                                                      {0, -210}, {560, 44}, palette.ink);
        panel->threeTipLabel2 = PanelTemplates::Label(frame.body, "threeTipLabel2", "", 26,
                                                      {0, -260}, {560, 44}, palette.ink);
        engine::Button* close =
            PanelTemplates::CloseIcon(frame.body, "Btn_Close", theme, {292, 352});
        close->onClick.AddListener(
            engine::Delegate<void()>::Bind(panel, &ApprenticeTxCompt::onCloseBtn));
        return frame.root;
    });
}

}  // namespace vantrel
