#pragma once
// The four flight and motion directions shared by the board and the screens.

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
