/*
 * Slides the booster drawer between its two resting heights and shows the description row that
 * matches the selected booster. The close button runs the same slide, then ends the selection in
 * GameControll.
 */
#include "screens/PanelItemScreen.h"

#include "board/GameControll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/tween/Tweens.h"
#include "framework/LayerControl.h"
#include "screens/ScreenUi.h"

float PanelItemScreen::TargetY(bool away) {
    float h = static_cast<float>(engine::Screen::kDesignHeight);
    // The design height stands in until the window layer has a height above 0. A layer 1280 high
    // gives 1280 when away and 640 when shown.
    if (engine::Transform* layer = LayerControl::LayerWindowUI.get())
        if (engine::RectTransform* rt = layer->gameObject()->rectTransform();
            rt && rt->rect().height > 0)
            h = rt->rect().height;
    return away ? h : h / 2.f;
}

void PanelItemScreen::init(ITEM_TYPE itemType) {
    PanelItem::init(itemType);
    for (const itemTextEntity& row : listDisc)
        if (row.desctext) row.desctext->SetActive(row.itemType == static_cast<int>(itemType));
}

void PanelItemScreen::doMove(bool flg) {
    PanelItem::doMove(flg);
    engine::Transform* t = transform();
    // Stopping the running slide first keeps two tweens from pulling at the same y.
    engine::Tweens::Kill(t);
    engine::Tweens::DOLocalMoveY(t, TargetY(flg), kSlideSeconds).SetTarget(t);
}

void PanelItemScreen::closeBtnVoid() {
    doMove(true);
    screen_ui::ClickSound();
    if (GameControll* gc = GameControll::m_instance.get()) gc->setUserSkill(false, ITEM_NONE);
}
