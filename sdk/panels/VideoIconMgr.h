#pragma once
// Reward-button parts: VideoIconMgr shows its video icons when it wakes, or hides them all
// when the configuration hides video icons (not refreshed later); AdButtonStatus names a
// button's with-ad and without-ad looks.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace vantrel {

class VideoIconMgr : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> AdIcons;

    void Start() override;
};

class AdButtonStatus : public engine::Component {
  public:
    engine::Ref<engine::GameObject> adNode;
    engine::Ref<engine::GameObject> noAdNode;
};

}  // namespace vantrel
