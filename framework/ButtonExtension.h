#pragma once
// A button that tells a click, a double click and a long press apart, and shows or hides a
// row of developer debug buttons. Its per-frame work runs only while the developer switch
// ConfigDev::isShowDebugBtn was on at the last SetDebug.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIEvent.h"

class ButtonExtension : public engine::Component,
                        public engine::IPointerClickHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerExitHandler {
  public:
    float pressDurationTime = 1;
    bool responseOnceByPress = false;
    float doubleClickIntervalTime = 0.5f;
    engine::UIEvent<> onDoubleClick;
    engine::UIEvent<> onPress;
    engine::UIEvent<> onClick;
    bool isDown = false;
    bool isPress = false;
    float downTime = 0;
    float clickIntervalTime = 0;
    int32_t clickTimes = 0;
    bool showBtn = false;
    std::vector<engine::Ref<engine::GameObject>> btnList;

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;

    void Start() override;
    void Update() override;

    // Reads the developer switch and shows or hides the debug row accordingly.
    void SetDebug();
    // Bound to the button's events by the scene: hide / show the debug row (when shown).
    void forClick();
    void forLongPressBtn();

  private:
    void SetRowActive(bool active);
};
