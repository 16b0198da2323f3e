#pragma once
// Headless engine for tests: a clean world per test, a fixed frame step, a seeded shared
// random source and the log captured for assertions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace testing_support {

class EngineFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override;
    void TearDown() override;

    // Steps `frames` frames of the fixed frame time.
    void Step(int frames = 1, float frameSeconds = kFrame);
    // Steps until `done` holds or `maxFrames` pass; true when it held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);
    // For waits on something outside the frame loop (a socket, a thread): steps frames with a
    // short sleep between them until `done` holds or `seconds` of wall time pass.
    bool StepUntilReal(const std::function<bool()>& done, double seconds = 10);

    // Active object by name or path, nullptr when none.
    engine::GameObject* Find(const std::string& name) const;

    // Log lines captured since SetUp (all levels), and a substring test.
    const std::vector<std::string>& LogLines() const { return logs_; }
    bool Logged(const std::string& fragment) const;
    void ClearLog() { logs_.clear(); }

  private:
    std::vector<std::string> logs_;
    engine::Log::Sink previousSink_;
};

}  // namespace testing_support
