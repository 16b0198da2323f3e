// kovakova: boots the engine, loads the main scene and runs the frame loop.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppOptions.h"
#include "app/AppServices.h"
#include "board/BoardScene.h"
#include "engine/assets/Paths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Display.h"
#include "engine/render/SvgFonts.h"
#include "engine/store/Settings.h"
#include "framework/HotUpdate.h"
#include "sdk/core/AcquireConfig.h"
#include "sdk/core/Language.h"
#include "sdk/core/VantrelSDK.h"

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int) {
    g_stopSignal = 1;
}

constexpr const char* kMainScene = "kovakovaScene";
}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    AppOptions options;
    std::string error;
    if (!ParseAppOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "kovakova: %s\n%s", error.c_str(), AppUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", AppUsage().c_str());
        return 0;
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // The level's first frame shows art with text; the start screen's does not, and would only
    // hold the font configuration in memory for nothing. Runs alongside the start-up below.
    if (options.level > 0) engine::PrepareSvgText();

    if (!options.dataDir.empty()) engine::Paths::SetDataDir(options.dataDir);
    if (options.seed) engine::Random::InitState(*options.seed);
    engine::Application::set_isHeadless(options.headless);

    const std::string dataDir = engine::Paths::DataDir();
    engine::Settings::OpenShared(dataDir + "/settings.db");
    engine::Application::AddQuitHook([] { engine::Settings::CloseShared(); });

    if (!engine::Display::Init(options.headless)) {
        engine::Log::Error("kovakova: no display could be opened, not even headless");
        engine::Application::Shutdown();
        return 1;
    }
    const bool headless = engine::Display::isHeadless();

    if (!options.serverUrl.empty()) vantrel::VantrelSDK::SetServerOverride(options.serverUrl);
    InstallAppServices();
    if (options.level > 0) {
        // Straight onto the board, without the start screen (and so without the SDK's start,
        // which would load the text table the HUD's labels read).
        vantrel::Language::Init();
        // The configuration the SDK last had (packaged, then the cached answer), without
        // asking the server, so the level plays in the mode of the last run.
        static vantrel::AcquireConfig levelConfig;
        levelConfig.execLocal();
        if (!engine::SceneManager::LoadScene(kBoardSceneName) || !StartBoardLevel(options.level)) {
            engine::Log::Error("kovakova: level " + std::to_string(options.level) +
                               " could not be started");
            engine::Application::Shutdown();
            return 1;
        }
    } else if (!options.hotUpdateUrl.empty()) {
        // The hot-update screen loads the main scene itself when it is done; headless, nobody
        // can press its start button.
        HotUpdate::AutoStart = headless;
        HotUpdate::RegisterScene("HotUpdateScene", options.hotUpdateUrl);
        if (!engine::SceneManager::LoadScene("HotUpdateScene")) {
            engine::Application::Shutdown();
            return 1;
        }
    } else if (!engine::SceneManager::LoadScene(kMainScene)) {
        engine::Log::Error("kovakova: the main scene could not be loaded");
        engine::Application::Shutdown();
        return 1;
    }

    // Headless runs step a fixed frame time as fast as they can; a window runs on real time,
    // a frame at most every refresh of its screen, vsync or not.
    const float frameSeconds = 1.f / 60.f;
    const float paceSeconds = headless ? frameSeconds : 1.f / engine::Display::refreshRate();
    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (g_stopSignal) engine::Application::Quit();
        if (engine::Application::quitRequested()) break;
        float dt = frameSeconds;
        if (!headless) {
            auto now = std::chrono::steady_clock::now();
            dt = frame == 0 ? frameSeconds : std::chrono::duration<float>(now - last).count();
            last = now;
        }
        engine::Engine::Step(dt);
        if (frame == 0) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            // Printed even when the SDK has turned info lines off.
            std::fprintf(stderr, "kovakova: first frame after %lld ms\n",
                         static_cast<long long>(ms.count()));
        }
        if (!headless) engine::Display::PaceFrame(paceSeconds);
    }
    int status = 0;
    if (!options.screenshot.empty()) {
        if (engine::Display::SaveScreenshot(options.screenshot)) {
            engine::Log::Info("kovakova: last frame written to " + options.screenshot);
        } else {
            engine::Log::Error("kovakova: could not write the screenshot " + options.screenshot);
            status = 1;
        }
    }
    engine::Application::Shutdown();
    engine::Display::Shutdown();
    return status;
}
