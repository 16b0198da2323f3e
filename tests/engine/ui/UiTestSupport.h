#pragma once
// Shared set-up for the UI tests: a clean engine, input and pointer state per test, canvases
// and widgets built in one call, and pointer gestures driven through input injection.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/device/Input.h"
#include "engine/render/Display.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/support/EngineFixture.h"

namespace ui_test {

class UiFixture : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Input::Reset();
        engine::EventSystem::Reset();
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::EventSystem::Reset();
        EngineFixture::TearDown();
    }

    // A root overlay canvas 720 x 1280 (with the scaler) at a sort order.
    static engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto* go = engine::GameObject::Create(name, nullptr, true);
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->sortingOrder = sortingOrder;
        go->AddComponent<engine::CanvasScaler>();
        go->AddComponent<engine::GraphicRaycaster>();
        return canvas;
    }

    // A child rect of `size` whose centre sits at `center` relative to the parent's centre.
    static engine::GameObject* MakeRect(const std::string& name, engine::Transform* parent,
                                        engine::Vector2 center, engine::Vector2 size) {
        auto* go = engine::GameObject::Create(name, parent, true);
        auto* rt = go->rectTransform();
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        return go;
    }

    static engine::Image* MakeImage(const std::string& name, engine::Transform* parent,
                                    engine::Vector2 center, engine::Vector2 size,
                                    engine::Color color = engine::Color::white()) {
        auto* image = MakeRect(name, parent, center, size)->AddComponent<engine::Image>();
        image->set_color(color);
        return image;
    }

    static engine::Button* MakeButton(const std::string& name, engine::Transform* parent,
                                      engine::Vector2 center, engine::Vector2 size) {
        auto* go = MakeRect(name, parent, center, size);
        go->AddComponent<engine::Image>();
        return go->AddComponent<engine::Button>();
    }

    // Canvas-centre coordinates (as anchoredPosition of a centred child of a root canvas)
    // to design-surface points.
    static engine::Vector2 Screen(engine::Vector2 fromCenter) {
        return {360.f + fromCenter.x, 640.f + fromCenter.y};
    }

    void Press(engine::Vector2 p) {
        engine::Input::InjectPointerDown(p);
        Step();
    }
    void Release(engine::Vector2 p) {
        engine::Input::InjectPointerUp(p);
        Step();
    }
    void MoveTo(engine::Vector2 p) {
        engine::Input::InjectPointerMove(p);
        Step();
    }
    void Click(engine::Vector2 p) {
        Press(p);
        Release(p);
    }
};

}  // namespace ui_test
