/*
 * Forwards one integer parameter to the animator, if there is one.
 */
#include "board/basket.h"

void basket::playOut(std::string_view aniName, int value) {
    if (engine::Animator* a = playAnimator.get()) a->SetInteger(aniName, value);
}
