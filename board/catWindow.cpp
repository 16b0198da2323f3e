/*
 * Folds and unfolds the image by tweening its x scale; without an image each call does nothing.
 */
#include "board/catWindow.h"

#include "engine/tween/Tweens.h"

void catWindow::showImgOpen() {
    if (showImg) engine::Tweens::DOScale(showImg.get(), engine::Vector3{1, 1, 1}, 0.2f);
}

void catWindow::showCloseImg() {
    if (showImg) engine::Tweens::DOScale(showImg.get(), engine::Vector3{0, 1, 1}, 0.2f);
}

void catWindow::OnEnable() {
    if (showImg) showImg->set_localScale({1, 1, 1});
}
