#pragma once
// Registration of the ladder panels' templates ("RedBagBalanceNewPanel", "RedBagBalancePanel",
// "TxOKPanel", "StepHelpPanel", "StepCountPanel", both bundles) and of the tier row, and the
// pointing-hand builder other panels place.
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace vantrel {

class LadderPanels {
  public:
    // Not "RedBagItem": that name is the envelope fly-in's item.
    static constexpr std::string_view kRowTemplate = "LadderTierItem";

    // Registers whatever is not registered yet; called at start-up after the panel manager
    // is installed.
    static void Register();
    // A "DogHand" object with its DogHandAni, hand and ring under `parent`.
    static engine::GameObject* BuildHand(engine::Transform* parent, engine::Vector2 position);
};

}  // namespace vantrel
