#pragma once
// The booster description drawer of the HUD: slides in with the selected booster's row and
// away when the selection ends; its close button ends the selection.
#include <vector>

#include "board/PanelItem.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

struct itemTextEntity {
    int itemType = 0;
    engine::Ref<engine::GameObject> desctext;
};

class PanelItemScreen : public PanelItem {
  public:
    engine::Ref<engine::Button> closeBtn;
    std::vector<itemTextEntity> listDisc;

    static constexpr float kSlideSeconds = 0.2f;

    void init(ITEM_TYPE itemType) override;
    // To local y H (away) or H / 2 (shown), H the window layer's height.
    void doMove(bool flg) override;
    void closeBtnVoid();
    // The drawer's local y for a state.
    static float TargetY(bool away);
};
