// PanelGameScreen: the HUD's objects on the 720 x 1280 design surface, and the canvas of the
// screens' layers when the scene has none.
#include <array>

#include "board/BoardServices.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/LayerControl.h"
#include "screens/CatSpine.h"
#include "screens/FlyRedBag.h"
#include "screens/PanelGameScreen.h"
#include "screens/PanelItemScreen.h"
#include "screens/ScreenTemplates.h"
#include "screens/ScreenUi.h"
#include "screens/skillButton.h"
#include "screens/sliderGame.h"
#include "sdk/core/LangCompt.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using namespace screen_ui;
using vantrel::ELang_Cat1;
using vantrel::ELang_Cat2;

constexpr Vector2 kTop{0.5f, 1.f};
constexpr Vector2 kBottom{0.5f, 0.f};
// The HUD's canvas sorts below the board's tiles, so the dark mask of a selected booster
// darkens the HUD and leaves the board bright; what must show over the board (the finger)
// has a canvas of its own above the pieces.
constexpr int kHudOrder = -50;
constexpr int kOverBoardOrder = 700;
constexpr int kLayersOrder = 100;
// The star bar's width and the fills of its three stars.
constexpr float kBarWidth = 500.f;
constexpr std::array<float, 3> kStarFills{0.22f, 0.33f, 0.46f};
// The reward-feature row along the bottom edge: each button's box is its round face with the
// caption under it; the arch lifts the middle ones by up to 16.
constexpr float kRowY = 66.f;
constexpr float kRowWidth = 660.f;
constexpr Vector2 kRewardBox{110, 124};
constexpr float kRewardFace = 84.f;
constexpr float kCaptionHeight = 30.f;
// The boosters leave a gap in the middle where the mascot stands when the row lifts the bar.
constexpr float kBarSpan = 660.f;
constexpr std::array<float, 4> kBoosterX{-255.f, -120.f, 120.f, 255.f};
// The side buttons stand in a column in the margin right of the board, from the top-left
// corner, small enough for the margin; the score bar's row above has no room for them.
constexpr float kSideX = 684.f;
constexpr float kSideTopY = -520.f;
constexpr float kSideStep = 130.f;
constexpr float kSideScale = 0.7f;
constexpr Vector2 kJumpPlace{-120, -376};
constexpr Vector2 kJumpSize{160, 56};

struct BoosterLook {
    const char* icon;
    const char* text;
};
// Drawer descriptions; the text table has no entries for them.
constexpr BoosterLook kBoosters[4] = {
    {"booster_hammer", "锤子：敲碎任意一个元素"},
    {"booster_rake", "十字耙：清除所选位置的整行和整列"},
    {"booster_basket", "篮子：收起所选位置的普通元素"},
    {"booster_shuffle", "魔法棒：把整个棋盘重新洗牌"},
};

GameObject* MakeCanvas(const std::string& name, bool inWorld, int order) {
    GameObject* go = GameObject::Create(name, nullptr, true);
    auto* canvas = go->AddComponent<engine::Canvas>();
    engine::Camera* camera = engine::Camera::main();
    if (inWorld && camera) {
        canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = camera;
    }
    canvas->sortingOrder = order;
    go->AddComponent<engine::CanvasScaler>();
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

// The screens' layer roots (pop-ups, the pause screen) on an overlay canvas, once.
void EnsureLayers() {
    if (BoardServices::NewUI) return;
    GameObject* canvas = MakeCanvas("UICanvas", /*inWorld=*/false, kLayersOrder);
    LayerControl* layers = LayerControl::CreateLayers(canvas);
    BoardServices::NewUI = layers->m_NewUI;
}

template <class Lang, class Key>
void Bind(Lang* binder, engine::Text* label, Key key) {
    binder->m_TextList.push_back({label, key, std::nullopt});
}

void BuildTopBar(PanelGameScreen* hud, Transform* root, vantrel::LangCompt_Cat1* cat1,
                 vantrel::LangCompt_Cat2* cat2) {
    Transform* bar = ImageNode("TopBar", root, "hud_panel", {0, -150}, {704, 250})->transform();
    bar->gameObject()->rectTransform()->anchorMin = kTop;
    bar->gameObject()->rectTransform()->anchorMax = kTop;

    engine::Text* title = Label("LevelText", bar, "", 38, {0, 90}, {420, 52});
    title->fontStyle = engine::FontStyle::Bold;
    hud->levelText = title;
    Bind(cat2, title, ELang_Cat2::GAME_LEVEL);

    engine::Button* pause = ButtonNode("PauseBtn", bar, "btn_pause", {-290, 84}, {68, 68},
                                       [h = engine::Ref<PanelGameScreen>(hud)] {
                                           if (h) h->OnPauseClick();
                                       });
    hud->pauseBtn = pause;
    GameObject* dot =
        ImageNode("RedPoint", pause->transform(), "badge_count", {24, 24}, {20, 20})->gameObject();
    hud->m_settingRedPoint = dot;

    Transform* moves = ImageNode("MoveTran", bar, "hud_slot", {-235, -25}, {180, 150})->transform();
    hud->MoveTran = moves;
    Bind(cat1, Label("StepTitle", moves, "", 28, {0, 46}, {160, 40}), ELang_Cat1::GAME_STEP);
    engine::Text* count = Label("MoveText", moves, "0", 68, {0, -16}, {170, 90});
    count->fontStyle = engine::FontStyle::Bold;
    hud->moveText = count;

    Transform* goals = ImageNode("GoalBox", bar, "hud_slot", {95, -25}, {430, 150})->transform();
    hud->goalParent = Node("goalParent", goals, {0, 0}, {410, 140})->transform();
}

void BuildStarBar(PanelGameScreen* hud, Transform* root) {
    engine::Image* back =
        ImageNode("ScoreBar", root, "bar_back", {-60, -318}, {kBarWidth + 12, 38});
    back->gameObject()->rectTransform()->anchorMin = kTop;
    back->gameObject()->rectTransform()->anchorMax = kTop;
    Transform* bar = back->transform();
    engine::Image* fill = ImageNode("Fill", bar, "bar_fill", {0, 0}, {kBarWidth, 26});
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->set_fillAmount(0);
    hud->progressImg = fill;
    for (size_t i = 0; i < kStarFills.size(); ++i) {
        const float x = -kBarWidth / 2 + kBarWidth * kStarFills[i];
        Transform* star =
            ImageNode("Star" + std::to_string(i + 1), bar, "star_off", {x, 2}, {52, 52})
                ->transform();
        GameObject* on = ImageNode("On", star, "star_on", {0, 0}, {52, 52})->gameObject();
        on->SetActive(false);
        hud->starObj.emplace_back(on);
    }
    engine::Image* slot = ImageNode("ScoreBox", root, "score_slot", {250, -318}, {170, 48});
    slot->gameObject()->rectTransform()->anchorMin = kTop;
    slot->gameObject()->rectTransform()->anchorMax = kTop;
    engine::Text* score = Label("ScoreText", slot->transform(), "0", 32, {0, 0}, {160, 44});
    score->fontStyle = engine::FontStyle::Bold;
    hud->scoreText = score;

    // The score-mode balance slot, shown only in review mode.
    engine::Image* balance = ImageNode("ScoreModel", root, "score_slot", {-110, -28}, {170, 44});
    balance->gameObject()->rectTransform()->anchorMin = {1, 1};
    balance->gameObject()->rectTransform()->anchorMax = {1, 1};
    hud->m_scoreText = Label("Lb_Score", balance->transform(), "0", 28, {0, 0}, {160, 40});
    balance->gameObject()->SetActive(false);
}

// An SDK button template by its name, placed under the HUD, when a library registered it.
GameObject* SdkButton(const std::string& name, Transform* parent, Vector2 position) {
    if (!engine::Templates::Has(name)) return nullptr;
    GameObject* go = engine::Templates::Instantiate(name, parent);
    if (!go) return nullptr;
    go->set_name(name);
    go->rectTransform()->anchoredPosition = position;
    return go;
}

void BuildFeatureButtons(PanelGameScreen* hud, Transform* root, vantrel::LangCompt_Cat1* cat1) {
    GameObject* row =
        Node("redBagParent", root, {0, kRowY}, {kRowWidth, kRewardBox.y + 24}, kBottom);
    hud->redBagParent = row->transform();
    struct Feature {
        const char* name;
        ELang_Cat1 text;
        void (PanelGameScreen::*click)();
    };
    const Feature features[PanelGameScreen::kRewardButtons] = {
        {"SignBtn", ELang_Cat1::GAME_SIGN, &PanelGameScreen::onBtnSign},
        {"ZhuanPanBtn", ELang_Cat1::GAME_ZHUANPAN, &PanelGameScreen::onBtnZhuanPan},
        {"MiaoShaBtn", ELang_Cat1::GAME_MIAOSHA, &PanelGameScreen::onBtnMiaoSha},
        {"ShouTuBtn", ELang_Cat1::GAME_SHOUTU, &PanelGameScreen::onBtnShouTu},
        {"QiangTiBtn", ELang_Cat1::GAME_QIANGTI, &PanelGameScreen::onBtnQiangTi},
    };
    engine::Ref<PanelGameScreen> h = hud;
    for (const Feature& f : features) {
        auto click = f.click;
        // The button's box holds its round face and, under it, its caption, so the caption
        // takes the tap too and never runs under the face or the next button.
        engine::Button* b =
            ButtonNode(f.name, row->transform(), "mask_black", {0, 0}, kRewardBox, [h, click] {
                if (h) (h.get()->*click)();
            });
        b->gameObject()->GetComponent<engine::Image>()->set_color({0, 0, 0, 0});
        const float faceY = (kRewardBox.y - kRewardFace) / 2;
        engine::Image* face = ImageNode("Face", b->transform(), "reward_button", {0, faceY},
                                        {kRewardFace, kRewardFace});
        face->raycastTarget = false;
        b->targetGraphic = face;
        const Vector2 captionAt{0, -kRewardBox.y / 2 + kCaptionHeight / 2};
        const Vector2 caption{kRewardBox.x, kCaptionHeight};
        engine::Text* font = Label("imageFont", b->transform(), "", 24, captionAt, caption, kWhite);
        font->fontStyle = engine::FontStyle::Bold;
        auto* outline = font->gameObject()->AddComponent<engine::Outline>();
        outline->effectColor = {0.62f, 0.16f, 0.08f, 1};
        outline->effectDistance = {2, -2};
        Bind(cat1, font, f.text);
        Bind(cat1, Label("Text", b->transform(), "", 24, captionAt, caption), f.text);
        hud->redBagBtnList.emplace_back(b->gameObject());
    }
    // Side buttons of the SDK's envelope features: the SDK's own template where the cash
    // features registered one (it shows or hides itself), a hidden place-holder otherwise.
    const char* sides[] = {"JitterBtn", "SurpriseBtn", "CqgBtn", "KefuBtn"};
    for (int i = 0; i < 4; ++i) {
        const Vector2 at{kSideX, kSideTopY - kSideStep * static_cast<float>(i)};
        GameObject* side = SdkButton(sides[i], root, at);
        if (!side) {
            side = ImageNode(sides[i], root, "side_button", at, {80, 80})->gameObject();
            side->SetActive(false);
        }
        side->rectTransform()->anchorMin = side->rectTransform()->anchorMax = {0, 1};
        side->transform()->set_localScale({kSideScale, kSideScale, 1});
        hud->sideButtons.emplace_back(side->transform());
    }
    // The balance button of the cash features, top right; the envelope fly-in lands on it.
    if (GameObject* balance = SdkButton("RedBagBtnNew", root, {-108, -64}))
        balance->rectTransform()->anchorMin = balance->rectTransform()->anchorMax = {1, 1};
}

skillButton* BuildBooster(Transform* bar, int type, float x) {
    engine::Button* button = ButtonNode("Skill" + std::to_string(type), bar, "booster_slot", {x, 0},
                                        {132, 132}, nullptr);
    Transform* t = button->transform();
    auto* skill = t->gameObject()->AddComponent<skillButton>();
    skill->itemType = static_cast<ITEM_TYPE>(type);
    skill->skillBtn = button;
    button->onClick.AddListener(engine::Delegate<void()>::Bind(skill, &skillButton::skillClick));

    GameObject* unlocked = Node("UnLock", t, {0, 4}, {132, 132});
    ImageNode("Icon", unlocked->transform(), kBoosters[type - 1].icon, {0, 0}, {84, 84});
    skill->unLockObj = unlocked;
    GameObject* locked = ImageNode("Lock", t, "booster_lock", {0, 0}, {132, 132})->gameObject();
    skill->lockObj = locked;
    GameObject* frame = ImageNode("Frame", t, "select_frame", {0, 4}, {142, 142})->gameObject();
    frame->SetActive(false);
    skill->biankuang = frame;
    GameObject* split = ImageNode("Split", t, "select_frame", {0, 4}, {150, 150})->gameObject();
    split->SetActive(false);
    skill->splitObj = split;

    // The count and its badges belong to the unlocked face.
    Transform* face = unlocked->transform();
    engine::Text* count = Label("Count", face, "0", 34, {40, -44}, {60, 44}, kWhite);
    count->fontStyle = engine::FontStyle::Bold;
    auto* outline = count->gameObject()->AddComponent<engine::Outline>();
    outline->effectColor = {0.45f, 0.2f, 0.05f, 1};
    outline->effectDistance = {2, -2};
    skill->itemText = count;
    skill->objAddShow = ImageNode("Add", face, "badge_add", {42, -44}, {44, 44})->gameObject();
    GameObject* video = ImageNode("Video", face, "badge_video", {-40, -48}, {52, 40})->gameObject();
    video->SetActive(false);
    skill->m_VideoIcon = video;
    return skill;
}

void BuildDrawer(Transform* root) {
    // The drawer slides in its holder's space: shown at half the window height, it covers
    // the top of the HUD.
    Transform* holder = Node("ItemHolder", root, {0, -150}, {0, 0})->transform();
    engine::Image* panel = ImageNode("PanelItem", holder, "hud_panel", {0, 0}, {680, 200});
    panel->raycastTarget = true;
    auto* drawer = panel->gameObject()->AddComponent<PanelItemScreen>();
    panel->transform()->set_localPosition({0, PanelItemScreen::TargetY(true), 0});
    for (int type = 1; type <= 4; ++type) {
        GameObject* row =
            Node("Desc" + std::to_string(type), panel->transform(), {0, 0}, {640, 180});
        ImageNode("Icon", row->transform(), kBoosters[type - 1].icon, {-255, 0}, {100, 100});
        engine::Text* text =
            Label("Text", row->transform(), kBoosters[type - 1].text, 30, {55, 0}, {480, 120});
        text->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
        row->SetActive(false);
        drawer->listDisc.push_back({type, row});
    }
    drawer->closeBtn = ButtonNode("CloseBtn", panel->transform(), "btn_close", {305, 70}, {60, 60},
                                  [d = engine::Ref<PanelItemScreen>(drawer)] {
                                      if (d) d->closeBtnVoid();
                                  });
}

GameObject* BuildHud(Transform* parent) {
    EnsureLayers();
    GameObject* canvas = MakeCanvas("HudCanvas", /*inWorld=*/true, kHudOrder);
    if (parent) canvas->transform()->SetParent(parent, false);
    GameObject* go = Fill("PanelGame", canvas->transform());
    Transform* root = go->transform();
    auto* hud = go->AddComponent<PanelGameScreen>();
    auto* cat1 = go->AddComponent<vantrel::LangCompt_Cat1>();
    auto* cat2 = go->AddComponent<vantrel::LangCompt_Cat2>();

    BuildTopBar(hud, root, cat1, cat2);
    BuildStarBar(hud, root);
    BuildFeatureButtons(hud, root, cat1);

    GameObject* bar = Node("skillParent", root, {0, 130}, {kBarSpan, 150}, kBottom);
    hud->skillParent = bar->transform();
    std::vector<skillButton*> boosters;
    for (int type = 1; type <= 4; ++type) {
        skillButton* b = BuildBooster(bar->transform(), type, kBoosterX[type - 1]);
        hud->propObj.emplace_back(b->transform());
        boosters.push_back(b);
    }

    // The dark mask of a selected booster, with the bar lifted above it.
    engine::Image* mask = AddImage(Fill("MaskImg", root), "mask_black", /*raycast=*/true);
    mask->set_color({0, 0, 0, 0.55f});
    mask->gameObject()->SetActive(false);
    Transform* lifted = Fill("MaskTop", root)->transform();
    for (skillButton* b : boosters) {
        b->blackMaskObj = mask->gameObject();
        b->parnet1 = root;
        b->parent2 = lifted;
        b->listOtherSkill.emplace_back(bar->transform());
    }

    // The board's touch surface, above the mask so a selected booster reaches the board.
    GameObject* surface = Node("sliderGame", root, {0, 0}, {630, 630});
    engine::Image* touch = AddImage(surface, "mask_black", /*raycast=*/true);
    touch->set_color({0, 0, 0, 0});
    surface->AddComponent<sliderGame>()->imageCanvas = touch;

    BuildDrawer(root);
    CatSpine::Build(root);
    FlyRedBag::Build(root);

    // Top right, between the score slot and the board: the bottom edge holds the reward row.
    engine::Button* jump = ButtonNode("JumpBtn", root, "ui/button", kJumpPlace, kJumpSize,
                                      [h = engine::Ref<PanelGameScreen>(hud)] {
                                          if (h) h->onBtnJump();
                                      });
    jump->gameObject()->rectTransform()->anchorMin = {1, 1};
    jump->gameObject()->rectTransform()->anchorMax = {1, 1};
    Bind(cat1, Label("Text", jump->transform(), "", 32, {0, 2}, kJumpSize - Vector2{16, 8}, kWhite),
         ELang_Cat1::GAME_JUMP);
    hud->m_jumpButton = jump->transform();

    GameObject* finger = Node("Finger", root, {0, 0}, {72, 96});
    auto* fingerCanvas = finger->AddComponent<engine::Canvas>();
    fingerCanvas->overrideSorting = true;
    fingerCanvas->sortingOrder = kOverBoardOrder;
    engine::Image* hand = ImageNode("Hand", finger->transform(), "finger", {18, -40}, {72, 96});
    hand->raycastTarget = false;
    hud->m_finger = finger->transform();

    cat1->InitLang();
    cat2->InitLang();
    return go;
}

}  // namespace

void RegisterHudTemplate() {
    engine::Templates::Register("PanelGame", BuildHud);
}
