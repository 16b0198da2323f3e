// Boosters: armed from the HUD's booster buttons, used on the next tapped cell that takes
// them. A use costs no move and starts no obstacles' turn; the HUD lowers the button's count
// when the board reports the use.
#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/PanelItem.h"
#include "board/gridControll.h"
#include "board/useItemSpine.h"
#include "engine/core/Log.h"
#include "framework/DispathMethod.h"

namespace {

// The hammer's blow and its clear, in seconds from its start; its object goes at the latest
// after kHammerLifetime.
constexpr float kHammerBlow = 0.4f;
constexpr float kHammerClear = 0.6f;
constexpr float kHammerLifetime = 4.f;

bool TakesBoosters(const gridControll* p) {
    return p && p->elimateGridInfo && p->elimateGridInfo->isItemCheck;
}

}  // namespace

void GameControll::setUserSkill(bool flg, ITEM_TYPE tItemType) {
    isUserSkill = flg;
    itemType = tItemType;
    if (flg) return;
    DispathMethod::dispathEvent("cancelItemCheck");
    if (PanelItem* drawer = m_panelItem.get()) drawer->doMove(true);
}

void GameControll::initPanelItem(ITEM_TYPE tItemType) {
    PanelItem* drawer = m_panelItem.get();
    if (!drawer) return;
    drawer->init(tItemType);
    drawer->doMove(false);
}

void GameControll::panelItemMove(bool flg) {
    if (PanelItem* drawer = m_panelItem.get()) drawer->doMove(flg);
}

void GameControll::userItem(GridPos pos, ITEM_TYPE sitemType) {
    tempTipTime = 0;
    isOperation = true;
    switch (sitemType) {
        case ITEM_CHUIZI: {
            engine::Ref<gridControll> reserved = getMapGridData(pos, GRID_CENTER);
            if (reserved) reserved->willBeClearn = true;
            GameClearningCount(1);
            playchuiZiAni(pos, [this, pos, reserved] {
                GameClearningCount(-1);
                gridControll* target = getMapGridData(pos, GRID_CENTER);
                if (target) {
                    target->clearnSelfObj(ELIMATE_ITEM1, false);
                } else if (gridControll* cover = getMapGridData(pos, GRID_TOP);
                           TakesBoosters(cover) && cover->isNormal()) {
                    // A cover standing alone takes the blow itself.
                    cover->clearnSelfObj(ELIMATE_ITEM1, false);
                }
                // The reserved piece left its cell meanwhile: it must not stay reserved.
                if (gridControll* r = reserved.get();
                    r && r != target && r->willBeClearn && !r->isClearning)
                    r->willBeClearn = false;
            });
            break;
        }
        case ITEM_HLINE:
            BoardServices::PlaySound("sound_rake");
            useItem2(pos);
            break;
        case ITEM_VLINE:
            BoardServices::PlaySound("sound_basket");
            useItem3(pos);
            break;
        case ITEM_BOOM:
            useItem4(pos);
            break;
        default:
            engine::Log::Warning("GameControll: no booster of type " +
                                 std::to_string(static_cast<int>(sitemType)) +
                                 "; the tap uses nothing");
            return;
    }
    DispathMethod::dispathEvent("refreshItemState", static_cast<int>(itemType));
}

void GameControll::playchuiZiAni(GridPos pos, std::function<void()> callBack) {
    engine::Transform* parent = transform();
    if (!gridLayerControl.empty() && gridLayerControl.back())
        parent = gridLayerControl.back()->transform();
    engine::GameObject* hammer = EffectManager::NewInstance("ItemChuizi", parent);
    // Without its art the hammer still strikes on time.
    if (!hammer) hammer = engine::GameObject::Create("ItemChuizi", parent);
    hammer->transform()->set_localPosition(getPositionByPoint(pos.x, pos.y, 0));
    engine::Object::Destroy(hammer, kHammerLifetime);
    useItemSpine* spine = hammer->GetComponentInChildren<useItemSpine>(true);
    if (!spine) spine = hammer->AddComponent<useItemSpine>();
    spine->playAni("chui", {}, false, true);

    // The blow and the clear belong to the controller: the hammer's object may be gone first.
    After(kHammerBlow, [this] {
        shakeCheckBoard();
        BoardServices::PlaySound("锤子音效");
    });
    if (callBack) After(kHammerClear, std::move(callBack));
}

void GameControll::useItem2(GridPos pos) {
    hLine(pos, pos, ELIMATE_HLINE, true, true, true, false);
    vLine(pos, pos, ELIMATE_VLINE, true, true, true, false);
}

void GameControll::useItem3(GridPos /*pos*/) {}

void GameControll::useItem4(GridPos /*pos*/) {
    refreshGrid();
}
