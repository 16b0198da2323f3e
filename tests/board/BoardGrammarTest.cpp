// The board map grammar, the element keys and the board's geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/render/SpriteRenderer.h"
#include "framework/DispathMethod.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

using Keys = BoardFixture;

// An angle in [0, 360).
float Degrees(float a) {
    // fmod keeps the sign of its first argument, so -90 stays -90 and needs the added turn to read
    // 270; 360 becomes 0.
    a = std::fmod(a, 360.f);
    return a < 0 ? a + 360.f : a;
}

// What one key makes on the centre layer of an otherwise empty board.
struct KeyCase {
    const char* key;
    int layer;
    int id;
    SKILL_TYPE sKILL;
    SKILL_TYPE selfSkill;
    const char* view;  // "" for no view
    // Popsicle and terrain rows expect -1 although their keys have an extension, since there it is
    // not a hit count.
    int mBlood;
};

TEST_F(Keys, EachKeyMakesItsKindSpecialHitsAndView) {
    UseColours(6);
    // In a four-digit key the thousands digit chooses the special and the rest is the colour: 2005
    // is a column rocket of colour 5. Hits after the dot, worked: 14.2 gives 2 + 1 = 3, 13.25
    // gives 25 mod 10 = 5, and 69.2 stays 2.
    const KeyCase cases[] = {
        {"1", GRID_CENTER, 1, SKILL_NORMAL, SKILL_NORMAL, "candy_red", -1},
        {"1003", GRID_CENTER, 3, SKILL_HLINE, SKILL_HLINE, "candy_blue_H", -1},
        {"2005", GRID_CENTER, 5, SKILL_VLINE, SKILL_VLINE, "candy_purple_S", -1},
        {"2001", GRID_CENTER, 1, SKILL_VLINE, SKILL_VLINE, "candy_red_S", -1},
        {"3001", GRID_CENTER, 1, SKILL_BOOM, SKILL_BOOM, "candy_red_T", -1},
        {"4002", GRID_CENTER, 2, SKILL_FIRE, SKILL_FIRE, "candy_yellow_F", -1},
        // Thousands digit 5 names no special: the caller's (none here).
        {"5003", GRID_CENTER, 3, SKILL_NORMAL, SKILL_NORMAL, "candy_blue", -1},
        {"17", GRID_CENTER, 17, SKILL_RAINBOW, SKILL_RAINBOW, "rainbow", -1},
        {"68", GRID_CENTER, 68, SKILL_NORMAL, SKILL_NORMAL, "cat_window", 2},
        // typeExt 1: hits from the extension, one more for frosting, sand mod 10.
        {"14.2", GRID_TOP, 14, SKILL_NORMAL, SKILL_NORMAL, "frosting_3", 3},
        {"14.3", GRID_TOP, 14, SKILL_NORMAL, SKILL_NORMAL, "frosting", 4},
        {"14.1", GRID_TOP, 14, SKILL_NORMAL, SKILL_NORMAL, "frosting_2", 2},
        {"13.25", GRID_CENTER, 13, SKILL_NORMAL, SKILL_NORMAL, "sand", 5},
        {"13.2", GRID_CENTER, 13, SKILL_NORMAL, SKILL_NORMAL, "sand_2", 2},
        {"69.2", GRID_CENTER, 69, SKILL_NORMAL, SKILL_NORMAL, "stone_2", 2},
        {"71.1", GRID_TOP, 71, SKILL_NORMAL, SKILL_NORMAL, "slime_top", 1},
        {"73.1", GRID_ALTOP, 73, SKILL_NORMAL, SKILL_NORMAL, "terrain_down", -1},
        {"73.2", GRID_ALTOP, 73, SKILL_NORMAL, SKILL_NORMAL, "terrain_up", -1},
        {"73.7", GRID_ALTOP, 73, SKILL_NORMAL, SKILL_NORMAL, "terrain", -1},
        {"39", GRID_BUTTOM, 39, SKILL_NORMAL, SKILL_NORMAL, "ice_floor", -1},
        {"60.3", GRID_ALBUTTOM, 60, SKILL_NORMAL, SKILL_NORMAL, "popsicle", -1},
        // A covered part of a multi-cell piece: counted, no view.
        {"60", GRID_ALBUTTOM, 60, SKILL_NORMAL, SKILL_NORMAL, "", -1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case builds the board afresh, so the count of 1 checked below also shows that
        // pieces of earlier cases with the same id are no longer counted.
        Build(Map("-1", {{{4, 4}, c.key}}));
        gridControll* p = At({4, 4}, c.layer);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Id(), c.id);
        EXPECT_EQ(p->sKILL, c.sKILL);
        EXPECT_EQ(p->selfSkill, c.selfSkill);
        EXPECT_EQ(p->goal_objName, c.view);
        // An empty expected name and a null view go together; either one alone fails the case.
        EXPECT_EQ(p->view() != nullptr, std::string(c.view) != "");
        EXPECT_EQ(p->mBlood, c.mBlood);
        EXPECT_EQ(gc->currentBoardCountDic[c.id], 1);
        EXPECT_EQ(p->gameObject()->name(), "GridPrefab(Clone)-(4, 4)");
    }
}

// Hit counts from a level file are range-checked: one past the range or at the int's end
// reads as 0 with a warning, never overflowing the frosting's extra hit.
TEST_F(Keys, OutOfRangeHitCountsReadAsZero) {
    UseColours(6);
    struct Case {
        const char* key;
        int layer;
        int mBlood;
        bool warned;
    };
    // The top of the range, 14.99, gives 99 + 1 = 100. 14.100 reads as 0 and the frosting's extra
    // hit makes it 1, while 69 has no extra hit, so -5 ends at 0.
    const Case cases[] = {
        {"14.2147483647", GRID_TOP, 1, true}, {"14.99", GRID_TOP, 100, false},
        {"14.100", GRID_TOP, 1, true},        {"69.2147483647", GRID_CENTER, 0, true},
        {"69.-5", GRID_CENTER, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The log is emptied for each case; otherwise the warning from the first key would still
        // be found for 14.99, which must not warn.
        ClearLog();
        Build(Map("-1", {{{4, 4}, c.key}}));
        gridControll* p = At({4, 4}, c.layer);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->mBlood, c.mBlood);
        EXPECT_EQ(Logged("is outside 0..99; read as 0"), c.warned);
    }
}

TEST_F(Keys, ExtensionsDecodeByKind) {
    UseColours(6);
    // River and portal extensions split alike into the last digit, the tens digit and whatever
    // stands before them. For 27 and 28 the tens digit is the group: 153 reads as sort 1, group 5,
    // picture 3, and 1012 as sort 10, group 1, picture 2. For 43 and 72 the leading part is the
    // group: 1231 is group 12 with direction 3, and 502 is group 5 with direction 0.
    Build(Map("-1", {{{1, 1}, "27.153"},
                     {{2, 2}, "28.1012"},
                     {{3, 3}, "43.1231"},
                     {{4, 4}, "72.502"},
                     {{5, 5}, "42.3"},
                     {{6, 6}, "60.4"},
                     {{7, 7}, "60"}}));
    gridControll* river = At({1, 1}, GRID_ALBUTTOM);
    ASSERT_TRUE(river);
    EXPECT_EQ(river->gridGroupId, 5);
    EXPECT_EQ(river->sortId, 1);
    EXPECT_EQ(river->m_nRoadPicType, 3);
    gridControll* boat = At({2, 2}, GRID_ALBUTTOM);
    ASSERT_TRUE(boat);
    EXPECT_EQ(boat->gridGroupId, 1);
    EXPECT_EQ(boat->sortId, 10);
    EXPECT_EQ(boat->m_nRoadPicType, 2);
    // Keyed by group: the two keys above belong to groups 5 and 1.
    ASSERT_EQ(gc->DicRiver.size(), 2u);
    EXPECT_EQ(gc->DicRiver[5].front().pos, GridPos(1, 1));

    gridControll* in = At({3, 3}, GRID_ALTOP);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->gridGroupId, 12);
    EXPECT_EQ(in->gridDerction, 3);
    EXPECT_EQ(in->m_ngongneng, 1);
    ASSERT_TRUE(in->view());
    // Degrees folds the stored angle into one turn first, so -90 and 270 compare as equal.
    EXPECT_NEAR(Degrees(in->view()->transform()->localEulerAngles().z), 270.f, 0.01f);
    EXPECT_EQ(gc->PortalInDic.at(12), GridPos(3, 3));
    gridControll* out = At({4, 4}, GRID_ALTOP);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->gridGroupId, 5);
    EXPECT_EQ(out->gridDerction, 0);
    EXPECT_EQ(out->m_ngongneng, 2);
    EXPECT_EQ(gc->PortalOutDic.at(5), GridPos(4, 4));
    EXPECT_NEAR(Degrees(out->view()->transform()->localEulerAngles().z), 180.f, 0.01f);

    gridControll* spawner = At({5, 5}, GRID_ALBUTTOM);
    ASSERT_TRUE(spawner);
    EXPECT_EQ(spawner->DropId, 3);
    EXPECT_EQ(gc->createList, std::vector<GridPos>{GridPos(5, 5)});

    gridControll* popsicle = At({6, 6}, GRID_ALBUTTOM);
    ASSERT_TRUE(popsicle);
    EXPECT_TRUE(popsicle->isMainDogg);
    EXPECT_EQ(popsicle->POPSICLEType, 4);
    // The anchor sits at the corner between its cells.
    const engine::Vector3 centre = GameControll::getPositionByPoint(6, 6, 0);
    // The centre of (6, 6) is (455, 175); half a cell to the right and down gives (490, 140), the
    // corner it shares with (7, 7).
    EXPECT_FLOAT_EQ(popsicle->transform()->localPosition().x, centre.x + 35);
    EXPECT_FLOAT_EQ(popsicle->transform()->localPosition().y, centre.y - 35);
    gridControll* part = At({7, 7}, GRID_ALBUTTOM);
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->isMainDogg);
    EXPECT_EQ(part->view(), nullptr);
    // The anchor and the covered part count separately, although the part has no view.
    EXPECT_EQ(gc->currentBoardCountDic[60], 2);
}

TEST_F(Keys, UnknownKindIsRefusedAndNeverStored) {
    UseColours(6);
    // Three kinds of bad input in one map: an unknown key alone, an unknown key joined by an
    // underscore to a known one, and text that is not a number.
    Build(Map("-1", {{{2, 2}, "999"}, {{3, 3}, "1_999"}, {{4, 4}, "abc"}}));
    EXPECT_TRUE(Logged("elimateGridInfo is null 999"));
    for (int layer = 0; layer < kGridLayerCount; ++layer) EXPECT_EQ(At({2, 2}, layer), nullptr);
    // The known key of the entry still makes its piece.
    ASSERT_TRUE(At({3, 3}));
    EXPECT_EQ(At({3, 3})->Id(), 1);
    // Text that is no number reads as 0: a random colour.
    ASSERT_TRUE(At({4, 4}));
    EXPECT_TRUE(At({4, 4})->iscreateRandom);
    EXPECT_EQ(gc->currentBoardCountDic.count(999), 0u);
    // A frame passes before the search, so objects destroyed during the build are gone and the
    // loop sees what remains.
    Step(1);
    for (auto* piece : engine::FindObjectsOfType<gridControll>())
        EXPECT_TRUE(piece->elimateGridInfo);
}

TEST_F(Keys, RandomKeyDrawsFromTheRefillTableAvoidingAReadyMatch) {
    gc->dropList = {{2, 1}, {5, 1}};
    // The total is the sum of the weights in dropList, here 1 + 1. UseColours keeps the two in
    // step; a table set by hand has to do the same.
    gc->TotalDropPercent = 2;
    // Two 5s to the left: a 5 at (2, 0) would complete a line, so the draw leaves 5 out.
    for (int seed = 0; seed < 40; ++seed) {
        // Both colours weigh the same, so a draw that did not leave 5 out would be expected to
        // pick it for about half the seeds. Forty seeds make a lucky pass very unlikely, and a
        // fixed seed makes a failure repeatable.
        engine::Random::InitState(static_cast<uint64_t>(seed));
        Build(Map("-1", {{{0, 0}, "5"}, {{1, 0}, "5"}, {{2, 0}, "0"}}));
        gridControll* p = At({2, 0});
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->iscreateRandom);
        EXPECT_EQ(p->Id(), 2);
    }
}

using Grammar = BoardFixture;

TEST_F(Grammar, MarkersHolesEmptyCentresAndLayers) {
    UseColours(6);
    // An underscore joins the keys of one cell, and each goes to the layer of its kind, so
    // 60.1_66_0 fills three layers. The values -1, -2 and -3 are markers, and 0 asks for a random
    // colour.
    Build(Map("-1", {{{0, 0}, "5_-2"},
                     {{1, 0}, "-1"},
                     {{2, 0}, "39_-1"},
                     {{3, 0}, "0_0"},
                     {{4, 0}, "-3"},
                     {{5, 0}, "60.1_66_0"},
                     {{6, 0}, "1_2"}}));
    // A hole: no tile, nothing of the 5.
    EXPECT_EQ(gc->getGridFrame({0, 0}), nullptr);
    // A hole still has a piece on the centre layer, the -2 marker. A null centre therefore means
    // an empty tiled cell, as at (1, 0), and not a hole.
    ASSERT_TRUE(At({0, 0}));
    EXPECT_EQ(At({0, 0})->Id(), -2);
    EXPECT_EQ(At({0, 0})->view(), nullptr);
    EXPECT_EQ(gc->currentBoardCountDic.count(5), 0u);
    // "-1" alone: a tiled cell with an empty centre.
    EXPECT_NE(gc->getGridFrame({1, 0}), nullptr);
    EXPECT_EQ(At({1, 0}), nullptr);
    // Floor and an empty centre.
    ASSERT_TRUE(At({2, 0}, GRID_BUTTOM));
    EXPECT_EQ(At({2, 0}, GRID_BUTTOM)->Id(), 39);
    EXPECT_EQ(At({2, 0}), nullptr);
    // The second "0" finds the centre taken.
    ASSERT_TRUE(At({3, 0}));
    // A gap: no tile, the marker piece without a view or a count.
    EXPECT_EQ(gc->getGridFrame({4, 0}), nullptr);
    ASSERT_TRUE(At({4, 0}));
    EXPECT_EQ(At({4, 0})->Id(), -3);
    EXPECT_EQ(gc->currentBoardCountDic.count(-3), 0u);
    // One key per layer.
    EXPECT_EQ(At({5, 0}, GRID_ALBUTTOM)->Id(), 60);
    EXPECT_EQ(At({5, 0}, GRID_BUTTOM)->Id(), 66);
    EXPECT_TRUE(At({5, 0})->isBaseGrid());
    // The later key of a layer replaces the earlier, whose object goes.
    ASSERT_TRUE(At({6, 0}));
    EXPECT_EQ(At({6, 0})->Id(), 2);
    Step(1);
    // Scene objects are counted here, not board cells: the board could show one piece while a
    // replaced one lived on in the scene.
    int atRandomCell = 0, atReplacedCell = 0;
    for (auto* piece : engine::FindObjectsOfType<gridControll>()) {
        if (piece->m_pos == GridPos(3, 0)) ++atRandomCell;
        if (piece->m_pos == GridPos(6, 0)) ++atReplacedCell;
    }
    EXPECT_EQ(atRandomCell, 1);
    EXPECT_EQ(atReplacedCell, 1);
}

TEST_F(Grammar, ShortMapTextFillsWithHoles) {
    UseColours(6);
    // The three entries fill (0, 0) to (2, 0) in row order. The other 78 cells become holes, so
    // only three tiles are listed.
    Build("1,2,3");
    EXPECT_EQ(At({0, 0})->Id(), 1);
    EXPECT_EQ(At({2, 0})->Id(), 3);
    EXPECT_EQ(gc->getGridFrame({3, 0}), nullptr);
    EXPECT_EQ(At({3, 0})->Id(), -2);
    EXPECT_EQ(At({8, 8})->Id(), -2);
    EXPECT_EQ(gc->gridDiIsNotNullList.size(), 3u);
}

TEST_F(Grammar, CheckerboardTilesAndTheOutlineFrame) {
    UseColours(6);
    Build(Map("0"));
    ASSERT_TRUE(gc->getGridFrame({0, 0}));
    // Only the start of the name is compared. Of the cells checked, (0, 0) and (1, 1) have an even
    // x + y and are dark, while (1, 0) is odd and light.
    EXPECT_EQ(gc->getGridFrame({0, 0})->gameObject()->name().rfind("darkButtomGrid", 0), 0u);
    EXPECT_EQ(gc->getGridFrame({1, 0})->gameObject()->name().rfind("ligthButtomGrid", 0), 0u);
    EXPECT_EQ(gc->getGridFrame({1, 1})->gameObject()->name().rfind("darkButtomGrid", 0), 0u);
    // A middle cell shows no border; the top-left corner cell its two edges and outer corner
    // pieces.
    EXPECT_TRUE(gc->getGridFrame({4, 4})->ShownFrames().empty());
    EXPECT_EQ(gc->getGridFrame({0, 0})->ShownFrames(), (std::vector<int>{0, 1, 5, 10}));

    // A single tiled cell: all four sides and all four outer corners.
    Build(Map("-2", {{{4, 4}, "1"}}));
    // The sides up, down, left and right show as 1, 3, 5 and 7; the outer corners left-down,
    // left-up, right-down and right-up show as 8, 10, 12 and 14.
    ASSERT_TRUE(gc->getGridFrame({4, 4}));
    EXPECT_EQ(gc->getGridFrame({4, 4})->ShownFrames(),
              (std::vector<int>{1, 3, 5, 7, 8, 10, 12, 14}));
}

TEST_F(Grammar, FramePiecesByDirectionAndFlags) {
    struct Case {
        int direction;
        bool outside, line;
        int index;
    };
    // Each direction owns a pair of indices, such as 0 and 1 for up or 14 and 15 for right-up. In
    // these rows a side takes the even one when `line` is set and the odd one when it is not; a
    // diagonal takes the even one when `outside` is set. Values that are no direction give -1.
    const Case cases[] = {{GRID_UP, false, true, 0},        {GRID_UP, true, false, 1},
                          {GRID_DOWN, false, true, 2},      {GRID_LEFT, false, false, 5},
                          {GRID_RIGHT, false, true, 6},     {GRID_LEFT_DOWN, true, false, 8},
                          {GRID_LEFT_UP, false, true, 11},  {GRID_RIGHT_DOWN, true, true, 12},
                          {GRID_RIGHT_UP, true, false, 14}, {GRID_RIGHT_UP, false, false, 15},
                          {GRID_DEFAULE, true, true, -1},   {9, true, true, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(GridImage_Di::FrameIndex(c.direction, c.outside, c.line), c.index)
            << c.direction << " " << c.outside << " " << c.line;
}

TEST_F(Grammar, NeighboursAndCoordinates) {
    UseColours(6);
    Build(Map("1", {{{4, 4}, "2"}}));
    // As a position, GRID_DEFAULE gives (-1, -1); as a lookup, getArrountGrid below takes the same
    // value to mean the cell itself and returns the 2 at (4, 4).
    EXPECT_EQ(GameControll::getArrountPos({4, 4}, GRID_DEFAULE), GridPos(-1, -1));
    // Rows are numbered from the top, so going up lowers y.
    EXPECT_EQ(GameControll::getArrountPos({4, 4}, GRID_UP), GridPos(4, 3));
    EXPECT_EQ(GameControll::getArrountPos({4, 4}, GRID_LEFT_DOWN), GridPos(3, 5));
    EXPECT_EQ(GameControll::getArrountPos({4, 4}, GRID_RIGHT_UP), GridPos(5, 3));
    EXPECT_EQ(gc->getArrountGrid({4, 4}, GRID_DEFAULE, GRID_CENTER)->Id(), 2);
    EXPECT_EQ(gc->getArrountGrid({0, 0}, GRID_LEFT, GRID_CENTER), nullptr);
    // Heights grow upwards while rows grow downwards. With cells of 70, a height of 35 lies in the
    // lowest row, 8, and 595 / 70 = 8 whole cells up lies in row 0. The value 629 is still inside
    // the last cell, which ends at 630.
    EXPECT_EQ(GameControll::GetGridPosFromPosition({35, 35}), GridPos(0, 8));
    EXPECT_EQ(GameControll::GetGridPosFromPosition({35, 595}), GridPos(0, 0));
    EXPECT_EQ(GameControll::GetGridPosFromPosition({629, 629}), GridPos(8, 0));
    const engine::Vector3 c = GameControll::getPositionByPoint(2, 3, 0);
    // Column 2 gives 2 * 70 + 35 = 175. Row 3 is five rows above the lowest, which gives 5 * 70 +
    // 35 = 385.
    EXPECT_FLOAT_EQ(c.x, 175);
    EXPECT_FLOAT_EQ(c.y, 385);
    EXPECT_TRUE(GameControll::isPosCrossBorder({9, 0}));
    EXPECT_EQ(gc->getMapGridData({-1, 3}, GRID_CENTER), nullptr);
    EXPECT_EQ(gc->getGridFrame({3, 9}), nullptr);

    // Both pointers are taken before the exchange, so the checks follow the pieces and not the
    // cells.
    gridControll* a = At({4, 4});
    gridControll* b = At({4, 5});
    gc->reverSetGrid({4, 4}, {4, 5}, GRID_TOP);
    // The centre pieces have changed places although the call names GRID_TOP, and each m_pos has
    // moved with its piece.
    EXPECT_EQ(At({4, 5}), a);
    EXPECT_EQ(a->m_pos, GridPos(4, 5));
    EXPECT_EQ(b->m_pos, GridPos(4, 4));
    gc->reverSetGridWithNull({4, 5}, {0, 0}, GRID_BUTTOM);
    // A call for GRID_BUTTOM leaves the centre piece in its cell.
    EXPECT_EQ(a->m_pos, GridPos(4, 5));
}

TEST_F(Grammar, StoneDrawsAboveItsLayerAndPiecesByCell) {
    UseColours(6);
    Build(Map("-1", {{{2, 3}, "69.2"}, {{2, 4}, "1"}}));
    auto order = [](gridControll* p) {
        return p->view()->GetComponentInChildren<engine::SpriteRenderer>(true)->sortingOrder;
    };
    // (layer + 1) * 200 + sibling index; a stone adds 81.
    EXPECT_EQ(order(At({2, 3})), 3 * 200 + 2 + 3 * 9 + 81);
    // That is 638 here and 710 for the stone. The added 81 is the number of cells in a layer:
    // plain centre pieces end at 600 + 80 = 680 and stones begin at 681, so a stone draws above
    // them wherever it stands, yet ends at 761, below the 800 where the next layer starts.
    EXPECT_EQ(order(At({2, 4})), 3 * 200 + 2 + 4 * 9);
}

TEST_F(Grammar, PlacementCentresTheBoardAndTellsTheFollowers) {
    std::vector<std::pair<std::string, float>> told;
    auto listen = [&](const std::string& name) {
        // Registered before the first Build, which sends the placement. The handler copies `name`,
        // whose parameter ends with this call, but refers to `told`, which must outlive its calls.
        // The any_cast throws if the value sent is not a float.
        DispathMethod::registerEvent(
            name, DispathMethod::MethodDelgate::Owned(gc, [&told, name](const std::any& v) {
                told.emplace_back(name, std::any_cast<float>(v));
            }));
    };
    listen("FollowChessboardOffsetFollowOffset");
    listen("FollowChessboardOffsetFollowOffsetBottomGrid");
    UseColours(6);
    // 720 x 1280 is taller than 1.7: scale 0.9 and the tall-screen offset.
    ASSERT_TRUE(GameControll::IsTallScreen());
    EXPECT_FLOAT_EQ(gc->gridBgScale, 0.9f);

    Build(Map("0"));
    // Half the board's width of 9 * 70 is 315, which centres it. Vertically the tall-screen offset
    // of -20 is added: -315 - 20 = -335.
    EXPECT_FLOAT_EQ(gc->bgParentTran->localPosition().x, -315);
    EXPECT_FLOAT_EQ(gc->bgParentTran->localPosition().y, -335);
    EXPECT_FLOAT_EQ(gc->scaleTran->localScale().x, 0.9f);
    EXPECT_FLOAT_EQ(gameConstData::CurrentScale(), 0.9f);
    // A board with all nine rows sends only the first event; the second arrives with the shorter
    // board below.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "FollowChessboardOffsetFollowOffset");
    EXPECT_FLOAT_EQ(told[0].second, -20);
    EXPECT_FLOAT_EQ(gc->middlePos.x, 4 * 70 + 35);

    // Seven columns by five rows (columns 0-6, rows 0-4).
    told.clear();
    std::vector<std::pair<GridPos, std::string>> cells;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 5; ++y) cells.push_back({{x, y}, "0"});
    Build(Map("-2", cells));
    // b = -20 + 70 * (5 - 9) / 2 = -160, counted twice vertically.
    EXPECT_FLOAT_EQ(gc->bgParentTran->localPosition().x, -315 + 70);
    // The offset b already holds -140 for the four empty rows, and the same -140 is added once
    // more: -315 - 160 - 140 = -615. Horizontally the two empty columns shift the board by 2 * 70
    // / 2 = 70.
    EXPECT_FLOAT_EQ(gc->bgParentTran->localPosition().y, -315 - 160 - 140);
    for (const auto& layer : gc->gridLayerControl)
        EXPECT_FLOAT_EQ(layer->transform()->localPosition().y, -315 - 160 - 140);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_FLOAT_EQ(told[0].second, -160);
    EXPECT_EQ(told[1].first, "FollowChessboardOffsetFollowOffsetBottomGrid");
    // The bottom-grid followers get the offset without the share of the empty rows, which is the
    // plain -20 again.
    EXPECT_FLOAT_EQ(told[1].second, -160 + 140);
}

using Reroll = BoardFixture;

TEST_F(Reroll, RandomPiecesNeverStartInAReadyMatch) {
    UseColours(6);
    for (uint64_t seed = 1; seed <= 80; ++seed) {
        // Seeding before Build fixes the colours drawn, so the seed named in a failure brings the
        // same board back.
        engine::Random::InitState(seed);
        // The hole at (4, 4) puts a cell without a colour among the random ones.
        Build(Map("0", {{{4, 4}, "-2"}}));
        EXPECT_TRUE(ReadyMatches().empty()) << "seed " << seed;
    }
}

TEST_F(Reroll, OnlyRandomPiecesAreRerolledAndAHopelessCellStopsAfterElevenRounds) {
    gc->dropList = {{1, 1}, {2, 1}};
    gc->TotalDropPercent = 2;
    // The middle "0" completes a line with either colour: 1 1 0 and 2 above and below.
    Build(Map("-1", {{{0, 1}, "1"},
                     {{1, 1}, "1"},
                     {{2, 1}, "0"},
                     {{2, 0}, "2"},
                     {{2, 2}, "2"},
                     {{5, 5}, "3"},
                     {{6, 5}, "3"},
                     {{7, 5}, "3"}}));
    // Neither colour can resolve the cell, so only a limit on the rounds lets Build return. The
    // counter stands at 11 when it gives up.
    EXPECT_EQ(gc->elimateRandomCount, 11);
    EXPECT_FALSE(ReadyMatches().empty());
    // Map pieces keep their colours, ready match or not.
    EXPECT_EQ(At({5, 5})->Id(), 3);
    // Colour 3 is not in the refill table, so a reroll of these cells would show as a 1 or a 2.
    EXPECT_EQ(At({7, 5})->Id(), 3);
}

}  // namespace
}  // namespace board_tests
