/*
 * Lists the goals a lost level still lacked and lets the player start again. OnStart splits the
 * level's target string, asks MissingCount what is left of each goal, has createGoalItem build the
 * widgets and then spaces them in a row. Both buttons lead to Replay, which acts once, restarts
 * the game and fades the panel out. The music is muted on enable and restored on disable or
 * destruction.
 */
#include "screens/CanvasFail.h"

#include <vector>

#include "board/BoardServices.h"
#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/goalItem.h"
#include "board/levelBean.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CommonFunction.h"
#include "framework/UserUtility.h"
#include "screens/AniTransitionClose.h"
#include "screens/ScreenUi.h"
#include "screens/goalItemScreen.h"
#include "sdk/core/LangCompt.h"

namespace {

// Goal icons of the fail panel: one fixed slot width, centred as a row.
constexpr float kGoalSlot = 150.f;

// The element id of a goal key "id[.variant]".
int ElementId(const std::string& key) {
    // For "12.3" this converts "12"; without a dot, find returns npos and the whole key is used.
    return CommonFunction::ConvertInt(key.substr(0, key.find('.')));
}

}  // namespace

void CanvasFail::OnEnable() {
    mute_.Mute();
}

void CanvasFail::OnDisable() {
    mute_.Restore();
}

void CanvasFail::Destroy() {
    mute_.Restore();
}

int CanvasFail::MissingCount(const std::string& key, int count) {
    GameControll* gc = GameControll::m_instance.get();
    PanelGame* hud = gc ? gc->_panelGame.get() : nullptr;
    if (!hud) return count;
    const int id = ElementId(key);
    // There is no early exit, so a later widget with the same id overrides an earlier one. The
    // variant is ignored: "12.1" and "12.2" get the same number.
    for (const engine::Ref<goalItem>& widget : hud->goalItemList)
        if (widget && widget->goalId == id) count = widget->goalNum;
    return count;
}

void CanvasFail::OnStart() {
    GameControll* gc = GameControll::m_instance.get();
    if (!gc || !gc->_levelBean) return;
    // An entry is "key,count": "3,20_7.1,5" gives key 3 with 20 and key 7.1 with 5. Entries with
    // another number of parts, an empty key or key 0 are skipped.
    for (const std::string& entry :
         CommonFunction::SplitFromStringList(gc->_levelBean->LevelDB.ConditionTarget(), "_")) {
        const std::vector<std::string> parts = CommonFunction::SplitFromStringList(entry, ",");
        if (parts.size() != 2 || parts[0].empty() || parts[0] == "0") continue;
        createGoalItem(parts[0], MissingCount(parts[0], CommonFunction::ConvertInt(parts[1])));
    }
    if (!parentTran) return;
    const std::vector<engine::Transform*> items = parentTran->children();
    // Centres the row on 0: three items start at -150 * 2 / 2 = -150 and stand at -150, 0 and 150.
    // Children are counted rather than goals, so a widget that could not be built leaves no gap.
    const float start = -kGoalSlot * static_cast<float>(items.size() - 1) / 2.f;
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->set_localPosition({start + kGoalSlot * static_cast<float>(i), 0, 0});
}

void CanvasFail::createGoalItem(const std::string& itemName, int itemNum) {
    if (!parentTran) return;
    engine::GameObject* go = engine::Templates::Instantiate("goalItem", parentTran.get());
    auto* widget = go ? go->GetComponentInChildren<goalItemScreen>(true) : nullptr;
    if (!widget) {
        engine::Log::Error("CanvasFail: no goal widget template \"goalItem\"");
        // Removed at once, so that OnStart does not count the unusable node when it spaces the
        // row.
        if (go) engine::Object::DestroyImmediate(go);
        return;
    }
    widget->initByKey(itemName, itemNum, goalItemScreen::kFail, -1);
    go->transform()->set_localScale(engine::Vector3::one());
}

void CanvasFail::Replay() {
    if (acted_) return;
    // Set before anything else, so a second click on either button cannot restart twice or add a
    // second closer.
    acted_ = true;
    BoardServices::ReportEvent("pb_gk_tg_enter", {{"Type", "0"}, {"LvRst", "0"}});
    if (UserUtility* user = UserUtility::Instance()) user->OnBtnSound();
    if (GameControll* gc = GameControll::m_instance.get()) gc->replayGame();
    gameObject()->AddComponent<AniTransitionClose>()->Close(1, 0.7f, 0.2f);
}

void CanvasFail::restartBtn() {
    Replay();
}

void CanvasFail::closeBtn() {
    Replay();
}

// ---------------------------------------------------------------------------- template

namespace {

using namespace screen_ui;

engine::GameObject* BuildCanvasFail(engine::Transform* parent) {
    engine::GameObject* root = PanelRoot("CanvasFail", parent);
    auto* panel = root->AddComponent<CanvasFail>();
    auto* binder = root->AddComponent<vantrel::LangCompt_Cat1>();
    using L = vantrel::ELang_Cat1;
    engine::Transform* body = PanelBody(root, {0, 40}, {600, 600});
    ImageNode("Frame", body, "result/panel_dead", {0, 0}, {600, 580});
    engine::Text* title = PanelLabel("Title", body, "", 48, {0, 220}, {520, 80});
    binder->m_TextList.push_back({title, L::FAIL_TITLE, std::nullopt});
    ImageNode("Dog", body, "result/dog_sad", {0, 90}, {170, 170});
    panel->parentTran = Node("GoalParent", body, {0, -70}, {560, 170})->transform();

    engine::Ref<CanvasFail> self = panel;
    engine::Button* restart = PanelButton("BtnRestart", body, "ui/button", {0, -215}, {380, 110});
    restart->onClick.AddListener([self] {
        if (self) self->restartBtn();
    });
    engine::Text* restartText =
        PanelLabel("Text", restart->transform(), "", 40, {0, 2}, {360, 100}, kWhite);
    binder->m_TextList.push_back({restartText, L::FAIL_RECHALLENGE, std::nullopt});

    engine::Button* close = PanelButton("BtnClose", body, "result/close", {262, 262}, {76, 76});
    close->onClick.AddListener([self] {
        if (self) self->closeBtn();
    });
    return root;
}

}  // namespace

// CanvasDead instantiates this panel by the same name, so it must be registered before that offer
// can end in failure.
void CanvasFail::RegisterTemplate() {
    engine::Templates::Register("CanvasFail", BuildCanvasFail);
}
