// Templates of the target-amount event's three panels and its friend row.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/UIGray.h"
#include "sdk/rewards/GuogKillCompt.h"
#include "sdk/rewards/RewardTemplates.h"

namespace vantrel {

namespace {

// Number of cash tiers on the withdrawal panel. The click handler at the end of the tier loop
// names onClick1 to onClick4 one by one, so a fifth tier would also need a new method and a new
// branch there; its button would otherwise do nothing.
constexpr int kTiers = 4;
// Shared by the friend row and the list that holds the rows, so changing it resizes both.
constexpr float kRowHeight = 70.f;

// A plain friend row: name and speed-up amount.
void RegisterRow() {
    // The name has to match the default of GuogKillCompt::Pb_Item, which is how the panel asks for
    // its rows. The child names "name" and "amount" are part of the same agreement, because the
    // panel fills the texts by name.
    engine::Templates::Register("GuogKillRow", [](engine::Transform* parent) {
        // The builder returns a row with empty texts, so one template serves every friend.
        engine::GameObject* row = rewards::Node(parent, "GuogKillRow", {0, 0}, {540, kRowHeight});
        // The art always comes from the Normal theme, because a row builder receives only its
        // parent and no theme. The card is 64 high in a row of 70, which leaves 6 units uncovered
        // as a gap between neighbours.
        PanelTemplates::Picture(row->transform(), "Bg",
                                rewards::Art(PanelTheme::Normal, "tier_card"), {0, 0},
                                {540, kRowHeight - 6})
            ->type = engine::Image::Type::Sliced;
        // Name and amount are aligned to opposite sides. Taken as centred boxes, the name covers x
        // from -250 to 10 and the amount 50 to 250, so a long name has 40 units to spare before it
        // meets the number.
        PanelTemplates::Label(row->transform(), "name", "", 26, {-120, 0}, {260, 40},
                              {0.42f, 0.18f, 0.10f, 1}, engine::TextAnchor::MiddleLeft);
        PanelTemplates::Label(row->transform(), "amount", "", 26, {150, 0}, {200, 40},
                              {0.86f, 0.22f, 0.16f, 1}, engine::TextAnchor::MiddleRight);
        return row;
    });
}

}  // namespace

// One call registers the friend row and all three panels of the event. The builders capture
// nothing, so they can be kept and run long after this call has returned. Each one lays out the
// nodes, hands the labels to the fields of its component and wires the buttons; most texts start
// empty, since their values depend on the balance, the sign-up and the config.
void GuogKillCompt::RegisterTemplate() {
    RegisterRow();
    PanelTemplates::Register(PanelDefined::GuogKill, [](engine::Transform* parent,
                                                        PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame =
            PanelTemplates::Frame(parent, PanelDefined::GuogKill, theme, {640, 1080}, "满额提现");
        // The component is added before the body is filled, because the lines below store labels
        // in its fields. The click handlers capture this raw pointer, so the component must still
        // exist whenever a button can be tapped; it sits on the root of the frame that holds those
        // buttons.
        auto* panel = frame.root->AddComponent<GuogKillCompt>();
        engine::Transform* body = frame.body;
        // The title is looked up by path in the finished frame instead of being created here. If
        // the frame has no such node, Lb_Title stays unset.
        if (engine::Transform* title = body->Find("Title/Lb_Title"))
            panel->Lb_Title = title->gameObject()->GetComponent<engine::Text>();
        rewards::OnClick(PanelTemplates::CloseIcon(body, "Btn_Close", theme, {290, 490}), panel,
                         [panel] { panel->hide(true); });
        engine::Button* help = PanelTemplates::Button(
            body, "Btn_Help", "?", theme, PanelButtonStyle::Cancel, {-270, 420}, {64, 64});
        rewards::OnClick(help, panel, [panel] { panel->onOpenHelp(); });
        // Decoration only: with raycastTarget off, the picture does not catch touches meant for
        // something behind it.
        PanelTemplates::Picture(body, "Target", rewards::Art(theme, "guog_target"), {0, 300},
                                {200, 180})
            ->raycastTarget = false;
        panel->Lb_Balance =
            PanelTemplates::Label(body, "Lb_Balance", "", 40, {0, 170}, {560, 56}, palette.accent);
        panel->ProgressBar = rewards::FillBar(body, "ProgressBar", theme, {0, 110}, {520, 44});
        // Placed at the same spot as the bar and created after it, so the text is drawn over the
        // fill. Creating it first would put it behind the bar.
        panel->Lb_Progress =
            PanelTemplates::Label(body, "Lb_Progress", "", 26, {0, 110}, {500, 40}, {1, 1, 1, 1});
        panel->Lb_TxTips =
            PanelTemplates::Label(body, "Lb_TxTips", "", 26, {0, 60}, {560, 40}, palette.ink);
        panel->Lb_RemainTime =
            PanelTemplates::Label(body, "Lb_RemainTime", "", 26, {0, 20}, {560, 40}, palette.ink);
        // Room for five rows: 5 * 70 = 350 high around y = -195, so it reaches from -20 down to
        // -370. That fits between the remaining-time label, which ends at 0, and the buttons,
        // whose top edge is at -382. A taller row or list has to be checked against both.
        engine::GameObject* list =
            rewards::Node(body, "Ob_Content", {0, -195}, {540, 5 * kRowHeight});
        panel->Ob_Content = list->transform();
        engine::Button* invite = PanelTemplates::Button(
            body, "Btn_Share", "", theme, PanelButtonStyle::Confirm, {-140, -430}, {250, 96});
        // The caption node is used without a null check, so buttons from PanelTemplates must keep
        // a child called "Text". The same holds for the other buttons whose captions are fetched
        // this way.
        panel->Lb_BtnText =
            invite->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
        rewards::OnClick(invite, panel, [panel] { panel->onShareToFriend(); });
        // Mirrors the invite button: both are 250 wide and centred at 140 either side of the
        // middle, which leaves 30 units between them.
        engine::Button* tx = PanelTemplates::Button(
            body, "Btn_Tx", "", theme, PanelButtonStyle::Confirm, {140, -430}, {250, 96});
        panel->Lb_BtnTxText =
            tx->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
        rewards::OnClick(tx, panel, [panel] { panel->onTxBtnClick(); });
        return frame.root;
    });

    // The sign-up panel. Enter and more-games are separate buttons, and both are kept as game
    // objects so that the panel can switch them as a whole, mark and caption included.
    PanelTemplates::Register(
        PanelDefined::GuogKillEnter, [](engine::Transform* parent, PanelTheme theme) {
            const PanelPalette palette = PanelTemplates::Palette(theme);
            PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::GuogKillEnter, theme,
                                                     {640, 940}, "满额报名");
            auto* panel = frame.root->AddComponent<GuogKillEnterCompt>();
            engine::Transform* body = frame.body;
            rewards::OnClick(PanelTemplates::CloseIcon(body, "Btn_Close", theme, {290, 440}), panel,
                             [panel] { panel->hide(true); });
            engine::Button* tips = PanelTemplates::Button(
                body, "Btn_WxTips", "?", theme, PanelButtonStyle::Cancel, {-270, 380}, {64, 64});
            rewards::OnClick(tips, panel, [panel] { panel->onWxBtnClick(); });
            panel->Btn_WxTips = tips->gameObject();
            PanelTemplates::Picture(body, "Clock", rewards::Art(theme, "hourly_clock"), {0, 230},
                                    {200, 200})
                ->raycastTarget = false;
            panel->Lb_AmountTips = PanelTemplates::Label(body, "Lb_AmountTips", "", 38, {0, 95},
                                                         {560, 56}, palette.accent);
            panel->Lb_Balance =
                PanelTemplates::Label(body, "Lb_Balance", "", 28, {0, 40}, {560, 40}, palette.ink);
            panel->Lb_CountDown = PanelTemplates::Label(body, "Lb_CountDown", "", 40, {0, -20},
                                                        {560, 56}, palette.ink);
            panel->Lb_DailyRemainCount = PanelTemplates::Label(body, "Lb_DailyRemainCount", "", 26,
                                                               {0, -75}, {560, 40}, palette.ink);
            engine::Button* enter = PanelTemplates::Button(
                body, "Btn_Enter", "", theme, PanelButtonStyle::Confirm, {0, -170}, {380, 104});
            enter->gameObject()->AddComponent<UIGray>();
            panel->Lb_BtnState =
                enter->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
            // Moves the caption right to make room for the video mark at x = -150, which lies 40
            // units inside the left edge of this 380 wide button.
            panel->Lb_BtnState->rectTransform()->anchoredPosition = {24, 2};
            panel->AdIcons.push_back(rewards::VideoMark(enter->transform(), theme, {-150, 0}));
            rewards::OnClick(enter, panel, [panel] { panel->onEnterClick(); });
            panel->Btn_Enter = enter->gameObject();
            engine::Button* more = PanelTemplates::Button(
                body, "Btn_MoreGames", "", theme, PanelButtonStyle::Cancel, {0, -290}, {300, 88});
            panel->Lb_BtnMoreText =
                more->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
            rewards::OnClick(more, panel, [panel] { panel->onMoreGames(); });
            panel->Btn_MoreGames = more->gameObject();
            panel->Lb_Tips2 =
                PanelTemplates::Label(body, "Lb_Tips2", "", 24, {0, -380}, {560, 50}, palette.ink);
            return frame.root;
        });

    PanelTemplates::Register(PanelDefined::GuogKillTxPanel, [](engine::Transform* parent,
                                                               PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::GuogKillTxPanel, theme,
                                                 {640, 1060}, "满额提现");
        auto* panel = frame.root->AddComponent<GuogKillTxCompt>();
        engine::Transform* body = frame.body;
        rewards::OnClick(PanelTemplates::CloseIcon(body, "Btn_Close", theme, {290, 500}), panel,
                         [panel] { panel->hide(true); });
        engine::Button* tips = PanelTemplates::Button(
            body, "Btn_WxTips", "?", theme, PanelButtonStyle::Cancel, {-270, 440}, {64, 64});
        rewards::OnClick(tips, panel, [panel] { panel->onWxBtnClick(); });
        panel->Go_WxTipsBtn = tips->gameObject();
        panel->Lb_Balance =
            PanelTemplates::Label(body, "Lb_Balance", "", 32, {0, 380}, {560, 48}, palette.accent);
        // Rows are built in tier order and each vector gets one entry per pass, so index k means
        // the same tier in Lbs_rewardCount, Lbs_taskTarget and AdIcons, and in the _tx call behind
        // the button. Skipping an entry for one row would shift the later ones.
        for (int k = 0; k < kTiers; ++k) {
            // Rows are 150 high at a step of 165, leaving 15 between them. The centres are 250,
            // 85, -80 and -245, so the last row ends at -320, above the remaining-count label at
            // -420.
            const float y = 250.f - k * 165.f;
            engine::GameObject* row =
                rewards::Node(body, "Tier" + std::to_string(k), {0, y}, {580, 150});
            engine::Transform* t = row->transform();
            PanelTemplates::Picture(t, "Bg", rewards::Art(theme, "tier_card"), {0, 0}, {580, 150})
                ->type = engine::Image::Type::Sliced;
            PanelTemplates::Picture(t, "Cash", rewards::Art(theme, "prize_cash"), {-220, 0},
                                    {88, 88})
                ->raycastTarget = false;
            panel->Lbs_rewardCount.push_back(PanelTemplates::Label(
                t, "Lb_Reward", "", 40, {-60, 22}, {220, 52}, palette.accent));
            panel->Lbs_taskTarget.push_back(
                PanelTemplates::Label(t, "Lb_Task", "", 22, {-50, -32}, {260, 36}, palette.ink));
            // This caption is given here and no field of the component keeps its label, unlike the
            // enter button of the sign-up panel.
            engine::Button* button = PanelTemplates::Button(
                t, "Btn_Tx", "%t", theme, PanelButtonStyle::Confirm, {190, 0}, {170, 86});
            button->transform()->Find("Text")->gameObject()->rectTransform()->anchoredPosition = {
                22, 2};
            panel->AdIcons.push_back(rewards::VideoMark(button->transform(), theme, {-55, 0}));
            // k is captured by value, so each button keeps its own tier after the loop has ended;
            // a reference would dangle. For k = 2 only the third test matches, which calls
            // onClick3 and from there _tx(2).
            rewards::OnClick(button, panel, [panel, k] {
                if (k == 0) panel->onClick1();
                if (k == 1) panel->onClick2();
                if (k == 2) panel->onClick3();
                if (k == 3) panel->onClick4();
            });
        }
        panel->Lb_RemainCount = PanelTemplates::Label(body, "Lb_RemainCount", "", 28, {0, -420},
                                                      {560, 44}, palette.ink);
        return frame.root;
    });
}

}  // namespace vantrel
