#pragma once
// The four flight and motion directions shared by the board and the screens.
#include <array>

#include "engine/core/Math.h"

enum class WardType { Up = 0, Down = 1, Left = 2, Right = 3 };

// The direction pointing the other way.
constexpr WardType WardTypeOpposite(WardType ward) {
    switch (ward) {
        case WardType::Up:
            return WardType::Down;
        case WardType::Down:
            return WardType::Up;
        case WardType::Left:
            return WardType::Right;
        case WardType::Right:
            return WardType::Left;
    }
    return ward;
}

// Unit steps of the directions, indexed by WardType (y up).
inline constexpr std::array<engine::Vector3, 4> kWardTower{
    engine::Vector3{0, 1, 0}, engine::Vector3{0, -1, 0}, engine::Vector3{-1, 0, 0},
    engine::Vector3{1, 0, 0}};

// The unit step of `ward`; a value outside the enumeration gives no step.
constexpr engine::Vector3 WardStep(int ward) {
    return ward >= 0 && ward < 4 ? kWardTower[static_cast<size_t>(ward)] : engine::Vector3{};
}
