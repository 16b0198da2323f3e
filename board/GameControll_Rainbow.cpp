// The rainbow's blast: lightning strikes from the rainbow to every piece of one colour, spread
// over a fixed total time, after which the rainbow clears itself.
#include <algorithm>
#include <cmath>

#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "board/useItemSpine.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "framework/ConfigSpeed.h"
#include "framework/ConfigTime.h"

namespace {
// Shared by the strikes and the rainbow's own clearing, so that they finish together.
constexpr float kRainbowTotalTime = 0.9f;
}  // namespace

void GameControll::rainBomm(gridControll* gridRain, gridControll* eGrid) {
    // The blast marks its targets, starts one delayed strike per target and clears the rainbow
    // last. eGrid supplies the colour; without it a colour is picked from the board.
    if (!gridRain) return;
    gridRain->setMofang(false);
    if (engine::GameObject* go = EffectManager::getPoolObj("rainBoomSpine", nullptr)) {
        go->transform()->set_position(gridRain->transform()->position());
        if (auto* canvas = go->GetComponent<engine::Canvas>()) {
            canvas->overrideSorting = true;
            canvas->sortingLayerName = "ui";
            canvas->sortingOrder = 1;
        }
        engine::Ref<engine::GameObject> ref = go;
        auto back = [ref] {
            if (ref) EffectManager::addGameObjPool("rainBoomSpine", ref.get());
        };
        // Without a spine component no end callback would come, so the object goes straight back
        // to the pool.
        if (auto* spine = go->GetComponent<useItemSpine>())
            spine->playAniNoDestory("animation",
                                    engine::Delegate<void()>::Owned(gameObject(), back));
        else
            back();
    }
    BoardServices::PlaySound("soundskill5cake2");
    BoardServices::PlaySound("soundskill5cake3");

    // Decided once before anything is cleared, because the source pieces may be gone by the time
    // the strikes land.
    const bool grass =
        gridRain->isMEADOW() || (eGrid && eGrid->isMEADOW()) || checkCollectHadMeadow();
    const int colour = eGrid ? eGrid->Id() : randomBoardColour(false);
    std::vector<gridControll*> targets;
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            gridControll* p = getMapGridData({x, y}, GRID_CENTER);
            if (p && p != gridRain && p->Id() == colour && p->isNormal()) {
                // Marking happens during the scan, so the pieces are reserved before the first
                // strike starts.
                p->willBeClearn = true;
                targets.push_back(p);
            }
        }
    const float elementTime = ConfigTime::i()->raniBoom_elementTime;
    const float step = ConfigSpeed::i()->rainBoomJiangeTime;
    for (size_t k = 0; k < targets.size(); ++k) {
        targets[k]->setClearnTime(0, elementTime);
        // Strike k waits k steps, so the lightning fans out column by column. The null callback
        // tells the strike to clear its piece itself.
        rainBoomLianxian(gridRain, targets[k]->m_pos, step * static_cast<float>(k),
                         kRainbowTotalTime, nullptr, grass);
    }
    gridRain->willBeClearn = true;
    GameBoomCount(1);
    engine::Ref<gridControll> rain = gridRain;
    // The boom count raised above holds the board busy until this runs. It is dropped even if the
    // rainbow has gone meanwhile.
    After(kRainbowTotalTime, [this, rain, elementTime, grass] {
        if (rain) {
            rain->setClearnTime(0, elementTime);
            if (grass) createMEADOW(rain->m_pos);
            rain->clearnSelfObj(ELIMATE_NORMAL, false);
        }
        GameBoomCount(-1);
    });
}

int GameControll::randomBoardColour(bool clickableOnly) const {
    std::vector<int> colours;
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            gridControll* p = getMapGridData({x, y}, GRID_CENTER);
            // Only base colours qualify, and clickableOnly narrows them to pieces the player could
            // click.
            if (!p || (clickableOnly && !p->CheckCanClick()) || !p->isIdBaseGrid()) continue;
            // Each colour is listed once, so five red pieces and one blue give two entries, not
            // six.
            if (std::find(colours.begin(), colours.end(), p->Id()) == colours.end())
                colours.push_back(p->Id());
        }
    if (colours.empty()) return -1;
    return colours[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(colours.size())))];
}

void GameControll::rainBoomLianxian(gridControll* gridRain, GridPos posTo, float dtime,
                                    float totalTime, std::function<void()> callBack,
                                    bool iscreateNeadow) {
    // A strike has three stages: wait dtime, let the lightning travel, then wait out the rest of
    // totalTime. With a total of 0.9 and travel of 0.2, delays of 0.1 and 0.2 leave last waits of
    // 0.6 and 0.5, so both strikes end at 0.9.
    GameBoomCount(1);
    engine::Ref<gridControll> rain = gridRain;
    const float travel = ConfigSpeed::i()->rainBoomTime;
    After(dtime, [this, rain, posTo, dtime, totalTime, travel, callBack, iscreateNeadow] {
        GameBoomCount(-1);
        // The target is looked up by cell again at each stage, because the piece there may have
        // changed or gone.
        if (rain) launchRainBowThunder(rain.get(), getMapGridData(posTo, GRID_CENTER));
        GameBoomCount(1);
        After(travel, [this, posTo, dtime, totalTime, travel, callBack, iscreateNeadow] {
            GameBoomCount(-1);
            if (gridControll* p = getMapGridData(posTo, GRID_CENTER)) {
                EffectManager::PlayEffectByPosition("mofang_xian_dian", p->transform()->position());
                // A caller with a callback takes over at the moment of impact; the strike then
                // does not clear the piece.
                if (callBack) callBack();
            }
            // The last wait is counted as clearing rather than as a boom.
            GameClearningCount(1);
            After(totalTime - travel - dtime, [this, posTo, callBack, iscreateNeadow] {
                GameClearningCount(-1);
                if (gridControll* p = getMapGridData(posTo, GRID_CENTER); p && !callBack)
                    p->clearnSelfObj(ELIMATE_RAINBOOM, false);
                if (iscreateNeadow) createMEADOW(posTo);
                // Recycles all lines in the list, not just this strike's own, which fits strikes
                // timed to end together.
                stopRainBowThunder();
            });
        });
    });
}

void GameControll::launchRainBowThunder(gridControll* _item, gridControll* _target) {
    if (!_item || !_target) return;
    const engine::Vector3 a = _item->transform()->localPosition();
    const engine::Vector3 b = _target->transform()->localPosition();
    const float d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) +
                              (b.z - a.z) * (b.z - a.z));
    const engine::Vector3 wa = _item->transform()->position();
    const engine::Vector3 wb = _target->transform()->position();
    // Forward stays the world forward axis; the local up axis points at the target.
    const float angle = std::atan2(-(wb.x - wa.x), wb.y - wa.y) * 180.f / 3.14159265f;
    engine::GameObject* go = EffectManager::getPoolObj("rainLine", nullptr);
    if (!go) return;
    go->transform()->set_position(getWordPositionByPoint(_item->m_pos.x, _item->m_pos.y, 0));
    // The line is stretched along its local y in proportion to the distance: 184 gives scale 1,
    // 368 gives 2.
    go->transform()->set_localScale({1, d / 184.f, 1});
    go->transform()->set_eulerAngles({0, 0, angle});
    if (auto* spine = go->GetComponent<useItemSpine>())
        spine->playAni("animation", {}, true, false);
    // Remembered so that stopRainBowThunder can return it to the pool.
    RainBowThunderList.emplace_back(go);
}

void GameControll::stopRainBowThunder() {
    while (!RainBowThunderList.empty()) {
        engine::Ref<engine::GameObject> go = RainBowThunderList.front();
        // The entry leaves the list before its object is pooled, and entries whose object is
        // already destroyed are simply dropped.
        RainBowThunderList.erase(RainBowThunderList.begin());
        if (go) EffectManager::addGameObjPool("rainLine", go.get());
    }
}
