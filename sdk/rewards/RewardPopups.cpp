// RewardPopups: the templates of the cash pop-ups, overlays and HUD buttons, and the wiring.
#include "sdk/rewards/RewardPopups.h"

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/rewards/CloseRedBagCompt.h"
#include "sdk/rewards/JitterBtnCompt.h"
#include "sdk/rewards/MulRedBagAniCompt.h"
#include "sdk/rewards/RedBagBtnCompt.h"
#include "sdk/rewards/RewardRedBagCompt.h"

namespace vantrel {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// Colour components run from 0 to 1, in the order red, green, blue, alpha. kInk is the dark red of
// the captions on gold, kCream the tone of text on the envelope itself.
constexpr engine::Color kGold{1, 0.86f, 0.42f, 1};
constexpr engine::Color kCream{1, 0.96f, 0.86f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kInk{0.55f, 0.1f, 0.06f, 1};
// GoldButton takes its caption box from this size, so a change here resizes both: 380 by 104
// leaves 340 by 88 for the text.
constexpr Vector2 kButtonSize{380, 104};
// The width also places the tip under the balance button, so that offset follows when this
// changes.
constexpr Vector2 kBalanceBtnSize{196, 66};
constexpr Vector2 kJitterSize{96, 112};
constexpr Vector2 kTipsSize{226, 34};
// Peak of the first two swings. The next two use 0.6 of it, 8.4 degrees.
constexpr float kShakeDegrees = 14.f;

// Both anchors sit on the parent's centre, so `position` is an offset from that centre and `size`
// is the real size in canvas units, whatever the parent's own size is.
GameObject* Node(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent, true);
    go->rectTransform()->anchorMin = go->rectTransform()->anchorMax = {0.5f, 0.5f};
    go->rectTransform()->anchoredPosition = position;
    go->rectTransform()->sizeDelta = size;
    return go;
}

// With the anchors on opposite corners and a zero sizeDelta, the object takes exactly its parent's
// rectangle and follows it when the screen size changes.
void Stretch(GameObject* go) {
    engine::RectTransform* rt = go->rectTransform();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {0, 0};
}

// Hands back the label it was given, so it can wrap a PanelTemplates::Label call inside an
// assignment.
engine::Text* Bold(engine::Text* label) {
    label->fontStyle = engine::FontStyle::Bold;
    return label;
}

// A gold pill button with its caption "Text".
engine::Button* GoldButton(Transform* parent, const std::string& name, const std::string& text,
                           PanelTheme theme, Vector2 position) {
    // The click handler is left to the caller; the button comes back unwired.
    GameObject* go = Node(name, parent, position, kButtonSize);
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = PanelTemplates::Sprite(theme, "hb_btn");
    // Slicing stretches the middle of the sprite and keeps its corners, so the pill's ends are not
    // distorted at this size.
    image->type = engine::Image::Type::Sliced;
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    // The child's name matters: RewardRedBagCompt::_initView finds the double button's caption by
    // looking for "Text". Under another name the caption of the ratio row would not be shown.
    Bold(PanelTemplates::Label(go->transform(), "Text", text, 40, {0, 4},
                               {kButtonSize.x - 40, kButtonSize.y - 16}, kInk));
    return button;
}

// The mask takes taps: the reward envelope closes on one in its continue view.
void TapMask(PanelFrame& frame, Panel* panel) {
    // The mask is found by name. A frame without one is left as it is, and the panel then has no
    // tap-to-close.
    Transform* mask = frame.root->transform()->Find("Mask");
    if (!mask) return;
    auto* button = mask->gameObject()->AddComponent<engine::Button>();
    // No transition, so the backdrop does not change its look when it is pressed.
    button->transition = engine::Selectable::Transition::None;
    // The tap is passed on in every view; RewardRedBagCompt::OnMaskClick decides, and acts only
    // while the continue button is active.
    button->onClick.AddListener(engine::Delegate<void()>::Bind(panel, &Panel::OnMaskClick));
}

// The countdown badge and the close cross it gives way to, top right of the envelope.
void CornerClose(Transform* body, PanelTheme theme, engine::Ref<engine::Text>& countdown,
                 engine::Button*& close) {
    // The badge and the cross share the spot {236, 336}, so only one of them should be visible at
    // a time. The cross is returned through `close` because each envelope wires its own handler to
    // it.
    countdown =
        Bold(PanelTemplates::Label(body, "Lb_CountDown", "3", 40, {236, 336}, {72, 72}, kCream));
    close = PanelTemplates::CloseIcon(body, "Btn_Close", theme, {236, 336});
    // Starts hidden, leaving the corner to the countdown.
    close->gameObject()->SetActive(false);
}

// Builds the frame, adds the panel component to its root and fills the component's fields with the
// children made here. Those fields are the panel's link to its labels and buttons, so a child
// added for it must be assigned too. The root is returned as the finished template.
GameObject* BuildRewardRedBag(Transform* parent, PanelTheme theme) {
    EnvelopeFrame env = BuildEnvelopeFrame(parent, PanelDefined::RewardRedBagPanel, theme);
    auto* panel = env.frame.root->AddComponent<RewardRedBagCompt>();
    // Assigned straight here, while BuildCloseRedBag crosses the two pictures because its flip has
    // to end on the sealed one.
    panel->BgHBKaiTrans = env.kai;
    panel->BgHBGuanTrans = env.guan;
    panel->LayerContentTrans = env.content;
    Transform* c = env.content;
    // Labels on the card of the opened envelope.
    panel->Lb_Title = Bold(PanelTemplates::Label(c, "Lb_Title", "", 40, {0, 262}, {420, 60},
                                                 {0.78f, 0.36f, 0.06f, 1}));
    panel->Lb_Reward = Bold(PanelTemplates::Label(c, "Lb_Reward", "", 60, {0, 172}, {420, 90},
                                                  {0.86f, 0.2f, 0.12f, 1}));
    panel->Lb_Balance = PanelTemplates::Label(c, "Lb_Balance", "", 30, {0, 92}, {420, 50}, kInk);
    panel->Lb_TxTips =
        PanelTemplates::Label(c, "Lb_TxTips", "", 26, {0, 36}, {420, 44}, {0.6f, 0.35f, 0.2f, 1});
    // Shares its place with the continue button below. RewardRedBagCompt::switchView shows one and
    // hides the other, so they must not both stay active.
    engine::Button* doubleBtn = GoldButton(c, "Btn_DoubleBtn", "多倍领取", theme, {0, -150});
    doubleBtn->onClick.AddListener(
        engine::Delegate<void()>::Bind(panel, &RewardRedBagCompt::onDoubleReward));
    panel->Btn_DoubleBtn = doubleBtn->gameObject();
    // Sits left of the caption as a child of the button, so it disappears with it. _initView also
    // hides it alone when the config asks for that.
    panel->Go_AdIcon =
        PanelTemplates::Picture(doubleBtn->transform(), "Go_AdIcon",
                                PanelTemplates::Sprite(theme, "hb_video_icon"), {-140, 4}, {56, 40})
            ->gameObject();
    // Its position has a second use: the closing flight of envelopes starts from this button.
    engine::Button* continueBtn = GoldButton(c, "Btn_ContinueBtn", "开心收下", theme, {0, -150});
    continueBtn->onClick.AddListener(
        engine::Delegate<void()>::Bind(panel, &RewardRedBagCompt::onContinue));
    panel->Btn_ContinueBtn = continueBtn->gameObject();
    // Filled by CornerClose, and dereferenced only after that call.
    engine::Button* close = nullptr;
    CornerClose(c, theme, panel->Lb_CountDown, close);
    // A lambda, because hide takes an argument that a void() delegate cannot supply. True marks
    // the closing as the player's own click.
    close->onClick.AddListener(
        engine::Delegate<void()>::Owned(panel, [panel] { panel->hide(true); }));
    panel->Go_CloseBtn = close->gameObject();
    TapMask(env.frame, panel);
    return env.frame.root;
}

// Same skeleton as the reward envelope, with the seal in place of the gold buttons. TapMask is not
// called here, so this builder adds no tap handler to the backdrop.
GameObject* BuildCloseRedBag(Transform* parent, PanelTheme theme) {
    EnvelopeFrame env = BuildEnvelopeFrame(parent, PanelDefined::CloseRedBagPanel, theme);
    auto* panel = env.frame.root->AddComponent<CloseRedBagCompt>();
    // The sealed envelope is what shows once the flip ends.
    panel->BgHBKaiTrans = env.guan;
    // The other half of the swap above. Both lines must change together, or the two fields would
    // point at the same picture.
    panel->BgHBGuanTrans = env.kai;
    panel->LayerContentTrans = env.content;
    Transform* c = env.content;
    panel->Lb_Title =
        Bold(PanelTemplates::Label(c, "Lb_Title", "", 44, {0, 250}, {440, 64}, kGold));
    // One line across the envelope: the amount's length must not push a last word (the
    // "开" of "拆开") onto a line of its own.
    panel->Lb_Tips = PanelTemplates::Label(c, "Lb_Tips", "", 32, {0, 150}, {540, 60}, kCream);
    PanelTemplates::OneLine(panel->Lb_Tips.get(), 22);
    // The seal is picture and button in one: its 168 by 168 square opens the envelope, and the
    // caption and video icon are its children and move with it.
    GameObject* seal = Node("Btn_Open", c, {0, 4}, {168, 168});
    auto* sealImage = seal->AddComponent<engine::Image>();
    sealImage->sprite = PanelTemplates::Sprite(theme, "hb_seal");
    auto* open = seal->AddComponent<engine::Button>();
    open->targetGraphic = sealImage;
    open->onClick.AddListener(
        engine::Delegate<void()>::Bind(panel, &CloseRedBagCompt::onOpenRedBag));
    Bold(PanelTemplates::Label(seal->transform(), "Text", "开", 72, {0, 6}, {120, 110}, kInk));
    panel->Go_VideoIcon =
        PanelTemplates::Picture(seal->transform(), "Go_VideoIcon",
                                PanelTemplates::Sprite(theme, "hb_video_icon"), {58, -58}, {56, 40})
            ->gameObject();
    // The theme picks the converter for the text with its %h mark: the score one for
    // PanelTheme::Score, the ordinary one for the rest. The label is not handed to the panel, so
    // the wording is settled when the template is built.
    const std::string openTips = theme == PanelTheme::Score
                                     ? CommFun::ConverMinganStrScoreModle("看视频拆开%h")
                                     : CommFun::ConverMinganStr("看视频拆开%h");
    PanelTemplates::Label(c, "Lb_OpenTips", openTips, 30, {0, -150}, {440, 50}, kCream);
    // The hand comes from the engine's shared sprites and not from the theme, so it looks the same
    // in both. It starts hidden, and the panel receives its transform to work with.
    engine::Image* hand = PanelTemplates::Picture(c, "DogHandAni", engine::Sprites::Get("finger"),
                                                  {118, -100}, {72, 96});
    panel->DogHandAni = hand->transform();
    hand->gameObject()->SetActive(false);
    engine::Button* close = nullptr;
    CornerClose(c, theme, panel->Lb_CountDown, close);
    close->onClick.AddListener(
        engine::Delegate<void()>::Bind(panel, &CloseRedBagCompt::onCloseClick));
    panel->Go_BtnClose = close->gameObject();
    return env.frame.root;
}

// A fly-in overlay: over the whole SDK root, taking no taps.
template <class T>
GameObject* BuildOverlay(Transform* parent, std::string_view name) {
    // Made without Node, since Node would pin it to a fixed size at the centre; flights need the
    // whole area of the parent.
    GameObject* go = GameObject::Create(std::string(name), parent, true);
    Stretch(go);
    // Without this the stretched object could swallow taps meant for the buttons beneath it while
    // a flight is running.
    go->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    // The component has to be on the root itself: the services set in RewardPopups::Install look
    // for it with GetComponent on the object they are given.
    go->AddComponent<T>();
    return go;
}

// One flying picture, starting at the parent's centre. `sprite` may be null, as it is for the prop
// item, whose icon is passed to ReceivePropAniCompt::doAction later.
GameObject* BuildItem(Transform* parent, std::string_view name, engine::SpritePtr sprite,
                      Vector2 size) {
    GameObject* go = Node(std::string(name), parent, {0, 0}, size);
    go->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = std::move(sprite);
    // Set as well as the group's flag, so the picture is no tap target by itself either.
    image->raycastTarget = false;
    return go;
}

// The shake: a wobble of the button, one end-of-shake event per pass.
std::shared_ptr<const engine::AnimatorController> ShakeController() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "jitterBtnShake";
    clip->legacy = false;
    const float d = kShakeDegrees;
    // The empty path addresses the object that carries the animator. With 14 degrees the angle
    // runs 14, -14, 8.4, -8.4 and is back at 0 after 0.4 s. The last key holds it still until 0.6
    // s, which gives a rest between passes and makes the clip long enough to reach its event.
    clip->SetCurve("", "localEulerAngles.z",
                   engine::AnimationCurve({{0, 0},
                                           {0.08f, d},
                                           {0.16f, -d},
                                           {0.24f, d * 0.6f},
                                           {0.32f, -d * 0.6f},
                                           {0.4f, 0},
                                           {0.6f, 0}}));
    engine::AnimationEvent end;
    end.time = 0.6f;
    // BuildJitterBtn registers its handler under this same constant. If the names differed, the
    // end of a shake would go unnoticed.
    end.functionName = std::string(JitterBtnCompt::kShakeEvent);
    clip->AddEvent(end);
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "JitterBtn";
    controller->states.push_back({std::string(JitterBtnCompt::kShakeState), clip, true, 1});
    return controller;
}

// HUD templates are registered without a theme, so the normal one is fixed here. Button,
// component, animator and event receiver all sit on the same object, which is what the shake
// turns.
GameObject* BuildJitterBtn(Transform* parent) {
    const PanelTheme theme = PanelTheme::Normal;
    GameObject* go = Node(RewardPopups::kJitterBtn, parent, {0, 0}, kJitterSize);
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = PanelTemplates::Sprite(theme, "jitter_btn");
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    auto* jitter = go->AddComponent<JitterBtnCompt>();
    button->onClick.AddListener(engine::Delegate<void()>::Bind(jitter, &JitterBtnCompt::onOpen));
    auto* animator = go->AddComponent<engine::Animator>();
    animator->set_runtimeAnimatorController(ShakeController());
    // Disabled from the start, so the envelope stands still until something enables the animator.
    // The component holds it in `_animation` for that.
    animator->set_enabled(false);
    jitter->_animation = animator;
    // Links the clip's event to the component: onAnimationStopOnce runs at the 0.6 s mark of each
    // pass.
    go->AddComponent<engine::AnimationEvents>()->On(
        std::string(JitterBtnCompt::kShakeEvent),
        engine::Delegate<void()>::Bind(jitter, &JitterBtnCompt::onAnimationStopOnce));
    Transform* t = go->transform();
    jitter->Lb_Amount =
        Bold(PanelTemplates::Label(t, "Lb_Amount", "", 22, {0, -62}, {150, 30}, kWhite));
    // The dark red edge keeps the small white amount readable over the artwork behind it.
    auto* outline = jitter->Lb_Amount->gameObject()->AddComponent<engine::Outline>();
    outline->effectColor = {0.6f, 0.08f, 0.05f, 1};
    outline->effectDistance = {2, -2};
    jitter->Lb_CountDown = Bold(
        PanelTemplates::Label(t, "Lb_CountDown", "", 22, {0, -88}, {120, 28}, {1, 0.95f, 0.7f, 1}));
    // Countdown and red dot both start hidden, so a new button shows only its picture, amount and
    // video icon.
    jitter->Lb_CountDown->gameObject()->SetActive(false);
    GameObject* dot =
        PanelTemplates::Picture(t, "RedPoint", PanelTemplates::Sprite(theme, "red_dot"), {36, 44},
                                {24, 24})
            ->gameObject();
    dot->SetActive(false);
    jitter->RedPoint = dot;
    jitter->Go_VideoIcon =
        PanelTemplates::Picture(t, "Go_VideoIcon", PanelTemplates::Sprite(theme, "hb_video_icon"),
                                {-34, -30}, {34, 24})
            ->gameObject();
    return go;
}

// A passing tip: hides its object once it has been on screen for `seconds` of real time.
class HideWhenShown : public engine::Component {
  public:
    // Six seconds by default, counted in unscaled time, so a paused or slowed game does not keep
    // the tip up longer.
    float seconds = 6.f;
    // Starting from zero on each activation gives a tip that is shown again its full time. Hiding
    // the object also stops Update, so nothing is counted while it is away.
    void OnEnable() override { shown_ = 0; }
    void Update() override {
        shown_ += engine::Time::unscaledDeltaTime();
        if (shown_ >= seconds) gameObject()->SetActive(false);
    }

  private:
    float shown_ = 0;
};

// T must derive from RedBagBtnBase and have the fields filled below. The two HUD variants differ
// only in that component and in their name.
template <class T>
GameObject* BuildBalanceBtn(Transform* parent, const char* name) {
    const PanelTheme theme = PanelTheme::Normal;
    GameObject* go = Node(name, parent, {0, 0}, kBalanceBtnSize);
    auto* bg = go->AddComponent<engine::Image>();
    bg->sprite = PanelTemplates::Sprite(theme, "hud_balance_bg");
    bg->type = engine::Image::Type::Sliced;
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = bg;
    auto* compt = go->AddComponent<T>();
    // The cast makes the object's type match the class that declares onOpenRedBag, as the delegate
    // takes both from the same type.
    button->onClick.AddListener(engine::Delegate<void()>::Bind(static_cast<RedBagBtnBase*>(compt),
                                                               &RedBagBtnBase::onOpenRedBag));
    // The background is the button's root, so switching `Bg` off hides the icon, labels and tip
    // along with it.
    compt->Bg = go;
    Transform* t = go->transform();
    PanelTemplates::Picture(t, "Icon", PanelTemplates::Sprite(theme, "hud_redbag_icon"), {-70, 6},
                            {62, 72});
    compt->Lb_Balance = Bold(PanelTemplates::Label(t, "Lb_Balance", "0", 32, {12, 0}, {110, 48},
                                                   kWhite, engine::TextAnchor::MiddleCenter));
    // The two unit marks lie on the same spot and only one may show. The button starts with 元, and
    // 分 is hidden below.
    compt->Go_wz =
        PanelTemplates::Label(t, "Go_wz", "元", 22, {78, -4}, {30, 30}, kGold)->gameObject();
    compt->Go_jf =
        PanelTemplates::Label(t, "Go_jf", "分", 22, {78, -4}, {30, 30}, kGold)->gameObject();
    compt->Go_jf->SetActive(false);
    // The new-player tip hangs under the button, flush with its right end (the button sits
    // at the screen's right edge), and leaves after a few seconds.
    const float tipsX = (kBalanceBtnSize.x - kTipsSize.x) / 2;
    // The offset is (196 - 226) / 2 = -15, which puts the tip's right end at -15 + 113 = 98,
    // exactly half the button's width. Its top is at -50 + 17 = -33, the button's lower edge, so
    // the two touch without overlapping.
    GameObject* tips = Node("TipsIcon", t, {tipsX, -50}, kTipsSize);
    auto* tipsBg = tips->AddComponent<engine::Image>();
    tipsBg->set_color({0, 0, 0, 0.35f});
    tipsBg->raycastTarget = false;
    // Sits on the tip's own object, so only the tip is hidden when the time is up, not the button.
    tips->AddComponent<HideWhenShown>();
    compt->TipsIcon = tips;
    // The text box is 216 by 30, a margin of 5 at each side and 2 above and below.
    compt->Lb_Tips = PanelTemplates::Label(tips->transform(), "Lb_Tips", "", 20, {0, 0},
                                           kTipsSize - Vector2{10, 4}, kCream);
    PanelTemplates::OneLine(compt->Lb_Tips.get(), 14);
    return go;
}

}  // namespace

// Fills two registries: builders that need a theme go to PanelTemplates, those that need only a
// parent go to engine::Templates. Nothing is built here; the builders run when a template is asked
// for by its name.
void RewardPopups::RegisterTemplates() {
    PanelTemplates::Register(PanelDefined::RewardRedBagPanel, BuildRewardRedBag);
    PanelTemplates::Register(PanelDefined::CloseRedBagPanel, BuildCloseRedBag);
    PanelTemplates::Register(MulRedBagAniCompt::kItem, [](Transform* parent, PanelTheme theme) {
        return BuildItem(parent, MulRedBagAniCompt::kItem,
                         PanelTemplates::Sprite(theme, "redbag_item"), {64, 80});
    });
    // The theme is unused and the sprite null, because the picture depends on the prop being
    // received.
    PanelTemplates::Register(ReceivePropAniCompt::kItem, [](Transform* parent, PanelTheme) {
        return BuildItem(parent, ReceivePropAniCompt::kItem, nullptr, {96, 96});
    });
    // The name serves as key and as object name, so the instance can be recognised by the key it
    // was asked for.
    engine::Templates::Register(std::string(PanelDefined::MulRedBagAni), [](Transform* parent) {
        return BuildOverlay<MulRedBagAniCompt>(parent, PanelDefined::MulRedBagAni);
    });
    engine::Templates::Register(std::string(PanelDefined::ReceivePropAni), [](Transform* parent) {
        return BuildOverlay<ReceivePropAniCompt>(parent, PanelDefined::ReceivePropAni);
    });
    engine::Templates::Register(kRedBagBtn, [](Transform* parent) {
        return BuildBalanceBtn<RedBagBtnCompt>(parent, kRedBagBtn);
    });
    engine::Templates::Register(kRedBagBtnNew, [](Transform* parent) {
        return BuildBalanceBtn<RedBagBtnNewCompt>(parent, kRedBagBtnNew);
    });
    engine::Templates::Register(kJitterBtn, BuildJitterBtn);
}

void RewardPopups::Install() {
    RegisterTemplates();
    // A copy of the current services, in which only the two fly-in entries are replaced. Starting
    // from an empty set would drop whatever else was installed.
    PanelMgrServices services = PanelMgr::services();
    services.startMulRedBagAni = [](GameObject* child, int count, engine::Vector3 originPos,
                                    engine::Vector3 targetPos, std::function<void()> callback) {
        auto* fly = child ? child->GetComponent<MulRedBagAniCompt>() : nullptr;
        // False means no flight began, and `callback` is then not run from here, so the caller has
        // to carry on by itself.
        if (!fly) return false;
        fly->doAction(count, originPos, targetPos, std::move(callback));
        return true;
    };
    // Same contract as above, but with an icon and without a starting point.
    services.startReceivePropAni = [](GameObject* child, int count, engine::Vector3 targetPos,
                                      engine::SpritePtr icon, std::function<void()> callback) {
        auto* fly = child ? child->GetComponent<ReceivePropAniCompt>() : nullptr;
        if (!fly) return false;
        fly->doAction(count, targetPos, std::move(icon), std::move(callback));
        return true;
    };
    // The changes were made on the copy and take effect only with this call.
    PanelMgr::SetServices(std::move(services));
}

}  // namespace vantrel
