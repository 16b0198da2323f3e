/*
 * Start stamps the real-time clock, each Update hands that stamp, the window length, the frame
 * counter and the rate to SampleFrameRate, and OnGUI draws whatever m_FPS holds at that moment.
 */
#include "framework/ApplicationFrame.h"

#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/text/Numbers.h"
#include "engine/ui/GUI.h"
#include "framework/FrameRateSampler.h"

void ApplicationFrame::Awake() {
    engine::Application::set_targetFrameRate(kTargetFrameRate);
}

void ApplicationFrame::Start() {
    m_LastUpdateShowTime = engine::Time::realtimeSinceStartup();
}

void ApplicationFrame::Update() {
    SampleFrameRate(m_LastUpdateShowTime, m_UpdateShowDeltaTime, m_FrameUpdate, m_FPS);
}

std::string ApplicationFrame::LabelText() const {
    if (!std::isfinite(m_FPS)) return "FPS: " + engine::FormatFloat(m_FPS);
    // Locale-independent fixed notation, like the "f2" format.
    char buffer[64];
    // to_chars writes no terminator, so end marks where the text stops. The largest finite float
    // has 39 whole digits and fits in 64 characters with its decimals; 59.946 comes out as 59.95.
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, m_FPS, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "FPS: " + engine::FormatFloat(m_FPS);
    return "FPS: " + std::string(buffer, end);
}

void ApplicationFrame::OnGUI() {
    engine::GUIStyle style;
    style.fontSize = kFontSize;
    style.textColor = kTextColor;
    float h = static_cast<float>(engine::Screen::height());
    engine::GUI::Label({50, h - 100, 200, 200}, LabelText(), style);
}
