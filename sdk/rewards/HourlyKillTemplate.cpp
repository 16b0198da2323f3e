// Templates of the hourly flash withdrawal's two panels.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/HourlyKillCompt.h"
#include "sdk/rewards/RewardTemplates.h"

namespace vantrel {

namespace {
// Registers the builders of the flash withdrawal's sign-up panel and tier panel. Each builder
// takes a parent and a theme, asks PanelTemplates for a frame, adds the component to its root,
// stores the created widgets in the component's public fields, binds the buttons to its methods
// and returns the root. Labels created with an empty string get only place, size and colour here.
// The tier panel repeats one row layout kTiers times, and its click lambda covers indexes 0 to 2,
// so the constant and that lambda have to change together.
constexpr int kTiers = 3;
}

// The builder lambda captures nothing, so it can run again for another parent or theme without
// sharing state between two panels.
void HourlyEnterCompt::RegisterTemplate() {
    PanelTemplates::Register(PanelDefined::HourlyKillEnterPanel, [](engine::Transform* parent,
                                                                    PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::HourlyKillEnterPanel, theme,
                                                 {640, 940}, "整点秒杀");
        auto* panel = frame.root->AddComponent<HourlyEnterCompt>();
        engine::Transform* body = frame.body;
        // The icon's centre lies 30 units inside half of the 640 x 940 frame in both directions:
        // 320 - 30 and 470 - 30.
        rewards::OnClick(PanelTemplates::CloseIcon(body, "Btn_Close", theme, {290, 440}), panel,
                         [panel] { panel->hide(true); });
        panel->Lb_RightUpTips = PanelTemplates::Label(body, "Lb_RightUpTips", "", 24, {170, 370},
                                                      {240, 36}, palette.accent);
        // The clock is decoration: with raycastTarget off it takes no pointer events.
        PanelTemplates::Picture(body, "Clock", rewards::Art(theme, "hourly_clock"), {0, 210},
                                {240, 240})
            ->raycastTarget = false;
        panel->Lb_AmountTips = PanelTemplates::Label(body, "Lb_AmountTips", "", 40, {0, 50},
                                                     {560, 56}, palette.accent);
        panel->Lb_CountDown =
            PanelTemplates::Label(body, "Lb_CountDown", "", 34, {0, -15}, {560, 50}, palette.ink);
        panel->Lb_DailyRemainCount = PanelTemplates::Label(body, "Lb_DailyRemainCount", "", 28,
                                                           {0, -70}, {560, 40}, palette.ink);
        // Btn_Enter and Btn_MoreGames have the same position and size, so with both active the one
        // added later covers the other. The panel gets both game objects and can switch each of
        // them.
        engine::Button* enter =
            PanelTemplates::Button(body, "Btn_Enter", "看视频报名", theme,
                                   PanelButtonStyle::Confirm, {0, -170}, {380, 104});
        rewards::OnClick(enter, panel, [panel] { panel->onEnterClick(); });
        panel->Btn_Enter = enter->gameObject();
        // The marks are appended in creation order: index 0 belongs to Btn_Enter, index 1 to
        // Btn_MoreGames.
        panel->AdIcons.push_back(rewards::VideoMark(enter->transform(), theme, {-150, 0}));
        engine::Button* more = PanelTemplates::Button(
            body, "Btn_MoreGames", "", theme, PanelButtonStyle::Confirm, {0, -170}, {380, 104});
        // The button's label has to be a child named Text, as the result of Find is dereferenced
        // at once.
        panel->Lb_MoreGamesBtn =
            more->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
        // The label moves 24 units right of the centre to leave room for the video mark at x -150.
        panel->Lb_MoreGamesBtn->rectTransform()->anchoredPosition = {24, 2};
        panel->AdIcons.push_back(rewards::VideoMark(more->transform(), theme, {-150, 0}));
        rewards::OnClick(more, panel, [panel] { panel->onMoreGames(); });
        panel->Btn_MoreGames = more->gameObject();
        panel->Lb_BottomTxTips = PanelTemplates::Label(body, "Lb_BottomTxTips", "", 26, {0, -280},
                                                       {560, 40}, palette.ink);
        panel->Lb_BottomTips =
            PanelTemplates::Label(body, "Lb_BottomTips", "", 24, {0, -340}, {560, 60}, palette.ink);
        return frame.root;
    });
}

// Rows are appended in tier order, so index k means the same row in Lbs_rewardCount,
// Lbs_taskTarget and AdIcons.
void HourlyKillCompt::RegisterTemplate() {
    PanelTemplates::Register(PanelDefined::HourlyKillPanel, [](engine::Transform* parent,
                                                               PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::HourlyKillPanel, theme,
                                                 {640, 940}, "整点秒杀");
        auto* panel = frame.root->AddComponent<HourlyKillCompt>();
        engine::Transform* body = frame.body;
        rewards::OnClick(PanelTemplates::CloseIcon(body, "Btn_Close", theme, {290, 440}), panel,
                         [panel] { panel->hide(true); });
        panel->Lb_CountDown =
            PanelTemplates::Label(body, "Lb_CountDown", "", 28, {0, 370}, {560, 40}, palette.ink);
        for (int k = 0; k < kTiers; ++k) {
            // Row centres come out at 220, 30 and -160. The step of 190 against a row height of
            // 170 leaves a gap of 20.
            const float y = 220.f - k * 190.f;
            engine::GameObject* row =
                rewards::Node(body, "Tier" + std::to_string(k), {0, y}, {580, 170});
            engine::Transform* t = row->transform();
            // Sliced drawing keeps the card's corners unstretched at 580 x 170.
            PanelTemplates::Picture(t, "Bg", rewards::Art(theme, "tier_card"), {0, 0}, {580, 170})
                ->type = engine::Image::Type::Sliced;
            PanelTemplates::Picture(t, "Cash", rewards::Art(theme, "prize_cash"), {-220, 0},
                                    {96, 96})
                ->raycastTarget = false;
            panel->Lbs_rewardCount.push_back(PanelTemplates::Label(
                t, "Lb_Reward", "", 42, {-60, 25}, {220, 56}, palette.accent));
            panel->Lbs_taskTarget.push_back(
                PanelTemplates::Label(t, "Lb_Task", "", 26, {-60, -35}, {220, 40}, palette.ink));
            engine::Button* button = PanelTemplates::Button(
                t, "Btn_Tx", "抢", theme, PanelButtonStyle::Confirm, {190, 0}, {170, 90});
            panel->AdIcons.push_back(rewards::VideoMark(button->transform(), theme, {-55, 0}));
            // k is captured by value, so each button keeps its own tier after the loop has moved
            // on. The component has one handler per tier, numbered from 1: k 0 calls onClick1, k 2
            // calls onClick3.
            rewards::OnClick(button, panel, [panel, k] {
                if (k == 0) panel->onClick1();
                if (k == 1) panel->onClick2();
                if (k == 2) panel->onClick3();
            });
        }
        panel->Lb_RemainCount = PanelTemplates::Label(body, "Lb_RemainCount", "", 30, {0, -370},
                                                      {560, 44}, palette.ink);
        return frame.root;
    });
}

}  // namespace vantrel
