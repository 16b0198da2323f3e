/*
 * Places a rocket on a board cell and sends it off in one of four directions. The cell's local
 * position serves both as the start and as the base of the target, which the spineMove component
 * then receives.
 */
#include "board/huojian1.h"

#include "board/GameControll.h"
#include "board/spineMove.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"

void huojian1::SetInit(GridPos pos, WardType ward, std::function<void()> /*action*/) {
    engine::Transform* t = transform();
    const engine::Vector3 cell = GameControll::getPositionByPoint(pos.x, pos.y, 0);
    t->set_localPosition(cell);
    engine::Vector3 target = cell;
    const auto height = static_cast<float>(engine::Screen::height());
    const auto width = static_cast<float>(engine::Screen::width());
    switch (ward) {
        case WardType::Up:
        case WardType::Down:
            if (m_rocket) m_rocket->set_localEulerAngles({0, 0, -90});
            // The target lies a full screen height from the cell: y 200 with a height of 1000
            // gives 1200 upwards and -800 downwards.
            target.y += ward == WardType::Up ? height : -height;
            break;
        case WardType::Left:
            target.x -= width;
            break;
        case WardType::Right:
            target.x += width;
            break;
        default:
            engine::Log::Warning("huojian1: unknown direction");
            return;
    }
    if (!_spineMove) _spineMove = GetComponent<spineMove>();
    if (spineMove* move = _spineMove.get()) move->domove(target);
}

engine::GameObject* huojian1::Create(WardType /*ward*/) {
    return nullptr;
}
