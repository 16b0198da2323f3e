// The butterfly: it ranks the board's cells by the level's open goals, flies from its cell to
// the best one and clears the piece there, or sets off the rocket or bomb it carries. Each
// flight holds one count of the blast counter from its launch to its landing, and always
// gives it back, whatever became of its target or its view on the way.
#include <cmath>
#include <string>

#include "board/BoardEffects.h"
#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/gameConstData.h"
#include "board/goalItem.h"
#include "board/gridControll.h"
#include "board/useItemSpine.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/tween/Tweens.h"

namespace {

// The one name serves as template name, pool key and skeleton name, so a view taken from the pool
// must be handed back under it too.
constexpr const char* kButterfly = "ButterflySpine";
// Base scores for a candidate cell. 21 and 11 are used as they stand, while 6 and 1 are raised by
// the TianxiaoCore of the items above and below the piece: a goal cell whose cover has a core of 2
// scores 8.
constexpr int kPriorityCovered = 21;
constexpr int kPriorityBelowGoal = 11;
constexpr int kPriorityGoal = 6;
constexpr int kPriorityAny = 1;
constexpr float kDegreesPerRadian = 57.29578f;
// The skeleton is drawn in its own units; this makes its body about one cell wide.
constexpr float kSkeletonScale = 140.f;

// A gid of 3 gives "block_3_Fly". A butterfly launched from an empty cell has gid 0 and asks for
// "block_0_Fly".
std::string FlySkin(int gid) {
    return "block_" + std::to_string(gid) + "_Fly";
}

// Shows the skin and animation on the object's skeleton, when it has one.
void ShowOnSkeleton(engine::GameObject* go, const std::string& skin, std::string_view animation,
                    bool loop) {
    // Searches the children as well, because the packaged template keeps its SkeletonPlayer on a
    // child object and not on the root.
    auto* player = go->GetComponentInChildren<engine::SkeletonPlayer>();
    if (!player || !player->valid()) return;
    // A skin the skeleton lacks is passed over and the animation still plays, in the skin already
    // shown.
    if (player->HasSkin(skin)) player->SetSkin(skin);
    player->SetAnimation(0, animation, loop);
}

// Folds two cases into one null: no piece, and a piece without a table row. Callers need a single
// test before reading a row.
const elimateGridInfo* Row(const gridControll* p) {
    return p ? p->elimateGridInfo.get() : nullptr;
}

// The reserved target when it is still the centre piece of its cell.
gridControll* TargetAt(GameControll* gc, const engine::Ref<gridControll>& target, GridPos cell) {
    // Compares identity, not just presence. During the flight the piece may have been destroyed,
    // moved or replaced by another in the same cell, and a newcomer must not be cleared in its
    // place.
    gridControll* p = target.get();
    if (!p || gc->getMapGridData(cell, GRID_CENTER) != p) return nullptr;
    return p;
}

// All that a landing needs, copied by value into the flight's callback. Grass and gid are read at
// launch because the launching piece may be gone by the time the butterfly lands. Board and target
// are Refs, so a landing can test whether they still exist.
struct Flight {
    engine::Ref<GameControll> board;
    engine::Ref<gridControll> target;
    GridPos cell;
    SKILL_TYPE carried = SKILL_NORMAL;
    bool playSound = false;
    bool grass = false;
    int gid = 0;
};

// Landing of a butterfly that carries no rocket or bomb. The target is cleared while the flight
// still holds its count, so the blast counter cannot drop to zero between the landing and the
// start of the clear. A lost target skips the clear only; sound, count and burst still follow.
void LandPlain(const Flight& f) {
    GameControll* gc = f.board.get();
    if (!gc) {
        // The counter is static, so the count can be given back even with no board left to ask.
        GameControll::GameBoomCount(-1);
        return;
    }
    if (gridControll* p = TargetAt(gc, f.target, f.cell)) {
        // Held by Ref and tested again after each call below, since laying grass or clearing may
        // destroy the piece.
        engine::Ref<gridControll> piece = p;
        if (f.grass) gc->createMEADOW(f.cell);
        if (piece) {
            piece->clearnSelfObj(ELIAATE_FIRE_TARGET, false);
            // A piece that did not start clearing must not stay reserved for good.
            if (piece && !piece->isClearning) piece->willBeClearn = false;
        }
    }
    if (f.playSound) BoardServices::PlaySound("sound_skillT_2");
    GameControll::GameBoomCount(-1);
    gc->playFlyAniBoom(f.gid, f.cell);
}

// Landing with a rocket or bomb. Here the count goes back first, which also covers the return for
// a missing board. The special goes off only if the reserved piece is still in its cell; otherwise
// just the sounds and the burst remain.
void LandCarrying(const Flight& f) {
    GameControll::GameBoomCount(-1);
    GameControll* gc = f.board.get();
    if (!gc) return;
    gridControll* p = TargetAt(gc, f.target, f.cell);
    switch (f.carried) {
        case SKILL_VLINE:
            BoardServices::PlaySound("sound_skill4_2");
            if (p) {
                // Lifts the reservation made at launch before the special goes off; the other two
                // cases do the same.
                p->willBeClearn = false;
                gc->vLine(f.cell, f.cell, ELIMATE_VLINE, true, true, true, f.grass);
            }
            break;
        case SKILL_HLINE:
            BoardServices::PlaySound("sound_skill4_2");
            if (p) {
                // createMEADOW runs before the row is cleared and may change the cell, so the
                // piece is held by Ref and tested once more.
                engine::Ref<gridControll> piece = p;
                if (f.grass) gc->createMEADOW(f.cell);
                if (piece) {
                    piece->willBeClearn = false;
                    gc->hLine(f.cell, f.cell, ELIMATE_HLINE, true, true, true, f.grass);
                }
            }
            break;
        case SKILL_BOOM:
            BoardServices::PlaySound("sound_skillT_2");
            if (p) {
                p->willBeClearn = false;
                gc->checkSkillCollect(GRID_ID::ID_SKIL_LBALL2, f.cell);
                gc->playBoomAni(p, false, ELIMATE_BOOM, f.grass);
            }
            break;
        // tianXiaoSkill picks this landing only for the three kinds above, so nothing arrives
        // here.
        default:
            break;
    }
    if (f.playSound) BoardServices::PlaySound("sound_skillT_2");
    gc->playFlyAniBoom(f.gid, f.cell);
}

// Landing of a butterfly that found no piece to reserve: it clears nothing and lays no grass, but
// its count still has to go back, with or without a board.
void LandMiss(const Flight& f) {
    if (f.playSound) BoardServices::PlaySound("sound_skillT_2");
    if (GameControll* gc = f.board.get()) gc->playFlyAniBoom(f.gid, f.cell);
    GameControll::GameBoomCount(-1);
}

}  // namespace

// The screens may bring their own butterfly; otherwise the packaged skeleton is used.
void RegisterButterflyTemplate() {
    // Makes repeated calls harmless: both users of the pool call this right before asking for a
    // view, and a template registered earlier under the name wins.
    if (engine::Templates::Has(kButterfly)) return;
    engine::Templates::Register(kButterfly, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create(kButterfly, parent);
        // Sits on the root, where the flight and the burst look for it with GetComponent, which
        // does not search children.
        go->AddComponent<useItemSpine>();
        engine::GameObject* body = engine::GameObject::Create("Body", go->transform());
        // The scale goes on the child so that the root, which is moved and rotated in flight,
        // keeps a scale of 1.
        body->transform()->set_localScale({kSkeletonScale, kSkeletonScale, 1});
        auto* player = body->AddComponent<engine::SkeletonPlayer>();
        player->skeletonName = kButterfly;
        player->sortingOrder = kButterflyOrder;
        return go;
    });
}

// Launches one butterfly, or three for SKILL_FIRE. The board is ranked once, then each butterfly
// draws a cell, reserves the piece there, raises the blast counter and starts its flight. The
// landing is chosen here at launch: LandCarrying for a rocket or bomb, LandPlain for the rest,
// LandMiss when no piece could be reserved.
void GameControll::tianXiaoSkill(GridPos mpos, SKILL_TYPE skillType, ELIMATE_TYPE /*eType*/,
                                 bool playSound, bool /*elimatePanbian*/,
                                 std::string_view /*sGridName*/) {
    gridControll* origin = getMapGridData(mpos, GRID_CENTER);
    Flight base;
    base.board = this;
    base.playSound = playSound;
    base.grass = origin && origin->isMEADOW();
    // An empty launch cell is allowed: gid stays 0 and no grass is carried.
    base.gid = origin ? origin->Id() : 0;
    base.carried = skillType;
    if (skillType != SKILL_NORMAL && skillType != SKILL_VLINE && skillType != SKILL_HLINE &&
        skillType != SKILL_BOOM && skillType != SKILL_FIRE) {
        engine::Log::Warning("GameControll: a butterfly cannot carry special " +
                             std::to_string(static_cast<int>(skillType)) +
                             "; it flies as a plain butterfly");
        base.carried = SKILL_NORMAL;
    }
    // SKILL_FIRE is accepted above but is not a carried special, so its three butterflies each
    // land plainly.
    const bool carrying =
        base.carried == SKILL_VLINE || base.carried == SKILL_HLINE || base.carried == SKILL_BOOM;
    TianXiaoTargets targets = getTianXiaoTarget();
    const int butterflies = skillType == SKILL_FIRE ? 3 : 1;
    for (int i = 0; i < butterflies; ++i) {
        Flight f = base;
        // The draw removes its entry from targets, so the next butterfly of the three draws from
        // what is left.
        const GridPos cell = getTianxiaoTargetPosByDic(targets);
        gridControll* target = isPosCrossBorder(cell) ? nullptr : getMapGridData(cell, GRID_CENTER);
        // Tested again at the draw, because the entry may be a cell below the ranked one and an
        // earlier butterfly may have reserved its piece. A failed draw is not repeated; the
        // butterfly flies to a random tile instead.
        if (target && target->isNormal()) {
            target->willBeClearn = true;
            f.target = target;
            f.cell = cell;
            // Raised before the flight is created, so the landing has a count to give back however
            // soon it comes.
            GameBoomCount(1);
            createTianXiaoAni(
                "", mpos, cell,
                [f, carrying] {
                    if (carrying)
                        LandCarrying(f);
                    else
                        LandPlain(f);
                },
                f.gid);
            continue;
        }
        // No target left: it still flies, to a random tiled cell, and lands as a miss.
        f.cell = getNotNullGridPos();
        if (isPosCrossBorder(f.cell)) {
            engine::Log::Warning("GameControll: a butterfly has no tiled cell to fly to");
            // Nothing was launched, so no count may be raised here; no landing would return it.
            continue;
        }
        GameBoomCount(1);
        createTianXiaoAni(
            "", mpos, f.cell, [f] { LandMiss(f); }, f.gid);
    }
}

// Scores the cells whose centre piece can be hit and groups them by score. Without a panel or open
// goals, cells get the base score of 1 plus their cores.
GameControll::TianXiaoTargets GameControll::getTianXiaoTarget() const {
    TianXiaoTargets out;
    std::vector<const goalItem*> goals;
    if (PanelGame* panel = _panelGame.get())
        for (const auto& g : panel->goalItemList)
            if (g && !g->isComplete) goals.push_back(g.get());

    for (int x = 0; x < gameConstData::gridSizeW; ++x) {
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            const GridPos cell{x, y};
            gridControll* centre = getMapGridData(cell, GRID_CENTER);
            const elimateGridInfo* row = Row(centre);
            // The piece must have a row and be in its normal state, and either be open to specials
            // or clear by itself.
            if (!row || !centre->isNormal() || !(row->skillElimate || row->isAutoElimate == 1))
                continue;
            gridControll* top = getMapGridData(cell, GRID_TOP);
            gridControll* bottom = getMapGridData(cell, GRID_BUTTOM);
            const int id = centre->Id();
            int priority = 0;
            GridPos at = cell;
            // Goals are tried in the panel's order and the first that matches decides, even if a
            // later one would score higher.
            for (const goalItem* g : goals) {
                const bool grassGoal = g->goalId == GRID_ID::ID_MEADOW;
                // A goal piece that clears by itself is helped by opening its way: first by
                // hitting its cover, else by hitting the piece beneath it. With neither, it falls
                // through to the plain goal score below.
                if (id == g->goalId && row->isAutoElimate == 1) {
                    if (top && Row(top) && Row(top)->skillElimate) {
                        priority = kPriorityCovered;
                        break;
                    }
                    const GridPos below = getCollectDownPos(cell);
                    if (!isPosCrossBorder(below)) {
                        priority = kPriorityBelowGoal;
                        // The score belongs to this cell but the flight goes to the one below, so
                        // a cell can be listed twice: for itself and for the goal piece above it.
                        at = below;
                        break;
                    }
                }
                // Grass is wanted where the bottom layer is empty, since createMEADOW lays none on
                // an occupied one. Other goals match the centre, top or bottom item by id.
                if (id == g->goalId || (top && top->Id() == g->goalId && !grassGoal) ||
                    (bottom && bottom->Id() == g->goalId && !grassGoal) || (grassGoal && !bottom)) {
                    priority = kPriorityGoal;
                    break;
                }
            }
            if (priority == 0) priority = kPriorityAny;
            // Tested once, before the cores are added: a goal cell with cores of 2 above and 1
            // below ends at 6 + 2 + 1 = 9.
            if (priority == kPriorityGoal || priority == kPriorityAny) {
                if (const elimateGridInfo* t = Row(top)) priority += t->TianxiaoCore;
                if (const elimateGridInfo* b = Row(bottom)) priority += b->TianxiaoCore;
            }
            out[priority].push_back(at);
        }
    }
    return out;
}

// Draws a random cell from the map's first group and removes it from the caller's map. {-1, -1}
// means nothing is left.
GridPos GameControll::getTianxiaoTargetPosByDic(TianXiaoTargets& dicList) {
    if (dicList.empty()) return {-1, -1};
    auto first = dicList.begin();
    std::vector<GridPos>& cells = first->second;
    if (cells.empty()) return {-1, -1};
    const int index = engine::Random::Range(0, static_cast<int>(cells.size()));
    // Copied, not referenced, because the erase below destroys the element and perhaps its whole
    // list.
    const GridPos cell = cells[static_cast<size_t>(index)];
    // The last cell takes its group with it. An empty group left in front would make the next draw
    // answer {-1, -1} although other groups still hold cells.
    if (cells.size() == 1)
        dicList.erase(first);
    else
        cells.erase(cells.begin() + index);
    return cell;
}

// Walks toward higher y to the first piece that can be eliminated, stepping over passable pieces
// and framed cells. From y = 3, with a passable piece at 4 and an eliminable one at 5, it returns
// y = 5. Anything else ends the walk with {-1, -1}.
GridPos GameControll::getCollectDownPos(GridPos pos) const {
    for (int y = pos.y + 1; y < gameConstData::gridSizeH; ++y) {
        const GridPos cell{pos.x, y};
        gridControll* p = getMapGridData(cell, GRID_CENTER);
        const elimateGridInfo* row = Row(p);
        if (row && p->isNormal() && row->beEliminated) return cell;
        if ((row && row->isCanPass) || getGridFrame(cell)) continue;
        break;
    }
    return {-1, -1};
}

GridPos GameControll::getNotNullGridPos() const {
    if (gridDiIsNotNullList.empty()) return {-1, -1};
    const int index = engine::Random::Range(0, static_cast<int>(gridDiIsNotNullList.size()));
    return gridDiIsNotNullList[static_cast<size_t>(index)];
}

// Flies a pooled view from one cell to the other and then runs action. The flight lasts
// kTianXiaoFlyTime whatever the distance, so butterflies launched together land together.
void GameControll::createTianXiaoAni(std::string_view /*objName*/, GridPos startPos, GridPos endPos,
                                     std::function<void()> action, int gid) {
    const engine::Vector3 from = getPositionByPointOfParentGg(startPos.x, startPos.y, 0);
    const engine::Vector3 to = getPositionByPointOfParentGg(endPos.x, endPos.y, 0);
    RegisterButterflyTemplate();
    engine::GameObject* go = EffectManager::getPoolObj(kButterfly, nullptr);
    engine::Sequence flight = engine::Tweens::Sequence();
    if (go) {
        go->transform()->set_position(from);
        const std::string skin = FlySkin(gid);
        if (auto* spine = go->GetComponent<useItemSpine>()) {
            spine->onlySetSkin(skin);
            spine->playAni("fei", {}, true, false);
        }
        ShowOnSkeleton(go, skin, "fei", true);
        // Needs the start position set above, as it reads the heading from the object's present
        // place.
        updateRotateToMovepoint(go, go->transform()->position(), to);
        flight.Append(engine::Tweens::DOMove(go->transform(), to, kTianXiaoFlyTime));
    } else {
        // Without a view the landing still comes after a flight's time.
        flight.AppendInterval(kTianXiaoFlyTime);
    }
    // Not bound to any object: the landing gives back the flight's count even when the view
    // or the board is gone by then.
    engine::Ref<engine::GameObject> view = go;
    flight.AppendCallback([view, action = std::move(action)] {
        // The view goes back before the landing runs, so the burst that the landing plays can
        // reuse it from the pool.
        if (view) EffectManager::addGameObjPool(kButterfly, view.get());
        if (action) action();
    });
}

// The burst at the landing cell. It is only a view: it holds no count, and with no pooled object
// it is simply left out.
void GameControll::playFlyAniBoom(int gid, GridPos pos) {
    RegisterButterflyTemplate();
    engine::GameObject* go = EffectManager::getPoolObj(kButterfly, nullptr);
    if (!go) return;
    go->transform()->set_position(getPositionByPointOfParentGg(pos.x, pos.y, 0));
    const std::string skin = FlySkin(gid);
    ShowOnSkeleton(go, skin, "zhakai", false);
    engine::Ref<engine::GameObject> ref = go;
    // Holds the view by Ref, since it may be destroyed before the animation reports its end.
    auto back = [ref] {
        if (ref) EffectManager::addGameObjPool(kButterfly, ref.get());
    };
    if (auto* spine = go->GetComponent<useItemSpine>()) {
        spine->onlySetSkin(skin);
        spine->playAniNoDestory("zhakai", back);
    } else {
        // With no component to report the animation's end, the view is returned at once so that it
        // cannot be left out of the pool.
        back();
    }
}

void GameControll::updateRotateToMovepoint(engine::GameObject* go, engine::Vector3 posFrom,
                                           engine::Vector3 posTo) {
    if (!go) return;
    const float a = std::atan2(posTo.y - posFrom.y, posTo.x - posFrom.x);
    // At zero rotation the art points up, hence the 90 degrees taken off: flying up gives 90 - 90
    // = 0, flying right gives 0 - 90 = -90.
    go->transform()->set_eulerAngles({0, 0, a * kDegreesPerRadian - 90.f});
}
