#pragma once
// The level's goal text as the goal screens read it: goals joined by "_", each a key and a
// count joined by ","; a key is an element id, optionally "." and a variant. Empty keys, "0"
// and entries that are not exactly two parts are skipped.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace goal_text {

struct Goal {
    std::string key;
    int count = 0;
    int id = 0;  // the key's element id
};

std::vector<Goal> Parse(std::string_view text);
// The goals of the level being played, each count replaced by the HUD's when the HUD shows
// that goal (a saved level may have lowered it).
std::vector<Goal> OfCurrentLevel();
// The goal text of the level being played ("" without one).
std::string CurrentLevelText();
// The HUD's count for goal `id` when the HUD shows that goal, else `count`.
int HudCount(int id, int count);

// A "goalItem" widget for `goal` under `parent`, laid out for `layout` (goalItemScreen's
// layouts) at a uniform `scale`; nullptr without the template.
engine::GameObject* MakeWidget(engine::Transform* parent, const Goal& goal, int layout,
                               float scale);
// Places the widgets in one centred row, `pitch` apart.
void LayOutRow(const std::vector<engine::Ref<engine::GameObject>>& widgets, float pitch);

}  // namespace goal_text
