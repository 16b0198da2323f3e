// ApprenticeCompt: the panel template of both bundles and the row templates of its four tabs.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "sdk/panels/BaseImage.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/rewards/ApprenticeCompt.h"

namespace vantrel {

namespace {

using engine::Vector2;

// Positions below are offsets from the centre of the body, so x runs from -340 to 340 and y from
// -600 to 600. Anything added has to fit between these bounds.
constexpr Vector2 kBodySize{680, 1200};
// The size of the list window and of each scroll view inside it, which keeps the views flush with
// the clipping area. Centred at y -340, it reaches from -105 down to -575, just below the tab
// strip and above the body's edge.
constexpr Vector2 kListSize{640, 470};
// Twenty units narrower than the list, which leaves 10 on either side. A list height of 470 holds
// nearly five rows of 96 before it has to scroll.
constexpr Vector2 kRowSize{620, 96};
constexpr Vector2 kAvatarSize{72, 72};

// Pins the object to its parent's centre. With both anchors on one point, sizeDelta is the real
// size and does not follow the parent's size.
engine::RectTransform* Place(engine::GameObject* go, Vector2 position, Vector2 size) {
    engine::RectTransform* rt = go->rectTransform();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// Gives the name under which a row is registered and by which its tab later asks for it. Both
// sides go through here, so the Score suffix cannot differ between them.
std::string RowTemplate(std::string_view row, PanelTheme theme) {
    return std::string(row) +
           (theme == PanelTheme::Score ? std::string(PanelTemplates::kScoreSuffix) : "");
}

// The parts every row has: background line, avatar and name.
template <class Row>
Row* RowBase(engine::Transform* parent, std::string_view name, PanelTheme theme, Vector2 namePos) {
    const PanelPalette palette = PanelTemplates::Palette(theme);
    auto* go = engine::GameObject::Create(std::string(name), parent, true);
    engine::RectTransform* rt = go->rectTransform();
    // Anchored to the top centre of the content, so a row's y is counted downwards from the top
    // edge. No position is set here; the code that lays out the list has to do that.
    rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
    rt->sizeDelta = kRowSize;
    auto* row = go->AddComponent<Row>();
    // The centre is at -96 / 2 + 2 = -46, so the line of height 4 covers -48 to -44 and rests on
    // the row's lower edge.
    auto* line = PanelTemplates::Picture(go->transform(), "bottomLine",
                                         PanelTemplates::Sprite(theme, "row_line"),
                                         {0, -kRowSize.y / 2 + 2}, {kRowSize.x - 20, 4});
    row->bottomLine = line->gameObject();
    auto* iconObject = engine::GameObject::Create("userIcon", go->transform(), true);
    // The avatar's centre is at -310 + 52 = -258, and it covers -294 to -222. A name centred at
    // -100 and 220 wide starts at -210, leaving a gap of 12.
    Place(iconObject, {-kRowSize.x / 2 + 52, 0}, kAvatarSize);
    auto* icon = iconObject->AddComponent<CircleImage>();
    // Shown until fetchAvatar has a texture to put in its place. A fetch without a result leaves
    // the sprite as it is.
    icon->set_sprite(PanelTemplates::Sprite(theme, "avatar_default"));
    row->userIcon = icon;
    row->userName = PanelTemplates::Label(go->transform(), "userName", "", 28, namePos, {220, 40},
                                          palette.ink, engine::TextAnchor::MiddleLeft);
    // The row's apprenticeCompt is still null here. MyApprenticeItem::onClickBtn needs it to open
    // the next tab, so it has to be set after the row is created.
    return row;
}

engine::Text* Small(engine::Transform* parent, std::string_view name, Vector2 at, Vector2 box,
                    engine::Color colour, engine::TextAnchor anchor) {
    return PanelTemplates::Label(parent, name, "", 24, at, box, colour, anchor);
}

// Registers four row kinds for two themes, eight templates in all. The builders run later than
// this loop, so they capture the theme and palette by value.
void RegisterRows() {
    for (PanelTheme theme : {PanelTheme::Normal, PanelTheme::Score}) {
        const PanelPalette p = PanelTemplates::Palette(theme);
        constexpr auto L = engine::TextAnchor::MiddleLeft;
        constexpr auto R = engine::TextAnchor::MiddleRight;
        engine::Templates::Register(RowTemplate("LatestRewardItem", theme), [theme,
                                                                             p](engine::Transform*
                                                                                    parent) {
            auto* row = RowBase<LatestRewardItem>(parent, "LatestRewardItem", theme, {-100, 16});
            engine::Transform* t = row->transform();
            // Left labels cover x -210 to 10 and right labels 30 to 290, so the two columns stay
            // 20 apart. The upper line is at y 16 and the lower at -20, as in the other row kinds.
            row->apprenticeType = Small(t, "apprenticeType", {-100, -20}, {220, 34}, p.ink, L);
            row->award =
                PanelTemplates::Label(t, "award", "", 28, {160, 16}, {260, 40}, p.accent, R);
            row->date = Small(t, "date", {160, -20}, {260, 34}, p.ink, R);
            return row->gameObject();
        });
        engine::Templates::Register(
            RowTemplate("IncomeBreakdownItem", theme), [theme, p](engine::Transform* parent) {
                auto* row =
                    RowBase<IncomeBreakdownItem>(parent, "IncomeBreakdownItem", theme, {-100, 16});
                engine::Transform* t = row->transform();
                row->date = Small(t, "date", {-100, -20}, {220, 34}, p.ink, L);
                // The friend's withdrawal stands above the user's reward, which is derived from
                // the same entry. For an apprentice's entry of 150 fen, rush shows 300 fen as Tx
                // and 150 fen as award, both in yuan.
                row->Tx = Small(t, "Tx", {160, 16}, {260, 34}, p.ink, R);
                row->award =
                    PanelTemplates::Label(t, "award", "", 28, {160, -20}, {260, 40}, p.accent, R);
                return row->gameObject();
            });
        engine::Templates::Register(RowTemplate("MyApprenticeItem", theme), [theme,
                                                                             p](engine::Transform*
                                                                                    parent) {
            auto* row = RowBase<MyApprenticeItem>(parent, "MyApprenticeItem", theme, {-100, 16});
            engine::Transform* t = row->transform();
            row->apprentice = Small(t, "apprentice", {-100, -20}, {220, 34}, p.ink, L);
            // The button covers x 145 to 295, the place of the right-hand labels in the two income
            // rows, so this row has text on the left only.
            row->checkBtn = PanelTemplates::Button(t, "checkBtn", "查看徒弟", theme,
                                                   PanelButtonStyle::Confirm, {220, 0}, {150, 60});
            // Bound once per row object. The handler reads info.id at the click, so a row that was
            // refilled asks for the apprentice it shows now, without a new listener.
            row->checkBtn->onClick.AddListener(
                engine::Delegate<void()>::Bind(row, &MyApprenticeItem::onClickBtn));
            // The stock button caption is sized for wide buttons.
            engine::Text* caption = row->checkBtn->transform()
                                        ->Find("Text")
                                        ->gameObject()
                                        ->GetComponent<engine::Text>();
            caption->fontSize = 26;
            PanelTemplates::OneLine(caption, 18);
            return row->gameObject();
        });
        engine::Templates::Register(
            RowTemplate("GrandsonApprenticeItem", theme), [theme, p](engine::Transform* parent) {
                // Takes the same entry type as MyApprenticeItem but has no button, so looking into
                // someone's apprentices ends at this level.
                auto* row = RowBase<GrandsonApprenticeItem>(parent, "GrandsonApprenticeItem", theme,
                                                            {-100, 16});
                row->apprentice =
                    Small(row->transform(), "apprentice", {-100, -20}, {220, 34}, p.ink, L);
                return row->gameObject();
            });
    }
}

// One tab's scroll view inside the list window, with its content and its "NoDataTip".
engine::ScrollRect* TabView(engine::Transform* listRoot, std::string_view name, PanelTheme theme) {
    // The four views share one position and size and therefore cover each other; which of them is
    // active decides what the user sees.
    auto* go = engine::GameObject::Create(std::string(name) + "View", listRoot, true);
    Place(go, {0, 0}, kListSize);
    auto* hit = go->AddComponent<engine::Image>();
    // An image with zero alpha draws nothing but gives the view a surface to touch, so a drag that
    // starts beside or between rows still scrolls.
    hit->set_color({1, 1, 1, 0});
    auto* view = go->AddComponent<engine::ScrollRect>();
    view->horizontal = false;
    view->movementType = engine::ScrollRect::MovementType::Clamped;
    auto* content = engine::GameObject::Create("Content", go->transform(), true);
    engine::RectTransform* crt = content->rectTransform();
    // The content spans the view's width and hangs from its top edge. With the pivot at the top,
    // added height grows downwards and the first row stays in place. The height starts at 0 and
    // has to be set to fit the rows, or there is nothing to scroll.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->anchoredPosition = {0, 0};
    crt->sizeDelta = {0, 0};
    view->content = crt;
    // A sibling of the content, not a child, so it neither scrolls nor counts among the rows. The
    // name is part of the contract with the code that looks it up.
    auto* tip = engine::GameObject::Create("NoDataTip", go->transform(), true);
    Place(tip, {0, 20}, {400, 200});
    PanelTemplates::Picture(tip->transform(), "Icon", PanelTemplates::Sprite(theme, "empty_box"),
                            {0, 30}, {120, 100});
    PanelTemplates::Label(tip->transform(), "Label", "暂无数据", 28, {0, -60}, {300, 44},
                          PanelTemplates::Palette(theme).ink);
    return view;
}

// Builds one tab button. Its object carries the ApprenticeToggle name that also identifies the tab
// in toggleObjs, so the two must stay equal.
engine::Toggle* Tab(engine::Transform* group, std::string_view name, std::string_view label,
                    PanelTheme theme, float x) {
    auto* go = engine::GameObject::Create(std::string(name), group, true);
    Place(go, {x, 0}, {150, 64});
    auto* back = go->AddComponent<engine::Image>();
    back->sprite = PanelTemplates::Sprite(theme, "tab_off");
    back->type = engine::Image::Type::Sliced;
    auto* on = PanelTemplates::Picture(go->transform(), "Checkmark",
                                       PanelTemplates::Sprite(theme, "tab_on"), {0, 0}, {150, 64});
    on->type = engine::Image::Type::Sliced;
    // Created after the checkmark so that the caption is drawn over it; the checkmark has the
    // tab's full size and would otherwise hide the text.
    PanelTemplates::Label(go->transform(), "Label", label, 28, {0, 2}, {146, 56},
                          PanelTemplates::Palette(theme).ink);
    auto* toggle = go->AddComponent<engine::Toggle>();
    toggle->targetGraphic = back;
    // The toggle shows this picture only while it is on, covering the "off" background, which
    // stays in place beneath it.
    toggle->graphic = on;
    // Starts off and silently, so building the panel selects no tab and calls no listener. It also
    // means that no tab is lit when the toggles join their group.
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

}  // namespace

// Registers the row templates and one panel builder for both themes. Nothing is built here: the
// builder runs when a panel is asked for, puts the component on the frame's root and the controls
// in its body, and fills the component's references as it goes.
void ApprenticeCompt::RegisterTemplate() {
    RegisterRows();
    PanelTemplates::Register(PanelDefined::ApprenticePanel, [](engine::Transform* parent,
                                                               PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::ApprenticePanel, theme,
                                                 kBodySize, "邀请好友", {0, -20});
        auto* panel = frame.root->AddComponent<ApprenticeCompt>();
        engine::Transform* body = frame.body;
        // This path belongs to the frame made by PanelTemplates::Frame; renaming either object
        // there breaks the lookup here.
        panel->Title = body->Find("Title/Lb_Title")->gameObject()->GetComponent<engine::Text>();
        using A = engine::TextAnchor;

        // The totals and the withdraw button.
        PanelTemplates::Picture(body, "Stats", PanelTemplates::Sprite(theme, "stats_card"),
                                {0, 430}, {630, 180})
            ->type = engine::Image::Type::Sliced;
        // The card covers y 340 to 520. The balance, 442 to 498, and the two totals, 373 to 417,
        // form two lines inside it, and the balance and the reward total share the left edge at x
        // -290.
        panel->balanceLabel = PanelTemplates::Label(body, "balanceLabel", "", 36, {-90, 470},
                                                    {400, 56}, palette.accent, A::MiddleLeft);
        panel->totalGrandLabel = PanelTemplates::Label(body, "totalGrandLabel", "", 26, {-160, 395},
                                                       {260, 44}, palette.ink, A::MiddleLeft);
        panel->totalApprenticeLabel =
            PanelTemplates::Label(body, "totalApprenticeLabel", "", 26, {110, 395}, {240, 44},
                                  palette.ink, A::MiddleLeft);
        engine::Button* tx = PanelTemplates::Button(
            body, "Btn_Tx", "", theme, PanelButtonStyle::Confirm, {220, 470}, {160, 76});
        tx->onClick.AddListener(
            engine::Delegate<void()>::Bind(panel, &ApprenticeCompt::onTxBtnClick));
        // The button is created without a caption, so its text object is kept for the panel to
        // fill in. The stock button names that child "Text".
        panel->TxBtnLabel =
            tx->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();

        // Own code and link, the master's code.
        panel->myInvitationCodeLabel =
            PanelTemplates::Label(body, "myInvitationCodeLabel", "", 30, {-70, 305}, {460, 48},
                                  palette.ink, A::MiddleLeft);
        engine::Button* copy = PanelTemplates::Button(
            body, "Btn_Copy", "复制链接", theme, PanelButtonStyle::Cancel, {230, 305}, {160, 64});
        copy->onClick.AddListener(
            engine::Delegate<void()>::Bind(panel, &ApprenticeCompt::onCopyBtn));
        panel->myInvitationUrlLabel =
            PanelTemplates::Label(body, "myInvitationUrlLabel", "", 22, {0, 250}, {620, 40},
                                  palette.accent, A::MiddleLeft);
        PanelTemplates::Label(body, "Lb_Master", "师傅邀请码", 28, {-230, 180}, {160, 48},
                              palette.ink, A::MiddleLeft);
        engine::Image* box = PanelTemplates::Picture(body, "masterInvitationCode",
                                                     PanelTemplates::Sprite(theme, "code_input"),
                                                     {80, 180}, {420, 68});
        box->type = engine::Image::Type::Sliced;
        // The picture serves as the input field's touch surface, so it must receive taps for the
        // field to gain focus.
        box->raycastTarget = true;
        engine::Text* typed = PanelTemplates::Label(box->transform(), "Text", "", 30, {0, 0},
                                                    {390, 56}, palette.ink, A::MiddleLeft);
        // A copy of the ink colour, so lowering its alpha leaves the palette's own colour
        // unchanged for the labels that follow.
        engine::Color faint = palette.ink;
        faint.a = 0.45f;
        engine::Text* hint =
            PanelTemplates::Label(box->transform(), "Placeholder", "输入邀请你的好友的邀请码", 26,
                                  {0, 0}, {390, 56}, faint, A::MiddleLeft);
        auto* field = box->gameObject()->AddComponent<engine::InputField>();
        field->targetGraphic = box;
        // The typed text and the hint have the same box and alignment, so typing starts exactly
        // where the hint stood.
        field->textComponent = typed;
        field->placeholder = hint;
        // Typing is limited to 16 letters and digits. An empty code is still possible, so the
        // end-edit handler has to cope with "".
        field->characterLimit = 16;
        field->contentType = engine::InputField::ContentType::Alphanumeric;
        // The event hands over a std::string by value while the handler takes a const reference,
        // so a lambda stands between them, with the panel as its owner.
        field->onEndEdit.AddListener(engine::Delegate<void(std::string)>::Owned(
            panel, [panel](std::string code) { panel->onMasterInvitCodeEndInput(code); }));
        panel->masterInvitationCode = field;

        // Invitation buttons.
        engine::Button* scan =
            PanelTemplates::Button(body, "Btn_ScanCode", "扫码邀请", theme,
                                   PanelButtonStyle::Confirm, {-210, 95}, {190, 80});
        scan->onClick.AddListener(
            engine::Delegate<void()>::Bind(panel, &ApprenticeCompt::onScanCodeBtn));
        engine::Button* pyq = PanelTemplates::Button(body, "Btn_Pyq", "朋友圈", theme,
                                                     PanelButtonStyle::Confirm, {0, 95}, {190, 80});
        pyq->onClick.AddListener(engine::Delegate<void()>::Bind(panel, &ApprenticeCompt::onPyqBtn));
        engine::Button* friendBtn =
            PanelTemplates::Button(body, "Btn_ShareFriend", "分享好友", theme,
                                   PanelButtonStyle::Confirm, {210, 95}, {190, 80});
        friendBtn->onClick.AddListener(
            engine::Delegate<void()>::Bind(panel, &ApprenticeCompt::onShareFriendBtn));
        // Only the moments and friend buttons are grouped here; the scan button is left out, so
        // whatever is applied to this list does not touch it.
        panel->btnFission = {pyq->gameObject(), friendBtn->gameObject()};
        panel->desc = PanelTemplates::Label(body, "desc", "", 24, {0, 15}, {620, 70}, palette.ink);

        // Tabs and their lists.
        auto* groupObject = engine::GameObject::Create("toggleGroup", body, true);
        Place(groupObject, {0, -60}, {640, 70});
        panel->toggleGroup = groupObject->AddComponent<engine::ToggleGroup>();
        auto* listObject = engine::GameObject::Create("ListRoot", body, true);
        Place(listObject, {0, -340}, kListSize);
        auto* listBg = listObject->AddComponent<engine::Image>();
        listBg->sprite = PanelTemplates::Sprite(theme, "list_bg");
        listBg->type = engine::Image::Type::Sliced;
        // The mask clips its children to the image on the same object. listBg is therefore both
        // the background and the clipping shape, and rows scrolled past its edge disappear only
        // while it is there.
        listObject->AddComponent<engine::Mask>();
        struct TabSpec {
            std::string_view name;
            const char* label;
            const char* row;
        };
        // The order here is the order of the tabs from left to right and of the entries in
        // toggleObjs. Each row name must match one registered in RegisterRows, without the theme
        // suffix.
        const TabSpec tabs[] = {
            {ApprenticeToggle::LatestReward, "最新奖励", "LatestRewardItem"},
            {ApprenticeToggle::IncomeBreakdown, "收益明细", "IncomeBreakdownItem"},
            {ApprenticeToggle::MyApprentice, "我的徒弟", "MyApprenticeItem"},
            {ApprenticeToggle::GrandsonApprentice, "我的徒孙", "GrandsonApprenticeItem"},
        };
        // The tab centres fall at -240, -80, 80 and 240. With tabs 150 wide, that leaves gaps of
        // 10 and covers -315 to 315 of the 640 wide strip. A fifth tab would need new numbers.
        float x = -240;
        for (const TabSpec& t : tabs) {
            engine::Toggle* toggle = Tab(groupObject->transform(), t.name, t.label, theme, x);
            toggle->set_group(panel->toggleGroup.get());
            x += 160;
            // Ties the tab's name, its row template for this theme and its new scroll view
            // together. The toggle itself is not stored here and is reached through the group or
            // its object name.
            panel->toggleObjs.push_back({std::string(t.name), RowTemplate(t.row, theme),
                                         TabView(listObject->transform(), t.name, theme)});
        }
        // Sits in the upper right corner of the body, whose limits are 340 and 600, and is created
        // last so that it lies above the other controls.
        engine::Button* close = PanelTemplates::CloseIcon(body, "Btn_Close", theme, {312, 572});
        close->onClick.AddListener(
            engine::Delegate<void()>::Bind(panel, &ApprenticeCompt::onCloseBtn));
        return frame.root;
    });
}

}  // namespace vantrel
