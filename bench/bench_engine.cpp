// Frame-loop costs: many updating objects, many resuming routines, settings writes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/store/Settings.h"

namespace {
// The update is a single addition, so the measured frame is mostly the engine's own cost of
// reaching each object.
struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += 1.f; }
};

struct Ticker : engine::Component {
    long ticks = 0;
    // Never finishes: each pass counts one tick and suspends until the next frame, so every
    // routine stays alive for the whole measurement.
    engine::Routine Loop() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
};

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    engine::Engine::Reset();
    for (int i = 0; i < state.range(0); ++i)
        engine::GameObject::Create("o" + std::to_string(i))->AddComponent<Spinner>();
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    // One item is one object updated in one frame: 10 iterations with 1000 objects count as 10000
    // items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Engine::Reset();
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(1000);

void BM_FrameWithResumingRoutines(benchmark::State& state) {
    engine::Engine::Reset();
    for (int i = 0; i < state.range(0); ++i) {
        auto* t = engine::GameObject::Create("r" + std::to_string(i))->AddComponent<Ticker>();
        // Routines are started before the timed loop, which leaves their creation out of the
        // result.
        t->StartCoroutine(t->Loop());
    }
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Engine::Reset();
}
BENCHMARK(BM_FrameWithResumingRoutines)->Arg(1000);

void BM_SettingsWriteAndSave(benchmark::State& state) {
    auto path = std::filesystem::temp_directory_path() / "kovakova-bench-settings.db";
    std::filesystem::remove(path);
    {
        // The inner scope destroys the settings object before its file is removed below.
        engine::Settings settings;
        settings.Open(path.string());
        // Runs on across iterations, so a key gets a new value each time: with 100 keys, key0 is
        // written 0, then 100, then 200.
        int n = 0;
        for (auto _ : state) {
            for (int i = 0; i < state.range(0); ++i)
                settings.SetInt("key" + std::to_string(i), n++);
            settings.Save();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    std::filesystem::remove(path);
}
// One key shows the cost of a save by itself; 100 keys spread that save over many writes.
BENCHMARK(BM_SettingsWriteAndSave)->Arg(1)->Arg(100);
}  // namespace

BENCHMARK_MAIN();
