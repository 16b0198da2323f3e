#include "framework/ShowFPS.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/text/Numbers.h"
#include "engine/ui/GUI.h"

void ShowFPS::Awake() {
    engine::Application::set_targetFrameRate(kTargetFrameRate);
}

void ShowFPS::Start() {
    m_LastUpdateShowTime = engine::Time::realtimeSinceStartup();
}

void ShowFPS::Update() {
    ++m_FrameUpdate;
    float now = engine::Time::realtimeSinceStartup();
    float elapsed = now - m_LastUpdateShowTime;
    if (elapsed >= m_UpdateShowDeltaTime && elapsed > 0) {
        m_FPS = static_cast<float>(m_FrameUpdate) / elapsed;
        m_FrameUpdate = 0;
        m_LastUpdateShowTime = now;
    }
}

std::string ShowFPS::LabelText() const {
    return "FPS: " + engine::FormatFloat(m_FPS);
}

void ShowFPS::OnGUI() {
    float h = static_cast<float>(engine::Screen::height());
    engine::GUI::Label({30, h - 100, 100, 100}, LabelText());
}
