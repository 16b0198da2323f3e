/*
 * Turns pointer events on a UI surface into points in the board's own space and passes them to
 * gridInput or, without one, to the board. Presses and drags go through only while the board is
 * quiet, but a release is passed on in either case. LateUpdate keeps the surface stretched exactly
 * over the board, so the area that takes input follows the board on screen.
 */
#include "screens/sliderGame.h"

#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"

namespace {

GameControll* Board() {
    return GameControll::m_instance.get();
}

bool Quiet() {
    // Both flags must hold before a press or a drag may reach the grid.
    return GameControll::isClearn() && GameControll::isDrop();
}

// The board's size in its own units.
engine::Vector2 BoardSize() {
    return {static_cast<float>(gameConstData::GridWith * gameConstData::gridSizeW),
            static_cast<float>(gameConstData::GridHeight * gameConstData::gridSizeH)};
}

}  // namespace

void sliderGame::Send(bool flg, engine::Vector2 pos, bool isMouseUp) {
    // A set gridInput replaces the board entirely; the two never both receive an event. flg is
    // true for a press and false for drags and releases.
    if (gridInput) {
        gridInput(flg, pos, false, isMouseUp);
        return;
    }
    if (GameControll* gc = Board()) gc->setClickGrid(flg, pos, false, isMouseUp);
}

bool sliderGame::ToBoardPoint(engine::Vector2 screen, engine::Vector2* out) {
    engine::Camera* camera = engine::Camera::main();
    GameControll* gc = Board();
    engine::Transform* board = gc ? gc->bgParentTran.get() : nullptr;
    // On failure the output stays untouched, so callers return instead of sending an old point.
    if (!camera || !board) return false;
    const engine::Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    // The point goes from screen to world to board space, so the board's own position and scale
    // are already accounted for.
    const engine::Vector3 local = board->InverseTransformPoint(world);
    *out = {local.x, local.y};
    return true;
}

void sliderGame::onPointClickDown(engine::PointerEventData& data) {
    if (!ToBoardPoint(data.position, &startPoint)) return;
    // What lies under the surface (a hint, a guide) still hears the tap.
    engine::GameObject* self = gameObject();
    for (const engine::RaycastResult& hit : engine::EventSystem::RaycastAll(data.position)) {
        engine::GameObject* go = hit.gameObject.get();
        // Skipping this object keeps the tap from being handed back to the surface that is
        // forwarding it.
        if (!go || go == self || go->name() == "MaskImg") continue;
        engine::ExecuteEvents::ExecuteHierarchy<engine::IPointerClickHandler>(go, data);
    }
    // The quiet test comes after the forwarding, so hints hear taps even while the board is busy.
    if (Quiet()) Send(true, startPoint, false);
}

void sliderGame::onPointClicDrag(engine::PointerEventData& data) {
    if (!ToBoardPoint(data.position, &endPoint)) return;
    GameControll* gc = Board();
    // While a booster is selected, drags are not sent.
    if (Quiet() && !(gc && gc->isUserSkill)) Send(false, endPoint, false);
}

void sliderGame::onPointClickUp(engine::PointerEventData& data) {
    if (!ToBoardPoint(data.position, &clickUpPoint)) return;
    GameControll* gc = Board();
    // There is no quiet test, so a press that was accepted still gets its end if the board became
    // busy meanwhile. With a booster selected the point is sent, but not marked as a mouse-up.
    Send(false, clickUpPoint, !(gc && gc->isUserSkill));
}

void sliderGame::LateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    GameControll* gc = Board();
    engine::Transform* board = gc ? gc->bgParentTran.get() : nullptr;
    engine::RectTransform* rt = gameObject()->rectTransform();
    engine::RectTransform* parent =
        rt && rt->parent() ? rt->parent()->gameObject()->rectTransform() : nullptr;
    if (!camera || !board || !parent) return;
    const engine::Vector2 size = BoardSize();
    // Two opposite corners of the board are enough to find the rectangle it covers on screen.
    const engine::Vector3 a = camera->WorldToScreenPoint(board->TransformPoint({0, 0, 0}));
    const engine::Vector3 b =
        camera->WorldToScreenPoint(board->TransformPoint({size.x, size.y, 0}));
    // If either corner cannot be converted, the surface keeps its last rectangle.
    engine::Vector2 lo, hi;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {a.x, a.y},
                                                                          camera, &lo) ||
        !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {b.x, b.y},
                                                                          camera, &hi))
        return;
    // Placed in the parent's space around its pivot.
    rt->anchorMin = rt->anchorMax = parent->pivot;
    // With the pivot in the middle, the anchored position is the rectangle's centre. Corners
    // (-300, -200) and (300, 400) give centre (0, 100) and size 600 by 600.
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = (lo + hi) * 0.5f;
    // The absolute values keep the size positive whichever corner comes out lower or further left.
    rt->sizeDelta = {std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}
