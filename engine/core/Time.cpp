/*
 * Exposes the World's clock, frame stepping, hooks and application state through static functions
 * that hold no state of their own. Readers of time and delta time switch to the fixed clock while
 * a fixed step runs, so the same component code works in both kinds of update. Application events
 * go to the active components one by one, and shutdown sends the quit event, runs the quit hooks
 * and finally resets the World.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/World.h"

namespace engine {

float Time::time() {
    auto& w = World::Get();
    return static_cast<float>(w.inFixed ? w.fixedTime : w.time);
}
float Time::deltaTime() {
    auto& w = World::Get();
    return w.inFixed ? w.fixedDeltaTime : w.deltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(World::Get().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return World::Get().unscaledDeltaTime;
}
float Time::timeScale() {
    return World::Get().timeScale;
}
// Negative scales become 0, so scaled time can stop but not run backwards through this setter.
void Time::set_timeScale(float scale) {
    World::Get().timeScale = std::max(0.f, scale);
}
float Time::fixedDeltaTime() {
    return World::Get().fixedDeltaTime;
}
void Time::set_fixedDeltaTime(float step) {
    // The floor keeps the step above zero, so a passed 0 is stored as 0.0001.
    World::Get().fixedDeltaTime = std::max(0.0001f, step);
}
float Time::fixedTime() {
    return static_cast<float>(World::Get().fixedTime);
}
float Time::maximumDeltaTime() {
    return World::Get().maximumDeltaTime;
}
void Time::set_maximumDeltaTime(float s) {
    World::Get().maximumDeltaTime = std::max(0.001f, s);
}
int Time::frameCount() {
    return World::Get().frameCount;
}
bool Time::inFixedTimeStep() {
    return World::Get().inFixed;
}
// The float version gets coarser as time grows: past 131072 seconds, about 36 hours, neighbouring
// floats are 1/64 second apart, roughly a whole frame at 60 fps. Use this one for long sessions.
double Time::timeAsDouble() {
    auto& w = World::Get();
    return w.inFixed ? w.fixedTime : w.time;
}
double Time::unscaledTimeAsDouble() {
    return World::Get().unscaledTime;
}

// ---- Engine ----

void Engine::Step(float dt) {
    World::Get().Step(dt);
}

// Each frame is a full World step, so 60 frames of 0.5 advance in 60 steps rather than one of 30
// seconds. Zero or negative counts do nothing.
void Engine::StepFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) World::Get().Step(frameSeconds);
}

bool Engine::InFrame() {
    return World::Get().inFrame;
}

// The returned id is the only key RemoveHook accepts; names need not be unique.
uint64_t Engine::AddHook(FramePhase phase, std::string name, std::function<void()> fn) {
    auto& w = World::Get();
    uint64_t id = w.nextHookId++;
    w.hooks.push_back({id, phase, std::move(name), std::move(fn)});
    return id;
}

// An unknown or already removed id leaves the list as it was.
void Engine::RemoveHook(uint64_t id) {
    auto& hooks = World::Get().hooks;
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(),
                               [&](const World::Hook& h) { return h.id == id; }),
                hooks.end());
}

void Engine::Reset() {
    World::Get().Reset();
}

void Engine::AddResetHook(std::function<void()> fn) {
    World::Get().resetHooks.push_back(std::move(fn));
}

bool Engine::SafeCall(const std::string& what, const std::function<void()>& fn) {
    return World::Get().SafeCall(what, fn);
}

// ---- Application ----

namespace {
template <class F>
void ForEachActive(F&& fn) {
    // A copy, so handlers may add or remove components during the loop. Components added meanwhile
    // miss this event, and the weak handle and active check, made at each one's turn, skip those
    // destroyed or disabled by an earlier handler.
    auto list = World::Get().behaviours;
    for (auto& ref : list) {
        Component* c = ref.get();
        if (c && c->isActiveAndEnabled())
            World::Get().SafeCall(c->GetTypeName() + " application event", [&] { fn(c); });
    }
}
}  // namespace

void Application::SetPaused(bool paused) {
    // Set before the event goes out, so handlers that ask isPaused() see the new value. Repeating
    // the same value sends the event again.
    World::Get().paused = paused;
    ForEachActive([&](Component* c) { c->OnApplicationPause(paused); });
}

bool Application::isPaused() {
    return World::Get().paused;
}

void Application::SetFocused(bool focused) {
    ForEachActive([&](Component* c) { c->OnApplicationFocus(focused); });
}

void Application::Quit() {
    // Only raises a flag; the quit events and hooks run in Shutdown.
    World::Get().quitRequested = true;
}
bool Application::quitRequested() {
    return World::Get().quitRequested;
}

void Application::Shutdown() {
    auto& w = World::Get();
    ForEachActive([](Component* c) { c->OnApplicationQuit(); });
    auto hooks = w.quitHooks;
    for (auto& h : hooks) w.SafeCall("quit hook", h);
    // Comes last because quit handlers and hooks still need the World's objects.
    w.Reset();
}

void Application::AddQuitHook(std::function<void()> fn) {
    World::Get().quitHooks.push_back(std::move(fn));
}

int Application::targetFrameRate() {
    return World::Get().targetFrameRate;
}
void Application::set_targetFrameRate(int fps) {
    World::Get().targetFrameRate = fps;
}
bool Application::isHeadless() {
    return World::Get().headless;
}
void Application::set_isHeadless(bool headless) {
    World::Get().headless = headless;
}

}  // namespace engine
