// The lucky wheel's template and its slot template.
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/RewardTemplates.h"
#include "sdk/rewards/RouletteCompt.h"

namespace vantrel {

namespace {

using engine::Vector2;
using rewards::Art;

// The frame, the disc, the mask and the hub are placed on this centre in the panel body, and the
// pointer is offset from it, so a change here moves the wheel as a whole.
constexpr Vector2 kWheelCentre{0, 170};
constexpr float kWheelSize = 600.f;
constexpr float kDiscSize = 540.f;
// The order matters: the names are pushed one by one into panel->Icons, so a name's place here is
// its index there. "prize_redbag" gets 0 and "prize_bigbag" gets 8. Inserting a name in the middle
// shifts the index of those after it.
constexpr std::string_view kPrizeArt[] = {"prize_redbag", "prize_cash",  "prize_thanks",
                                          "prize_again",  "prize_prop1", "prize_prop2",
                                          "prize_prop3",  "prize_prop4", "prize_bigbag"};

void RegisterSlot() {
    // The name has to equal the default of RouletteCompt::itemPrefab. Offsets run outward from the
    // item's origin: with centred rectangles the icon covers y 98 to 182 and the label 185 to 225,
    // which keeps both outside the hub (radius 75) and inside the disc (radius 270).
    engine::Templates::Register("RouletteItem", [](engine::Transform* parent) {
        engine::GameObject* item = rewards::Node(parent, "RouletteItem");
        PanelTemplates::Label(item->transform(), "Label", "", 26, {0, 205}, {130, 40},
                              {0.55f, 0.12f, 0.05f, 1});
        engine::GameObject* icon =
            rewards::Node(item->transform(), "AwardIcon", {0, 140}, {84, 84});
        icon->AddComponent<engine::RawImage>()->raycastTarget = false;
        return item;
    });
}

}  // namespace

void RouletteCompt::RegisterTemplate() {
    RegisterSlot();
    PanelTemplates::Register(PanelDefined::RoulettePanel, [](engine::Transform* parent,
                                                             PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::RoulettePanel, theme,
                                                 {660, 1080}, "幸运大转盘", {0, -10});
        // The component is added before the widgets are made because the click handlers below
        // capture its pointer and its fields are filled in as each widget is created.
        auto* panel = frame.root->AddComponent<RouletteCompt>();
        for (std::string_view name : kPrizeArt) panel->Icons.push_back(Art(theme, name));

        engine::Transform* body = frame.body;
        rewards::OnClick(PanelTemplates::CloseIcon(body, "Btn_Close", theme, {300, 510}), panel,
                         [panel] { panel->hide(true); });
        engine::Button* tips = PanelTemplates::Button(
            body, "Btn_WxTips", "?", theme, PanelButtonStyle::Cancel, {-280, 440}, {64, 64});
        rewards::OnClick(tips, panel, [panel] { panel->onWxTipBtn(); });
        panel->wxTipsBtn = tips;

        PanelTemplates::Picture(body, "WheelFrame", Art(theme, "wheel_frame"), kWheelCentre,
                                {kWheelSize, kWheelSize})
            ->raycastTarget = false;
        engine::Image* disc = PanelTemplates::Picture(body, "Roule", Art(theme, "wheel_disc"),
                                                      kWheelCentre, {kDiscSize, kDiscSize});
        disc->raycastTarget = false;
        panel->roule = disc->transform();
        // The slots' parent is a child of the disc, so turning `roule` carries the slots along.
        // The mask, the pointer and the hub hang on the body instead and stay still during a spin.
        panel->content = rewards::Node(disc->transform(), "Content")->transform();

        engine::GameObject* mask =
            rewards::Node(body, "RouleMask", kWheelCentre, {kWheelSize, kWheelSize});
        // The group sits on the parent node, so fading it affects the glow beneath it without
        // touching the disc or the slots.
        panel->rouleMask = mask->AddComponent<engine::CanvasGroup>();
        PanelTemplates::Picture(mask->transform(), "Glow", Art(theme, "wheel_glow"), {0, 0},
                                {kWheelSize, kWheelSize})
            ->raycastTarget = false;
        // Centred at y 432 and 92 high, the pointer reaches down to 386, overlapping the disc,
        // whose top edge is at 440. It marks the slot that stops at the top.
        PanelTemplates::Picture(body, "Pointer", Art(theme, "wheel_pointer"),
                                {kWheelCentre.x, kWheelCentre.y + 262}, {64, 92})
            ->raycastTarget = false;

        engine::Button* start = PanelTemplates::PictureButton(
            body, "Btn_Start", Art(theme, "wheel_hub"), kWheelCentre, {150, 150});
        PanelTemplates::Label(start->transform(), "Text", "抽奖", 36, {0, 0}, {120, 60},
                              {1, 1, 1, 1});
        rewards::OnClick(start, panel, [panel] { panel->onBtn0(); });
        panel->startBtn = start;

        panel->remainTimesLabel = PanelTemplates::Label(body, "Lb_RemainTimes", "", 30, {0, -170},
                                                        {560, 44}, palette.ink);
        engine::Button* adStart =
            PanelTemplates::Button(body, "Btn_AdStart", "看视频抽奖", theme,
                                   PanelButtonStyle::Confirm, {0, -262}, {380, 104});
        // This button and the hub lead to the same call, onAdStartBtn(true), so a change to one
        // handler alone makes the two start buttons behave differently.
        rewards::OnClick(adStart, panel, [panel] { panel->onBtn1(); });
        panel->adStartBtn = adStart;
        panel->AdIcon = rewards::VideoMark(adStart->transform(), theme, {-150, 0});

        PanelTemplates::Label(body, "Lb_ProgressTitle", "%t进度", 28, {0, -350}, {520, 40},
                              palette.ink);
        panel->progressBar = rewards::FillBar(body, "ProgressBar", theme, {0, -400}, {540, 44});
        // The text shares the bar's position so that it reads on top of the fill; move the two
        // together.
        panel->progressLabel =
            PanelTemplates::Label(body, "Lb_Progress", "", 26, {0, -400}, {520, 40}, {1, 1, 1, 1});
        panel->tipsLab =
            PanelTemplates::Label(body, "Lb_Tips", "", 26, {0, -460}, {580, 40}, palette.accent);
        return frame.root;
    });
}

}  // namespace vantrel
