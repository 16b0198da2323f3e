/*
 * Switches scene objects once at start according to isScoreModel; without a configuration, or
 * outside review mode, they stay as the scene has them.
 */
#include "sdk/core/ActiveScoreModel.h"

#include "sdk/core/ConfigData.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

void ActiveScoreModel::Start() {
    const ConfigData* config = VantrelSDK::Config();
    if (!config || !config->isScoreModel()) return;
    for (const auto& item : ShowItems)
        if (engine::GameObject* object = item.get()) object->SetActive(true);
    // Runs second, so an object in both lists ends up hidden.
    for (const auto& item : HideItems)
        if (engine::GameObject* object = item.get()) object->SetActive(false);
}

}  // namespace vantrel
