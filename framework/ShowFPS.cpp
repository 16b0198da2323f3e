/*
 * Start sets the time base, Update passes the counters and the rate to SampleFrameRate each frame,
 * and OnGUI draws m_FPS as text.
 */
#include "framework/ShowFPS.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/text/Numbers.h"
#include "engine/ui/GUI.h"
#include "framework/FrameRateSampler.h"

void ShowFPS::Awake() {
    engine::Application::set_targetFrameRate(kTargetFrameRate);
}

void ShowFPS::Start() {
    m_LastUpdateShowTime = engine::Time::realtimeSinceStartup();
}

void ShowFPS::Update() {
    SampleFrameRate(m_LastUpdateShowTime, m_UpdateShowDeltaTime, m_FrameUpdate, m_FPS);
}

std::string ShowFPS::LabelText() const {
    return "FPS: " + engine::FormatFloat(m_FPS);
}

void ShowFPS::OnGUI() {
    // The label follows the screen height: 1080 gives y = 980.
    float h = static_cast<float>(engine::Screen::height());
    engine::GUI::Label({30, h - 100, 100, 100}, LabelText());
}
