// The goal widget's template and the screens' start-up.
#include "screens/ScreenTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/GameManager.h"
#include "framework/LaunchScript.h"
#include "screens/AniTransitionClose.h"
#include "screens/PanelGameScreen.h"
#include "screens/ScreenUi.h"
#include "screens/goalItemScreen.h"
#include "screens/skillButton.h"

namespace {

using engine::GameObject;
using engine::Transform;
using namespace screen_ui;

GameObject* BuildGoalItem(Transform* parent) {
    GameObject* go = Node("goalItem", parent, {0, 0}, {120, 120});
    auto* goal = go->AddComponent<goalItemScreen>();
    goal->parentTBg = ImageNode("Bg", go->transform(), "hud_slot", {0, 0}, {104, 104});
    goal->parentTBgSpriteType3 = Art("goal_slot_fail");
    Transform* iconBox = Node("IconBox", go->transform(), {0, 6}, {90, 90})->transform();
    goal->parentT = Node("parentT", iconBox, {0, 0}, {90, 90})->transform();
    Transform* box =
        ImageNode("NumBox", go->transform(), "score_slot", {30, -38}, {64, 36})->transform();
    engine::Text* num = Label("Num", box, "0", 28, {0, 0}, {60, 34});
    num->fontStyle = engine::FontStyle::Bold;
    goal->numText = num;
    GameObject* tick =
        ImageNode("Gou", go->transform(), "goal_tick", {34, -34}, {46, 46})->gameObject();
    tick->SetActive(false);
    goal->imageGou = tick;
    return go;
}

}  // namespace

void RegisterGoalItemTemplate() {
    engine::Templates::Register("goalItem", BuildGoalItem);
}

void InstallScreens() {
    RegisterHudTemplate();
    RegisterGoalItemTemplate();
    AniTransitionClose::InstallAsPanelCloser();
    GameManager::SetPropPosLookup([](int type) -> std::optional<engine::Vector3> {
        auto it = skillButton::SkillPosDict.find(type);
        if (it == skillButton::SkillPosDict.end()) return std::nullopt;
        return it->second;
    });
    LaunchScript::SetHudMoveTranSource([]() -> engine::Transform* {
        PanelGameScreen* hud = PanelGameScreen::m_instance.get();
        return hud ? hud->MoveTran.get() : nullptr;
    });
}
