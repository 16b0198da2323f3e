// The move search with its five priority buckets, and the hint that nudges the two pieces of
// the best move towards each other while the HUD's finger slides over them.
#include <algorithm>

#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr int kBucketCount = 5;
constexpr float kTipStep = 8.f;
constexpr float kTipMoveSeconds = 0.4f;
constexpr int kTipMoves = 14;

bool IsSpecial(const gridControll* g) {
    return g && g->sKILL >= SKILL_VLINE;
}

// A piece the runs of the move search count: it would join g's line after the swap.
bool JoinsRun(const gridControll* p, const gridControll* g) {
    return p && p->gridLayer == GRID_CENTER && !p->isChecked && p->isCanGetToElimate() &&
           p->isNormal() && p->Id() == g->Id();
}

void ResetHintedPiece(gridControll* g) {
    engine::Transform* t = g->transform();
    engine::Tweens::Kill(t);
    const engine::Vector3 cell = GameControll::getPositionByPoint(g->m_pos.x, g->m_pos.y, 0);
    t->set_localPosition({cell.x, cell.y, t->localPosition().z});
    t->set_localScale(engine::Vector3::one());
    g->willBeClearn = false;
}

}  // namespace

std::vector<gridControll*> GameControll::getRowSameListByPos(gridControll* gControl,
                                                             GridPos posTo) const {
    std::vector<gridControll*> run;
    if (!gControl) return run;
    for (int step : {-1, 1})
        for (int x = posTo.x + step;; x += step) {
            gridControll* p = getMapGridData({x, posTo.y}, GRID_CENTER);
            if (!JoinsRun(p, gControl)) break;
            run.push_back(p);
        }
    return run;
}

std::vector<gridControll*> GameControll::getColSameListByPos(gridControll* gControl,
                                                             GridPos posTo) const {
    std::vector<gridControll*> run;
    if (!gControl) return run;
    for (int step : {-1, 1})
        for (int y = posTo.y + step;; y += step) {
            gridControll* p = getMapGridData({posTo.x, y}, GRID_CENTER);
            if (!JoinsRun(p, gControl)) break;
            run.push_back(p);
        }
    return run;
}

bool GameControll::getMoveToPointListCol(gridControll* gControl, GridPos pos) const {
    if (!gControl || isPosCrossBorder(pos)) return false;
    if (!takesSwapTouch(getMapGridData(pos, GRID_CENTER))) return false;
    const std::vector<gridControll*> row = getRowSameListByPos(gControl, pos);
    const std::vector<gridControll*> col = getColSameListByPos(gControl, pos);
    if (row.size() >= 2 || col.size() >= 2) return true;
    if (!row.empty() && col.size() == 1)
        return !isPosCrossBorder(canCreateAircraft(col, row, pos, gControl->Id()));
    return false;
}

bool GameControll::clearnTipWithPriority(bool refresAtonce, bool isRandomTip) {
    reSetGridCheckState();
    tipPosPriority.assign(kBucketCount, {});
    tipPosDirections = {GRID_LEFT, GRID_RIGHT, GRID_UP, GRID_DOWN};

    for (int x = 0; x < gameConstData::gridSizeW; ++x) {
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            const GridPos from{x, y};
            gridControll* g = getMapGridData(from, GRID_CENTER);
            // Only what a drag can start: a piece still moving, clearing or reserved by a
            // running clear is no move, and neither is a pair with one.
            if (!takesSwapTouch(g)) continue;
            g->isChecked = true;  // g must not count itself in the runs
            for (GRIDDIRECTION dir : tipPosDirections) {
                const GridPos to = getArrountPos(from, dir);
                gridControll* n = getMapGridData(to, GRID_CENTER);
                const bool partner = takesSwapTouch(n);
                // The swap refuses a rainbow with a plain piece that cannot match (a trophy,
                // a colourless rocket): that pair is no move.
                const bool rainbowSwap =
                    g->sKILL == SKILL_RAINBOW && partner && isCanExchange(g, n);
                // A special under ice is no partner, and a board whose only pairs are such
                // is reshuffled.
                const bool specialPair = IsSpecial(g) && IsSpecial(n) && partner;
                if (!rainbowSwap && !specialPair && !getMoveToPointListCol(g, to)) continue;

                const tipGrid tip{from, to};
                if (specialPair) {
                    tipPosPriority[0].push_back(tip);
                } else if (rainbowSwap) {
                    tipPosPriority[2].insert(tipPosPriority[2].begin(), tip);
                } else {
                    const std::vector<gridControll*> group =
                        arrangementList(getColSameListByPos(g, to), getRowSameListByPos(g, to), g);
                    if (getCreateSkill(group, to) >= SKILL_VLINE) {
                        tipPosPriority[1].push_back(tip);
                    } else if (IsSpecial(g) || std::any_of(group.begin(), group.end(), IsSpecial)) {
                        const bool butterfly = std::any_of(
                            group.begin(), group.end(),
                            [](const gridControll* p) { return p && p->sKILL == SKILL_FIRE; });
                        PanelGame* hud = _panelGame.get();
                        const bool wanted = hud && hud->checkCollect(g->Id(), false);
                        tipPosPriority[butterfly && !wanted ? 4 : 2].push_back(tip);
                    } else {
                        tipPosPriority[3].push_back(tip);
                    }
                }
                if (refresAtonce) {
                    g->isChecked = false;
                    return true;
                }
            }
            g->isChecked = false;
        }
    }
    if (refresAtonce) return false;

    for (const std::vector<tipGrid>& bucket : tipPosPriority) {
        if (bucket.empty()) continue;
        const size_t index = isRandomTip ? 0 : std::min<size_t>(11, bucket.size() - 1);
        const tipGrid tip = bucket[index];
        tipAnimation(tip.posFrom, tip.posTo);
        return true;
    }
    if (holdReshuffledBoard()) {
        // No swap, but a tap on the special is a move: the hint shows it alone.
        if (gridControll* special = tappableSpecial(); special && !_isOver) {
            tipAnimation(special->m_pos, special->m_pos);
            return true;
        }
        return false;
    }
    refreshGrid();
    return false;
}

bool GameControll::clearnTip(bool refresAtonce, bool isRandomTip) {
    return clearnTipWithPriority(refresAtonce, isRandomTip);
}

void GameControll::tipAnimation(GridPos posFrom, GridPos posTo) {
    stopTipGridClearn();
    gridControll* a = getMapGridData(posFrom, GRID_CENTER);
    gridControll* b = getMapGridData(posTo, GRID_CENTER);
    if (!a || !b || !a->isNormal() || !b->isNormal() || isUserSkill) return;
    tipGridFirst = a;
    tipGridSecrond = b;
    engine::GameObject* owner = gameObject();

    if (posFrom == posTo) {
        engine::Transform* t = a->transform();
        tipSequenceFrom = engine::Tweens::Sequence();
        tipSequenceFrom.Append(engine::Tweens::DOScale(t, 1.2f, 0.2f))
            .Append(engine::Tweens::DOScale(t, 0.8f, 0.4f))
            .Append(engine::Tweens::DOScale(t, 1.f, 0.2f))
            .AppendCallback(engine::Delegate<void()>::Owned(owner,
                                                            [this] {
                                                                tipGridFirst.reset();
                                                                tipGridSecrond.reset();
                                                            }))
            .SetLink(a->gameObject());
        return;
    }

    PanelGame* hud = _panelGame.get();
    const bool horizontal = posFrom.x != posTo.x;
    float s = 0;
    if (horizontal) {
        gridControll* left = posFrom.x < posTo.x ? a : b;
        if (hud)
            hud->refreshFinger(true, false, left->transform()->position(), kTipStep,
                               kTipMoveSeconds);
        s = posTo.x > posFrom.x ? kTipStep : -kTipStep;
    } else {
        gridControll* upper = posFrom.y < posTo.y ? a : b;
        if (hud)
            hud->refreshFinger(true, true, upper->transform()->position(), kTipStep,
                               kTipMoveSeconds);
        // Rows count downwards while local y grows upwards.
        s = posTo.y < posFrom.y ? kTipStep : -kTipStep;
    }

    auto build = [&](gridControll* piece, float first, engine::Ref<gridControll>& slot) {
        engine::Transform* t = piece->transform();
        engine::Sequence seq = engine::Tweens::Sequence();
        for (int i = 0; i < kTipMoves; ++i) {
            const float d = i % 2 == 0 ? first : -first;
            engine::Tween move = horizontal ? engine::Tweens::DOLocalMoveX(t, d, kTipMoveSeconds)
                                            : engine::Tweens::DOLocalMoveY(t, d, kTipMoveSeconds);
            seq.Append(move.SetRelative());
        }
        engine::Ref<gridControll>* target = &slot;
        seq.AppendCallback(engine::Delegate<void()>::Owned(owner, [target] { target->reset(); }))
            .SetLink(piece->gameObject());
        return seq;
    };
    tipSequenceFrom = build(a, s, tipGridFirst);
    tipSequenceTo = build(b, -s, tipGridSecrond);
}

void GameControll::stopTipGridClearn() {
    if (tipSequenceFrom) tipSequenceFrom.Kill();
    tipSequenceFrom = {};
    if (gridControll* g = tipGridFirst.get()) ResetHintedPiece(g);
    if (tipSequenceTo) tipSequenceTo.Kill();
    tipSequenceTo = {};
    if (gridControll* g = tipGridSecrond.get()) ResetHintedPiece(g);
    // Forgotten once put back: a later stop must not pull a piece that has since moved or
    // been reserved by a clear.
    tipGridFirst.reset();
    tipGridSecrond.reset();
    if (PanelGame* hud = _panelGame.get()) hud->refreshFinger(false);
}

void GameControll::clearnTipText() {
    tipAnimation({2, 0}, {2, 1});
}

void GameControll::resetTipTime() {
    tempTipTime = 0;
    isOperation = true;
}
