// The sign-in's template and its day cell.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/UIGray.h"
#include "sdk/rewards/RewardTemplates.h"
#include "sdk/rewards/SignInCompt.h"

namespace vantrel {

namespace {

using engine::Vector2;
// Thirty cells of this size fit the panel's 600 by 684 Content as five columns and six rows, 580
// by 660, which leaves 20 and 24 for gaps. A larger cell needs a larger Content.
constexpr Vector2 kCell{116, 110};
constexpr engine::Color kCellInk{0.55f, 0.2f, 0.08f, 1};

// Builds an icon with its amount label below it, both children of the returned group, so switching
// the group off hides the two together. The label comes back through value, and its node is named
// after the group: "Tx" gives "TxValue".
engine::GameObject* Reward(engine::Transform* parent, const char* name, PanelTheme theme,
                           const char* art, engine::Ref<engine::Text>& value) {
    engine::GameObject* group = rewards::Node(parent, name, {0, -4}, {110, 80});
    // The icon takes no touches, which leaves them to the cell's own hit image.
    PanelTemplates::Picture(group->transform(), "Icon", rewards::Art(theme, art), {0, 6}, {52, 52})
        ->raycastTarget = false;
    value = PanelTemplates::Label(group->transform(), std::string(name) + "Value", "", 19, {0, -32},
                                  {112, 26}, kCellInk);
    return group;
}

// Stores a builder under the name; no cell exists until the template is instantiated. The theme is
// captured by value because the builder runs after this call has returned.
void RegisterCell(PanelTheme theme, const std::string& name) {
    engine::Templates::Register(name, [theme](engine::Transform* parent) {
        engine::GameObject* cell = rewards::Node(parent, "SignInItem", {0, 0}, kCell);
        // The component comes first so that each part built below can be put straight into its
        // field.
        auto* item = cell->AddComponent<SignInItem>();
        engine::GameObject* bg = rewards::Node(cell->transform(), "Bg", {0, 0}, kCell);
        for (const char* piece : {"LeftTop", "RightTop", "LeftBottom", "RightBottom", "Mid"}) {
            // The string_view makes this a comparison of characters; comparing the bare pointers
            // would compare addresses. The four corner pieces share one art and "Mid" has its own.
            engine::Image* image = PanelTemplates::Picture(
                bg->transform(), piece,
                rewards::Art(theme,
                             std::string_view(piece) == "Mid" ? "sign_cell" : "sign_cell_corner"),
                {0, 0}, kCell);
            image->type = engine::Image::Type::Sliced;
        }
        // The node called itemBg, and the field of that name, is this glow, not the "Bg" group
        // built above.
        engine::Image* wait = PanelTemplates::Picture(
            cell->transform(), "itemBg", rewards::Art(theme, "sign_cell_glow"), {0, 0}, kCell);
        wait->raycastTarget = false;
        item->itemBg = wait->gameObject();
        item->day =
            PanelTemplates::Label(cell->transform(), "day", "", 22, {-34, 38}, {44, 28}, kCellInk);
        // The three reward groups lie on the same spot and are all left active here, so whoever
        // fills the cell must choose which one shows.
        item->addBalance =
            Reward(cell->transform(), "addBalance", theme, "prize_redbag", item->addBalanceValue);
        item->Tx = Reward(cell->transform(), "Tx", theme, "prize_cash", item->TxValue);
        item->Tx99 = Reward(cell->transform(), "Tx99", theme, "prize_bigcash", item->Tx99Value);
        item->waitSignInStatus =
            PanelTemplates::Label(cell->transform(), "waitSignInStatus", "待领取", 18, {24, 38},
                                  {64, 24}, {0.85f, 0.25f, 0.15f, 1})
                ->gameObject();
        // Made after the rewards, so the signed mark is drawn over them.
        engine::Image* done =
            PanelTemplates::Picture(cell->transform(), "hadSignInStatus",
                                    rewards::Art(theme, "sign_done"), {0, 0}, {96, 96});
        done->raycastTarget = false;
        item->hadSignInStatus = done->gameObject();
        // A fully transparent image across the cell gives the button a touch area of 116 by 110,
        // whichever pictures are showing.
        auto* hit = cell->AddComponent<engine::Image>();
        hit->set_color({1, 1, 1, 0});
        auto* button = cell->AddComponent<engine::Button>();
        button->targetGraphic = hit;
        rewards::OnClick(button, item, [item] { item->onClickBtn(); });
        item->clickBtn = button;
        return cell;
    });
}

}  // namespace

// The two cell names must match the values of itemPrefab: "SignInItem" is the field's default and
// "SignInItemScore" is set below for the Score theme. Renaming a cell means changing both places.
void SignInCompt::RegisterTemplate() {
    RegisterCell(PanelTheme::Normal, "SignInItem");
    RegisterCell(PanelTheme::Score, "SignInItemScore");
    PanelTemplates::Register(
        PanelDefined::SignInPanel, [](engine::Transform* parent, PanelTheme theme) {
            const PanelPalette palette = PanelTemplates::Palette(theme);
            PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::SignInPanel, theme,
                                                     {680, 1160}, "每日签到", {0, -20});
            auto* panel = frame.root->AddComponent<SignInCompt>();
            if (theme == PanelTheme::Score) panel->itemPrefab = "SignInItemScore";
            engine::Transform* body = frame.body;
            // Tex_title stays empty when the frame has no node at this path, so its users must
            // allow for that.
            if (engine::Transform* title = body->Find("Title/Lb_Title"))
                panel->Tex_title = title->gameObject()->GetComponent<engine::Text>();
            engine::Button* close = PanelTemplates::CloseIcon(body, "Btn_Close", theme, {305, 550});
            rewards::OnClick(close, panel, [panel] { panel->hide(true); });
            panel->closeBtn = close;
            panel->totalSignInTimesLabel =
                PanelTemplates::Label(body, "Lb_Total", "", 30, {0, 455}, {560, 44}, palette.ink);
            // Left without children: the day cells are not part of this template.
            panel->content = rewards::Node(body, "Content", {0, 60}, {600, 684})->transform();
            panel->progressDesc = PanelTemplates::Label(body, "Lb_ProgressDesc", "", 28, {0, -335},
                                                        {580, 40}, palette.ink);
            panel->progressBar = rewards::FillBar(body, "ProgressBar", theme, {0, -385}, {480, 40});
            // Same centre as the bar and created after it, so the text is drawn on top of the
            // fill.
            panel->progress = PanelTemplates::Label(body, "Lb_Progress", "", 26, {0, -385},
                                                    {460, 36}, {1, 1, 1, 1});
            // The button's own caption is empty because three child nodes carry the captions of
            // its states. The panel has no fields for UnFinish, Finish and HadSignIn, so their
            // names are the handle for switching them.
            engine::Button* main = PanelTemplates::Button(
                body, "Btn_Sign", "", theme, PanelButtonStyle::Confirm, {0, -482}, {380, 104});
            main->gameObject()->AddComponent<UIGray>();
            engine::Transform* mt = main->transform();
            engine::GameObject* unfinish = rewards::Node(mt, "UnFinish", {0, 0}, {380, 104});
            PanelTemplates::Label(unfinish->transform(), "Text", "看视频签到", 36, {20, 2},
                                  {300, 80}, {1, 1, 1, 1});
            // The video mark belongs to the UnFinish state alone and disappears with it.
            panel->AdIcons.push_back(rewards::VideoMark(unfinish->transform(), theme, {-130, 0}));
            PanelTemplates::Label(rewards::Node(mt, "Finish", {0, 0}, {380, 104})->transform(),
                                  "Text", "领取今日奖励", 36, {0, 2}, {340, 80}, {1, 1, 1, 1});
            PanelTemplates::Label(rewards::Node(mt, "HadSignIn", {0, 0}, {380, 104})->transform(),
                                  "Text", "今日已领取", 36, {0, 2}, {340, 80}, {1, 1, 1, 1});
            rewards::OnClick(main, panel, [panel] { panel->onAdSignInBtn(); });
            panel->adSignInBtn = main;
            engine::Image* hand = PanelTemplates::Picture(
                body, "DogHand", rewards::Art(theme, "paw_hint"), {170, -520}, {96, 96});
            // The hand overlaps the button's lower right corner, about x 122 to 190 and y -534 to
            // -472, so it must let touches through. It starts hidden until the panel shows it.
            hand->raycastTarget = false;
            hand->gameObject()->SetActive(false);
            panel->dogAni = hand->gameObject();
            return frame.root;
        });
}

}  // namespace vantrel
