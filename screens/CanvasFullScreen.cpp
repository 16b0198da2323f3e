/*
 * Fits canvases to the shape of the window. Each component reads the window size when it wakes,
 * hands it to a static function that does only arithmetic, and applies the answer to its rect or
 * scaler. With no answer, the rect or scaler keeps the size it had.
 */
#include "screens/CanvasFullScreen.h"

#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/ui/Canvas.h"

std::optional<engine::Vector2> CanvasFullScreen::FitSize(float standardWidth, float standardHeight,
                                                         int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || standardWidth <= 0) return std::nullopt;
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    // Wider than the design: the height is kept.
    if (standardHeight / standardWidth > h / w)
        return engine::Vector2{standardHeight / h * w, standardHeight};
    // Otherwise the width is kept. A 900 x 1600 design on a 1080 x 2400 screen gives 900 x 2000;
    // on 1200 x 1600 the branch above gives 1200 x 1600.
    return engine::Vector2{standardWidth, standardWidth / w * h};
}

void CanvasFullScreen::OnAwake() {
    const int w = engine::Screen::windowWidth(), h = engine::Screen::windowHeight();
    device_width = static_cast<float>(w);
    device_height = static_cast<float>(h);
    m_rectTransform = gameObject()->rectTransform();
    if (!m_rectTransform) return;
    const std::optional<engine::Vector2> size = FitSize(standard_width, standard_heidth, w, h);
    if (!size) return;
    device_width = size->x;
    device_height = size->y;
    m_rectTransform->SetSizeWithCurrentAnchors(0, size->x);
    m_rectTransform->SetSizeWithCurrentAnchors(1, size->y);
}

std::optional<engine::Vector2> CanvasWidth::ReferenceFor(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return std::nullopt;
    // Whole-number division: 1999 / 1000 is 1 and passes, 2000 / 1000 is 2 and stops here.
    if (screenHeight / screenWidth > 1) return std::nullopt;
    return engine::Vector2{static_cast<float>((screenWidth * 1136) / screenHeight), 1000.f};
}

void CanvasWidth::Awake() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    if (const auto ref =
            ReferenceFor(engine::Screen::windowWidth(), engine::Screen::windowHeight()))
        scaler->referenceResolution = *ref;
}
