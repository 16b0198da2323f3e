// The life of a piece the board asks to go: its clearing hold, a cover taking the hit instead,
// its own special, the merge into a new special, resisting a blast, losing one of several
// hits, and the removal with its animation, goal collection, sound and neighbour damage.
// Every wait on an animation ends, so no hold outlives its piece's clear.
#include <algorithm>
#include <memory>

#include "board/BoardDelays.h"
#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/catWindow.h"
#include "board/gridControll.h"
#include "board/useItemSpine.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "framework/CommonFunction.h"
#include "framework/ConfigTime.h"
#include "framework/DelayFunction.h"
#include "framework/DispathMethod.h"

namespace {

// A hit or removal animation that never reports its end (a view destroyed while it plays, a
// player that drops its callback) must not keep the board busy: its step runs after this at
// the latest.
constexpr float kAnimationSafetySeconds = 3.f;

void AfterOn(gridControll* piece, float seconds, std::function<void()> fn) {
    RunAfterOn(piece->gameObject(), seconds, std::move(fn), "gridControll");
}

// `step` as a callback that runs once: at the animation's end or, failing that, after the
// safety delay. Owned by the piece, so its destruction cancels both.
engine::Delegate<void()> OnceWithSafety(gridControll* piece, std::function<void()> step) {
    // The timer's copy and the animation's copy of the callback share this flag through the
    // pointer. A plain bool captured by value would give each copy its own, and the step would run
    // twice.
    auto fired = std::make_shared<bool>(false);
    auto run = [fired, step = std::move(step)] {
        if (*fired) return;
        *fired = true;
        // The flag is already set here, so a step that sets off the other callback returns at the
        // check.
        step();
    };
    AfterOn(piece, kAnimationSafetySeconds, run);
    return engine::Delegate<void()>::Owned(piece->gameObject(), run);
}

void PlayClip(gridControll* piece, const std::string& name, std::function<void()> onEnd) {
    PlayBoardClip(piece->gameObject(), name, std::move(onEnd));
}

// These kinds play their hit and removal through playSpineDownOrRemove, while the others use board
// clips. A kind added here also needs a _baseGridSpine, or its steps run at once with no
// animation.
bool IsSkeletalKind(int id) {
    return id == GRID_ID::ID_SAND || id == GRID_ID::ID_FROSTING || id == GRID_ID::ID_MANGOSTEAN;
}

// The view template for the hits left: the entry numbered mBlood of the row's per-hit list;
// the row's own view when the list has no such entry; empty when the entry names none.
std::string ViewForHitsLeft(const gridControll& piece) {
    const auto& row = piece.elimateGridInfo;
    if (!row) return {};
    const std::vector<std::string>& more = piece.strMoreList;
    // Entries are counted from one: with mBlood 2 and the list {"a,x", "b,y"}, index 1 is read and
    // "y" comes back. A list shorter than mBlood falls through to the row's own view.
    if (piece.mBlood > 0 && static_cast<int>(more.size()) >= piece.mBlood) {
        const std::vector<std::string> entry =
            CommonFunction::SplitFromStringList(more[static_cast<size_t>(piece.mBlood - 1)], ",");
        return entry.size() >= 2 ? entry[1] : std::string{};
    }
    return row->objName;
}

}  // namespace

void gridControll::clearnSelfObj(ELIMATE_TYPE elimateType, bool /*isPangxiao*/) {
    GameControll* gc = GameControll::m_instance.get();
    if (gc && gc->isStop) return;
    clearnSelfObjNew(elimateType, 0, 0);
}

// Both time arguments are ignored. The delays come from the fields _playAniTime and
// _removeDataTime, which must be set before this call and which doClearn zeroes once it has read
// them.
void gridControll::clearnSelfObjNew(ELIMATE_TYPE elimateType, float /*playAniTime*/,
                                    float /*removeDataTime*/) {
    // The cause is stored on the piece because doClearn and DoElimateAround read it later,
    // possibly after the delay below.
    eliType = elimateType;
    const bool kindTakesClears = elimateGridInfo && elimateGridInfo->beEliminated;
    if (!isClearning && !isMoveing && kindTakesClears) {
        setElementCount();
        // A normal match runs doClearn inside this call, so its effects are visible to the caller
        // on return. Other causes wait _playAniTime first.
        if (elimateType == ELIMATE_NORMAL) {
            doClearn();
        } else {
            engine::Ref<gridControll> self = this;
            AfterOn(this, _playAniTime, [self] {
                if (self) self->doClearn();
            });
        }
    } else if (!kindTakesClears) {
        // Just the kind that takes no clears loses its mark here. A piece that is moving or
        // already clearing keeps it.
        willBeClearn = false;
    }
}

// Returns true when the cover has absorbed the clear and the piece below must stay. Pieces outside
// the centre layer are never shielded this way.
bool gridControll::DoTopObstacleElimate(bool /*isPangxiao*/) {
    if (gridLayer != GRID_CENTER) return false;
    gridControll* cover = Neighbour(GRID_TOP);
    if (!cover || !cover->elimateGridInfo || !cover->elimateGridInfo->beEliminated) return false;
    // A cover already clearing takes no second hit; the piece under it is spared all the same.
    if (cover->isNormal()) cover->HitBlood(false);
    return true;
}

void gridControll::doClearn() {
    GameControll* gc = GameControll::m_instance.get();
    const float normalTime = ConfigTime::i()->normal_elementTime;
    // For causes other than a normal match, _playAniTime has already been waited out before
    // doClearn, so just the rest remains: 0.5 for removal and 0.2 for the animation leave 0.3. A
    // zero or negative rest falls back to the normal time.
    float timer = _removeDataTime - _playAniTime;
    if (timer <= 0.f) timer = normalTime;
    engine::Ref<gridControll> self = this;
    // The delays serve one clear. Each way out of doClearn calls this, or the next clear of a
    // surviving piece would inherit old timings.
    auto resetDelays = [this] { _playAniTime = _removeDataTime = 0; };
    const int id = Id();

    // The cover is tested before anything else, so a covered special does not fire and a covered
    // piece starts no merge. The piece keeps its hold for the wait and then becomes clearable
    // again.
    if (DoTopObstacleElimate(false)) {
        synthesisSkill = false;
        AfterOn(this, eliType == ELIMATE_NORMAL ? normalTime : timer, [self] {
            if (!self) return;
            self->checkElementCount();
            self->willBeClearn = self->isClearning = false;
        });
        resetDelays();
        return;
    }

    if (isDogg) {
        // Nothing marks popsicle cells as multi-cell pieces; the hold is given back so the
        // board can settle.
        willBeClearn = isClearning = false;
        checkElementCount();
        resetDelays();
        return;
    }

    // isCreateSkill marks a piece about to turn into a special, which must not fire yet. A rainbow
    // gives back its hold and mark before firing and ends its own clear here; the other specials
    // fire and then carry on to their removal below.
    if (!isCreateSkill && sKILL > SKILL_NORMAL && elimateGridInfo &&
        elimateGridInfo->skillElimate && triggerSkill && gc) {
        if (sKILL == SKILL_RAINBOW) {
            willBeClearn = isClearning = false;
            gc->doSkillElimate(this, nullptr, ELIMATE_NORMAL, true, isMEADOW());
            checkElementCount();
            resetDelays();
            return;
        }
        gc->doSkillElimate(this, nullptr, ELIMATE_NORMAL, true, isMEADOW());
    }

    // layerIndex is one higher than the layer's enum value, hence the subtraction. A bottom-layer
    // piece being cleared flags the cat windows in the centre of the four cells around it.
    if (elimateGridInfo && elimateGridInfo->layerIndex - 1 == GRID_BUTTOM && gc) {
        for (int dir : getPanxiaoDirection()) {
            gridControll* n = gc->getArrountGrid(m_pos, dir, GRID_CENTER);
            if (n && n->Id() == GRID_ID::ID_CAT_WINDOW) n->arroundElimate = true;
        }
    }

    // The merge path does not go through doRemoveAniAndOhter, which passes damage on for ordinary
    // removals, so checkAdjacentElimate is called here directly.
    if (synthesisSkill) {
        playSynthesisAni();
        checkAdjacentElimate();
        synthesisSkill = false;
    } else {
        // Causes from ELIMATE_ITEM1 upwards leave a kind without skillElimate in place: it drops
        // its mark, gives back the hold and loses no hit. The test relies on the order of the
        // ELIMATE_TYPE values.
        if (eliType >= ELIMATE_ITEM1 && !(elimateGridInfo && elimateGridInfo->skillElimate)) {
            willBeClearn = isClearning = false;
            checkElementCount();
            resetDelays();
            return;
        }
        // This cannot loop: doClearn calls HitBlood just while mBlood is above zero, and HitBlood
        // comes back to doClearn just when it is not.
        if (mBlood > 0) {
            HitBlood(false);
            resetDelays();
            return;
        }
        auto leave = [self] {
            if (!self) return;
            self->checkElementCount();
            self->removeData();
        };
        // The removal gets false in these branches because a timer, not the end of the animation,
        // takes the piece off the board. Passing true would let both remove it.
        if (eliType != ELIMATE_NORMAL) {
            doRemoveAniAndOhter(false);
            AfterOn(this, timer, leave);
        } else if (_removeDataTime > 0.f) {
            AfterOn(this, _playAniTime, [self] {
                if (self) self->doRemoveAniAndOhter(false);
            });
            AfterOn(this, timer, leave);
        } else {
            doRemoveAniAndOhter(false);
            AfterOn(this, normalTime, [self] {
                if (self) self->removeData();
            });
        }
    }

    // Slimes that were shielded, resisted the cause or merely lost a hit have returned earlier, so
    // the board is told about those that really go.
    if (gc && id == GRID_ID::ID_SLIME) gc->setNeedcreateYuni();
    if (gc && id == GRID_ID::ID_SLIME_TOP) {
        gc->setNeedCreateYuniTop();
        gc->removeYuniList(m_pos);
    }
    resetDelays();
}

// With mBlood 2, the first hit leaves 1 and rebuilds the view; the second leaves 0 and starts the
// removal, without passing through doClearn.
void gridControll::HitBlood(bool /*isPanxiao*/) {
    GameControll* gc = GameControll::m_instance.get();
    const int id = Id();
    if (id == GRID_ID::ID_CAT_WINDOW) arroundElimate = true;
    // Told here as well as in doClearn, because a counted hit never reaches the end of doClearn.
    if (id == GRID_ID::ID_SLIME_TOP && gc) gc->setNeedCreateYuniTop();
    setElementCount();
    if (mBlood > 0) {
        // The count drops before the sound and the view are chosen, since both pick their entry by
        // the hits left.
        --mBlood;
        DoRemoveSound();
        if (mBlood > 0)
            ResetCellModel();
        else
            doRemoveAniAndOhter(true);
        return;
    }
    // No hits counted (-1), or none left: the hit clears the piece, so the hold just taken
    // is always given back.
    doClearn();
}

// Shows a piece that survived a hit. The piece keeps its hold until the hit animation is over and
// the new view is in place, then it can be hit again.
void gridControll::ResetCellModel() {
    const int id = Id();
    engine::Ref<gridControll> self = this;
    if (id == GRID_ID::ID_CAT_WINDOW) {
        if (engine::GameObject* v = view())
            if (auto* window = v->GetComponentInChildren<catWindow>(true)) window->showCloseImg();
        ShowDestoryEffect();
        AfterOn(this, 0.2f, [self] {
            // A second hit meanwhile took the last one: that piece is leaving.
            if (!self || self->mBlood <= 0) return;
            self->willBeClearn = self->isClearning = false;
            self->checkElementCount();
        });
        return;
    }
    auto rebuild = [self] {
        // A later hit may have taken the last one meanwhile: that piece is leaving.
        if (!self || self->mBlood <= 0) return;
        if (!self->isDogg) {
            // An empty name means the entry offers no view, and the current one stays.
            const std::string name = ViewForHitsLeft(*self);
            if (!name.empty()) self->createObjByName(name, false);
        }
        self->willBeClearn = self->isClearning = false;
        self->checkElementCount();
    };
    if (IsSkeletalKind(id)) {
        if (id == GRID_ID::ID_SAND) ShowDestoryEffect();
        // Without a spine there is no animation to wait for, so the view is rebuilt at once and
        // the hold released.
        if (!_baseGridSpine) {
            rebuild();
            return;
        }
        playSpineDownOrRemove(GridspineType::down, OnceWithSafety(this, rebuild));
        return;
    }
    PlayClip(this, "shouji", rebuild);
}

void gridControll::ShowDestoryEffect() {
    const char* name = nullptr;
    switch (Id()) {
        case GRID_ID::ID_SAND:
            name = "TianPin";
            break;
        case GRID_ID::ID_TREE:
            name = "BingDong";
            break;
        case GRID_ID::ID_MANGOSTEAN:
            name = "BingGan";
            break;
        case GRID_ID::ID_SLIME:
            name = "YuNi";
            break;
        case GRID_ID::FLOOR:
        case GRID_ID::ID_POPSICLE_BG:
            name = "BingDiBan";
            break;
        case GRID_ID::ID_BUBBLE:
            name = "QiPao";
            break;
        case GRID_ID::ID_CAT_WINDOW:
            // On the last hit mBlood is already 0 when the removal calls this, so the effect
            // appears just for hits the window survives.
            if (mBlood > 0) name = "Niao";
            break;
        case GRID_ID::ID_SLIME_TOP:
            name = "YuNiBingDong";
            break;
        default:
            break;
    }
    if (name) EffectManager::PlayEffect(name, transform(), false);
}

// Sets two hits whatever count is passed, so the piece survives one more hit and leaves on the
// second.
void gridControll::resetBloodGrid(int /*tempBlood*/) {
    arroundElimate = false;
    mBlood = 2;
}

// clearData decides who takes the piece off the board: true lets the end of the animation do it,
// false leaves it to the caller's timer. Sound and neighbour damage do not wait for the animation
// in either case.
void gridControll::doRemoveAniAndOhter(bool clearData) {
    GameControll* gc = GameControll::m_instance.get();
    const int id = Id();
    if (id == GRID_ID::ID_RAINBOOM) gameObject()->SetActive(false);
    if (id == GRID_ID::ID_BUBBLE && gc) gc->removeBubbleList(this);
    const bool matchable = elimateGridInfo && elimateGridInfo->isCanElimate;
    if (matchable && gc) gc->CreateTerrain(m_pos, m_nType);
    // Must come before HandBackView, because the goal event starts from the position of the view
    // while the piece still has one.
    checkColloect();

    engine::Ref<gridControll> self = this;
    auto end = [self, clearData] {
        if (!self || !clearData) return;
        self->checkElementCount();
        self->removeData();
    };
    if (matchable) {
        // The piece's own view goes first and a pooled burst plays in its place. removeData hands
        // the view back again later, so HandBackView must accept a piece without one.
        HandBackView();
        engine::GameObject* burst = EffectManager::getPoolObj("gridElimate", transform());
        useItemSpine* spine = burst ? burst->GetComponentInChildren<useItemSpine>(true) : nullptr;
        if (!spine) {
            if (burst) EffectManager::addGameObjPool("gridElimate", burst);
            end();
        } else {
            // A pooled burst may still carry the position and scale of its last use.
            burst->transform()->set_localPosition(engine::Vector3::zero());
            burst->transform()->set_localScale(engine::Vector3::one());
            // The skin follows the piece's id: id 3 selects "candy3".
            spine->onlySetSkin("candy" + std::to_string(id));
            engine::Ref<engine::GameObject> burstRef = burst;
            spine->playAniNoDestory("xiaochu", OnceWithSafety(this, [burstRef, end] {
                                        if (burstRef)
                                            EffectManager::addGameObjPool("gridElimate",
                                                                          burstRef.get());
                                        end();
                                    }));
        }
    } else if (IsSkeletalKind(id)) {
        ShowDestoryEffect();
        if (_baseGridSpine)
            playSpineDownOrRemove(GridspineType::remove, OnceWithSafety(this, end));
        else
            end();
    } else {
        ShowDestoryEffect();
        PlayClip(this, "element_clear", end);
    }
    // The end step may already have run inside this call. The piece is still usable because
    // removeData delays its destruction by half a second.
    DoRemoveSound();
    checkAdjacentElimate();
}

// Call once for each piece that goes: the board count drops by one on every call, whether or not
// the piece counts towards a goal.
void gridControll::checkColloect() {
    GameControll* gc = GameControll::m_instance.get();
    if (!gc) return;
    const int id = Id();
    if (PanelGame* panel = gc->_panelGame.get(); panel && panel->checkCollect(id, true)) {
        const engine::Vector3 at = mofan ? mofan->transform()->position() : transform()->position();
        DispathMethod::dispathEvent("goalItemEventGoal" + std::to_string(id), at);
    }
    gc->updateBoardCount(id, -1);
}

void gridControll::DoRemoveSound() {
    // A false flag silences a single sound and is then set again, so the next one plays.
    if (!isPlaysound) {
        isPlaysound = true;
        return;
    }
    std::string name;
    if (elimateGridInfo && !elimateGridInfo->soundEffect.empty()) {
        const std::vector<std::string> entries =
            CommonFunction::SplitFromStringList(elimateGridInfo->soundEffect, ";");
        // A single entry serves every hit, while several are indexed by the hits left: "a;b;c"
        // with mBlood 1 gives "b". With several entries and an mBlood of -1, no sound plays.
        if (entries.size() == 1)
            name = entries[0];
        else if (mBlood >= 0 && mBlood < static_cast<int>(entries.size()))
            name = entries[static_cast<size_t>(mBlood)];
    }
    if (name.size() == 8 && name.rfind("remove_", 0) == 0 && name[7] >= '0' && name[7] <= '6') {
        GameControll* gc = GameControll::m_instance.get();
        const int combo = gc ? gc->comboNum : 0;
        // The digit in the table is replaced by one from the combo: 3 gives remove_2, 0 gives
        // remove_0, and 6 or more gives remove_5.
        name = "remove_" + std::to_string(std::clamp(std::min(combo, 6) - 1, 0, 6));
    }
    engine::Log::Info("DoRemoveSound: " + name);
    if (!name.empty()) BoardServices::PlaySound(name);
}

void gridControll::removeData() {
    GameControll* gc = GameControll::m_instance.get();
    // Only this piece's own entry goes; a slot already taken by another piece stays.
    if (gc && !isCreateSkill && gc->getMapGridData(m_pos, gridLayer) == this)
        gc->setMapGridData(nullptr, m_pos, gridLayer);
    checkElementCount();
    willBeClearn = isClearning = false;
    if (gc) {
        // The popsicle is checked after the slot has been emptied and the hold given back, so this
        // piece no longer counts as lying on it.
        gridControll* floor = gc->getMapGridData(m_pos, GRID_ALBUTTOM);
        if (floor && floor != this && floor->isNormal() && floor->Id() == GRID_ID::ID_POPSICLE)
            gc->checkPopClearn(m_pos);
    }
    HandBackView();
    engine::Object::Destroy(gameObject(), 0.5f);
}

void gridControll::playSynthesisAni() {
    GameControll* gc = GameControll::m_instance.get();
    if (!gc) return;
    engine::Ref<gridControll> self = this;
    const float gather = ConfigTime::i()->skill_Gather_together;
    if (elimateGridInfo && elimateGridInfo->isCanElimate) gc->CreateTerrain(m_pos, m_nType);
    // The piece at synthesisPos stays put and turns into the special when the gathering time is
    // over. The others slide towards it and vanish on arrival.
    if (m_pos == synthesisPos) {
        engine::Ref<GameControll> controller = gc;
        AfterOn(this, gather, [self, controller] {
            if (!self) return;
            self->checkColloect();
            // selfSkill is the special this piece already was, and sKILL the one being made. The
            // old one fires first, while the piece is still on the board.
            const SKILL_TYPE own = self->selfSkill;
            const bool fires =
                own == SKILL_VLINE || own == SKILL_HLINE || own == SKILL_BOOM || own == SKILL_FIRE;
            if (fires && controller)
                controller->doSkillElimate(self.get(), nullptr, ELIMATE_NORMAL, true, false);
            self->toCreateSkill();
            self->checkElementCount();
            engine::Object::Destroy(self->gameObject());
        });
        return;
    }
    auto leaveBoard = [gc](gridControll* p) {
        if (gc->getMapGridData(p->m_pos, GRID_CENTER) == p)
            gc->setMapGridData(nullptr, p->m_pos, GRID_CENTER);
    };
    if (selfSkill != SKILL_NORMAL && selfSkill != SKILL_RAINBOW) {
        leaveBoard(this);
        engine::Object::Destroy(gameObject());
        return;
    }
    const engine::Vector3 to = GameControll::getPositionByPoint(synthesisPos.x, synthesisPos.y, 0);
    engine::Tweens::DOLocalMove(transform(), to, gather);
    // The delay equals the length of the slide, and the piece keeps its cell until then. Goal
    // collection precedes HandBackView because it reads the view's position.
    AfterOn(this, gather, [self, leaveBoard] {
        if (!self) return;
        self->gameObject()->SetActive(false);
        leaveBoard(self.get());
        self->checkColloect();
        self->checkElementCount();
        self->HandBackView();
        engine::Object::Destroy(self->gameObject());
    });
}

void gridControll::toCreateSkill() {
    GameControll* gc = GameControll::m_instance.get();
    if (!gc || sKILL == SKILL_NORMAL || !isCreateSkill) return;
    const SKILL_TYPE made = sKILL;
    // Read before the piece is replaced, so the score appears where the merge took place.
    const engine::Vector3 at = transform()->position();
    HandBackView();
    // The new piece takes the cell; a taken centre would refuse it.
    if (gc->getMapGridData(m_pos, GRID_CENTER) == this)
        gc->setMapGridData(nullptr, m_pos, GRID_CENTER);
    // The rainbow is built from a fixed id and without a skill, which it receives below. The other
    // specials keep the id of the merged piece.
    if (made == SKILL_RAINBOW)
        gc->ParseGird(m_pos.x, m_pos.y, "17", SKILL_NORMAL);
    else
        gc->ParseGird(m_pos.x, m_pos.y, std::to_string(Id()), made);
    // If no new piece took the cell, there is nothing to set up. Clearing isCreateSkill matters:
    // while it is set, doClearn would not fire the special and removeData would leave its slot
    // filled.
    if (gridControll* fresh = gc->getMapGridData(m_pos, GRID_CENTER); fresh && fresh != this) {
        fresh->isCreateSkill = false;
        fresh->sKILL = made;
        fresh->playPropAni();
    }
    switch (made) {
        case SKILL_VLINE:
        case SKILL_HLINE:
            gc->AddScoreByType(SCORE_TYPE::HC_Line, at);
            break;
        case SKILL_BOOM:
            gc->AddScoreByType(SCORE_TYPE::HC_Boom, at);
            break;
        case SKILL_RAINBOW:
            gc->AddScoreByType(SCORE_TYPE::HC_Rainbow, at);
            break;
        case SKILL_FIRE:
            gc->AddScoreByType(SCORE_TYPE::HC_Fire, at);
            break;
        default:
            break;
    }
}
