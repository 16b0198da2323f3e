// Rendered-frame costs of the whole game, headless on the software renderer with a fixed frame
// step, as the executable sets it up: the start screen, the start screen under the first
// start's consent panel, an idle level 1, and level 1 with two rainbows swapped together (the
// frame-time spread over the combo's frames is reported as counters).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/AppServices.h"
#include "board/BoardScene.h"
#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/gridControll.h"
#include "engine/assets/Paths.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/Input.h"
#include "engine/render/Display.h"
#include "engine/store/Settings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "sdk/core/AcquireConfig.h"
#include "sdk/core/Language.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.f / 60.f;
// Frames a screen gets to open and settle before its frames are measured.
constexpr int kSettleFrames = 240;

bool Shown(const engine::GameObject* go) {
    return go && go->activeInHierarchy();
}

void Tap(engine::GameObject* go) {
    auto* rt = go ? go->rectTransform() : nullptr;
    engine::Matrix2D m;
    if (!rt || !engine::ui::LocalToScreen(rt, &m)) return;
    const engine::Vector2 p = m.Apply(rt->rect().center());
    engine::Input::InjectPointerDown(p);
    engine::Engine::Step(kFrame);
    engine::Input::InjectPointerUp(p);
    engine::Engine::Step(kFrame);
}

// A clean world on a headless display with a fresh data folder and what the executable
// installs before its first scene.
void Boot() {
    engine::Engine::Reset();
    engine::Input::Reset();
    engine::EventSystem::Reset();
    engine::Log::SetEnabled(false);
    engine::Settings::CloseShared();
    const fs::path data = fs::temp_directory_path() / "kova-bench-render";
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(data, ec);
    engine::Paths::SetDataDir(data.string());
    engine::Random::InitState(2024);
    engine::Application::set_isHeadless(true);
    engine::Settings::OpenShared(data.string() + "/settings.db");
    if (!engine::Display::isInitialized()) engine::Display::Init(true);
    InstallAppServices();
}

// The SDK's start runs once a process: each screen is reached from the one before and kept
// while its benchmark is run again with more iterations.
enum class Stage { None, Consent, StartScreen, Level };
Stage g_stage = Stage::None;

// The main scene until the first start's consent panel is open.
bool ConsentScreen() {
    if (g_stage == Stage::Consent) return true;
    if (g_stage != Stage::None) return false;
    Boot();
    if (!engine::SceneManager::LoadScene("kovakovaScene")) return false;
    for (int i = 0; i < 600 && !Shown(engine::GameObject::Find("Btn_Confirm")); ++i)
        engine::Engine::Step(kFrame);
    engine::Engine::StepFrames(kSettleFrames, kFrame);
    g_stage = Stage::Consent;
    return Shown(engine::GameObject::Find("Btn_Confirm"));
}

// Agreed, and any prompt after it answered: the start screen alone.
bool StartScreen() {
    if (g_stage == Stage::StartScreen) return true;
    if (!ConsentScreen()) return false;
    for (int i = 0; i < 5 && Shown(engine::GameObject::Find("Btn_Confirm")); ++i) {
        Tap(engine::GameObject::Find("Btn_Confirm"));
        engine::Engine::StepFrames(90, kFrame);
    }
    engine::Engine::StepFrames(kSettleFrames, kFrame);
    g_stage = Stage::StartScreen;
    return !Shown(engine::GameObject::Find("Btn_Confirm"));
}

void RunFrames(benchmark::State& state) {
    for (auto _ : state) engine::Engine::Step(kFrame);
    state.SetItemsProcessed(state.iterations());
}

void BM_StartScreenUnderConsentFrame(benchmark::State& state) {
    if (!ConsentScreen()) {
        state.SkipWithError("the consent panel is not open (run this benchmark first)");
        return;
    }
    RunFrames(state);
}
BENCHMARK(BM_StartScreenUnderConsentFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_StartScreenFrame(benchmark::State& state) {
    if (!StartScreen()) {
        state.SkipWithError("a panel stays over the start screen");
        return;
    }
    RunFrames(state);
}
BENCHMARK(BM_StartScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Level 1 straight onto the board, as `--level 1` starts it.
GameControll* LevelOne() {
    if (g_stage != Stage::Level) {
        Boot();
        vantrel::Language::Init();
        static vantrel::AcquireConfig levelConfig;
        levelConfig.execLocal();
        if (!engine::SceneManager::LoadScene(kBoardSceneName) || !StartBoardLevel(1))
            return nullptr;
        engine::Engine::StepFrames(kSettleFrames * 2, kFrame);
        g_stage = Stage::Level;
    }
    return GameControll::m_instance.get();
}

void BM_IdleLevelFrame(benchmark::State& state) {
    if (!LevelOne()) {
        state.SkipWithError("level 1 did not start");
        return;
    }
    RunFrames(state);
}
BENCHMARK(BM_IdleLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Four colours laid without a line, two rainbows side by side in the middle.
void LayTwoRainbows(GameControll& gc) {
    std::string map;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool rainbow = x == 4 && (y == 3 || y == 4);
            map += (map.empty() ? "" : ",") +
                   (rainbow ? std::string("17") : std::to_string((x + 2 * y) % 4 + 1));
        }
    gc.dropList = {{1, 10}, {2, 10}, {3, 10}, {4, 10}};
    gc.TotalDropPercent = 40;
    gc.resetPortalDate();
    gc.initBylevelId(map);
    gc.moveStep = 10;
    gc._panelGame->clearnGoalParent();
    gc._panelGame->initGoalItem("6", 50, 0);
    gc.isTarget = false;
    gc.isOver(false);
    gc.isStop = false;
    gc.ChangeGameState(STATE_GAME);
}

// One iteration: two rainbows laid and swapped, then the combo's frames, each timed.
void BM_TwoRainbowsSwappedFrames(benchmark::State& state) {
    constexpr int kComboFrames = 150;
    GameControll* gc = LevelOne();
    if (!gc) {
        state.SkipWithError("level 1 did not start");
        return;
    }
    std::vector<double> frameMs;
    for (auto _ : state) {
        state.PauseTiming();
        LayTwoRainbows(*gc);
        engine::Engine::Step(kFrame);
        gc->firstClick = gc->getMapGridData({4, 3}, GRID_CENTER);
        gc->secrondClick = gc->getMapGridData({4, 4}, GRID_CENTER);
        state.ResumeTiming();
        gc->slideEnd();
        for (int i = 0; i < kComboFrames; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            engine::Engine::Step(kFrame);
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
    }
    if (frameMs.empty()) return;
    std::sort(frameMs.begin(), frameMs.end());
    auto at = [&](double q) {
        return frameMs[std::min(frameMs.size() - 1, static_cast<size_t>(q * frameMs.size()))];
    };
    state.counters["frame_p50_ms"] = at(0.5);
    state.counters["frame_p90_ms"] = at(0.9);
    state.counters["frame_max_ms"] = frameMs.back();
    state.SetItemsProcessed(static_cast<int64_t>(frameMs.size()));
}
BENCHMARK(BM_TwoRainbowsSwappedFrames)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
