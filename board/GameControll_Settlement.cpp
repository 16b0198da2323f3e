// The end of a level: the win settlement turns the moves left into specials that fly in from
// the move counter, fires every special left on the board one per quiet frame and then ends
// the level; GameOver records a win and opens the result screens.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "board/BoardEffects.h"
#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/PanelItem.h"
#include "board/PanelWin.h"
#include "board/gridControll.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "framework/Commonfun.h"
#include "framework/ConfigSpeed.h"
#include "framework/DelayFunction.h"
#include "framework/DispathMethod.h"
#include "framework/UserUtility.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/vp_Timer.h"

namespace {

// Seconds as the debug lines show them ("0.1", not "0.100000").
std::string SecondsText(float seconds) {
    std::ostringstream s;
    s << seconds;
    return s.str();
}

const char* BoolText(bool value) {
    return value ? "true" : "false";
}

// A screen template instanced under the UI layer root; null when the screens have not
// registered it (a board scene of its own).
engine::GameObject* OpenScreen(const std::string& name) {
    if (!engine::Templates::Has(name)) return nullptr;
    return EffectManager::NewInstance(name, BoardServices::NewUI.get());
}

// Settlement specials are fired in this order of kinds.
constexpr SKILL_TYPE kFireOrder[] = {SKILL_HLINE, SKILL_VLINE, SKILL_BOOM, SKILL_RAINBOW,
                                     SKILL_FIRE};

// The recorded piece still stands on its cell and is not being cleared.
bool StillOnBoard(const GameControll& gc, const gridControll* piece) {
    return piece && !piece->isClearning &&
           gc.getMapGridData(piece->m_pos, piece->gridLayer) == piece;
}

}  // namespace

// ---------------------------------------------------------------------------- settlement

bool GameControll::SettlementRoundLive(int round) const {
    // Every new settlement and every skip raises settlementRound_. A delayed step carries the
    // number it was planned with and does nothing once the numbers differ.
    return round == settlementRound_ && isSettlement;
}

// Gives back the one count that settlementGame took to keep the board busy. The timer, the last
// landing and a skip may all call this, and the flag makes sure the count is lowered once only.
void GameControll::ReleaseSettlementHold() {
    if (!settlementHold_) return;
    settlementHold_ = false;
    settlementHoldDue_ = false;
    GameClearningCount(-1);
}

// Called repeatedly during a win. The first call starts turning moves into specials, each later
// call fires one special, and the call that finds none left plans the end of the level.
void GameControll::playWinAni() {
    // The safety timer and the developer action may come after the level ended.
    if (isStop) return;
    PanelGame* hud = _panelGame.get();
    if (!isSettlement) {
        PlayJieSuanSpine();
        DispathMethod::dispathEvent("PlayCatSpine", 3);
        if (PanelItem* drawer = m_panelItem.get()) drawer->doMove(true);
        if (hud) hud->refreshJump(true);
        // This count is given back in the first line of settlementGame, so the pair must stay
        // together.
        GameClearningCount(1);
        settlementGame();
        isSettlement = true;
        isPlaying = true;
        return;
    }

    isPlayend = true;
    // The end is already planned, either by an earlier call or by a skip, so no more specials are
    // fired.
    if (isSettlementSecond) return;

    // A special that was fired and is still there (a kind that does not fire) is not fired
    // again, so the settlement always reaches its end.
    auto listed = [](const std::vector<engine::Ref<gridControll>>& list, const gridControll* p) {
        return std::any_of(list.begin(), list.end(),
                           [p](const engine::Ref<gridControll>& r) { return r.get() == p; });
    };
    // Also true for a special that is missing from settlementToFire_. Only those present at the
    // start or made from moves are fired by this loop.
    auto firedBefore = [&](const gridControll* p) {
        return listed(settlementFired_, p) || !listed(settlementToFire_, p);
    };
    const std::vector<gridControll*> specials = getSkillGridGreaterAll(SKILL_NORMAL);
    gridControll* next = nullptr;
    // The kind is the outer loop, so all horizontal line specials go before the first vertical
    // one, wherever they stand on the board.
    for (SKILL_TYPE kind : kFireOrder) {
        for (gridControll* p : specials)
            if (p->sKILL == kind && !firedBefore(p)) {
                next = p;
                break;
            }
        if (next) break;
    }
    isSettlementSkill = next != nullptr;
    if (next) {
        // Recorded before it is fired, so a special that stays on the board is skipped by the next
        // call.
        settlementFired_.emplace_back(next);
        doSkillElimate(next, nullptr, ELIMATE_NONE, true, false);
        return;
    }

    if (hud) hud->refreshJump(false);
    isSettlementSecond = true;
    const float shoot = ConfigSpeed::i()->settlementShootTime;
    // A combo banner still on show gets 0.6 seconds more. With a shoot time of 1 second the level
    // then ends after 1.6 seconds.
    const float banner = currComboSpine ? 0.6f : 0.f;
    vantrel::CommFun::Log("等待进入结算......" + SecondsText(shoot) + "," + SecondsText(banner));
    EndSettlementAfter(shoot + banner);
}

void GameControll::EndSettlementAfter(float seconds) {
    const int round = settlementRound_;
    After(seconds, [this, round] {
        // A skip, a new settlement or a new level took over meanwhile.
        if (round != settlementRound_ || !isSettlementSecond) return;
        vantrel::CommFun::Log("进入结算......GameOver ");
        GameOver(true);
    });
}

void GameControll::PlayJieSuanSpine() {
    // Tries again every 0.1 seconds until the current combo banner is gone, so the two do not
    // overlap.
    if (currComboSpine) {
        After(0.1f, [this] { PlayJieSuanSpine(); });
        return;
    }
    PlayComboSpine(-1, false);
    BoardServices::PlayMusic("胜利BGM");
}

// The cells where a leftover move may land: clickable normal pieces of a base colour that are not
// specials yet.
std::vector<GridPos> GameControll::getBaseRandomList() const {
    std::vector<GridPos> cells;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            const gridControll* p = getMapGridData({x, y}, GRID_CENTER);
            if (p && p->isNormal() && p->isIdBaseGrid() && p->CheckCanClick() &&
                p->sKILL == SKILL_NORMAL)
                cells.push_back({x, y});
        }
    return cells;
}

// Plans one flight per leftover move, spaced by settlementTime, and keeps the board busy until
// they are done. The specials already on the board are recorded first, so playWinAni can fire them
// as well.
void GameControll::settlementGame() {
    GameClearningCount(-1);
    std::vector<GridPos> cells = getBaseRandomList();
    // Limited by the free cells and never below zero: 12 moves with 7 free cells give 7 flights.
    tempMovestep = std::max(0, std::min(moveStep, static_cast<int>(cells.size())));
    const float interval = ConfigSpeed::i()->settlementTime;
    const float shoot = ConfigSpeed::i()->settlementShootTime;
    const float bannerDelay = currComboSpine ? 1.f : 0.f;
    const float total = interval * static_cast<float>(tempMovestep) + shoot;

    // The new object is the owner of the delayed steps planned below, and JumpSettlement destroys
    // it to drop them.
    if (settlementObj) engine::Object::Destroy(settlementObj.get());
    settlementObj = engine::GameObject::Create("settlementObj", transform());
    AllItem.clear();
    ++settlementRound_;
    settlementHold_ = false;
    settlementHoldDue_ = false;
    settlementInAir_ = 0;
    settlementFired_.clear();
    settlementToFire_.clear();
    for (gridControll* p : getSkillGridGreaterAll(SKILL_NORMAL)) settlementToFire_.emplace_back(p);
    // Without moves there are no flights and no hold, so the next call of playWinAni can start
    // firing.
    if (moveStep <= 0) return;

    const int round = settlementRound_;
    engine::GameObject* owner = settlementObj.get();
    for (int i = 0; !cells.empty() && i < moveStep; ++i) {
        const float at = interval * static_cast<float>(i) + shoot;
        // Early steps wait longer, so start plus wait is the same for all of them. With 5 flights
        // and an interval of 0.1, the first waits 0.5 seconds and the last 0.1.
        const float waitTime = total - at;
        const int k = engine::Random::Range(0, static_cast<int>(cells.size()));
        const GridPos cell = cells[static_cast<size_t>(k)];
        // A used cell is removed, so two moves never aim at the same piece.
        cells.erase(cells.begin() + k);
        // The piece is kept as a reference, since it may be gone by the time its step runs.
        engine::Ref<gridControll> piece = getMapGridData(cell, GRID_CENTER);
        const bool playSound = i % 3 == 0;
        DelayFunction::Static_RunFunctionForSeconds(
            engine::Delegate<void()>::Owned(owner,
                                            [this, round, piece, waitTime, playSound] {
                                                SettlementStep(round, piece, waitTime, playSound);
                                            }),
            owner, bannerDelay + at);
    }

    // Keeps the clearing count above zero while moves are converted. The timer below or the last
    // landing gives it back.
    GameClearningCount(1);
    settlementHold_ = true;
    After(bannerDelay + total + shoot, [this, round] {
        if (round != settlementRound_) return;
        if (!isSettlement) {
            // A new level set-up cleared the counters with the flags.
            settlementHold_ = false;
            return;
        }
        settlementHoldDue_ = true;
        // A special still in the air keeps the board busy until it lands, so it is fired
        // before the level ends.
        if (settlementInAir_ == 0) ReleaseSettlementHold();
    });
}

void GameControll::SettlementStep(int round, engine::Ref<gridControll> piece, float waitTime,
                                  bool playSound) {
    // These early returns come before settlementInAir_ is raised, so a step that is dropped leaves
    // no landing to wait for.
    if (!SettlementRoundLive(round) || isStop) return;
    gridControll* p = piece.get();
    if (!StillOnBoard(*this, p)) return;

    SKILL_TYPE type = SKILL_BOOM;
    // One of three values is drawn: 0 gives a horizontal line, 1 a vertical line, and the
    // remaining one keeps the SKILL_BOOM set above.
    switch (engine::Random::Range(0, 3)) {
        case 0:
            type = SKILL_HLINE;
            break;
        case 1:
            type = SKILL_VLINE;
            break;
        default:
            break;
    }

    engine::Vector3 from = _panelGame ? _panelGame->geMovePostion() : engine::Vector3::zero();
    // The start is converted into the local space of the piece's parent, because the end point is
    // a local position too. Otherwise the distance would mix two spaces.
    if (engine::Transform* parent = p->transform()->parent())
        from = parent->InverseTransformPoint(from);
    const engine::Vector3 to = p->transform()->localPosition();
    const engine::Vector2 start{from.x, from.y}, end{to.x, to.y};
    const float distance = std::hypot(end.x - start.x, end.y - start.y);
    // Flight time grows with distance: 1000 units take 0.8 seconds and 500 units 0.4.
    const float flight = distance / 1000.f * 0.8f;
    // Subtracting the flight evens out the different distances. Flight plus wait is the planned
    // wait plus 0.5 seconds, whether the piece is near or far.
    waitTime += 0.5f - flight;

    if (playSound) BoardServices::PlaySound("胜利飞音效");

    const std::string view = (p->elimateGridInfo ? p->elimateGridInfo->objName : std::string{}) +
                             std::string(gridControll::SkillSuffix(type));
    // Raised before the flight starts, because the landing lowers it again and the hold must not
    // be released in between.
    ++settlementInAir_;
    // On landing the piece is tested again, as it may have been cleared during the flight. Only a
    // piece still in place becomes a special, joins settlementToFire_ and earns the score.
    engine::GameObject* special =
        createFlyAni(view, true, start, end, flight,
                     [this, round, piece, type, waitTime](engine::GameObject* flier) {
                         if (flier) engine::Object::Destroy(flier);
                         // A skip cancels what is still in the air.
                         if (round != settlementRound_) return;
                         settlementInAir_ = std::max(0, settlementInAir_ - 1);
                         if (gridControll* q = piece.get(); StillOnBoard(*this, q)) {
                             const engine::Vector3 at = q->transform()->position();
                             q->willBeClearn = false;
                             q->changeToSkill(type, waitTime, false, true);
                             settlementToFire_.emplace_back(q);
                             AddScoreByType(SCORE_TYPE::BuShu, at);
                         }
                         // If the hold timer has already run out, the last landing is what frees
                         // the board.
                         if (settlementHoldDue_ && settlementInAir_ == 0) ReleaseSettlementHold();
                     });
    // The points view stays on its target for the rest of the wait, one second at most, and a
    // negative wait counts as zero.
    const float linger = std::clamp(waitTime, 0.f, 1.f);
    engine::GameObject* points =
        createFlyAni("BuShu", false, start, end, flight, [linger](engine::GameObject* flier) {
            if (flier) engine::Object::Destroy(flier, linger);
        });
    // Both views are remembered so that a skip can stop and remove them.
    AllItem.emplace_back(special);
    AllItem.emplace_back(points);
    tempMovestep = std::max(0, tempMovestep - 1);
    if (_panelGame) _panelGame->setMoveText(tempMovestep, false);
}

// Moves a new view along a curve and calls action once at the end. The movement and the landing
// are timed separately with the same duration, and action receives null if the view has been
// destroyed by then.
engine::GameObject* GameControll::createFlyAni(const std::string& objName, bool isSortLayer,
                                               engine::Vector2 startPos, engine::Vector2 endPos,
                                               float time,
                                               std::function<void(engine::GameObject*)> action) {
    engine::Transform* parent = transform();
    if (!gridLayerControl.empty() && gridLayerControl.back())
        parent = gridLayerControl.back()->transform();
    engine::GameObject* go = EffectManager::NewInstance(objName, parent);
    // Without its art the flight still runs, so its landing still comes.
    if (!go) go = engine::GameObject::Create(objName, parent);
    engine::Transform* t = go->transform();
    const engine::Vector3 p0{startPos.x, startPos.y, 0};
    // The control point lies halfway across at the starting height, so the path leaves sideways
    // and then bends towards the target. From (0,0) to (200,-400) it is (100,0).
    const engine::Vector3 p1{(startPos.x + endPos.x) / 2.f, startPos.y, 0};
    const engine::Vector3 p2{endPos.x, endPos.y, 0};
    t->set_localPosition(p0);
    if (isSortLayer)
        for (engine::SpriteRenderer* r : go->GetComponentsInChildren<engine::SpriteRenderer>(true))
            r->sortingOrder = kFlierOrder;

    engine::Ref<engine::Transform> moved = t;
    // The tween has the view as its target, which is what lets JumpSettlement stop it through
    // Tweens::Kill.
    engine::DOVirtual::Float(
        0.f, 1.f, std::max(time, 0.f),
        engine::Delegate<void(float)>::Owned(go,
                                             [moved, p0, p1, p2](float k) {
                                                 if (moved)
                                                     moved->set_localPosition(
                                                         Commonfun::Bezier_2(p0, p1, p2, k));
                                             }))
        .SetEase(engine::Ease::Linear)
        .SetTarget(go);
    // The landing is the board's own timed step: it comes even when the flier was destroyed.
    engine::Ref<engine::GameObject> flier = go;
    After(std::max(time, 0.f), [flier, moved, p2, action = std::move(action)] {
        // Sets the exact end point, whatever the last tween step was.
        if (moved) moved->set_localPosition(p2);
        if (action) action(flier.get());
    });
    return go;
}

void GameControll::JumpSettlement() {
    // Only a settlement still converting or firing can be skipped; at any other time the
    // button would end an open level as a win.
    if (!isSettlement || isSettlementSecond || isStop) return;
    if (settlementObj) engine::Object::Destroy(settlementObj.get());
    settlementObj.reset();
    // Makes the pending steps, landings and the hold timer of the old round void. They compare
    // this number before they act.
    ++settlementRound_;
    // Landings of the old round return before they lower the counter, so it is cleared here.
    settlementInAir_ = 0;
    // The old timer no longer releases the hold, so the skip must do it, or the board would stay
    // busy.
    ReleaseSettlementHold();

    PanelGame* hud = _panelGame.get();
    const int shown = hud ? hud->shownMoves : 0;
    // The moves still shown on the counter are paid out as score at once. Without a HUD there is
    // nothing to count.
    for (int i = 0; i < shown; ++i) AddScoreByType(SCORE_TYPE::BuShu);
    if (hud) {
        hud->setMoveText(0, false);
        hud->refreshJump(false);
    }
    for (const engine::Ref<engine::GameObject>& item : AllItem) {
        engine::GameObject* go = item.get();
        if (!go) continue;
        // The tween is stopped first, because the view itself lives on for another 0.1 seconds.
        engine::Tweens::Kill(go);
        engine::Object::Destroy(go, 0.1f);
    }
    AllItem.clear();
    // Stops playWinAni from firing further specials and makes a second skip return early.
    // EndSettlementAfter also needs this flag to be set when its time comes.
    isSettlementSecond = true;
    EndSettlementAfter(0.5f);
}

void GameControll::devGUIOver() {
    DoRelife(-1000);
    isOver(true);
}

// ---------------------------------------------------------------------------- game over

void GameControll::GameOver(bool flg) {
    vantrel::CommFun::Log(std::string("进入结算......isStop = ") + BoolText(isStop) + "," +
                          BoolText(flg));
    // The first call decides the result. Later ones are logged but change nothing.
    if (isStop) return;
    isStop = true;
    vantrel::vp_Timer::Cancel(safeTimerLock);
    safeTimerLock.reset();

    // A loss opens its screen and leaves the profile as it is.
    if (!flg) {
        OpenScreen("CanvasDead");
        return;
    }

    UserUtility* profile = UserUtility::Instance();
    // Only the player's current level moves progress on. With NowLevel at 12, winning level 12
    // sets it to 13, while a replay of level 7 changes nothing. LevelUp is called with the
    // finished level, before the number is raised.
    if (mPlayLevelId == profile->NowLevel()) {
        vantrel::SDKManager::LevelUp(mPlayLevelId);
        profile->NowLevel(profile->NowLevel() + 1);
    }
    // The stored stars only go up: 3 stars on record stay when a replay earns 2.
    if (profile->GetLevelStart(mPlayLevelId) < gameStar)
        profile->SetLevelStart(mPlayLevelId, gameStar);
    setUserSkill(false, ITEM_NONE);

    engine::Ref<GameControll> self = this;
    vantrel::SDKManager::LevelReward(
        nullptr,
        [self] {
            // The callback can come after the board is gone or when a win screen is already open.
            // Both cases are dropped, so no second screen appears.
            if (!self || self->panelWin) return;
            engine::GameObject* screen = OpenScreen("PanelWin");
            if (!screen) return;
            PanelWin* win = screen->GetComponentInChildren<PanelWin>(true);
            // The board tracks the open screen through its PanelWin part.
            if (!win) win = screen->AddComponent<PanelWin>();
            self->panelWin = win;
        },
        0);
}
