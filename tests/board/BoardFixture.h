#pragma once
// A headless board: the board's objects built in a clean world, the controller begun, the
// packaged element table, and helpers to build a board from a map text, step it to rest and
// look at its pieces.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardScene.h"
#include "board/BoardServices.h"
#include "board/ConfigCurve.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/GridImage_Di.h"
#include "board/PanelGame.h"
#include "board/elimateGridInfo.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "board/levelInfo.h"
#include "engine/core/Find.h"
#include "engine/core/Random.h"
#include "engine/store/Settings.h"
#include "framework/LocalData.h"
#include "tests/board/BoardTestState.h"
#include "tests/support/EngineFixture.h"

namespace board_tests {

// Four colours laid so that no line or square exists anywhere and no swap makes one.
inline int BaseColour(int x, int y) {
    return (x + 2 * y) % 4 + 1;
}
inline std::string BaseKey(int x, int y) {
    return std::to_string(BaseColour(x, y));
}

class BoardFixture : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameControll::ResetBusyCounters();
        objects_ = BuildBoardObjects();
        gc = objects_.controller;
        Step(1);  // the controller begins: start screen state, combo names
        // The start screen hides the board root; the board's objects are inspected shown.
        gc->parentTran->gameObject()->SetActive(true);
    }
    void TearDown() override {
        ResetBoardState();
        EngineFixture::TearDown();
    }

    // A refill table of the first `colours` plain colours, equal weights.
    void UseColours(int colours) {
        gc->dropList.clear();
        gc->TotalDropPercent = 0;
        for (int id = 1; id <= colours; ++id) {
            gc->dropList.push_back({id, 10});
            gc->TotalDropPercent += 10;
        }
    }

    // Builds a board from a map text with fresh registries.
    void Build(const std::string& map) {
        gc->resetPortalDate();
        gc->initBylevelId(map);
    }

    // A map of 81 entries: `fill` everywhere, then the given cells.
    static std::string Map(const std::string& fill,
                           const std::vector<std::pair<GridPos, std::string>>& cells = {}) {
        std::vector<std::string> entries(81, fill);
        for (const auto& [pos, key] : cells) entries[static_cast<size_t>(pos.y * 9 + pos.x)] = key;
        std::string text;
        for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
        return text;
    }

    // The base board's cells (BaseKey on every cell) with `cells` laid over them; in a map
    // later entries win.
    static std::vector<std::pair<GridPos, std::string>> BaseCells(
        const std::vector<std::pair<GridPos, std::string>>& cells = {}) {
        std::vector<std::pair<GridPos, std::string>> all;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) all.push_back({{x, y}, BaseKey(x, y)});
        all.insert(all.end(), cells.begin(), cells.end());
        return all;
    }
    static std::string BaseMap(const std::vector<std::pair<GridPos, std::string>>& cells = {}) {
        return Map("1", BaseCells(cells));
    }

    // A level in play on the base board of four colours with `cells` laid over it, and one
    // goal that is never met. The caller acts at once: a board without a move is reshuffled.
    void PlayOn(const std::vector<std::pair<GridPos, std::string>>& cells = {}) {
        UseColours(4);
        Build(BaseMap(cells));
        gc->moveStep = 10;
        gc->_panelGame->clearnGoalParent();
        gc->_panelGame->initGoalItem("6", 50, 0);
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        gc->ChangeGameState(STATE_GAME);
    }

    // Clears the centre piece of `cell` as a match does (a special fires).
    void ClearPiece(GridPos cell) {
        gridControll* p = At(cell);
        ASSERT_NE(p, nullptr) << cell;
        p->setWillBeClearn(true);
        p->clearnSelfObj(ELIMATE_NORMAL, false);
    }

    // A swap as the touch input makes it: press on `first`, drag onto `second`.
    void Swap(GridPos first, GridPos second) {
        gc->firstClick = At(first);
        gc->secrondClick = At(second);
        gc->slideEnd();
    }

    // None of the board's busy counters is held.
    static bool CountersZero() {
        return GameControll::GameMovingCount() == 0 && GameControll::GameClearningCount() == 0 &&
               GameControll::GameBoomCount() == 0 && GameControll::GameCollectTarge() == 0;
    }
    static std::string Counters() {
        return "moving " + std::to_string(GameControll::GameMovingCount()) + ", clearing " +
               std::to_string(GameControll::GameClearningCount()) + ", boom " +
               std::to_string(GameControll::GameBoomCount()) + ", collect " +
               std::to_string(GameControll::GameCollectTarge());
    }

    // No busy counter held and every cell of a full board holding a settled piece.
    bool Quiet() const {
        if (!CountersZero()) return false;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                gridControll* p = At({x, y});
                if (!p || !p->isNormal() || p->IsMoveLastTime()) return false;
            }
        return true;
    }

    // Steps until the board is Quiet; the bound only ends a board that never comes to rest.
    void Settle(int maxFrames = 3000) {
        ASSERT_TRUE(StepUntil([&] { return Quiet(); }, maxFrames)) << Counters();
    }

    gridControll* At(GridPos pos, int layer = GRID_CENTER) const {
        return gc->getMapGridData(pos, layer);
    }

    // Every cell's centre piece, to compare with the board later.
    std::map<GridPos, engine::Ref<gridControll>> Snapshot() const {
        std::map<GridPos, engine::Ref<gridControll>> out;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) out[{x, y}] = At({x, y});
        return out;
    }

    // Whether `piece` still stands on some cell's `layer`.
    bool OnBoard(const engine::Ref<gridControll>& piece, int layer = GRID_CENTER) const {
        if (!piece) return false;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (At({x, y}, layer) == piece.get()) return true;
        return false;
    }

    // Pieces of element `id` on `layer`.
    int CountOf(int id, int layer = GRID_CENTER) const {
        int n = 0;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (gridControll* p = At({x, y}, layer); p && p->Id() == id) ++n;
        return n;
    }

    // The centre pieces' element ids row by row, 0 for an empty cell.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) ids.push_back(At({x, y}) ? At({x, y})->Id() : 0);
        return ids;
    }

    // Cells whose centre piece stands in a ready match.
    std::vector<GridPos> ReadyMatches() const {
        std::vector<GridPos> cells;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (gridControll* p = At({x, y});
                    p && p->isBaseGrid() && gc->checkGridIsSameBy({x, y}, p->Id()))
                    cells.push_back({x, y});
        return cells;
    }

    BoardObjects objects_;
    GameControll* gc = nullptr;
};

}  // namespace board_tests

inline std::ostream& operator<<(std::ostream& os, const GridPos& p) {
    return os << p.ToString();
}
