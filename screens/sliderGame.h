#pragma once
// The board's touch surface: an invisible image over the board that turns pointer presses,
// drags and releases into board-local points for GameControll::setClickGrid. A press is also
// passed on as a click to the other UI objects under the pointer.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Image;
}

class sliderGame : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IDragHandler,
                   public engine::IPointerUpHandler {
  public:
    engine::Ref<engine::Image> imageCanvas;
    engine::Vector2 startPoint;
    engine::Vector2 endPoint;
    engine::Vector2 clickUpPoint;

    // Where the surface's touches go (flg, board-local point, isDoubleClick, isMouseUp);
    // GameControll::setClickGrid unless set.
    using GridInput = std::function<void(bool, engine::Vector2, bool, bool)>;
    static inline GridInput gridInput;

    void onPointClickDown(engine::PointerEventData& data);
    void onPointClicDrag(engine::PointerEventData& data);
    void onPointClickUp(engine::PointerEventData& data);

    void OnPointerDown(engine::PointerEventData& data) override { onPointClickDown(data); }
    void OnDrag(engine::PointerEventData& data) override { onPointClicDrag(data); }
    void OnPointerUp(engine::PointerEventData& data) override { onPointClickUp(data); }

    // The board-local point under a screen point; false without a camera or a board.
    static bool ToBoardPoint(engine::Vector2 screen, engine::Vector2* out);
    // Keeps the surface over the board as levels change its size and place.
    void LateUpdate() override;

  private:
    static void Send(bool flg, engine::Vector2 pos, bool isMouseUp);
};
