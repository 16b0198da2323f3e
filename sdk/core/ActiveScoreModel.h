#pragma once
// Scene objects that only review mode shows or hides: when the component starts and review
// mode is on, every ShowItems object is activated and every HideItems object deactivated.
// Later switches of the mode are not followed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace vantrel {

class ActiveScoreModel : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> ShowItems;
    std::vector<engine::Ref<engine::GameObject>> HideItems;

    void Start() override;
};

}  // namespace vantrel
