// A piece leaving the board after a match: its clearing hold, the removal, goal collection
// and sound, and the final removal of its board entry.
#include <algorithm>

#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/gridControll.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "framework/CommonFunction.h"
#include "framework/ConfigTime.h"
#include "framework/DelayFunction.h"
#include "framework/DispathMethod.h"

namespace {

void AfterOn(gridControll* piece, float seconds, std::function<void()> fn) {
    engine::GameObject* owner = piece->gameObject();
    DelayFunction::Static_RunFunctionForSeconds(
        engine::Delegate<void()>::Owned(owner, std::move(fn)), owner, seconds);
}

}  // namespace

void gridControll::clearnSelfObj(ELIMATE_TYPE elimateType, bool /*isPangxiao*/) {
    GameControll* gc = GameControll::m_instance.get();
    if (gc && gc->isStop) return;
    clearnSelfObjNew(elimateType, 0, 0);
}

void gridControll::clearnSelfObjNew(ELIMATE_TYPE elimateType, float /*playAniTime*/,
                                    float /*removeDataTime*/) {
    eliType = elimateType;
    const bool kindTakesClears = elimateGridInfo && elimateGridInfo->beEliminated;
    if (!isClearning && !isMoveing && kindTakesClears) {
        setElementCount();
        isClearning = true;
        if (elimateType == ELIMATE_NORMAL) {
            doClearn();
        } else {
            engine::Ref<gridControll> self = this;
            AfterOn(this, _playAniTime, [self] {
                if (self) self->doClearn();
            });
        }
    } else if (!kindTakesClears) {
        willBeClearn = false;
    }
}

void gridControll::doClearn() {
    GameControll* gc = GameControll::m_instance.get();
    const float normalTime = ConfigTime::i()->normal_elementTime;
    float timer = _removeDataTime - _playAniTime;
    if (timer <= 0.f) timer = normalTime;
    engine::Ref<gridControll> self = this;
    auto resetDelays = [this] { _playAniTime = _removeDataTime = 0; };

    if (!isCreateSkill && sKILL > SKILL_NORMAL && elimateGridInfo &&
        elimateGridInfo->skillElimate && triggerSkill && gc) {
        if (sKILL == SKILL_RAINBOW) {
            willBeClearn = isClearning = false;
            gc->doSkillElimate(this, nullptr, ELIMATE_NORMAL, true, isMEADOW());
            checkElementCount();
            return;
        }
        gc->doSkillElimate(this, nullptr, ELIMATE_NORMAL, true, isMEADOW());
    }

    if (synthesisSkill) {
        playSynthesisAni();
        synthesisSkill = false;
        resetDelays();
        return;
    }

    if (eliType >= ELIMATE_ITEM1 && !(elimateGridInfo && elimateGridInfo->skillElimate)) {
        willBeClearn = isClearning = false;
        checkElementCount();
        resetDelays();
        return;
    }
    auto leave = [self] {
        if (!self) return;
        self->checkElementCount();
        self->removeData();
    };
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
    resetDelays();
}

void gridControll::doRemoveAniAndOhter(bool clearData) {
    checkColloect();
    // The removal view is the pooled piece view going back; the object stays until removeData.
    if (engine::GameObject* v = mofan.get()) v->SetActive(false);
    DoRemoveSound();
    if (clearData) {
        checkElementCount();
        removeData();
    }
}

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
    if (!isPlaysound) {
        isPlaysound = true;
        return;
    }
    std::string name;
    if (elimateGridInfo && !elimateGridInfo->soundEffect.empty()) {
        const std::vector<std::string> entries =
            CommonFunction::SplitFromStringList(elimateGridInfo->soundEffect, ";");
        if (entries.size() == 1)
            name = entries[0];
        else if (mBlood >= 0 && mBlood < static_cast<int>(entries.size()))
            name = entries[static_cast<size_t>(mBlood)];
    }
    if (name.size() == 8 && name.rfind("remove_", 0) == 0 && name[7] >= '0' && name[7] <= '6') {
        GameControll* gc = GameControll::m_instance.get();
        const int combo = gc ? gc->comboNum : 0;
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
    HandBackView();
    engine::Object::Destroy(gameObject(), 0.5f);
}

void gridControll::playSynthesisAni() {
    GameControll* gc = GameControll::m_instance.get();
    if (!gc) return;
    engine::Ref<gridControll> self = this;
    const float gather = ConfigTime::i()->skill_Gather_together;
    if (m_pos == synthesisPos) {
        AfterOn(this, gather, [self] {
            if (!self) return;
            self->checkColloect();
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
    const engine::Vector3 at = transform()->position();
    HandBackView();
    // The new piece takes the cell; a taken centre would refuse it.
    if (gc->getMapGridData(m_pos, GRID_CENTER) == this)
        gc->setMapGridData(nullptr, m_pos, GRID_CENTER);
    if (made == SKILL_RAINBOW)
        gc->ParseGird(m_pos.x, m_pos.y, "17", SKILL_NORMAL);
    else
        gc->ParseGird(m_pos.x, m_pos.y, std::to_string(Id()), made);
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
