/*
 * Turns a cell's text key into a board piece with a table row, extension values and a pooled view.
 * initByKey stores the position and calls ParseExpStr, which picks the row, decodes the number
 * after the dot and calls createObjByName for the view; afterInitGrid then registers special cells
 * with the board and may start a delayed clear. Conversions hand the view back and run the same
 * parsing again. The flags elementCount and moveingCount record what the piece holds in the
 * board's counters, so that OnDestroy can release it.
 */
#include "board/gridControll.h"

#include <algorithm>
#include <charconv>

#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "board/ufo.h"
#include "board/useItemSpine.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "framework/CommonFunction.h"
#include "framework/DelayFunction.h"

namespace {

// May be null, so callers test it; colour draws then fall back to id 1.
GameControll* Controller() {
    return GameControll::m_instance.get();
}

// SKILL_RAINBOW is left out because it follows from the element id ID_RAINBOOM, not from a skill
// passed in with the key.
bool IsLineOrBombOrFire(SKILL_TYPE s) {
    return s == SKILL_VLINE || s == SKILL_HLINE || s == SKILL_BOOM || s == SKILL_FIRE;
}

bool IsRiver(int id) {
    return id == GRID_ID::ID_RIVER || id == GRID_ID::ID_RIVERBOAT;
}

bool IsPortal(int id) {
    return id == GRID_ID::ID_TRANSFERGATE || id == GRID_ID::ID_TRANSFERGATE2;
}

// Skin of a river piece by its picture type; empty leaves the skin.
std::string_view RiverSkin(int picture) {
    switch (picture) {
        case 1:
            return "shuzhe";
        case 2:
            return "xiazhong";
        case 3:
            return "shuzhezuo";
        case 4:
            return "xiayou";
        case 5:
            return "shangyou";
        case 6:
            return "xiazuo";
        case 7:
            return "shangzuo";
        case 0:
        case 8:
            return "shangzhong";
        default:
            return {};
    }
}

}  // namespace

// The suffix is appended to the row's objName to name the view: a piece "X" with SKILL_BOOM uses
// "X_T". Other skills add nothing.
std::string_view gridControll::SkillSuffix(SKILL_TYPE skill) {
    switch (skill) {
        case SKILL_VLINE:
            return "_S";
        case SKILL_HLINE:
            return "_H";
        case SKILL_BOOM:
            return "_T";
        case SKILL_FIRE:
            return "_F";
        default:
            return {};
    }
}

std::string gridControll::CellName(std::string_view name, GridPos pos) {
    std::string out;
    CellNameInto(out, name, pos);
    return out;
}

// A name "cell" at (3, 4) becomes "cell-(3, 4)". Cutting the name to 17 characters bounds its
// length when ParseExpStr runs again on an object that already carries a position.
void gridControll::CellNameInto(std::string& out, std::string_view name, GridPos pos) {
    // Twelve characters hold the longest int, "-2147483648" with its 11. to_chars writes no
    // terminator, so the text is appended up to the returned pointer.
    char digits[2][12];
    const auto x = std::to_chars(digits[0], digits[0] + sizeof digits[0], pos.x);
    const auto y = std::to_chars(digits[1], digits[1] + sizeof digits[1], pos.y);
    out.assign(name.substr(0, std::min<size_t>(17, name.size())));
    out.append("-(").append(digits[0], x.ptr).append(", ").append(digits[1], y.ptr).append(")");
}

// Without the release, the board's counters would go on counting a piece that no longer exists.
void gridControll::OnDestroy() {
    StopPropAni();
    checkElementCount();
}

// Reads the piece in another layer of the same cell, not one in an adjacent cell.
gridControll* gridControll::Neighbour(GRIDLAYER layer) const {
    GameControll* gc = Controller();
    return gc ? gc->getMapGridData(m_pos, layer) : nullptr;
}

// ---------------------------------------------------------------------------- parsing

void gridControll::initByKey(std::string_view keyValue, int posx, int posy, GRIDLAYER glayer,
                             SKILL_TYPE createType) {
    // Must be set before parsing: the object's name, the same-colour test and the registrations
    // with the board all read m_pos. Conversions rely on it too and pass 0, 0 as coordinates.
    m_pos = {posx, posy};
    ParseExpStr(keyValue, posx, posy, glayer, createType);
}

// A key is an id, optionally followed by "." and a number whose meaning depends on the element.
// The row is settled first, then the number, then the view, because the view's name can depend on
// the hit count just read. `glayer` merely decides whether id 0 means a drawn colour.
void gridControll::ParseExpStr(std::string_view keyValue, int /*posx*/, int /*posy*/,
                               GRIDLAYER glayer, SKILL_TYPE createType) {
    GameControll* gc = Controller();
    gameObject()->set_name(CellName(gameObject()->name(), m_pos));

    // Map markers get their row and nothing more: no view, no board count and no skill.
    if (keyValue == "-2" || keyValue == "-3") {
        // The leading :: reaches the class, since the plain name means this piece's member.
        elimateGridInfo = ::elimateGridInfo::GetInfoById(keyValue == "-2" ? -2 : -3);
        return;
    }

    selfSkill = createType;
    iscreateRandom = false;
    const std::vector<std::string> parts = CommonFunction::SplitFromStringList(keyValue, ".");
    const int id = CommonFunction::ConvertInt(parts.empty() ? std::string_view{} : parts[0]);

    std::string viewName;
    ::elimateGridInfo::Ptr row;
    if (glayer == GRID_CENTER && id == 0) {
        iscreateRandom = true;
        int drawn = gc ? gc->getCreateGridRandomId() : 1;
        // A refused colour is replaced by another draw, which is not put through checkGridIsSameBy
        // again. If all 64 draws repeat the first id, that id is kept.
        if (gc && gc->checkGridIsSameBy(m_pos, drawn)) {
            const int first = drawn;
            // The draw without the first id can only repeat it through the plain-colour
            // fallback; a bound keeps a degenerate table from spinning.
            for (int tries = 0; tries < 64; ++tries) {
                drawn = gc->getGridRandomIdNotClude(first);
                if (drawn != first) break;
            }
        }
        row = ::elimateGridInfo::GetInfoById(drawn);
        if (row) viewName = row->objName;
    } else {
        // Uses the lookup without a log line, because a combined id such as 3005 is expected to be
        // absent from the table.
        row = ::elimateGridInfo::FindInfoById(id);
        // A table row with the full id takes precedence. Otherwise 3005 splits into element 5
        // (3005 % 100) and thousands digit 3, which gives SKILL_BOOM. A thousands digit outside 1
        // to 4 leaves the skill that was passed in.
        if (!row && id >= 1000) {
            row = ::elimateGridInfo::GetInfoById(id % 100);
            switch ((id / 1000) % 10) {
                case 1:
                    createType = SKILL_HLINE;
                    break;
                case 2:
                    createType = SKILL_VLINE;
                    break;
                case 3:
                    createType = SKILL_BOOM;
                    break;
                case 4:
                    createType = SKILL_FIRE;
                    break;
                default:
                    break;
            }
            // Stored again because the digit may have changed the skill; afterInitGrid reads
            // selfSkill, not the parameter.
            selfSkill = createType;
        }
        if (row) {
            viewName = row->objName + std::string(SkillSuffix(createType));
            if (row->m_Id == GRID_ID::ID_RAINBOOM) selfSkill = SKILL_RAINBOW;
        }
    }
    if (!row) {
        // A key of an unknown kind is refused: the piece keeps no kind and must not be stored.
        elimateGridInfo = nullptr;
        engine::Log::Warning("elimateGridInfo is null " + std::string(keyValue));
        return;
    }
    elimateGridInfo = row;
    const int rowId = row->m_Id;

    // Adds the piece to the board's count of its element. Conversions subtract the old id before
    // they parse again, which keeps the count balanced.
    if (gc) gc->updateBoardCount(rowId, 1);
    // Assigned even when empty, so a converted piece keeps no per-hit views of its former element.
    strMoreList = row->strMore.empty() ? std::vector<std::string>{}
                                       : CommonFunction::SplitFromStringList(row->strMore, ";");

    const bool multiCell = !row->gridSize.empty();
    if (parts.size() > 1) {
        // Cut from the key itself and not taken from parts[1], so further dots stay in the text.
        const std::string_view extText = std::string_view(keyValue).substr(parts[0].size() + 1);
        const int ext = CommonFunction::ConvertInt(extText);
        // For an element that covers several cells, a number marks this cell as the main one.
        // Apart from the popsicle, such a piece gets no view here.
        if (multiCell) {
            isMainDogg = true;
            if (rowId == GRID_ID::ID_POPSICLE) {
                POPSICLEType = ext;
                InitExtenValue(ext);
                createObjByName(getobjName(), true);
                // Reset only after the view exists, since getobjName may need the hit count that
                // InitExtenValue has just stored.
                mBlood = -1;
            }
            return;
        }
        // The digits are packed: 1234 gives picture type 4, group 3 and sort position 12.
        if (IsRiver(rowId)) {
            gridGroupId = (ext / 10) % 10;
            sortId = (ext / 100) % 1000;
            m_nRoadPicType = ext % 10;
            viewName = getobjName();
        } else if (rowId == GRID_ID::ID_CREATEDROP) {
            DropId = ext;
            viewName = getobjName();
        } else if (IsPortal(rowId)) {
            // The digits are packed: 1231 gives m_ngongneng 1, direction 3 and group 12.
            gridGroupId = (ext / 100) % 100;
            gridDerction = (ext / 10) % 10;
            m_ngongneng = ext % 10;
            viewName = getobjName();
        } else if (rowId == GRID_ID::Id_EXTENDED_TERRAIN) {
            // Values other than 1 and 2 keep the view named by the row.
            m_nType = ext;
            if (ext == 1) {
                viewName = "terrain_down";
            } else if (ext == 2) {
                viewName = "terrain_up";
            }
        } else {
            // Sand uses the last digit alone, so 23 means 3 hits; other elements use the whole
            // number.
            InitExtenValue(rowId == GRID_ID::ID_SAND ? ext % 10 : ext);
            viewName = getobjName();
        }
    } else {
        // Without a number, the cat window starts with two hits and still gets a view, even if it
        // covers several cells. Other elements of that size stop here without one.
        if (rowId == GRID_ID::ID_CAT_WINDOW) {
            mBlood = 2;
        } else if (multiCell) {
            return;
        }
    }
    createObjByName(viewName, true);
}

// Interprets the number by the row's typeExt. Both values start from -1, meaning not set, so
// nothing of an earlier element survives in them, and getobjName then uses the plain objName.
void gridControll::InitExtenValue(int _value) {
    mBlood = -1;
    mAroundType = -1;
    if (!elimateGridInfo) return;
    switch (elimateGridInfo->typeExt) {
        case 1: {
            // A level file could hold any int here; a hit count outside the range reads as
            // an unreadable number does.
            int hits = _value;
            if (hits < 0 || hits > kMaxHits) {
                engine::Log::Warning("gridControll: hit count " + std::to_string(_value) +
                                     " of element " + std::to_string(elimateGridInfo->m_Id) +
                                     " is outside 0.." + std::to_string(kMaxHits) + "; read as 0");
                hits = 0;
            }
            // Frosting holds one hit more than its number says: 2 becomes 3. The range check runs
            // before the increment, so it can reach kMaxHits + 1.
            mBlood = elimateGridInfo->m_Id == GRID_ID::ID_FROSTING ? hits + 1 : hits;
            mNeedAct = true;
            break;
        }
        case 2:
            aroundTypeList = {_value};
            break;
        case 4:
            gridGroupId = _value;
            break;
        case 5:
            gridDerction = _value;
            break;
        default:
            break;
    }
}

// Picks the per-hit view by position: with "1,tplA;2,tplB" and mBlood 2, the second entry gives
// "tplB". The number before the comma is not compared. A count without an entry, or an entry
// without a name, falls back to objName.
std::string gridControll::getobjName() const {
    if (!elimateGridInfo) return {};
    if (mBlood > 0 && static_cast<int>(strMoreList.size()) >= mBlood) {
        const std::vector<std::string> entry =
            CommonFunction::SplitFromStringList(strMoreList[static_cast<size_t>(mBlood - 1)], ",");
        if (entry.size() >= 2) return entry[1];
    }
    return elimateGridInfo->objName;
}

// Accepts exactly one value. It is applied through InitExtenValue for whatever typeExt the row
// has, but a view name comes back for hit counts alone.
std::string gridControll::reloveConfigData(int /*mId*/, std::string_view parmas) {
    const std::vector<int> values = CommonFunction::SplitFromList(parmas, ",");
    if (values.size() != 1) return {};
    InitExtenValue(values[0]);
    return elimateGridInfo && elimateGridInfo->typeExt == 1 ? getobjName() : std::string{};
}

// Unlike getobjName, this compares the text before the comma: key "2" in "1,tplA;2,tplB" gives
// "tplB". The first match ends the search, even when it has no name.
std::string gridControll::GetObjNameByKey(std::string_view _key, std::string_view _strMore) {
    for (const std::string& entry : CommonFunction::SplitFromStringList(_strMore, ";")) {
        const std::vector<std::string> parts = CommonFunction::SplitFromStringList(entry, ",");
        if (!parts.empty() && parts[0] == _key) return parts.size() > 1 ? parts[1] : std::string{};
    }
    return {};
}

// ---------------------------------------------------------------------------- view

void gridControll::HandBackView() {
    // The pulse drives the view, which the pool hands to the next piece.
    StopPropAni();
    // goal_objName is the pool the view came from, so the view must go back before that name is
    // overwritten.
    if (mofan && !goal_objName.empty()) EffectManager::addGameObjPool(goal_objName, mofan.get());
    mofan.reset();
}

// Without a row or a name it just refreshes the drawing order. Otherwise it replaces the view,
// resets it, starts the animation of certain elements and finally lets afterInitGrid register the
// piece.
void gridControll::createObjByName(const std::string& objName, bool doAfterId) {
    if (elimateGridInfo && !objName.empty()) {
        // The layer comes from the row, not from the layer given to ParseExpStr; the registration
        // and sorting below depend on it.
        gridLayer = static_cast<GRIDLAYER>(elimateGridInfo->layerIndex - 1);
        if (mofan && !goal_objName.empty()) HandBackView();
        goal_objName = objName;
        mofan = EffectManager::getPoolObj(objName, transform());
        if (engine::GameObject* v = mofan.get()) {
            // A pooled view may still carry tweens and a transform from its last use. The tweens
            // are killed first, or they could overwrite the values reset here.
            engine::Tweens::Kill(v->transform());
            v->transform()->set_localScale(engine::Vector3::one());
            v->transform()->set_localPosition(engine::Vector3::zero());
            v->transform()->set_localRotation(engine::Quaternion::identity());
            // "FruitItem0" itself has 10 characters, so only longer names such as "FruitItem01"
            // pass.
            if (objName.size() > 10 && objName.rfind("FruitItem0", 0) == 0) {
                if (engine::Transform* image = v->transform()->Find("Image")) {
                    if (image->gameObject()->GetComponent<engine::Image>()) {
                        image->set_localPosition({0, 2, 0});
                        if (auto* rt = image->gameObject()->rectTransform())
                            rt->sizeDelta = {72, 72};
                    }
                }
            }
        }
        GameControll* gc = Controller();
        if (elimateGridInfo->elementfusion && gc) gc->addTogetherPos(gridLayer, m_pos);

        const int id = elimateGridInfo->m_Id;
        engine::GameObject* v = mofan.get();
        useItemSpine* spine = v ? v->GetComponentInChildren<useItemSpine>(true) : nullptr;
        if (id == GRID_ID::ID_SAND || id == GRID_ID::ID_FROSTING || id == GRID_ID::ID_MANGOSTEAN) {
            // Set before the idle animation starts, because the hit count is part of its name:
            // "haixing1daiji".
            if (id == GRID_ID::ID_MANGOSTEAN) mBlood = 1;
            _baseGridSpine = spine;
            playSpineDownOrRemove(GridspineType::daiji, {});
        } else if (id == GRID_ID::ID_SLIME && v) {
            // Starts from nothing and grows to full size, replacing the scale of one set above.
            v->transform()->set_localScale(engine::Vector3::zero());
            engine::Tweens::DOScale(v->transform(), 1.f, 0.3f);
        } else if (IsPortal(id)) {
            _baseGridSpine = spine;
            if (spine) {
                spine->onlySetSkin(m_ngongneng == 1 ? "jin" : "chu");
                spine->playAni("animation", {}, true, false);
            }
            setRotation();
        } else if (id == GRID_ID::ID_SLIME_TOP) {
            _baseGridSpine = spine;
            if (spine) {
                if (mBlood > 0) spine->onlySetSkin("yunibingkuai" + std::to_string(mBlood));
                // The follow-up tests this Ref, since the spine may be destroyed before "chuxian"
                // ends.
                engine::Ref<useItemSpine> keep = spine;
                spine->playAniNoDestory("chuxian", engine::Delegate<void()>::Owned(spine, [keep] {
                                            if (keep) keep->playAniNoDestory("daiji", {});
                                        }));
            }
        }
        if (doAfterId) afterInitGrid(id, false);
    }
    // Comes last so that the renderers of a newly created view receive their sorting order too.
    reSetGridIndex();
}

// Registers the cell with the board's list for its element, then applies the skill. The
// registrations pass on m_pos and the decoded group values, so these must be complete by now.
void gridControll::afterInitGrid(int _id, bool /*isDownLevel*/) {
    GameControll* gc = Controller();
    if (gc) {
        switch (_id) {
            case GRID_ID::ID_RAINBOOM:
                isCreateSkill = false;
                sKILL = SKILL_RAINBOW;
                break;
            case GRID_ID::ID_RIVER:
            case GRID_ID::ID_RIVERBOAT:
                gc->addRiverList(gridGroupId, sortId, m_pos);
                // The spine must be fetched before initRiverSpine, which does nothing without it.
                if (mofan) _baseGridSpine = mofan->GetComponentInChildren<useItemSpine>(true);
                initRiverSpine();
                break;
            case GRID_ID::ID_SLIME:
                gc->addYuni(m_pos);
                break;
            case GRID_ID::ID_CREATEDROP:
                gc->addCreateMouth(m_pos);
                break;
            case GRID_ID::ID_TRANSFERGATE:
            case GRID_ID::ID_TRANSFERGATE2:
                gc->addPortalDate(gridGroupId, m_pos, m_ngongneng == 1);
                break;
            case GRID_ID::ID_BUBBLE:
                gc->addBubblePos(this);
                break;
            case GRID_ID::ID_CAT_WINDOW:
                gc->addCatWindow(m_pos);
                break;
            case GRID_ID::ID_MOUSE_HOLE:
                gc->addHouseList(m_pos);
                break;
            case GRID_ID::ID_SLIME_TOP:
                gc->addYuniTop(m_pos);
                break;
            default:
                break;
        }
    } else if (_id == GRID_ID::ID_RAINBOOM) {
        // The rainbow skill does not depend on a board, so it is set here as well.
        isCreateSkill = false;
        sKILL = SKILL_RAINBOW;
    }
    if (IsLineOrBombOrFire(selfSkill)) {
        isCreateSkill = false;
        sKILL = selfSkill;
        // Set by changeToSkill when the new special should go off by itself. willBeClearn is
        // raised at once, so the piece is already marked while the delay runs.
        if (changToSkillAndClearn) {
            willBeClearn = true;
            engine::Ref<gridControll> self = this;
            DelayFunction::Static_RunFunctionForSeconds(
                engine::Delegate<void()>::Owned(
                    gameObject(),
                    [self] {
                        // The piece and the board may both disappear during the delay, so both are
                        // looked up again when it ends.
                        GameControll* c = Controller();
                        if (self && c)
                            c->doSkillElimate(self.get(), nullptr, ELIMATE_NORMAL, true, false);
                    }),
                gameObject(), changSkillEliTime);
        }
    }
}

// Orders pieces row by row: with a width of 9, cell (3, 2) gets 3 + 2 * 9 = 21. A stone adds 81,
// the number of cells on a 9 by 9 board, which places it after all ordinary pieces there.
void gridControll::reSetGridIndex() {
    const int stone = elimateGridInfo && elimateGridInfo->m_Id == GRID_ID::ID_STONE ? 81 : 0;
    const int index = m_pos.x + m_pos.y * gameConstData::gridSizeW + stone;
    transform()->SetSiblingIndex(index);
    // Sibling order does not reach world sprites: the view's renderers carry the same order,
    // above the layers below.
    if (engine::GameObject* v = mofan.get()) {
        // A gridLayer value of 1 and index 21 give 2 * 200 + 21 = 421. On a 9 by 9 board the index
        // ends at 80 + 81 = 161, below the step of 200, so layers do not overlap.
        const int base = (static_cast<int>(gridLayer) + 1) * 200 + index;
        for (engine::SpriteRenderer* r : v->GetComponentsInChildren<engine::SpriteRenderer>(true))
            r->sortingOrder = base;
    }
}

// Turns the view about z alone and keeps x and y. A direction outside 0 to 3 leaves the rotation
// unchanged.
void gridControll::setRotation() {
    engine::GameObject* v = mofan.get();
    if (!v) return;
    float z = 0;
    switch (gridDerction) {
        case 0:
            z = 180;
            break;
        case 1:
            z = 90;
            break;
        case 2:
            z = 0;
            break;
        case 3:
            z = -90;
            break;
        default:
            return;
    }
    engine::Vector3 e = v->transform()->localEulerAngles();
    v->transform()->set_localEulerAngles({e.x, e.y, z});
}

// An unknown picture type keeps the present skin, but the animation still plays.
void gridControll::initRiverSpine() {
    useItemSpine* spine = _baseGridSpine.get();
    if (!spine) return;
    std::string_view skin = RiverSkin(m_nRoadPicType);
    if (!skin.empty()) spine->onlySetSkin(skin);
    spine->playAni("zuo", {}, true, false);
}

// The callback is passed on only with the hit animation. For other elements, without a spine or
// for daiji, it is not run.
void gridControll::playSpineDownOrRemove(GridspineType gtype, engine::Delegate<void()> callback) {
    const int id = Id();
    if (id != GRID_ID::ID_SAND && id != GRID_ID::ID_FROSTING && id != GRID_ID::ID_MANGOSTEAN)
        return;
    useItemSpine* spine = _baseGridSpine.get();
    if (!spine) return;
    if (gtype == GridspineType::daiji) {
        spine->playAni("haixing" + std::to_string(mBlood) + "daiji", {}, true, false);
        return;
    }
    // Named one above the present count: with mBlood 1 it plays "haixing2shouchuang", while the
    // idle one is "haixing1daiji".
    spine->playAniNoDestory("haixing" + std::to_string(mBlood + 1) + "shouchuang",
                            std::move(callback));
}

void gridControll::setMofang(bool flg) {
    if (mofan) mofan->SetActive(flg);
}

// Swells once to 1.2 and back, then pulses between 0.95 and 1 until stopped. Stopping first keeps
// two pulses from driving the same view.
void gridControll::playPropAni() {
    engine::GameObject* v = mofan.get();
    if (!v) return;
    StopPropAni();
    engine::Transform* t = v->transform();
    SeqPropAni = engine::Tweens::Sequence();
    SeqPropAni.Append(engine::Tweens::DOScale(t, 1.2f, 0.3f))
        .Append(engine::Tweens::DOScale(t, 1.f, 0.1f))
        .SetLink(gameObject());
    engine::Ref<gridControll> self = this;
    // The loop is a sequence of its own, so the opening swell is not repeated. `t` is a plain
    // pointer to the view, so StopPropAni has to run before the view is given up, as HandBackView
    // does.
    SeqPropAni.OnComplete([self, t] {
        if (!self) return;
        self->SeqPropAniLoop = engine::Tweens::Sequence();
        self->SeqPropAniLoop.Append(engine::Tweens::DOScale(t, 0.95f, 0.3f))
            .Append(engine::Tweens::DOScale(t, 1.f, 0.3f))
            .AppendInterval(0.3f)
            .SetLoops(-1)
            .SetLink(self->gameObject());
    });
}

// Either the opening or the loop may be running, so both are killed.
void gridControll::StopPropAni() {
    SeqPropAni.Kill();
    SeqPropAniLoop.Kill();
    SeqPropAni = {};
    SeqPropAniLoop = {};
}

void gridControll::playUfoAnimation(engine::Delegate<void()> callAction) {
    // Without a light view nothing plays and nothing calls back.
    engine::GameObject* v = view();
    if (ufo* light = v ? v->GetComponentInChildren<ufo>(true) : nullptr)
        light->showAni(std::move(callAction));
}

// Key "0" is resolved to a colour immediately, so later readers of jellyTempKey see one fixed
// colour and do not draw again.
void gridControll::setTempKey(std::string_view keyValue) {
    std::string key(keyValue);
    if (key == "0") {
        GameControll* gc = Controller();
        key = std::to_string(gc ? gc->getCreateGridRandomId() : 1);
    }
    jellyTempKey = key;
}

// ---------------------------------------------------------------------------- predicates

bool gridControll::isCanDrop() const {
    return elimateGridInfo && elimateGridInfo->isCanDrop && elimateGridInfo->isCanUse;
}

// Goes by the id range 1 to 6, whereas isBaseGrid goes by the table's isCanElimate flag; the two
// can differ for a row.
bool gridControll::isIdBaseGrid() const {
    const int id = Id();
    return id >= 1 && id <= 6;
}

bool gridControll::isBaseGrid() const {
    return elimateGridInfo && elimateGridInfo->isCanElimate;
}

bool gridControll::isMEADOW() const {
    gridControll* bottom = Neighbour(GRID_BUTTOM);
    return bottom && bottom->Id() == GRID_ID::ID_MEADOW;
}

bool gridControll::checkHadTopGrid() const {
    return Neighbour(GRID_BUTTOM) != nullptr;
}

// A popsicle qualifies once the bottom layer of its own cell is empty.
bool gridControll::isPopsicleCanElimate() const {
    return Id() == GRID_ID::ID_POPSICLE && !Neighbour(GRID_BUTTOM);
}

bool gridControll::CheckCanCleanByAround() const {
    return elimateGridInfo && elimateGridInfo->isCanUse && elimateGridInfo->IsPangxiao;
}

bool gridControll::CheckCanClick() const {
    // This just fetches the two covering layers; the rule itself is in CheckCanClickUnder.
    return CheckCanClickUnder(Neighbour(GRID_TOP), Neighbour(GRID_ALTOP));
}

bool gridControll::CheckTopStopElimate() const {
    return CheckTopStopElimateUnder(Neighbour(GRID_TOP));
}

// Adds to isCanGetToElimate that the piece has not been marked isChecked yet.
bool gridControll::isCanCheckElimate() const {
    return isCanGetToElimate() && !isChecked;
}

bool gridControll::isCanGetToElimate() const {
    // The test of the piece itself runs first, so the board is asked for a cover only when that
    // passes.
    return CanGetToElimateUncovered() && !CheckTopStopElimate();
}

bool gridControll::isCanAutoElimate() const {
    return elimateGridInfo && elimateGridInfo->isAutoElimate == 1;
}

bool gridControll::isCanTriggerAutoElimate() const {
    // A trigger cell, value 2, also needs an empty top layer; value 1 in isCanAutoElimate has no
    // such condition.
    return elimateGridInfo && elimateGridInfo->isAutoElimate == 2 && !Neighbour(GRID_TOP);
}

// Gives -1 for another element, which keeps it distinct from direction 0.
int gridControll::getGridDirction(int idType) const {
    return Id() == idType ? gridDerction : -1;
}

// ---------------------------------------------------------------------------- conversions

void gridControll::setSkill(SKILL_TYPE s_skill, bool flg) {
    isCreateSkill = flg;
    sKILL = s_skill;
}

// Rebuilds the piece as the same element with a skill, unless the board is stopped. With `flg`
// set, the new special clears itself after `dtime`.
void gridControll::changeToSkill(SKILL_TYPE skillType, float dtime, bool flg, bool _playShow) {
    GameControll* gc = Controller();
    if (gc && gc->isStop) return;
    // A piece without a view cannot be converted: it leaves the map and the board's count,
    // releases its holds and is destroyed.
    if (!mofan) {
        if (gc) {
            gc->setMapGridData(nullptr, m_pos, gridLayer);
            gc->updateBoardCount(Id(), -1);
        }
        checkElementCount();
        engine::Object::Destroy(gameObject());
        return;
    }
    // These fields are set before parsing, because afterInitGrid, reached through ParseExpStr,
    // reads the delay and the self-clear flag.
    changSkillEliTime = dtime;
    sKILL = skillType;
    playShow = _playShow;
    changToSkillAndClearn = flg;
    HandBackView();
    const int id = Id();
    // Balances the count that ParseExpStr adds again for the same id.
    if (gc) gc->updateBoardCount(id, -1);
    // Only the id is passed on, so a number after the dot in the original key is not applied
    // again.
    ParseExpStr(std::to_string(id), 0, 0, GRID_CENTER, skillType);
    checkElementCount();
}

void gridControll::reSetGridInfo(int keyId) {
    GameControll* gc = Controller();
    // Must precede parsing, since Id() reads the row that ParseExpStr replaces. A `keyId` of 0
    // draws a colour.
    if (gc) gc->updateBoardCount(Id(), -1);
    HandBackView();
    ParseExpStr(std::to_string(keyId), 0, 0, GRID_CENTER, SKILL_NORMAL);
}

// ---------------------------------------------------------------------------- counter holds

void gridControll::setElementCount() {
    // Repeated calls add a single hold, matching the single release in checkElementCount.
    if (elementCount) return;
    GameControll::GameClearningCount(1);
    elementCount = true;
    willBeClearn = true;
    isClearning = true;
}

// Releases what the piece holds and clears the flags, so calling it again, as OnDestroy does after
// a conversion, subtracts nothing twice.
void gridControll::checkElementCount() {
    if (elementCount) {
        GameControll::GameClearningCount(-1);
        elementCount = false;
    }
    checkMoveingCount();
}

void gridControll::checkMoveingCount() {
    if (!moveingCount) return;
    GameControll::GameMovingCount(-1);
    moveingCount = false;
}

// ---------------------------------------------------------------------------- text queue

void gridControll::deductionWaitList() {
    // Drops the oldest entry; an empty list stays as it is.
    if (!waitCMList.empty()) waitCMList.erase(waitCMList.begin());
}

// Matches whole entries, not parts of their text.
bool gridControll::isCantains(std::string_view lvaue) const {
    return std::find(waitCMList.begin(), waitCMList.end(), lvaue) != waitCMList.end();
}
