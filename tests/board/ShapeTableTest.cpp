// The special a swap's match shape earns and the cell it is made on: every turn of the L and
// the T, five in a column, squares with the mover at each corner, and shapes that meet two
// rows of the shape table. The swapped piece is the pivot.
#include <gtest/gtest.h>

#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

struct Offset {
    int dx, dy;
};

// One shape of colour 5 around the pivot cell; the 5 that completes it comes from the pivot's
// neighbour `from`. With `second`, the piece the mover displaces (colour 6) completes a shape
// of its own around `from`.
struct ShapeCase {
    const char* name;
    std::vector<Offset> members;
    Offset from;
    SKILL_TYPE special;
    int element;
    std::vector<Offset> second = {};  // around the mover's old cell
    SKILL_TYPE secondSpecial = SKILL_NORMAL;
};

constexpr GridPos kPivot{4, 4};

GridPos Plus(GridPos p, Offset o) {
    return {p.x + o.dx, p.y + o.dy};
}

class ShapeTable : public BoardFixture, public testing::WithParamInterface<ShapeCase> {
  protected:
    void Start(const ShapeCase& c) {
        UseColours(4);  // refills never bring back colours 5 and 6
        std::vector<std::pair<GridPos, std::string>> cells;
        for (Offset o : c.members) cells.push_back({Plus(kPivot, o), "5"});
        const GridPos from = Plus(kPivot, c.from);
        cells.push_back({from, "5"});
        if (!c.second.empty()) {
            cells.push_back({kPivot, "6"});
            for (Offset o : c.second) cells.push_back({Plus(from, o), "6"});
        }
        Build(BaseMap(cells));
        gc->moveStep = 10;
        gc->_panelGame->clearnGoalParent();
        gc->_panelGame->initGoalItem("1", 500, 0);  // open, never met here: the level goes on
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        gc->ChangeGameState(STATE_GAME);
    }

    int CountWhere(const std::function<bool(const gridControll&)>& test) const {
        int n = 0;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (gridControll* p = At({x, y}); p && test(*p)) ++n;
        return n;
    }

    // Waits until the pivot's clear has put the new special on its cell and checks it.
    void ExpectMadeAt(GridPos cell, const engine::Ref<gridControll>& pivot, SKILL_TYPE special,
                      int element) {
        ASSERT_TRUE(StepUntil(
            [&] {
                gridControll* p = At(cell);
                return p && p != pivot.get() && p->sKILL != SKILL_NORMAL;
            },
            300))
            << "no special appeared at " << cell;
        gridControll* made = At(cell);
        EXPECT_EQ(made->sKILL, special) << cell;
        EXPECT_EQ(made->Id(), element) << cell;
        EXPECT_FALSE(made->isCreateSkill);
        EXPECT_TRUE(made->isNormal());
    }
};

TEST_P(ShapeTable, TheShapeMakesItsSpecialOnTheSwappedPiece) {
    const ShapeCase& c = GetParam();
    Start(c);
    ASSERT_TRUE(ReadyMatches().empty());
    const GridPos from = Plus(kPivot, c.from);
    std::vector<engine::Ref<gridControll>> members, secondMembers;
    for (Offset o : c.members) members.emplace_back(At(Plus(kPivot, o)));
    for (Offset o : c.second) secondMembers.emplace_back(At(Plus(from, o)));
    const engine::Ref<gridControll> mover = At(from);
    const engine::Ref<gridControll> displaced = At(kPivot);

    gc->firstClick = At(from);
    gc->secrondClick = At(kPivot);
    gc->slideEnd();
    ASSERT_EQ(gc->moveStep, 9) << "the swap should be accepted";
    EXPECT_EQ(At(kPivot), mover.get());

    // The resolution marks the special on the mover and gathers the members into its cell.
    ASSERT_TRUE(StepUntil([&] { return !mover || mover->isCreateSkill; }, 120));
    ASSERT_TRUE(mover);
    EXPECT_EQ(mover->sKILL, c.special);
    EXPECT_EQ(mover->m_pos, kPivot);
    for (const auto& m : members) {
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->isClearning) << m->m_pos;
        EXPECT_EQ(m->synthesisPos, kPivot) << m->m_pos;
        EXPECT_FALSE(m->isCreateSkill) << m->m_pos;
    }
    ASSERT_TRUE(displaced);
    if (c.second.empty()) {
        EXPECT_EQ(displaced->sKILL, SKILL_NORMAL);
        EXPECT_FALSE(displaced->isClearning) << "the displaced piece makes no match";
    } else {
        EXPECT_TRUE(displaced->isCreateSkill);
        EXPECT_EQ(displaced->sKILL, c.secondSpecial);
        for (const auto& m : secondMembers) {
            ASSERT_TRUE(m);
            EXPECT_EQ(m->synthesisPos, from) << m->m_pos;
        }
    }
    const int comboAfterResolution = gc->comboNum;
    EXPECT_EQ(comboAfterResolution, c.second.empty() ? 1 : 2) << "each match counts once";

    ExpectMadeAt(kPivot, mover, c.special, c.element);
    if (!c.second.empty()) ExpectMadeAt(from, displaced, c.secondSpecial, 6);

    ASSERT_TRUE(StepUntil([&] { return Quiet(); }, 1200));
    // The members are gone; what is left of colours 5 and 6 is the specials made.
    EXPECT_EQ(CountWhere([](const gridControll& p) { return p.Id() == 5; }),
              c.element == 5 ? 1 : 0);
    EXPECT_EQ(CountWhere([](const gridControll& p) { return p.Id() == 6; }),
              c.second.empty() ? 0 : 1);
    EXPECT_EQ(CountWhere([&](const gridControll& p) {
                  return p.sKILL == c.special && p.Id() == c.element;
              }),
              c.second.empty() || c.secondSpecial != c.special ? 1 : 2);
    EXPECT_EQ(gc->moveStep, 9);
}

// Offsets from the pivot (4,4): x to the right, y downwards.
const Offset kUp{0, -1}, kDown{0, 1}, kLeft{-1, 0}, kRight{1, 0};

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTable,
    testing::Values(
        // The L with arms up and right is played on the bottom row by the swap tests.
        ShapeCase{"LArmsUpAndLeft", {{0, -1}, {0, -2}, {-1, 0}, {-2, 0}}, kRight, SKILL_BOOM, 5},
        ShapeCase{"LArmsDownAndRight", {{0, 1}, {0, 2}, {1, 0}, {2, 0}}, kLeft, SKILL_BOOM, 5},
        ShapeCase{"LArmsDownAndLeft", {{0, 1}, {0, 2}, {-1, 0}, {-2, 0}}, kUp, SKILL_BOOM, 5},
        ShapeCase{"TStemDown", {{-1, 0}, {1, 0}, {0, 1}, {0, 2}}, kUp, SKILL_BOOM, 5},
        ShapeCase{"TStemUp", {{-1, 0}, {1, 0}, {0, -1}, {0, -2}}, kDown, SKILL_BOOM, 5},
        ShapeCase{"TStemRight", {{0, -1}, {0, 1}, {1, 0}, {2, 0}}, kLeft, SKILL_BOOM, 5},
        ShapeCase{"TStemLeft", {{0, -1}, {0, 1}, {-1, 0}, {-2, 0}}, kRight, SKILL_BOOM, 5},
        // A bar of four crossed by a line of three is still a bomb, not a line special.
        ShapeCase{"BarOfFourCrossedByThree",
                  {{0, -1}, {0, 1}, {0, 2}, {1, 0}, {2, 0}},
                  kLeft,
                  SKILL_BOOM,
                  5},
        // Five in a line wins over the crossing: a rainbow.
        ShapeCase{"FiveInAColumnWithAnArm",
                  {{0, -2}, {0, -1}, {0, 1}, {0, 2}, {1, 0}, {2, 0}},
                  kLeft,
                  SKILL_RAINBOW,
                  17},
        ShapeCase{"FiveInARowWithAnArm",
                  {{-2, 0}, {-1, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}},
                  kUp,
                  SKILL_RAINBOW,
                  17},
        ShapeCase{"FiveInAColumn", {{0, -2}, {0, -1}, {0, 1}, {0, 2}}, kLeft, SKILL_RAINBOW, 17},
        ShapeCase{"SquareMoverAtLowerRight", {{0, -1}, {-1, 0}, {-1, -1}}, kDown, SKILL_FIRE, 5},
        ShapeCase{"SquareMoverAtLowerLeft", {{0, -1}, {1, 0}, {1, -1}}, kDown, SKILL_FIRE, 5},
        ShapeCase{"SquareMoverAtUpperLeft", {{0, 1}, {1, 0}, {1, 1}}, kUp, SKILL_FIRE, 5},
        ShapeCase{"SquareMoverAtUpperRight", {{0, 1}, {-1, 0}, {-1, 1}}, kUp, SKILL_FIRE, 5},
        // A line of three through the mover plus the square's corner: still a butterfly.
        ShapeCase{
            "SquareWithALineOfThree", {{-1, 0}, {-2, 0}, {0, -1}, {-1, -1}}, kDown, SKILL_FIRE, 5},
        // Both swapped pieces match: four in a row on the mover's new cell, an L of colour 6
        // on the displaced piece's new cell; each gets its own special.
        ShapeCase{"BothSwappedPiecesMakeSpecials",
                  {{-1, 0}, {1, 0}, {2, 0}},
                  kUp,
                  SKILL_VLINE,
                  5,
                  {{-1, 0}, {-2, 0}, {0, -1}, {0, -2}},
                  SKILL_BOOM}),
    [](const testing::TestParamInfo<ShapeCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace board_tests
