// PanelMainScreen: the two variants of the start screen built in code.
#include <string>

#include "board/GameControll.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/PanelMainScreen.h"
#include "screens/ScreenUi.h"
#include "sdk/core/LangCompt.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using namespace screen_ui;
using L = vantrel::ELang_Cat1;

// Above the board and the HUD, below the pop-up layers.
constexpr int kStartScreenOrder = 50;

// Holds what differs between the two variants as literals: node name, background art and the
// consent wording. The other captions go through the language binder by key, so a change to the
// consent text has to be made here.
struct VariantLook {
    const char* name;
    const char* background;
    const char* agreementLink;
    const char* privacyLink;
    const char* consentLead;
    const char* dataConsentLead;
};
constexpr VariantLook kChinese{"PanelMainCN",  "start/background_cn", "《用户协议》",
                               "《隐私政策》", "我已阅读并同意",      "同意个人信息条款"};
constexpr VariantLook kEnglish{"PanelMainEN", "start/background_en",    "Terms",
                               "Privacy",     "I have read and accept", "I accept the data terms"};

// Wires a member function to a button and returns the same button, so creation and wiring fit in
// one expression.
template <class F>
engine::Button* Tap(engine::Button* button, engine::Ref<PanelMainScreen> screen, F member) {
    // The Ref is tested at each press rather than once at wiring time, so a press that finds no
    // screen behind it does nothing.
    button->onClick.AddListener([screen, member] {
        if (PanelMainScreen* s = screen.get()) (s->*member)();
    });
    return button;
}

// One profile counter at the top: icon, number box, and an add button when `add` is set.
engine::Text* Counter(Transform* bar, const std::string& name, const char* icon, float x,
                      engine::Ref<PanelMainScreen> screen, void (PanelMainScreen::*add)()) {
    // The art overhangs its box on purpose-sized gaps: the icon reaches 110 left of the slot
    // centre and the plus button 106 right of it, while the box ends at 95. With slots 230 apart
    // that leaves 230 - 110 - 106 = 14 between neighbours, so a wider icon or button soon touches
    // the next counter.
    Transform* slot = ImageNode(name, bar, "start/counter", {x, 0}, {190, 64})->transform();
    ImageNode("Icon", slot, icon, {-78, 2}, {64, 64});
    engine::Text* number = PanelLabel("Num", slot, "0", 32, {6, 0}, {110, 56}, kWhite);
    // The Star counter passes a null member and so gets no add button. The number reads 0 until
    // the screen writes through the returned label.
    if (add) Tap(PanelButton("BtnAdd", slot, "start/plus", {82, 0}, {48, 48}), screen, add);
    return number;
}

// A consent row: the tick box (its tick is returned), a lead text and one or two page links.
GameObject* ConsentRow(Transform* parent, const std::string& name, float y, const char* lead,
                       engine::Ref<PanelMainScreen> screen, void (PanelMainScreen::*toggle)(),
                       const char* link1Text, void (PanelMainScreen::*link1)(),
                       const char* link2Text = nullptr,
                       void (PanelMainScreen::*link2)() = nullptr) {
    constexpr engine::Color kLink{1, 0.93f, 0.45f, 1};
    Transform* row = Node(name, parent, {0, y}, {680, 56})->transform();
    // The tick is a child of the box, and the tick alone is returned. Hiding it leaves the box on
    // screen, still there to be pressed again.
    engine::Button* box =
        Tap(PanelButton("BtnBox", row, "start/tick_box", {-300, 0}, {48, 48}), screen, toggle);
    GameObject* tick =
        ImageNode("Tick", box->transform(), "start/tick", {4, 6}, {52, 52})->gameObject();
    engine::Text* leadText = PanelLabel("Lead", row, lead, 26, {-110, 0}, {320, 50}, kWhite);
    // Left alignment makes every lead start at the same place whatever its length: -110 - 160 =
    // -270, just right of the box, whose edge is at -300 + 24 = -276.
    leadText->alignment = engine::TextAnchor::MiddleLeft;
    engine::Button* first =
        Tap(PanelButton("BtnLook1", row, "start/link", {60, 0}, {170, 50}), screen, link1);
    PanelLabel("Text", first->transform(), link1Text, 26, {0, 0}, {170, 50}, kLink);
    // The member decides, not the caption: the second consent row passes neither and ends up with
    // a single link.
    if (link2) {
        engine::Button* second =
            Tap(PanelButton("BtnLook2", row, "start/link", {228, 0}, {170, 50}), screen, link2);
        PanelLabel("Text", second->transform(), link2Text, 26, {0, 0}, {170, 50}, kLink);
    }
    return tick;
}

// Adds the screen component before any child, because each button below captures `self` and the
// screen's fields are filled in as their nodes are made. Captions created empty are given to the
// binder together with their language key.
PanelMainScreen* BuildVariant(Transform* parent, const VariantLook& look) {
    GameObject* root = Fill(look.name, parent);
    auto* screen = root->AddComponent<PanelMainScreen>();
    auto* binder = root->AddComponent<vantrel::LangCompt_Cat1>();
    engine::Ref<PanelMainScreen> self = screen;
    GameObject* background = Fill("Background", root->transform());
    AddImage(background, look.background, /*raycast=*/true);

    // Anchored to the middle of the top edge, so -60 is measured down from that edge and not from
    // the screen centre like the nodes below.
    Transform* top = Node("TopBar", root->transform(), {0, -60}, {700, 70}, {0.5f, 1})->transform();
    screen->hpNumText =
        Counter(top, "HP", "start/icon_heart", -230, self, &PanelMainScreen::onBtnAddHP);
    screen->goldNumText =
        Counter(top, "Gold", "start/icon_coin", 0, self, &PanelMainScreen::onBtnAddGold);
    screen->starNumText = Counter(top, "Star", "start/icon_star", 230, self, nullptr);

    engine::Button* age =
        Tap(PanelButton("BtnAgeTip", root->transform(), "start/age_tip", {-290, 470}, {110, 130}),
            self, &PanelMainScreen::onBtnAgeTip);
    (void)age;

    ImageNode("Logo", root->transform(), "start/logo", {0, 300}, {560, 420});
    PanelLabel("Title", root->transform(), "kovakova", 72, {0, 205}, {460, 100},
               {0.85f, 0.3f, 0.1f, 1});
    // Starts empty and is not given to the binder, so the screen code has to write it.
    screen->leveNumText =
        PanelLabel("LevelNum", root->transform(), "", 40, {0, 60}, {400, 60}, kWhite);

    engine::Text* loading =
        PanelLabel("TextLoading", root->transform(), "", 40, {0, -250}, {500, 70}, kWhite);
    binder->m_TextList.push_back({loading, L::MAIN_LOADING, std::nullopt});
    screen->TextLoading = loading->gameObject();

    // Makes a large button whose caption is registered with the binder under `key`. It captures
    // locals by reference and must not outlive this function.
    auto bigButton = [&](const std::string& name, const char* art, float y, L key,
                         void (PanelMainScreen::*member)()) {
        engine::Button* b =
            Tap(PanelButton(name, root->transform(), art, {0, y}, {420, 120}), self, member);
        engine::Text* text = PanelLabel("Text", b->transform(), "", 46, {0, 3}, {400, 110}, kWhite);
        binder->m_TextList.push_back({text, key, std::nullopt});
        return b->gameObject();
    };
    // BtnStart, BtnWechatLogin and TextLoading share y -250, and the guest and Apple buttons share
    // y -390. The builder leaves them all active, so the screen has to show no more than one at
    // each height or they cover each other.
    screen->BtnStart =
        bigButton("BtnStart", "ui/button", -250, L::MAIN_START, &PanelMainScreen::playGame);
    screen->BtnWechatLogin = bigButton("BtnWechatLogin", "ui/button", -250, L::MAIN_WX_LOGIN,
                                       &PanelMainScreen::OnWxLogin);
    screen->BtnGustLogin = bigButton("BtnGustLogin", "result/button_orange", -390,
                                     L::MAIN_GUEST_LOGIN, &PanelMainScreen::OnNormalLogin);
    screen->BtnAppleLogin = bigButton("BtnAppleLogin", "start/button_dark", -390,
                                      L::MAIN_APPLE_LOGIN, &PanelMainScreen::OnAppleLogin);

    screen->imageSelect =
        ConsentRow(root->transform(), "Consent1", -470, look.consentLead, self,
                   &PanelMainScreen::onBtnSelect, look.agreementLink, &PanelMainScreen::onLookBtn1,
                   look.privacyLink, &PanelMainScreen::onLookBtn3);
    // This row shows the same agreement caption as the first one but opens its page through its
    // own handler, so the two links can lead to different pages.
    screen->m_ysxyGG = ConsentRow(root->transform(), "Consent2", -530, look.dataConsentLead, self,
                                  &PanelMainScreen::onYSBtnClick, look.agreementLink,
                                  &PanelMainScreen::onLookBtn2);
    // Tick 2 shows the player's stored answer once the SDK is ready.
    screen->m_ysxyGG->SetActive(false);

    engine::Text* advice =
        PanelLabel("Advice", root->transform(), "", 20, {0, -600}, {680, 56}, {1, 1, 1, 0.85f});
    binder->m_TextList.push_back({advice, L::MAIN_HEALTH_GAME_ADVICE, std::nullopt});
    screen->gameVersionText =
        PanelLabel("Version", root->transform(), "", 22, {300, -625}, {120, 30}, {1, 1, 1, 0.7f});
    return screen;
}

}  // namespace

// Puts both variants on one canvas, so they share the sorting order and scaling. Neither is hidden
// here; choosing between them is left to the controller.
void PanelMainScreen::BuildStartScreens(Transform* parent, GameControll* gc) {
    GameObject* canvasObject = GameObject::Create("PanelMainCanvas", parent, true);
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder = kStartScreenOrder;
    canvasObject->AddComponent<engine::CanvasScaler>();
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    PanelMainScreen* cn = BuildVariant(canvasObject->transform(), kChinese);
    PanelMainScreen* en = BuildVariant(canvasObject->transform(), kEnglish);
    // A null controller is accepted: both screens are still built and only the hand-over is left
    // out.
    if (gc) {
        gc->_panelMainCN = cn;
        gc->_panelMainEN = en;
    }
}
