// The secondary screens' templates.
#include "engine/core/Templates.h"
#include "engine/device/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/ScreenUi.h"
#include "screens/SecondaryScreens.h"
#include "sdk/core/LangCompt.h"
#include "sdk/core/Language.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using namespace screen_ui;
using L = vantrel::ELang_Cat1;

// The sliding board of a banner: a ribbon board with its title, below the screen until it
// slides in.
Transform* BannerBoard(GameObject* root, SlidingBanner* banner, const std::string& title) {
    Transform* board =
        ImageNode("moveTran", root->transform(), "banner_board", {0, 0}, {640, 330})->transform();
    // Slide moves this transform, so whatever must travel with the banner has to be a child of the
    // board.
    banner->moveTran = board;
    // PanelNoMoves slides straight from here, while initGoal places its board again by the layer's
    // height. On a 1280 high surface the board's centre is at -1280 and its top edge at -1280 +
    // 165 = -1115, well under the bottom edge at -640.
    board->set_localPosition({0, -static_cast<float>(engine::Screen::kDesignHeight), 0});
    engine::Text* label = PanelLabel("Title", board, title, 44, {0, 108}, {520, 64});
    label->fontStyle = engine::FontStyle::Bold;
    return board;
}

// Building does not start the banner: initGoal has to be called on the component to make the goals
// and run the slide.
GameObject* BuildTargetboard(Transform* parent) {
    GameObject* root = Fill("PanelTargetboard", parent);
    auto* banner = root->AddComponent<PanelTargetboard>();
    Transform* board = BannerBoard(root, banner, vantrel::Language::G_NEEDPLANE_TITLE());
    // The goal widgets go under this node, which is a child of the board, so they slide along with
    // it.
    banner->parentTran = Node("parentTran", board, {0, -20}, {560, 180})->transform();
    return root;
}

// Stays below the screen until showNoMove is called on the component.
GameObject* BuildNoMoves(Transform* parent) {
    GameObject* root = Fill("PanelNoMoves", parent);
    auto* banner = root->AddComponent<PanelNoMoves>();
    Transform* board = BannerBoard(root, banner, "没有可以移动的步数了");
    ImageNode("Icon", board, "nomoves_icon", {0, -30}, {140, 140});
    return root;
}

GameObject* BuildNetworkTips(Transform* parent) {
    GameObject* root = PanelRoot("PanelNetworkTips", parent);
    auto* tips = root->AddComponent<PanelNetworkTips>();
    Transform* body = PanelBody(root, {0, 0}, {560, 420});
    ImageNode("Frame", body, "needplane_frame", {0, 0}, {560, 420});
    // Both fields point at the one body, which PanelBody already animates as the panel opens; this
    // panel does not use Slide.
    tips->moveObj = body->gameObject();
    tips->moveTran = body;
    ImageNode("Icon", body, "network_icon", {0, 90}, {150, 125});
    PanelLabel("Text", body, "网络不给力，请检查网络后重试", 32, {0, -30}, {460, 90});
    // The click listener holds a Ref and tests it, so a click that arrives after the component is
    // gone does nothing.
    engine::Ref<PanelNetworkTips> self = tips;
    engine::Button* ok = PanelButton("BtnOK", body, "ui/button", {0, -140}, {300, 96});
    ok->onClick.AddListener([self] {
        if (self) self->CloseBtnVoid();
    });
    PanelLabel("Text", ok->transform(), "确定", 38, {0, 2}, {260, 80}, kWhite);
    tips->maxBtn = ok;
    return root;
}

GameObject* BuildLose(Transform* parent) {
    GameObject* root = PanelRoot("PanelLose", parent);
    auto* lose = root->AddComponent<PanelLose>();
    // Labels whose text depends on the language are created empty and listed here with their key.
    // InitLang is called at the end, when the list is complete.
    auto* binder = root->AddComponent<vantrel::LangCompt_Cat1>();
    Transform* body = PanelBody(root, {0, 40}, {600, 620});
    ImageNode("Frame", body, "result/panel_dead", {0, 0}, {600, 600});
    engine::Text* title = PanelLabel("Title", body, "", 48, {0, 230}, {520, 80});
    binder->m_TextList.push_back({title, L::FAIL_TITLE, std::nullopt});
    ImageNode("Icon", body, "nomoves_icon", {0, 110}, {120, 120});
    // Left empty here; PanelLose::OnStart puts the level's goals under it, so this panel needs no
    // call to fill it.
    lose->parentTran = Node("parentTran", body, {0, -40}, {560, 170})->transform();
    engine::Ref<PanelLose> self = lose;
    engine::Button* replay = PanelButton("BtnReplay", body, "ui/button", {0, -215}, {380, 110});
    replay->onClick.AddListener([self] {
        if (self) self->replayGame();
    });
    engine::Text* replayText =
        PanelLabel("Text", replay->transform(), "", 40, {0, 2}, {360, 100}, kWhite);
    binder->m_TextList.push_back({replayText, L::FAIL_RECHALLENGE, std::nullopt});
    // Placed in the top right corner: 262 + 38 = 300 is the right edge of the 600 wide frame, and
    // 272 + 38 = 310 is the top edge of the 620 high body.
    engine::Button* close = PanelButton("BtnClose", body, "result/close", {262, 272}, {76, 76});
    close->onClick.AddListener([self] {
        if (self) self->OnCloseClick();
    });
    binder->InitLang();
    return root;
}

GameObject* BuildYinSi(Transform* parent) {
    GameObject* root = PanelRoot("PanelYinSi", parent);
    auto* dialog = root->AddComponent<PanelYinSi>();
    Transform* body = PanelBody(root, {0, 0}, {620, 560});
    ImageNode("Frame", body, "needplane_frame", {0, 0}, {620, 560});
    // The title stands above the frame: it spans 285 to 355, and the frame's top is at 280.
    engine::Text* title = PanelLabel("Title", body, vantrel::Language::GetText("YINSI_TITLE"), 46,
                                     {0, 320}, {520, 70});
    title->fontStyle = engine::FontStyle::Bold;
    engine::Text* content = PanelLabel(
        "Content", body, vantrel::Language::GetText("YINSI_CONTRENT"), 28, {0, 40}, {540, 240});
    // The long text starts at the top left of its box instead of being centred like the other
    // labels.
    content->alignment = engine::TextAnchor::UpperLeft;
    engine::Ref<PanelYinSi> self = dialog;
    // Makes one dialog button and ties it to a member function. The inner listener copies self and
    // handler, because the locals captured by reference here end with the builder while the
    // listener lives on.
    auto button = [&](const char* name, const char* art, Vector2 at, const std::string& text,
                      void (PanelYinSi::*handler)()) {
        engine::Button* b = PanelButton(name, body, art, at, {250, 96});
        b->onClick.AddListener([self, handler] {
            if (self) (self.get()->*handler)();
        });
        PanelLabel("Text", b->transform(), text, 36, {0, 2}, {230, 80}, kWhite);
        return b->gameObject();
    };
    // This button and the pair below share the row at y -190. The pair spans -265 to -15 and 15 to
    // 265, so the centred one, -125 to 125, would overlap both; SetStyle has to hide one list.
    dialog->Btn1ShowList.emplace_back(button("BtnOK", "ui/button", {0, -190},
                                             vantrel::Language::GetText("YINSI_CONFIRM"),
                                             &PanelYinSi::OnBtnOK));
    dialog->Btn2ShowList.emplace_back(button("BtnClose", "result/button_blue", {-140, -190},
                                             vantrel::Language::GetText("YINSI_DISAGREE"),
                                             &PanelYinSi::OnBtnClose));
    dialog->Btn2ShowList.emplace_back(button("BtnYes", "ui/button", {140, -190},
                                             vantrel::Language::GetText("YINSI_AGREE"),
                                             &PanelYinSi::OnBtnYes));
    // Starts with the single button. A caller that wants a choice calls SetStyle(true), and
    // SetCloseCallback before the player answers.
    dialog->SetStyle(false);
    return root;
}

GameObject* BuildLoading(Transform* parent) {
    GameObject* root = Fill("PanelLoading", parent);
    // This root is a plain Fill without PanelRoot's backdrop, so the background image itself takes
    // the touches meant for what lies under it.
    AddImage(root, "level_bg", /*raycast=*/true);
    // Showing this template has an effect of its own: the component starts the current level half
    // a second after its OnStart.
    root->AddComponent<PanelLoading>();
    auto* binder = root->AddComponent<vantrel::LangCompt_Cat1>();
    ImageNode("Dog", root->transform(), "mascot_dog", {0, 120}, {300, 345});
    // Three paws in a row, centred: x is -90, 0 and 90.
    for (int i = 0; i < 3; ++i)
        ImageNode("Paw" + std::to_string(i), root->transform(), "loading_paw",
                  {-90.f + 90.f * static_cast<float>(i), -150}, {60, 60});
    engine::Text* text = PanelLabel("Text", root->transform(), "", 40, {0, -240}, {560, 70});
    binder->m_TextList.push_back({text, L::MAIN_LOADING, std::nullopt});
    binder->InitLang();
    return root;
}

GameObject* BuildAgeTip(Transform* parent) {
    GameObject* root = PanelRoot("PanelAgeTip", parent);
    auto* tip = root->AddComponent<PanelAgeTip>();
    auto* binder = root->AddComponent<vantrel::LangCompt_Cat1>();
    Transform* body = PanelBody(root, {0, 0}, {620, 520});
    ImageNode("Frame", body, "needplane_frame", {0, 0}, {620, 520});
    Transform* badge = ImageNode("Badge", body, "age_badge", {0, 150}, {120, 140})->transform();
    // The age is a fixed text on the badge, while the explanation below it goes through the
    // binder.
    engine::Text* age = Label("Age", badge, "8+", 44, {0, 4}, {110, 60}, kWhite);
    age->fontStyle = engine::FontStyle::Bold;
    engine::Text* text = PanelLabel("Text", body, "", 32, {0, -20}, {540, 120});
    binder->m_TextList.push_back({text, L::MAIN_AGE_TIPS, std::nullopt});
    engine::Ref<PanelAgeTip> self = tip;
    engine::Button* close = PanelButton("BtnClose", body, "ui/button", {0, -180}, {300, 96});
    close->onClick.AddListener([self] {
        if (self) self->OnBtnClose();
    });
    PanelLabel("Text", close->transform(), "知道了", 38, {0, 2}, {260, 80}, kWhite);
    binder->InitLang();
    return root;
}

GameObject* BuildCountdown(Transform* parent) {
    GameObject* go = Node("ImageDaojishi", parent, {0, 0}, {100, 100});
    engine::Image* ring = AddImage(go, "countdown_ring");
    // The fill amount only shows on an image of the Filled type. The ring opens clockwise or not
    // as the image is set, but starts from the top, and is empty until Play is called.
    ring->type = engine::Image::Type::Filled;
    ring->fillMethod = engine::FillMethod::Radial360;
    ring->fillOrigin = static_cast<int>(engine::Origin360::Top);
    ring->set_fillAmount(0);
    go->AddComponent<ImageDaojishi>()->m_image = ring;
    return go;
}

}  // namespace

// Stores the builders by name, so it must run before one of these names is instantiated. The names
// are the same eight as in kSecondaryScreenTemplates; a screen added or renamed here has to be
// changed there too.
void RegisterSecondaryScreens() {
    engine::Templates::Register("PanelTargetboard", BuildTargetboard);
    engine::Templates::Register("PanelNoMoves", BuildNoMoves);
    engine::Templates::Register("PanelNetworkTips", BuildNetworkTips);
    engine::Templates::Register("PanelLose", BuildLose);
    engine::Templates::Register("PanelYinSi", BuildYinSi);
    engine::Templates::Register("PanelLoading", BuildLoading);
    engine::Templates::Register("PanelAgeTip", BuildAgeTip);
    engine::Templates::Register("ImageDaojishi", BuildCountdown);
}
