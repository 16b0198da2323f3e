/*
 * Turns the level's goal text into Goal records and into a row of goal widgets. OfCurrentLevel
 * reads the text through GameControll, parses it and swaps in the counts the HUD shows; MakeWidget
 * and LayOutRow then put goals on a screen. Nothing is cached, so each call sees the board as it
 * is at that moment.
 */
#include "screens/GoalText.h"

#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/levelBean.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "framework/CommonFunction.h"
#include "screens/goalItemScreen.h"

namespace goal_text {

// For example, "12,5_30.2,8_0,3" gives key "12" with id 12 and count 5, then key "30.2" with id 30
// and count 8; the "0,3" entry is dropped.
std::vector<Goal> Parse(std::string_view text) {
    std::vector<Goal> out;
    for (const std::string& entry : CommonFunction::SplitFromStringList(std::string(text), "_")) {
        const std::vector<std::string> parts = CommonFunction::SplitFromStringList(entry, ",");
        if (parts.size() != 2 || parts[0].empty() || parts[0] == "0") continue;
        Goal goal;
        goal.key = parts[0];
        goal.count = CommonFunction::ConvertInt(parts[1]);
        const std::vector<std::string> idParts = CommonFunction::SplitFromStringList(goal.key, ".");
        goal.id = CommonFunction::ConvertInt(idParts.empty() ? std::string_view{} : idParts[0]);
        out.push_back(std::move(goal));
    }
    return out;
}

std::string CurrentLevelText() {
    GameControll* gc = GameControll::m_instance.get();
    return gc && gc->_levelBean ? gc->_levelBean->LevelDB.ConditionTarget() : std::string{};
}

int HudCount(int id, int count) {
    GameControll* gc = GameControll::m_instance.get();
    if (PanelGame* hud = gc ? gc->_panelGame.get() : nullptr)
        for (const auto& widget : hud->goalItemList)
            if (widget && widget->goalId == id) count = widget->goalNum;
    return count;
}

std::vector<Goal> OfCurrentLevel() {
    std::vector<Goal> goals = Parse(CurrentLevelText());
    for (Goal& goal : goals) goal.count = HudCount(goal.id, goal.count);
    return goals;
}

engine::GameObject* MakeWidget(engine::Transform* parent, const Goal& goal, int layout,
                               float scale) {
    if (!parent || !engine::Templates::Has("goalItem")) return nullptr;
    engine::GameObject* go = engine::Templates::Instantiate("goalItem", parent);
    // The search includes inactive children, so a template that starts hidden still yields its
    // icon.
    goalItemScreen* icon = go ? go->GetComponentInChildren<goalItemScreen>(true) : nullptr;
    if (!icon) return nullptr;
    icon->initByKey(goal.key, goal.count, layout, -1);
    go->transform()->set_localScale({scale, scale, scale});
    return go;
}

void LayOutRow(const std::vector<engine::Ref<engine::GameObject>>& widgets, float pitch) {
    const float n = static_cast<float>(widgets.size());
    // Offsets are taken from the row's middle: at pitch 100, three widgets land at -100, 0 and
    // 100, and two at -50 and 50. An empty reference keeps its place as a gap.
    for (size_t i = 0; i < widgets.size(); ++i)
        if (engine::GameObject* go = widgets[i].get())
            go->transform()->set_localPosition(
                {(static_cast<float>(i) - (n - 1) / 2.f) * pitch, 0, 0});
}

}  // namespace goal_text
