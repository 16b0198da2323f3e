// The goal widget's and the goal board's templates, and the screens' start-up.
#include "screens/ScreenTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/text/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/GameManager.h"
#include "framework/LaunchScript.h"
#include "screens/AniTransitionClose.h"
#include "screens/DevAssistantGUI.h"
#include "screens/GuideManagers.h"
#include "screens/ItemScoreScreen.h"
#include "screens/NeedPlaneScreen.h"
#include "screens/PanelGameScreen.h"
#include "screens/ScreenUi.h"
#include "screens/SecondaryScreens.h"
#include "screens/UILevelScreen.h"
#include "screens/goalItemScreen.h"
#include "screens/skillButton.h"
#include "sdk/core/LangCompt.h"

namespace {

using engine::GameObject;
using engine::Transform;
using namespace screen_ui;

// Builds one goal widget and hands its parts to the goalItemScreen on the same object. The
// children are created from back to front: slot, icon, number, tick.
GameObject* BuildGoalItem(Transform* parent) {
    GameObject* go = Node("goalItem", parent, {0, 0}, {120, 120});
    auto* goal = go->AddComponent<goalItemScreen>();
    goal->parentTBg = ImageNode("Bg", go->transform(), "hud_slot", {0, 0}, {104, 104});
    goal->parentTBgSpriteType3 = Art("goal_slot_fail");
    // The collect clip "collectionFX_ani" pops the part named "IconBox".
    Transform* iconBox = Node("IconBox", go->transform(), {0, 6}, {90, 90})->transform();
    // The goal's picture goes inside IconBox and so pops with it. The number box and the tick hang
    // on the widget itself and keep their size meanwhile.
    goal->parentT = Node("parentT", iconBox, {0, 0}, {90, 90})->transform();
    Transform* box =
        ImageNode("NumBox", go->transform(), "score_slot", {30, -38}, {64, 36})->transform();
    engine::Text* num = Label("Num", box, "0", 28, {0, 0}, {60, 34});
    num->fontStyle = engine::FontStyle::Bold;
    goal->numText = num;
    GameObject* tick =
        ImageNode("Gou", go->transform(), "goal_tick", {34, -34}, {46, 46})->gameObject();
    // The tick starts hidden; imageGou is the handle for showing it.
    tick->SetActive(false);
    goal->imageGou = tick;
    return go;
}

// Builds the goal board: a veil over the whole parent, and above it a moving root with the mascot
// and the framed panel. The texts start empty and are listed with their language keys on the way,
// to be filled at the end.
GameObject* BuildNeedPlane(Transform* parent) {
    GameObject* go = Fill("NeedPlane", parent);
    auto* plane = go->AddComponent<NeedPlaneScreen>();
    // A veil keeps taps off the board while the goals are presented.
    engine::Image* veil = AddImage(go, "mask_black", /*raycast=*/true);
    veil->set_color({0, 0, 0, 0.35f});

    Transform* root = Node("moveTran", go->transform(), {0, 120}, {720, 420})->transform();
    plane->moveTran = root;
    // Mascot and frame start outside the 720 wide root, which reaches from -360 to 360: the
    // mascot's right edge is at -685, the frame's left edge at 570.
    plane->imageCat =
        ImageNode("imageCat", root, "mascot_dog", {-800, -175}, {230, 265})->transform();
    Transform* frame =
        ImageNode("imageFrame", root, "needplane_frame", {800, 0}, {460, 340})->transform();
    plane->imageFrame = frame;

    auto* lang = go->AddComponent<vantrel::LangCompt_Cat1>();
    engine::Text* title = Label("Title", frame, "", 40, {0, 122}, {380, 56});
    title->fontStyle = engine::FontStyle::Bold;
    lang->m_TextList.push_back({title, vantrel::ELang_Cat1::NEEDPLANE_TITLE, std::nullopt});
    plane->parentTran = Node("parentTran", frame, {0, 22}, {420, 140})->transform();

    // The button handlers hold this weak reference instead of the raw pointer, so a click after
    // the screen is gone does nothing.
    engine::Ref<NeedPlaneScreen> self = plane;
    engine::Button* free =
        ButtonNode("FreeBtn", frame, "ui/button", {-65, -112}, {250, 84}, [self] {
            if (self) self->OnBtnFree();
        });
    // The whole button object is kept, so switching it off also hides its text and the video icon,
    // which are its children.
    plane->m_ImageFreeStep = free->gameObject();
    lang->m_TextList.push_back(
        {Label("Text", free->transform(), "", 34, {22, 4}, {200, 60}, kWhite),
         vantrel::ELang_Cat1::NEEDPLANE_FREE, std::nullopt});
    plane->VideoIcon =
        ImageNode("VideoIcon", free->transform(), "badge_video", {-96, 4}, {52, 40})->gameObject();
    engine::Text* extra = Label("Extra", frame, "", 26, {140, -96}, {140, 36});
    // Label lets text run past its box; wrapping keeps a long translation within the 140 wide
    // column.
    extra->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    lang->m_TextList.push_back({extra, vantrel::ELang_Cat1::NEEDPLANE_EXTRA, std::nullopt});
    // The number comes from kFreeMoves, so the text follows the constant. It needs no translation
    // and is not in the language list.
    Label("ExtraCount", frame, engine::Concat({"+", std::to_string(NeedPlaneScreen::kFreeMoves)}),
          32, {140, -132}, {120, 40}, {0.3f, 0.6f, 0.1f, 1});

    ButtonNode("CloseBtn", frame, "btn_close", {205, 150}, {64, 64}, [self] {
        if (self) self->OnClose();
    });
    // Must follow the last push_back, so that all three texts are in the list when it runs.
    lang->InitLang();
    return go;
}

}  // namespace

void RegisterGoalItemTemplate() {
    // Hands over the builder function itself; no widget is built at this point.
    engine::Templates::Register("goalItem", BuildGoalItem);
}

void RegisterNeedPlaneTemplate() {
    engine::Templates::Register("NeedPlane", BuildNeedPlane);
}

// Besides the templates, this hands callbacks to lower code that cannot include the screens. They
// look up their data when called, so they can be installed before the HUD exists.
void InstallScreens() {
    RegisterHudTemplate();
    RegisterGoalItemTemplate();
    RegisterNeedPlaneTemplate();
    UILevelScreen::RegisterTemplate();
    RegisterSecondaryScreens();
    GuideManagers::RegisterMaskTemplate();
#ifndef NDEBUG
    // The developer overlay is registered only in builds without NDEBUG.
    LaunchScript::RegisterDebugOverlay<DevAssistantGUI>();
#endif
    ItemScoreScreen::RegisterTemplate();
    AniTransitionClose::InstallAsPanelCloser();
    GameManager::SetPropPosLookup([](int type) -> std::optional<engine::Vector3> {
        // Uses find, since operator[] would add an entry for an unknown type. Such a type gives
        // nullopt, which is distinct from a button at the origin.
        auto it = skillButton::SkillPosDict.find(type);
        if (it == skillButton::SkillPosDict.end()) return std::nullopt;
        return it->second;
    });
    LaunchScript::SetHudMoveTranSource([]() -> engine::Transform* {
        // Null while no HUD exists or its MoveTran is not set.
        PanelGameScreen* hud = PanelGameScreen::m_instance.get();
        return hud ? hud->MoveTran.get() : nullptr;
    });
}
