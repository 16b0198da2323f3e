/*
 * Builds a motionless preview of the elements a key names. A call to addName takes the slot at
 * indexId, splits the key, looks up a table row per element, creates the views inside the slot and
 * orders them by layer before moving on to the next slot.
 */
#include "board/createMouthControll.h"

#include <algorithm>
#include <utility>

#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "engine/anim/Animator.h"
#include "framework/CommonFunction.h"

void createMouthControll::addName(std::string_view objId) {
    // Calls beyond the last slot change nothing.
    if (indexId < 0 || indexId >= static_cast<int>(tempGoList.size())) return;
    engine::GameObject* slot = tempGoList[static_cast<size_t>(indexId)].get();
    if (!slot) return;
    slot->SetActive(true);
    const std::vector<std::string> keys = CommonFunction::SplitFromStringList(objId, "-");
    std::vector<std::pair<int, engine::GameObject*>> shown;  // layerIndex, view
    for (const std::string& key : keys) {
        const std::vector<std::string> parts = CommonFunction::SplitFromStringList(key, ".");
        int id = parts.empty() ? 0 : CommonFunction::ConvertInt(parts[0]);
        // In "0-23" the 0 becomes a drawn colour, or 1 without a board; a lone "0" is looked up as
        // it stands.
        if (keys.size() == 2 && (id == 0 || id == 1000)) {
            GameControll* gc = GameControll::m_instance.get();
            id = gc ? gc->getCreateGridRandomId() : 1;
        }
        ::elimateGridInfo::Ptr row = ::elimateGridInfo::GetInfoById(id);
        if (!row) continue;
        engine::GameObject* view =
            EffectManager::NewInstance(objName(*row, key), slot->transform());
        if (!view) continue;
        // A preview stands still.
        if (auto* animator = view->GetComponent<engine::Animator>())
            engine::Object::Destroy(animator);
        shown.emplace_back(row->layerIndex, view);
    }
    // Higher layers become later siblings; views of one layer keep their order in the key.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i].second->transform()->SetSiblingIndex(static_cast<int>(i));
    // The slot is used up even when no element gave a view.
    ++indexId;
}

std::string createMouthControll::objName(const ::elimateGridInfo& eInfo,
                                         std::string_view /*str*/) const {
    return eInfo.objName;
}
