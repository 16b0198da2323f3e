#include "tests/support/EngineFixture.h"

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
    return done();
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
