// Rules of the board that later parts fill in: the obstacles' steps, hints and reshuffles,
// the win settlement and the specials. Until then each keeps the board playable: a move
// always exists, and a won level ends at once.
#include "board/GameControll.h"
#include "board/gridControll.h"
#include "sdk/core/vp_Timer.h"

void GameControll::createYuni() {}

void GameControll::createYuniTop() {}

void GameControll::arrivalsMouseHole() {}

void GameControll::moveBubble() {}

void GameControll::randomBubble() {}

void GameControll::moveRiver() {}

void GameControll::returnCatWindows() {}

bool GameControll::clearnTipWithPriority(bool /*onlyCheck*/, bool /*show*/) {
    return true;
}

void GameControll::stopTipGridClearn() {}

void GameControll::refreshGrid() {}

void GameControll::playWinAni() {
    if (isStop) return;
    isSettlement = true;
    isPlaying = true;
    isPlayend = true;
    GameOver(true);
}

void GameControll::GameOver(bool /*flg*/) {
    vantrel::vp_Timer::Cancel(safeTimerLock);
    safeTimerLock.reset();
    isStop = true;
}

void GameControll::JumpSettlement() {}
