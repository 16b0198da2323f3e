/*
 * Tells clicks, double clicks and long presses apart by time. The pointer handlers only note
 * state, and Update measures the time and fires the events. The debug row follows showBtn, the
 * copy of the developer switch that SetDebug takes.
 */
#include "framework/ButtonExtension.h"

#include "engine/core/Time.h"
#include "framework/ConfigDev.h"

void ButtonExtension::Start() {
    SetDebug();
}

void ButtonExtension::SetDebug() {
    showBtn = ConfigDev::i()->isShowDebugBtn;
    SetRowActive(showBtn);
}

void ButtonExtension::SetRowActive(bool active) {
    // A copy: a row button's hooks may change the list.
    std::vector<engine::Ref<engine::GameObject>> row = btnList;
    for (const auto& go : row)
        if (go) go->SetActive(active);
}

void ButtonExtension::OnPointerDown(engine::PointerEventData&) {
    isDown = true;
    downTime = 0;
}

void ButtonExtension::OnPointerUp(engine::PointerEventData&) {
    isDown = false;
}

void ButtonExtension::OnPointerExit(engine::PointerEventData&) {
    isDown = false;
    isPress = false;
}

void ButtonExtension::OnPointerClick(engine::PointerEventData&) {
    // The release that ends a long press is not a click.
    if (isPress) {
        isPress = false;
        return;
    }
    ++clickTimes;
}

void ButtonExtension::Update() {
    if (!showBtn) return;
    float dt = engine::Time::deltaTime();
    if (isDown) {
        if (responseOnceByPress && isPress) return;
        downTime += dt;
        // Without responseOnceByPress this fires again on each further frame for as long as the
        // button is held.
        if (downTime > pressDurationTime) {
            isPress = true;
            onPress.Invoke();
        }
    }
    if (clickTimes >= 1) {
        clickIntervalTime += dt;
        // The window starts with the first click and a second one does not extend it. At the
        // default 0.5, clicks at 0 s and 0.3 s give one double click at about 0.5 s, and a single
        // click is also reported only then.
        if (clickIntervalTime >= doubleClickIntervalTime) {
            if (clickTimes >= 2)
                onDoubleClick.Invoke();
            else
                onClick.Invoke();
            clickIntervalTime = 0;
            clickTimes = 0;
        }
    }
}

void ButtonExtension::forClick() {
    if (showBtn) SetRowActive(false);
}

void ButtonExtension::forLongPressBtn() {
    if (showBtn) SetRowActive(true);
}
