/*
 * Each test runs between two engine resets, with a fixed random seed and a log sink that appends
 * lines to the fixture's own list. The stepping helpers advance the engine on the calling thread
 * and poll a condition between frames, bounded either by a frame count or by wall time.
 */
#include "tests/support/EngineFixture.h"

#include <chrono>
#include <thread>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace testing_support {

void EngineFixture::SetUp() {
    engine::Engine::Reset();
    engine::Random::InitState(12345);
    engine::Application::set_isHeadless(true);
    engine::Log::SetEnabled(true);
    previousSink_ = engine::Log::SetSink(
        [this](engine::LogLevel, std::string_view line) { logs_.emplace_back(line); });
}

// The engine is reset while the capturing sink is still in place; the previous sink then goes back
// because the capturing one holds this fixture's pointer.
void EngineFixture::TearDown() {
    engine::Engine::Reset();
    engine::Log::SetSink(std::move(previousSink_));
}

void EngineFixture::Step(int frames, float frameSeconds) {
    engine::Engine::StepFrames(frames, frameSeconds);
}

bool EngineFixture::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        engine::Engine::Step(kFrame);
    }
    // The last step may have fulfilled the condition, so it is tested once more.
    return done();
}

bool EngineFixture::StepUntilReal(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        engine::Engine::Step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

engine::GameObject* EngineFixture::Find(const std::string& name) const {
    return engine::GameObject::Find(name);
}

bool EngineFixture::Logged(const std::string& fragment) const {
    for (auto& l : logs_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace testing_support
