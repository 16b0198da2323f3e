// The templates of the ladder panels, the tier row, the withdrawal success, help and extra-moves
// panels, drawn for the 720 x 1280 design surface in both bundles.
#include "sdk/rewards/LadderPanels.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/rewards/DogHandAni.h"
#include "sdk/rewards/RedBagBalanceCompt.h"
#include "sdk/rewards/RedBagBalanceNewCompt.h"
#include "sdk/rewards/RedBagItem.h"
#include "sdk/rewards/StepCountPanel.h"
#include "sdk/rewards/StepHelpCompt.h"
#include "sdk/rewards/TxOKCompt.h"

namespace vantrel {

namespace {

using engine::Vector2;
using Click = engine::Delegate<void()>;

// Builds the widget trees of the ladder panels, the tier row, three small panels and a pointing
// hand in code. Register hands the builders to the template registries; a panel builder creates a
// frame, adds the component to its root, fills its public fields and binds its buttons. The two
// ladder builders lay out their own wallet part and then call BuildLadderCommon, which works on
// the RedBagLadder base of both components. Tier rows are not created with the panel, which gets
// only the row template's name and the parent for them. Several widgets are looked up again by
// name, so their names are part of the wiring.
constexpr Vector2 kLadderBody{660, 1100};
constexpr Vector2 kRowSize{150, 190};
// With the left padding of 8, rows start at 8, 172, 336 and 500. The 600 wide view therefore cuts
// the fourth row after 100 of its 150 units, which hints that the view scrolls.
constexpr float kRowSpacing = 14.f;
constexpr Vector2 kRowsView{600, 200};
constexpr Vector2 kTaskLine{600, 96};
// The pitch is 8 more than the height of a task line, which is the gap between two lines.
constexpr float kTaskPitch = 104.f;
constexpr Vector2 kTaskFill{220, 22};
constexpr Vector2 kTaskButton{130, 62};
constexpr float kTickerHeight = 44.f;
constexpr Vector2 kHiddenTap{110, 110};

// Creates an object placed by its offset from the centre of the parent. The layout numbers in this
// code count from there, with y pointing up.
engine::GameObject* Node(engine::Transform* parent, const std::string& name, Vector2 position,
                         Vector2 size) {
    auto* go = engine::GameObject::Create(name, parent, true);
    engine::RectTransform* rt = go->rectTransform();
    // Both anchors on the same point make sizeDelta the real size, independent of the parent's
    // size.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

// For backgrounds used at various sizes: slicing keeps the sprite's corners unstretched.
engine::Image* Sliced(engine::Transform* parent, const std::string& name, PanelTheme theme,
                      std::string_view sprite, Vector2 position, Vector2 size) {
    engine::Image* image = PanelTemplates::Picture(
        parent, name, PanelTemplates::Sprite(theme, sprite), position, size);
    image->type = engine::Image::Type::Sliced;
    return image;
}

// A progress bar that keeps its full size and shows only a part of it, set by a fill amount from 0
// to 1. It starts empty, so nothing is shown as progress before the panel sets a value.
engine::Image* Fill(engine::Transform* parent, const std::string& name, PanelTheme theme,
                    std::string_view sprite, Vector2 position, Vector2 size) {
    engine::Image* image = PanelTemplates::Picture(
        parent, name, PanelTemplates::Sprite(theme, sprite), position, size);
    image->type = engine::Image::Type::Filled;
    image->fillMethod = engine::FillMethod::Horizontal;
    image->set_fillAmount(0.f);
    return image;
}

// A tap area that draws nothing but takes the pointer.
engine::Button* HiddenTap(engine::Transform* parent, const std::string& name, Vector2 position) {
    engine::GameObject* go = Node(parent, name, position, kHiddenTap);
    auto* image = go->AddComponent<engine::Image>();
    // Zero alpha hides the image but leaves it as the surface that pointer events hit. Without an
    // image the button would have nothing to be tapped on.
    image->set_color({1, 1, 1, 0});
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    return button;
}

// Puts the close icon 20 units inside the top right corner of a body of the given size: 660 x 1100
// gives {310, 530}. The size has to be the one the frame was built with.
engine::Button* Close(engine::Transform* body, Panel* panel, PanelTheme theme, Vector2 size) {
    engine::Button* close = PanelTemplates::CloseIcon(body, "Btn_Close", theme,
                                                      {size.x * 0.5f - 20, size.y * 0.5f - 20});
    close->onClick.AddListener(Click::Owned(panel, [panel] { panel->hide(true); }));
    return close;
}

// ---------------------------------------------------------------- tier row

engine::GameObject* BuildRow(engine::Transform* parent) {
    // A row builder gets only a parent and no theme, so rows use the Normal art in either ladder.
    const PanelTheme theme = PanelTheme::Normal;
    auto* go = engine::GameObject::Create("Pb_RedBagItem", parent, true);
    go->rectTransform()->sizeDelta = kRowSize;
    // The layout group and the size fitter above the rows measure them by these preferred sizes.
    // Without them the row's width would not be known to the content.
    auto* element = go->AddComponent<engine::LayoutElement>();
    element->preferredWidth = kRowSize.x;
    element->preferredHeight = kRowSize.y;
    auto* row = go->AddComponent<RedBagItem>();
    engine::Transform* t = go->transform();

    // Added first, so that it is drawn behind the other parts of the row.
    Sliced(t, "Bg", theme, "ladder_row_bg", {0, 0}, kRowSize);
    // Index 0 is the small envelope and index 1 the large one. Tex_Selects has the same order, so
    // one index picks a matching pair, and the pictures below start with entry 0.
    row->Tex_Icons = {PanelTemplates::Sprite(theme, "ladder_envelope_small"),
                      PanelTemplates::Sprite(theme, "ladder_envelope_large")};
    row->Tex_Selects = {PanelTemplates::Sprite(theme, "ladder_select_small"),
                        PanelTemplates::Sprite(theme, "ladder_select_large")};
    row->Img_Icon = PanelTemplates::Picture(t, "Img_Icon", row->Tex_Icons[0], {0, 22}, {96, 112});
    row->Img_Select =
        PanelTemplates::Picture(t, "Img_Select", row->Tex_Selects[0], {0, 22}, {130, 150});
    row->Lb_Amount = PanelTemplates::Label(t, "Lb_Amount", "", 30, {0, -66}, {146, 44},
                                           {0.78f, 0.12f, 0.08f, 1});

    auto* stamp = PanelTemplates::Picture(t, "Img_YT", PanelTemplates::Sprite(theme, "ladder_paid"),
                                          {0, 22}, {118, 118});
    // Lb_YT gathers the parts of the paid look. They lie exactly over the normal ones, the stamp
    // over the icon at {0, 22} and the grey amount over the red one at {0, -66}, so the row
    // component has to choose what is shown.
    row->Lb_YT.emplace_back(stamp->gameObject());
    row->Lb_YTAmount = PanelTemplates::Label(t, "Lb_YTAmount", "", 28, {0, -66}, {146, 44},
                                             {0.55f, 0.5f, 0.48f, 1});
    row->Lb_YT.emplace_back(row->Lb_YTAmount->gameObject());

    auto* tag = PanelTemplates::Picture(
        t, "GO_Sp", PanelTemplates::Sprite(theme, "ladder_surprise"), {42, 76}, {84, 40});
    // The caption is a child of the tag, so switching GO_Sp off hides both.
    PanelTemplates::Label(tag->transform(), "Lb_Sp", "惊喜", 22, {0, 2}, {80, 34}, {1, 1, 1, 1});
    row->GO_Sp = engine::Ref<engine::GameObject>(tag->gameObject());
    return go;
}

// ---------------------------------------------------------------- ladder panels

// The parts both ladder panels share; `taskTop` is the centre of the first task line.
void BuildLadderCommon(RedBagLadder* panel, PanelFrame& frame, PanelTheme theme, float rowsY,
                       float taskTop, float txY) {
    const PanelPalette palette = PanelTemplates::Palette(theme);
    engine::Transform* body = frame.body;
    // The frame has to supply this path, as the result of Find is dereferenced at once. The panel
    // keeps the label so that it can change the title later.
    panel->Lb_Title =
        frame.body->Find("Title/Lb_Title")->gameObject()->GetComponent<engine::Text>();
    Close(body, panel, theme, kLadderBody);

    // The tier rows scroll sideways.
    engine::GameObject* view = Node(body, "SC_RedBagView", {0, rowsY}, kRowsView);
    // Clips the rows that reach beyond the 600 x 200 view.
    view->AddComponent<engine::RectMask2D>();
    auto* viewBg = view->AddComponent<engine::Image>();
    // Invisible, but it takes the pointer, so a drag that starts in the gap between two rows
    // scrolls as well.
    viewBg->set_color({1, 1, 1, 0});
    engine::GameObject* content = Node(view->transform(), "GO_Content", {0, 0}, kRowsView);
    engine::RectTransform* crt = content->rectTransform();
    // Anchor and pivot sit at the middle of the left edge, so the content grows to the right when
    // rows are added. With a centred pivot it would grow both ways and push the first row out of
    // view.
    crt->anchorMin = crt->anchorMax = {0, 0.5f};
    crt->pivot = {0, 0.5f};
    crt->anchoredPosition = {0, 0};
    auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = kRowSpacing;
    // Spare width is not shared out among the rows, so a few rows stay together at the left
    // instead of spreading over the view.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    layout->childAlignment = engine::TextAnchor::MiddleLeft;
    layout->padding.left = 8;
    // Sets the content's width to the sum of its rows. Five rows need 8 + 5 * 150 + 4 * 14 = 814,
    // which leaves 214 to scroll in a 600 wide view.
    auto* fitter = content->AddComponent<engine::ContentSizeFitter>();
    fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = engine::Ref<engine::RectTransform>(crt);
    scroll->vertical = false;
    // Clamped stops the content at its ends instead of letting it spring past them.
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    panel->SC_RedBagView = scroll;
    panel->GO_Content = content->transform();
    // Only the name of the template is stored here. Rows can be created from it once
    // LadderPanels::Register has bound that name to a builder.
    panel->Pb_RedBagItem = std::string(LadderPanels::kRowTemplate);

    // The selected tier's tasks.
    engine::GameObject* tasks = Node(body, "GO_BottomView", {0, taskTop - kTaskPitch}, {600, 320});
    panel->GO_BottomView = engine::Ref<engine::GameObject>(tasks);
    // The index i is the task's number in all four arrays of the panel, and also in the object
    // names Task0 to Task2 that the click wiring below searches for.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        engine::Image* line = Sliced(tasks->transform(), "Task" + n, theme, "ladder_task_bg",
                                     {0, kTaskPitch * (1 - i)}, kTaskLine);
        engine::Transform* lt = line->transform();
        panel->Lbs_TaskNames[i] =
            PanelTemplates::Label(lt, "Lb_TaskName", "", 26, {-120, 18}, {330, 40}, palette.ink,
                                  engine::TextAnchor::MiddleLeft);
        // Added before the bar at the same place and size, so it shows as the empty part of the
        // bar.
        Sliced(lt, "FillBg", theme, "ladder_task_fill_bg", {-175, -20}, kTaskFill);
        panel->Ims_TaskProgres[i] =
            Fill(lt, "Im_TaskProgres", theme, "ladder_task_fill", {-175, -20}, kTaskFill);
        panel->Lbs_TaskProText[i] =
            PanelTemplates::Label(lt, "Lb_TaskPro", "0/0", 24, {10, -20}, {120, 34}, palette.ink,
                                  engine::TextAnchor::MiddleLeft);
        engine::Button* go = PanelTemplates::Button(
            lt, "Btn_Task", "前往", theme, PanelButtonStyle::Confirm, {215, 0}, kTaskButton);
        panel->Lbs_TaskBtnText[i] =
            go->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
        panel->Lbs_TaskBtnText[i]->fontSize = 28;
        PanelTemplates::OneLine(panel->Lbs_TaskBtnText[i].get(), 20);
    }
    // Has the same centre as the task block and would lie over it, so it starts inactive.
    panel->Lb_Waring = PanelTemplates::Label(body, "Lb_Waring", "", 32, {0, taskTop - kTaskPitch},
                                             {560, 200}, palette.accent);
    panel->Lb_Waring->gameObject()->SetActive(false);
    // The paths repeat the names given in the loop, and a renamed line or button would break them.
    // Each button is bound to a method of its own, because a bound click carries no task number.
    engine::Transform* t0 = tasks->transform()->Find("Task0/Btn_Task");
    engine::Transform* t1 = tasks->transform()->Find("Task1/Btn_Task");
    engine::Transform* t2 = tasks->transform()->Find("Task2/Btn_Task");
    t0->gameObject()->GetComponent<engine::Button>()->onClick.AddListener(
        Click::Bind(panel, &RedBagLadder::onTask0Click));
    t1->gameObject()->GetComponent<engine::Button>()->onClick.AddListener(
        Click::Bind(panel, &RedBagLadder::onTask1Click));
    t2->gameObject()->GetComponent<engine::Button>()->onClick.AddListener(
        Click::Bind(panel, &RedBagLadder::onTask2Click));

    // Withdraw, with the video mark when a video comes first.
    engine::Button* tx = PanelTemplates::Button(body, "Btn_Tx", "立即提现", theme,
                                                PanelButtonStyle::Confirm, {0, txY}, {360, 104});
    tx->onClick.AddListener(Click::Bind(panel, &RedBagLadder::onTxClick));
    panel->Lb_BtnText = tx->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
    panel->Lb_BtnText->fontSize = 40;
    PanelTemplates::OneLine(panel->Lb_BtnText.get(), 20);
    auto* video =
        PanelTemplates::Picture(tx->transform(), "AdIcon",
                                PanelTemplates::Sprite(theme, "ladder_video"), {-140, 4}, {52, 40});
    // Starts hidden. The panel reaches the mark through AdIcons.
    video->gameObject()->SetActive(false);
    panel->AdIcons.emplace_back(video->gameObject());

    // Placed near the top left corner, at {-276, 510} for the 660 x 1100 body, opposite the close
    // icon.
    engine::GameObject* help =
        Node(body, "Btn_Help", {-kLadderBody.x * 0.5f + 54, kLadderBody.y * 0.5f - 40}, {64, 64});
    auto* helpImage = help->AddComponent<engine::Image>();
    helpImage->sprite = PanelTemplates::Sprite(theme, "ladder_help");
    auto* helpButton = help->AddComponent<engine::Button>();
    helpButton->targetGraphic = helpImage;
    helpButton->onClick.AddListener(Click::Bind(panel, &RedBagLadder::onHelpClick));

    // The offset of 55 is half of kHiddenTap, so the two areas end exactly at the bottom corners
    // of the body. They cover x from 220 to 330 on either side and so stay clear of the withdraw
    // button, which ends at 180.
    HiddenTap(body, "Btn_GM", {-kLadderBody.x * 0.5f + 55, -kLadderBody.y * 0.5f + 55})
        ->onClick.AddListener(Click::Bind(panel, &RedBagLadder::onGMTriggerClick));
    HiddenTap(body, "Btn_YQM", {kLadderBody.x * 0.5f - 55, -kLadderBody.y * 0.5f + 55})
        ->onClick.AddListener(Click::Bind(panel, &RedBagLadder::onYQMTriggerClick));
}

// Adds the ticker, the balance with its progress bar and the share and target buttons, which the
// older ladder lacks. The shared parts come after these.
engine::GameObject* BuildNewLadder(engine::Transform* parent, PanelTheme theme) {
    const PanelPalette palette = PanelTemplates::Palette(theme);
    PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::RedBagBalanceNewPanel, theme,
                                             kLadderBody, "提现");
    auto* panel = frame.root->AddComponent<RedBagBalanceNewCompt>();
    engine::Transform* body = frame.body;

    // The ticker of friends' rewards, clipped to one line.
    engine::GameObject* ticker = Node(body, "Ticker", {0, 440}, {560, kTickerHeight});
    ticker->AddComponent<engine::RectMask2D>();
    panel->GameRewardLabel = PanelTemplates::Label(ticker->transform(), "GameRewardLabel", "", 26,
                                                   {0, 0}, {560, kTickerHeight}, palette.accent);
    // The second line waits one line height below the first, outside the mask, so it stays unseen
    // until it is moved up.
    panel->NextGameRewardLabel =
        PanelTemplates::Label(ticker->transform(), "NextGameRewardLabel", "", 26,
                              {0, -kTickerHeight}, {560, kTickerHeight}, palette.accent);
    // Both lines are empty at this point and stay off until the panel has something to show.
    panel->GameRewardLabel->gameObject()->SetActive(false);
    panel->NextGameRewardLabel->gameObject()->SetActive(false);

    // Balance and the road to the target amount.
    engine::Image* wallet = Sliced(body, "Wallet", theme, "ladder_wallet_bg", {0, 300}, {600, 200});
    engine::Transform* w = wallet->transform();
    panel->Lb_Title1 = PanelTemplates::Label(w, "Lb_Title1", "我的钱包", 28, {-190, 66}, {200, 40},
                                             palette.ink, engine::TextAnchor::MiddleLeft);
    panel->Lb_Balance = PanelTemplates::Label(w, "Lb_Balance", "", 44, {-2, 20}, {440, 60},
                                              palette.accent, engine::TextAnchor::MiddleLeft);
    engine::Image* yuan = PanelTemplates::Picture(
        w, "ImageYuan", PanelTemplates::Sprite(theme, "ladder_yuan"), {-250, 22}, {56, 56});
    panel->ImageYuan = engine::Ref<engine::GameObject>(yuan->gameObject());
    engine::Image* barBg = Sliced(w, "ProgressBg", theme, "ladder_bar_bg", {-75, -44}, {390, 30});
    // The bar is 8 units smaller than its background each way, which leaves a rim of 4 all round.
    // Bar and percentage are children of the background and move with it.
    panel->ProgressBar =
        Fill(barBg->transform(), "ProgressBar", theme, "ladder_bar_fill", {0, 0}, {382, 22});
    panel->Lb_Progress = PanelTemplates::Label(barBg->transform(), "Lb_Progress", "0%", 22, {0, 0},
                                               {200, 30}, {1, 1, 1, 1});
    engine::Button* share = PanelTemplates::Button(w, "BtnShareFriend", "邀请好友", theme,
                                                   PanelButtonStyle::Cancel, {215, -44}, {150, 62});
    engine::Text* shareText =
        share->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
    shareText->fontSize = 26;
    PanelTemplates::OneLine(shareText, 18);
    share->onClick.AddListener(Click::Bind(panel, &RedBagBalanceNewCompt::onShareToFriend));
    panel->BtnShareFriend = engine::Ref<engine::GameObject>(share->gameObject());
    // This button covers x from 20 to 280 in the wallet, over the share button and the right end
    // of the progress bar. It starts inactive so that the two are visible first.
    engine::Button* target = PanelTemplates::Button(
        w, "BtnTx2", "", theme, PanelButtonStyle::Confirm, {150, -44}, {260, 66});
    panel->Lb_BtnTxText =
        target->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
    panel->Lb_BtnTxText->fontSize = 28;
    PanelTemplates::OneLine(panel->Lb_BtnTxText.get(), 18);
    target->onClick.AddListener(Click::Bind(panel, &RedBagBalanceNewCompt::onTx2BtnClick));
    panel->BtnTx2 = engine::Ref<engine::GameObject>(target->gameObject());
    target->gameObject()->SetActive(false);

    // The heights are chosen so that nothing overlaps: the wallet ends at 200, the rows run from
    // 180 to -20, the tasks from -62 to -366 and the withdraw button from -388 to -492.
    BuildLadderCommon(panel, frame, theme, /*rowsY=*/80, /*taskTop=*/-110, /*txY=*/-440);
    // Has to follow BuildLadderCommon, which creates the row view, the task block and Btn_Tx. The
    // list runs from top to bottom: wallet, rows, tasks, withdraw button.
    for (engine::Transform* t : {w, panel->SC_RedBagView->transform(),
                                 panel->GO_BottomView->transform(), body->Find("Btn_Tx")})
        panel->ScaleTransList.emplace_back(t);
    return frame.root;
}

// The plainer ladder: its wallet holds only a title and the balance.
engine::GameObject* BuildOldLadder(engine::Transform* parent, PanelTheme theme) {
    const PanelPalette palette = PanelTemplates::Palette(theme);
    PanelFrame frame =
        PanelTemplates::Frame(parent, PanelDefined::RedBagBalancePanel, theme, kLadderBody, "提现");
    auto* panel = frame.root->AddComponent<RedBagBalanceCompt>();
    engine::Transform* body = frame.body;
    engine::Image* wallet = Sliced(body, "Wallet", theme, "ladder_wallet_bg", {0, 340}, {600, 170});
    engine::Transform* w = wallet->transform();
    panel->Lb_Title1 =
        PanelTemplates::Label(w, "Lb_Title1", "", 28, {0, 44}, {540, 40}, palette.ink);
    panel->Lb_Balance =
        PanelTemplates::Label(w, "Lb_Balance", "", 46, {0, -20}, {540, 64}, palette.accent);
    // Without a ticker all parts sit higher than in the new ladder. The wallet ends at 255, the
    // rows run from 220 to 20, the tasks from -32 to -336 and the withdraw button from -368 to
    // -472.
    BuildLadderCommon(panel, frame, theme, /*rowsY=*/120, /*taskTop=*/-80, /*txY=*/-420);
    return frame.root;
}

// ---------------------------------------------------------------- small panels

engine::GameObject* BuildTxOK(engine::Transform* parent, PanelTheme theme) {
    const PanelPalette palette = PanelTemplates::Palette(theme);
    constexpr Vector2 size{600, 700};
    PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::TxOK, theme, size, "提现成功");
    auto* panel = frame.root->AddComponent<TxOKCompt>();
    engine::Transform* body = frame.body;
    panel->Lb_Title =
        frame.body->Find("Title/Lb_Title")->gameObject()->GetComponent<engine::Text>();
    Close(body, panel, theme, size);
    PanelTemplates::Picture(body, "Icon", PanelTemplates::Sprite(theme, "txok_coins"), {0, 150},
                            {220, 180});
    panel->Lb_Amount =
        PanelTemplates::Label(body, "Lb_Amount", "", 54, {0, 10}, {520, 80}, palette.accent);
    panel->Lb_Tips =
        PanelTemplates::Label(body, "Lb_Tips", "", 28, {0, -80}, {520, 90}, palette.ink);
    // Sits in the middle of the button line and covers x from -140 to 140, so it overlaps both
    // share buttons created below.
    engine::Button* ok = PanelTemplates::Button(body, "Btn_Close2", "好的", theme,
                                                PanelButtonStyle::Confirm, {0, -240}, {280, 96});
    ok->onClick.AddListener(Click::Owned(panel, [panel] { panel->hide(true); }));
    panel->Btn_Close2 = engine::Ref<engine::GameObject>(ok->gameObject());
    engine::Button* friendBtn =
        PanelTemplates::Button(body, "Btn_ShareFriend", "分享给好友", theme,
                               PanelButtonStyle::Confirm, {-135, -240}, {250, 96});
    friendBtn->onClick.AddListener(Click::Bind(panel, &TxOKCompt::onShareToFriend));
    engine::Button* moments =
        PanelTemplates::Button(body, "Btn_ShareMoments", "分享朋友圈", theme,
                               PanelButtonStyle::Cancel, {135, -240}, {250, 96});
    moments->onClick.AddListener(Click::Bind(panel, &TxOKCompt::onShareToMoments));
    // The friend button is index 0, the moments button index 1.
    panel->Btns = {engine::Ref<engine::GameObject>(friendBtn->gameObject()),
                   engine::Ref<engine::GameObject>(moments->gameObject())};
    // The share pair starts hidden, because its place is taken by Btn_Close2. A panel that shows
    // the pair has to hide that button.
    friendBtn->gameObject()->SetActive(false);
    moments->gameObject()->SetActive(false);
    return frame.root;
}

engine::GameObject* BuildStepHelp(engine::Transform* parent, PanelTheme theme) {
    const PanelPalette palette = PanelTemplates::Palette(theme);
    constexpr Vector2 size{620, 820};
    PanelFrame frame =
        PanelTemplates::Frame(parent, PanelDefined::StepHelpPanel, theme, size, "提现规则");
    auto* panel = frame.root->AddComponent<StepHelpCompt>();
    Close(frame.body, panel, theme, size);
    // The text starts at the top left of a 540 x 560 area that ends at y -250, so long rules run
    // down towards the confirm button at -320 without reaching it while they fit the area.
    panel->Lb_Content = PanelTemplates::Label(frame.body, "Lb_Content", "", 30, {0, 30}, {540, 560},
                                              palette.ink, engine::TextAnchor::UpperLeft);
    engine::Button* ok = PanelTemplates::Button(frame.body, "Btn_Confirm", "我知道了", theme,
                                                PanelButtonStyle::Confirm, {0, -320});
    ok->onClick.AddListener(Click::Owned(panel, [panel] { panel->hide(true); }));
    return frame.root;
}

engine::GameObject* BuildStepCount(engine::Transform* parent, PanelTheme theme) {
    const PanelPalette palette = PanelTemplates::Palette(theme);
    constexpr Vector2 size{600, 520};
    PanelFrame frame =
        PanelTemplates::Frame(parent, PanelDefined::StepCountPanel, theme, size, "增加步数");
    auto* panel = frame.root->AddComponent<StepCountPanel>();
    Close(frame.body, panel, theme, size);
    // The text is fixed here and no field of the panel refers to it, unlike the labels that are
    // filled later.
    PanelTemplates::Label(frame.body, "Lb_Content", "观看视频，获得额外步数", 32, {0, 60},
                          {520, 120}, palette.ink);
    engine::Button* video = PanelTemplates::Button(frame.body, "Btn_Video", "看视频", theme,
                                                   PanelButtonStyle::Confirm, {0, -130}, {300, 96});
    PanelTemplates::Picture(video->transform(), "AdIcon",
                            PanelTemplates::Sprite(theme, "ladder_video"), {-110, 4}, {52, 40});
    // The button only starts onAddStepCount; the builder itself grants nothing. The video mark is
    // shown from the start, as this panel has no other way to get the moves than the video.
    video->onClick.AddListener(Click::Bind(panel, &StepCountPanel::onAddStepCount));
    return frame.root;
}

}  // namespace

// Unlike the panels, the hand is built on the spot for the caller and has no template name. The
// position is the offset from the centre of the parent.
engine::GameObject* LadderPanels::BuildHand(engine::Transform* parent, engine::Vector2 position) {
    engine::GameObject* go = Node(parent, "DogHand", position, {140, 140});
    auto* ani = go->AddComponent<DogHandAni>();
    engine::Image* ring = PanelTemplates::Picture(
        go->transform(), "circle", PanelTemplates::Sprite(PanelTheme::Normal, "hand_ring"),
        {-22, 30}, {70, 70});
    // Ring and hand each get a CanvasGroup of their own, so the animation can fade one without the
    // other. The ring is created first and is therefore drawn under the hand.
    ani->circle = ring->gameObject()->AddComponent<engine::CanvasGroup>();
    engine::Image* hand = PanelTemplates::Picture(
        go->transform(), "hand", PanelTemplates::Sprite(PanelTheme::Normal, "hand_point"), {0, 0},
        {110, 130});
    ani->hand = hand->gameObject()->AddComponent<engine::CanvasGroup>();
    return go;
}

// Names that already have a template are skipped, so a second call changes nothing and a template
// registered earlier under the same name stays in force.
void LadderPanels::Register() {
    // The row goes straight to the engine's registry because its builder takes only a parent. The
    // panel builders also need a theme and go through PanelTemplates.
    if (!engine::Templates::Has(std::string(kRowTemplate)))
        engine::Templates::Register(std::string(kRowTemplate), BuildRow);
    // A new panel of this group needs its builder and an entry here; the loop below does the rest.
    const std::pair<std::string_view, PanelTemplates::Builder> panels[] = {
        {PanelDefined::RedBagBalanceNewPanel, BuildNewLadder},
        {PanelDefined::RedBagBalancePanel, BuildOldLadder},
        {PanelDefined::TxOK, BuildTxOK},
        {PanelDefined::StepHelpPanel, BuildStepHelp},
        {PanelDefined::StepCountPanel, BuildStepCount},
    };
    for (const auto& [name, builder] : panels)
        if (!engine::Templates::Has(std::string(name))) PanelTemplates::Register(name, builder);
}

}  // namespace vantrel
