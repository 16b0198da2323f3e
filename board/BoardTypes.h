#pragma once
// Vocabulary shared by every board class: cells, layers, directions, specials, causes of a
// clear, boosters, game states, score kinds and the element ids the code tests by number.
#include <compare>
#include <cstdint>
#include <string>

#include "engine/text/Strings.h"

// A board cell: x the column from the left, y the row from the top, 0 to 8 on the board.
// "Up" is y - 1; gravity moves pieces to larger y.
struct GridPos {
    int x = 0;
    int y = 0;

    constexpr GridPos() = default;
    constexpr GridPos(int px, int py) : x(px), y(py) {}
    friend constexpr bool operator==(const GridPos&, const GridPos&) = default;
    // Column-major, matching the board's scan order (columns from the left, each from the top).
    friend constexpr auto operator<=>(const GridPos& a, const GridPos& b) {
        if (auto c = a.x <=> b.x; c != 0) return c;
        return a.y <=> b.y;
    }
    // "(x, y)", the form used in object names.
    std::string ToString() const {
        return engine::Concat({"(", std::to_string(x), ", ", std::to_string(y), ")"});
    }
};

// Layers of a cell, bottom to top; an element row's layerIndex is the layer + 1.
enum GRIDLAYER : std::int32_t {
    GRID_ALBUTTOM = 0,
    GRID_BUTTOM = 1,
    GRID_CENTER = 2,  // the movable pieces
    GRID_TOP = 3,
    GRID_ALTOP = 4,
    GRID_LAYER6 = 5,
    GRID_LAYER7 = 6,
    GRID_LAYER8 = 7,
};
inline constexpr int kGridLayerCount = 8;

enum GRIDDIRECTION : std::int32_t {
    GRID_DEFAULE = 0,
    GRID_UP = 1,
    GRID_RIGHT = 2,
    GRID_DOWN = 3,
    GRID_LEFT = 4,
    GRID_LEFT_DOWN = 5,
    GRID_RIGHT_DOWN = 6,
    GRID_RIGHT_UP = 7,
    GRID_LEFT_UP = 8,
};

// The special a piece carries.
enum SKILL_TYPE : std::int32_t {
    SKILL_NORMAL = 0,
    SKILL_VLINE = 1,  // clears its column
    SKILL_HLINE = 2,  // clears its row
    SKILL_BOOM = 3,
    SKILL_RAINBOW = 4,  // one colour
    SKILL_ITEM1 = 5,
    SKILL_ITEM2 = 6,
    SKILL_ITEM3 = 7,
    SKILL_ITEM4 = 8,
    SKILL_FIRE = 9,  // butterfly
};

// Cause of a clear.
enum ELIMATE_TYPE : std::int32_t {
    ELIMATE_NONE = 0,
    ELIMATE_PANGXIAO = 1,  // side damage
    ELIMATE_NORMAL = 2,    // match
    ELIMATE_ITEM1 = 3,
    ELIMATE_ITEM2 = 4,
    ELIMATE_ITEM3 = 5,
    ELIMATE_ITEM4 = 6,
    ELIMATE_SKILL = 7,
    ELIMATE_VLINE = 8,
    ELIMATE_HLINE = 9,
    ELIMATE_BOOM = 10,
    ELIMATE_RAINBOOM = 11,
    ELIMATE_DOUBLERAINBOOM = 12,
    ELIMATE_DOUBLEBOOM = 13,
    ELIMATE_THREE_HLINE = 14,
    ELIMATE_THREE_VLINE = 15,
    ELIMATE_H_VLINE = 16,
    ELIMATE_FIRE_PANGXIAO = 17,
    ELIMATE_FIRE_SKILL_PANGXIAO = 18,
    ELIAATE_FIRE_TARGET = 19,
};

// Boosters.
enum ITEM_TYPE : std::int32_t {
    ITEM_NONE = 0,
    ITEM_CHUIZI = 1,  // hammer: clears one cell
    ITEM_HLINE = 2,   // clears the tapped cell's row and column
    ITEM_VLINE = 3,   // plays a sound only
    ITEM_BOOM = 4,    // reshuffles the board
};

enum Game_State : std::int32_t {
    STATE_LVL = 0,
    STATE_ONMAIN = 1,
    STATE_GUIDE = 2,
    STATE_READY = 3,
    STATE_GAME = 4,
    STATE_PAUSE = 5,
    STATE_FAIL = 6,
    STATE_SUCC = 7,
    STATE_REFRESHGRID = 8,
};

// Scoring events.
enum class SCORE_TYPE : std::int32_t {
    Normal = 0,
    HC_Line = 1,
    HC_Fire = 2,
    HC_Boom = 3,
    HC_Rainbow = 4,
    Use_Line = 5,
    Use_Boom = 6,
    Use_Fire = 7,
    Use_Rainbow = 8,
    Use_Line_Boom = 9,
    Use_Boom_Boom = 10,
    Use_Line_Line = 11,
    BuShu = 12,
};

// Element ids that code tests by number (rows of the element table).
namespace GRID_ID {
inline constexpr int ID_HLINE = 8;
inline constexpr int ID_VLINE = 9;
inline constexpr int ID_BOOM = 10;
inline constexpr int ID_FIRE = 11;
inline constexpr int ID_SAND = 13;
inline constexpr int ID_FROSTING = 14;
inline constexpr int ID_TREE = 16;
inline constexpr int ID_RAINBOOM = 17;
inline constexpr int ID_MANGOSTEAN = 23;
inline constexpr int ID_RIVER = 27;
inline constexpr int ID_RIVERBOAT = 28;
inline constexpr int ID_SLIME = 29;
inline constexpr int FLOOR = 39;
inline constexpr int ID_CREATEDROP = 42;
inline constexpr int ID_TRANSFERGATE = 43;
inline constexpr int ID_MEADOW = 51;
inline constexpr int ID_POPSICLE = 60;
inline constexpr int ID_TROPHY = 65;
inline constexpr int ID_POPSICLE_BG = 66;
inline constexpr int ID_BUBBLE = 67;
inline constexpr int ID_CAT_WINDOW = 68;
inline constexpr int ID_STONE = 69;
inline constexpr int ID_MOUSE_HOLE = 70;
inline constexpr int ID_SLIME_TOP = 71;
inline constexpr int ID_TRANSFERGATE2 = 72;
inline constexpr int Id_EXTENDED_TERRAIN = 73;
inline constexpr int ID_SKIL_LBALL = 74;   // goal: rocket sweeps played
inline constexpr int ID_SKIL_LBALL2 = 75;  // goal: bombs fired
}  // namespace GRID_ID

// Refill row: element id and weight.
struct dropPercent {
    int g_id = 0;
    int drop_percent = 0;
};

// One cell of a river and its place along it.
struct riverEntity {
    int sortValue = 0;
    GridPos pos;
};

// A swap the move search found: the piece at posFrom moving into posTo.
struct tipGrid {
    GridPos posFrom;
    GridPos posTo;
};
