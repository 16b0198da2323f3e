// The controller's lifecycle, game states, busy counters and per-frame loop.
#include "board/GameControll.h"

#include "board/BoardServices.h"
#include "board/PanelGame.h"
#include "board/PanelMain.h"
#include "board/UILevel.h"
#include "board/gridControll.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/store/Settings.h"
#include "engine/ui/Text.h"
#include "framework/MyDebug.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/vp_Timer.h"

namespace {

void SetShown(engine::Component* c, bool shown) {
    if (c && c->gameObject()) c->gameObject()->SetActive(shown);
}

}  // namespace

// For example, a count of 1 with a delta of -2 stays 1; it is not clamped to 0.
void GameControll::AddToCounter(int& counter, int delta) {
    // A change below zero is ignored: the count stays as it was.
    if (counter + delta >= 0) counter += delta;
}

void GameControll::ResetBusyCounters() {
    movingCount = 0;
    collectTarget = 0;
    ClearningCount = 0;
    boomCount = 0;
}

// ---------------------------------------------------------------------------- lifecycle

void GameControll::OnAwake() {
    m_instance = this;
    if (!IsTallScreen()) gridBgScale = 1;
    // Picks the main panel by language and hides the other one; for a value other than 1 or 2,
    // _panelMain keeps what it had and neither panel is hidden here.
    switch (BoardServices::Language()) {
        case 1:
            _panelMain = _panelMainCN;
            SetShown(_panelMainEN.get(), false);
            break;
        case 2:
            _panelMain = _panelMainEN;
            SetShown(_panelMainCN.get(), false);
            break;
        default:
            break;
    }
}

void GameControll::RegistEvent() {
    vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::ON_RESUME,
                                       vantrel::EventHandler::Bind(this, &GameControll::OnResume),
                                       this);
    vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::ON_PAUSE,
                                       vantrel::EventHandler::Bind(this, &GameControll::OnPause),
                                       this);
}

void GameControll::RemoveEvent() {
    vantrel::EventMgr::ins().unRegister(vantrel::EVENT_KEY::ON_RESUME,
                                        vantrel::EventHandler::Bind(this, &GameControll::OnResume),
                                        this);
    vantrel::EventMgr::ins().unRegister(vantrel::EVENT_KEY::ON_PAUSE,
                                        vantrel::EventHandler::Bind(this, &GameControll::OnPause),
                                        this);
}

void GameControll::OnStart() {
    HideAllPanel();
    ChangeGameState(STATE_ONMAIN);
    InitComboName();
}

// ---------------------------------------------------------------------------- states

void GameControll::ChangeGameState(Game_State _state) {
    // Runs before the switch, so settings are saved on every change, including states that have no
    // case below.
    engine::Settings::Shared().Save();
    m_state = _state;
    switch (_state) {
        case STATE_LVL:
            if (parentTran) parentTran->gameObject()->SetActive(false);
            HideAllPanel();
            ShowLevel();
            break;
        case STATE_ONMAIN:
            if (parentTran) parentTran->gameObject()->SetActive(false);
            HideAllPanel();
            showMain(true);
            break;
        case STATE_GAME:
            if (parentTran) parentTran->gameObject()->SetActive(true);
            ShowLevelPanel(false);
            ShowGamePanle(true);
            break;
        default:
            break;
    }
}

void GameControll::HideAllPanel() {
    SetShown(_panelMain.get(), false);
    SetShown(_panelGame.get(), false);
}

void GameControll::showMain(bool isShow) {
    SetShown(_panelLevel.get(), false);
    SetShown(_panelMain.get(), isShow);
}

void GameControll::ShowLevel() {
    if (PanelMain* main = _panelMain.get()) {
        main->UpdateText();
        SetShown(main, true);
    }
}

// Switches the main panel, despite the name; _panelLevel is not touched here.
void GameControll::ShowLevelPanel(bool isShow) {
    SetShown(_panelMain.get(), isShow);
}

void GameControll::ShowGamePanle(bool isShow) {
    SetShown(_panelGame.get(), isShow);
}

void GameControll::setDebug() {
    isDebug = !isDebug;
    if (debugText) debugText->set_text(isDebug ? "调试中" : "开启调试");
}

void GameControll::OnPause(const vantrel::EventParam* /*p*/) {}

void GameControll::OnResume(const vantrel::EventParam* /*p*/) {
    // Only a settlement that started but has not had its first quiet frame needs the nudge.
    if (!(_isOver && !isStop && isPlaying && !isPlayend)) return;
    // Drops the timer of an earlier resume, so repeated resumes leave one pending call and the
    // eight seconds count from the latest.
    vantrel::vp_Timer::Cancel(safeTimerLock);
    engine::Ref<GameControll> self = this;
    safeTimerLock = vantrel::vp_Timer::In(8.f, vantrel::vp_Timer::Callback::Owned(this, [self] {
                                              if (self) self->playWinAni();
                                          }));
}

// ---------------------------------------------------------------------------- the loop

void GameControll::Update() {
    GameLoop(engine::Time::deltaTime());
}

// The order matters: pieces fall, matches clear, the obstacles take their turn, hints or a
// reshuffle follow, and the end of the level is judged last. The steps read the counters afresh,
// so an animation that an earlier step counts in can hold back a later step in the same frame.
void GameControll::GameLoop(float deltaTime) {
    if (m_state != STATE_GAME && m_state != STATE_GUIDE) return;

    if (!isStop && !isRefresh && boomCount == 0) fillDown();
    if (movingCount == 0 && boomCount == 0 && !isDebug && !_isOver && !isRefresh)
        autoCheckelimate();
    if (!isDebug && !_isOver && !isRefresh) autoCheckeAlbuttomElimate();
    // One spent move gives one turn: hadMove is cleared after gameLogic, so a value set during
    // that call would be lost.
    if (hadMove && movingCount == 0 && ClearningCount == 0) {
        gameLogic();
        hadMove = false;
    }

    const bool busyForHints = isTarget || movingCount != 0 || ClearningCount != 0 ||
                              boomCount != 0 || isDebug || isRefresh || isStop;
    if (busyForHints) {
        // Activity restarts the wait from zero, and isOperation makes the next hint use
        // tipTimeLoop instead of tipTime.
        tempTipTime = 0;
        isOperation = true;
    } else if (!_isOver && m_state != STATE_GUIDE && m_state != STATE_REFRESHGRID) {
        // A board the last reshuffle left without a swap waits for its special to be tapped;
        // with no special either, the hold has just ended the level, and it is not dealt again.
        const bool playable = clearnTipWithPriority(true, true) || holdReshuffledBoard();
        if (playable && !_isOver) {
            const float limit = isOperation ? tipTimeLoop : tipTime;
            if (tempTipTime < limit) {
                // With a limit of 3 and frames of 0.5 s, six frames bring the timer to 3 and the
                // seventh shows the hint.
                tempTipTime += deltaTime;
            } else {
                clearnTipWithPriority(false, true);
                tempTipTime = 0;
                isOperation = true;
            }
        } else if (!playable) {
            stopTipGridClearn();
            refreshGrid();
        }
    }

    // Goal icons in flight do not hold back the matching or hints above, but they delay the
    // verdict until collectTarget is 0 again.
    if (movingCount != 0 || collectTarget != 0 || ClearningCount != 0 || boomCount != 0) return;

    // The combo waits for a quiet board, so its count is announced once and then reset; during
    // isSettlementSkill the count is left as it is.
    if (!isSettlementSkill && comboNum > 0) {
        PlayComboSpine(comboNum, true);
        comboNum = 0;
    }
    if (moveStep < 0) return;

    // Goals are tested before moves, so a last move that completes them with moveStep at 0 wins
    // rather than loses.
    if (_panelGame && _panelGame->checkAllGoalComplete()) {
        _isOver = true;
        // Later quiet frames come back here while the goals stay complete, and the call is
        // repeated until isStop is set.
        if (!isStop) playWinAni();
        return;
    }
    if (moveStep == 0) {
        _isOver = true;
        if (!isStop) GameOver(false);
    }
}

// Runs the requested obstacle steps in a fixed order and resets their flags. bubbleSoar and
// isNeddReturnCatWindow work the other way round from the rest: false is the request and true
// means nothing is due.
void GameControll::gameLogic() {
    if (isNeedCreateYuni) {
        createYuni();
        isNeedCreateYuni = false;
    }
    if (isNeedCreateYuniTop) {
        createYuniTop();
        isNeedCreateYuniTop = false;
    }
    if (!bubbleSoar) {
        bubbleSoar = true;
        arrivalsMouseHole();
        moveBubble();
        randomBubble();
    }
    if (!isNeddReturnCatWindow && !catWindowList.empty()) returnCatWindows();
    // Set even when the list was empty, so a request without cat windows is dropped instead of
    // waiting.
    isNeddReturnCatWindow = true;
    if (isMoveRiver) {
        moveRiver();
        isMoveRiver = false;
    }
}

// The casts keep the fraction: a height of 1920 over a width of 1080 gives about 1.78, which
// counts as tall, while integer division would give 1.
bool GameControll::IsTallScreen() {
    return static_cast<float>(engine::Screen::height()) /
               static_cast<float>(engine::Screen::width()) >
           1.7f;
}
