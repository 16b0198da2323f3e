// Board logic costs, headless: finding every move on a full 9 x 9 board and asking whether
// there is one, the tests' swap oracle, a quiet board's frame, and one swap resolved to rest with
// its clears, falls, refills and cascade, frames stepped as fast as they run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "board/BoardScene.h"
#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/gridControll.h"
#include "engine/assets/Paths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/board/SwapProbe.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// A headless world with the board's objects; the controller has begun.
GameControll* BootBoard() {
    engine::Engine::Reset();
    engine::Application::set_isHeadless(true);
    engine::Log::SetEnabled(false);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "kova-bench-board";
    std::filesystem::create_directories(data);
    engine::Paths::SetDataDir(data.string());
    engine::Random::InitState(12345);
    GameControll::ResetBusyCounters();
    GameControll* gc = BuildBoardObjects().controller;
    engine::Engine::Step(kFrame);
    gc->parentTran->gameObject()->SetActive(true);
    return gc;
}

bool Quiet(GameControll& gc) {
    if (GameControll::GameMovingCount() || GameControll::GameClearningCount() ||
        GameControll::GameBoomCount() || GameControll::GameCollectTarge())
        return false;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            gridControll* p = gc.getMapGridData({x, y}, GRID_CENTER);
            if (!p || !p->isNormal() || p->IsMoveLastTime()) return false;
        }
    return true;
}

// Four colours laid without a line, and a swap whose fall lines up a second match: moving the
// 5 at (3,8) left clears 5-5-5, and the 6s above then fall into 6-6-6.
void BuildCascadeBoard(GameControll& gc) {
    std::vector<std::string> keys(81);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            keys[static_cast<size_t>(y * 9 + x)] = std::to_string((x + 2 * y) % 4 + 1);
    for (auto [x, y, key] :
         {std::tuple{0, 8, "5"}, {1, 8, "5"}, {2, 8, "6"}, {3, 8, "5"}, {1, 7, "6"}, {2, 7, "6"}})
        keys[static_cast<size_t>(y * 9 + x)] = key;
    std::string map;
    for (size_t i = 0; i < keys.size(); ++i) map += (i ? "," : "") + keys[i];
    gc.dropList = {{1, 10}, {2, 10}, {3, 10}, {4, 10}};
    gc.TotalDropPercent = 40;
    GameControll::ResetBusyCounters();
    gc.resetPortalDate();
    gc.initBylevelId(map);
    gc.moveStep = 10;
    gc._panelGame->clearnGoalParent();
    gc._panelGame->initGoalItem("5", 500, 0);
    gc.isTarget = false;
    gc.isOver(false);
    gc.isStop = false;
    gc.ChangeGameState(STATE_GAME);
}

size_t MovesFound(const GameControll& gc) {
    size_t n = 0;
    for (const std::vector<tipGrid>& bucket : gc.tipPosPriority) n += bucket.size();
    return n;
}

// The game's move search over the whole board: every move into its priority bucket.
void BM_FindAllValidSwaps(benchmark::State& state) {
    GameControll* gc = BootBoard();
    gc->StartLevel(2);  // a full board of four colours
    for (auto _ : state) {
        gc->reSetGridCheckState();
        benchmark::DoNotOptimize(gc->searchMoves(/*firstOnly=*/false));
    }
    state.counters["moves"] = static_cast<double>(MovesFound(*gc));
    state.SetItemsProcessed(state.iterations() * 144);  // neighbour pairs of a 9 x 9 board
    engine::Engine::Reset();
}
BENCHMARK(BM_FindAllValidSwaps);

// The question the idle loop asks every frame: is there any move at all.
void BM_HasMove(benchmark::State& state) {
    GameControll* gc = BootBoard();
    gc->StartLevel(2);
    for (auto _ : state) benchmark::DoNotOptimize(gc->hasMove());
    engine::Engine::Reset();
}
BENCHMARK(BM_HasMove);

// The tests' swap oracle: each neighbour pair exchanged and its match lists asked for.
void BM_SwapProbeAllPairs(benchmark::State& state) {
    GameControll* gc = BootBoard();
    gc->StartLevel(2);
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<board_probe::Edge> swaps = board_probe::ValidSwaps(*gc);
        found = swaps.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["swaps"] = static_cast<double>(found);
    engine::Engine::Reset();
}
BENCHMARK(BM_SwapProbeAllPairs);

void BM_QuietBoardFrame(benchmark::State& state) {
    GameControll* gc = BootBoard();
    gc->StartLevel(2);
    for (int i = 0; i < 600 && !Quiet(*gc); ++i) engine::Engine::Step(kFrame);
    for (auto _ : state) engine::Engine::Step(kFrame);
    engine::Engine::Reset();
}
BENCHMARK(BM_QuietBoardFrame);

void BM_SwapResolvedToRest(benchmark::State& state) {
    GameControll* gc = BootBoard();
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Random::InitState(777);
        BuildCascadeBoard(*gc);
        engine::Engine::Step(kFrame);
        state.ResumeTiming();
        gc->firstClick = gc->getMapGridData({3, 8}, GRID_CENTER);
        gc->secrondClick = gc->getMapGridData({2, 8}, GRID_CENTER);
        gc->slideEnd();
        int n = 0;
        for (; n < 2400 && !Quiet(*gc); ++n) engine::Engine::Step(kFrame);
        frames += n;
        if (n == 2400) state.SkipWithError("the board did not come to rest");
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    engine::Engine::Reset();
}
BENCHMARK(BM_SwapResolvedToRest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
