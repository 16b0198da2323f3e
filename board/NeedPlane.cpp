/*
 * Disables clicks through GameControll, then enables them before showing the guide; without a
 * GameControll nothing happens.
 */
#include "board/NeedPlane.h"

#include "board/GameControll.h"

void NeedPlane::initGoal() {
    if (GameControll* gc = GameControll::m_instance.get()) gc->setButtonClick(false);
}

void NeedPlane::HandOver() {
    if (GameControll* gc = GameControll::m_instance.get()) {
        gc->setButtonClick(true);
        gc->isShowGUIde();
    }
}
