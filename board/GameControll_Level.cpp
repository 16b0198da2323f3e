// Level start and restart, goals, moves, score, stars and the combo banner.
#include <algorithm>
#include <cmath>

#include "board/BoardServices.h"
#include "board/CanvasGuide.h"
#include "board/DropWeights.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/ItemScore.h"
#include "board/NeedPlane.h"
#include "board/PanelGame.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "board/useItemSpine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/InputField.h"
#include "framework/CommonFunction.h"
#include "framework/DispathMethod.h"
#include "framework/LocalData.h"

namespace {

// Level data can hold a goal slot that asks for nothing, written as an empty key or "0". redLevel
// skips those slots, so they get no goal item and no target index.
bool IsGoalKey(const std::string& key) {
    return !key.empty() && key != "0";
}

// An instance of a screen template under the UI layer root; null, quietly, when the screens
// have not registered it (a board scene of its own).
engine::GameObject* OpenScreen(std::string_view name) {
    if (!engine::Templates::Has(std::string(name))) return nullptr;
    return EffectManager::NewInstance(name, BoardServices::NewUI.get());
}

}  // namespace

// ---------------------------------------------------------------------------- level start

void GameControll::StartLevel(int _id) {
    // Two ids are in play: _id is the number in the level list, while the row's cid picks the data
    // file that redLevel loads. Where rows are missing the number climbs by one: a request for 12
    // with no rows for 12 and 13 settles on 14, and mPlayLevelId ends as 14. A start event goes
    // out for each number tried.
    for (int attempt = 0;; ++attempt) {
        mPlayLevelId = _id;
        BoardServices::ReportEvent("pb_gk_tg_start", {{"CurLv", std::to_string(_id)}});
        _lvlInfo = levelInfo::GetInfoById(_id);
        if (_lvlInfo) break;
        // The next number is tried, but not without end: an empty or short list would never
        // answer.
        if (!levelInfo::isReslove || levelInfo::maxLevel == 0 || attempt + 1 >= kMaxMissingLevels) {
            engine::Log::Error("GameControll: no level-list row for level " + std::to_string(_id) +
                               " or the levels after it; staying on the start screen");
            ChangeGameState(STATE_ONMAIN);
            return;
        }
        ++_id;
    }
    // mPlayLevelId must hold its final value before this call, because redLevel uses it to find
    // the stored moves and targets and to fill the level text.
    redLevel(_lvlInfo->cid);
    // A missing data file has already sent the controller back to the start screen.
    if (!_levelBean) return;
    ChangeGameState(STATE_GAME);
    if (BoardServices::LayerEffect) BoardServices::LayerEffect->gameObject()->SetActive(true);
    DispathMethod::dispathEvent("CanvasGuideHide");
}

// Reloads the same data file directly, so there is no list lookup and no new start event, and
// mPlayLevelId keeps its value.
void GameControll::replayGame() {
    redLevel(currentLevelId);
}

void GameControll::nextGame() {
    StartLevel(mPlayLevelId + 1);
}

// The argument is an offset from the current level, not a level number. On level 5, -2 starts
// level 3, while -5 would give 0 and is ignored.
void GameControll::startLevelById(int level) {
    if (mPlayLevelId + level > 0) StartLevel(mPlayLevelId + level);
}

// Here the typed number is the level itself, unlike the offset in startLevelById. Empty text, or
// text that converts to zero or less, leaves the current level running.
void GameControll::jumpTolevel() {
    if (!levelInput || levelInput->text().empty()) return;
    const int level = CommonFunction::ConvertInt(levelInput->text());
    if (level > 0) StartLevel(level);
}

// Clearing _levelBean is also the signal to StartLevel: it tests the pointer once redLevel returns
// and then leaves the start screen state in place.
void GameControll::OnLevelSetUpFailed(int levelID) {
    engine::Log::Error("GameControll: level data file " + std::to_string(levelID) +
                       " is missing; back to the start screen");
    _levelBean = nullptr;
    ChangeGameState(STATE_ONMAIN);
}

bool GameControll::resolveLevelJson(int levelId) {
    _levelBean = gameConstData::getLevelData(levelId);
    return _levelBean != nullptr;
}

// Resets what the previous level left behind, loads the new record, and then fills the moves, star
// thresholds and goals from it. replayGame calls this on a board already in use, so a new
// per-level field needs its reset here as well.
void GameControll::redLevel(int levelID) {
    BoardServices::PlayMusic("BGM");
    DispathMethod::dispathEvent("BackGroundUIReStart");
    DispathMethod::dispathEvent("HongBaoUIClearHongBao");
    DispathMethod::dispathEvent("PlayCatSpine", 0);
    resetPortalDate();

    // Stays true while the goals are being presented; isShowGUIde sets it back to false.
    isTarget = true;
    score = 0;
    extraScoreTimesList.clear();
    gameStar = 0;
    if (PanelGame* hud = _panelGame.get()) {
        hud->updateStarShow(0);
        hud->updateProgress(0);
    }
    currentLevelId = levelID;
    // The effect layer goes dark before the board is rebuilt, so effects of the old level do not
    // show over the new one. It is switched on again at the end of a successful load.
    clearnUiEfflayer();

    const bool loaded = resolveLevelJson(levelID);
    if (loaded) {
        // The refill table is filled first, so it already belongs to this level when the board is
        // built from the map.
        initConfig();
        initBylevelId(_levelBean->LevelDB.MapValue);
        sortRiverList();
    } else {
        engine::Log::Error("关卡ID" + std::to_string(levelID) + "没有数据");
    }

    // These resets run even when the record is missing, so the start screen does not inherit a
    // half-finished swap, a busy counter or an end-of-level flag.
    isPlaying = false;
    isPlayend = false;
    isRefresh = false;
    reshuffledBoard_.clear();
    // A swap of the level left behind resolves on nothing here.
    ++levelRound_;
    swapFirst.reset();
    swapSecond.reset();
    swapListFirst.clear();
    swapListSecond.clear();
    firstClick.reset();
    secrondClick.reset();
    isSettlementSecond = false;
    _isOver = false;
    isStop = false;
    isSettlement = false;
    ResetBusyCounters();
    targetIndex = 0;

    if (!loaded) {
        // Nothing below may read the absent record: the level cannot be played.
        moveStep = 0;
        starScoreList.clear();
        OnLevelSetUpFailed(levelID);
        return;
    }
    const LevelDB& db = _levelBean->LevelDB;

    // A stored value for this level number replaces the configured move count. Zero means nothing
    // is stored, so an override of zero moves cannot be expressed this way. A negative result from
    // either source becomes 0.
    const int storedMoves = LocalData::GetInt("serLevelStep" + std::to_string(mPlayLevelId), 0);
    moveStep =
        std::max(0, storedMoves != 0 ? storedMoves : CommonFunction::ConvertInt(db.Movement));
    starScoreList = {CommonFunction::ConvertInt(db.Star1Time),
                     CommonFunction::ConvertInt(db.Star2Time),
                     CommonFunction::ConvertInt(db.Star3Time)};

    std::vector<int> overrides;
    // Stored target counts form a list joined by "-", matched to the goal entries by position
    // rather than by key.
    const std::string storedTargets =
        LocalData::GetString("serLevelTarget" + std::to_string(mPlayLevelId), "");
    if (!storedTargets.empty()) overrides = CommonFunction::SplitFromList(storedTargets, "-");

    PanelGame* hud = _panelGame.get();
    if (hud) {
        hud->clearnGoalParent();
        hud->setMoveText(moveStep, false);
        hud->setLevelText(mPlayLevelId);
        hud->setScoreText(0);
    }

    const std::vector<std::string> entries =
        CommonFunction::SplitFromStringList(db.ConditionTarget(), "_");
    // k counts all entries and picks the override, while targetIndex counts accepted goals. With
    // entries "5,10_0_7,20" and stored counts "3-4-6", goal 5 gets count 3 at index 0, the "0"
    // slot uses up the 4, and goal 7 gets count 6 at index 1. Without stored counts the goals
    // would be 10 and 20.
    for (size_t k = 0; k < entries.size(); ++k) {
        const std::vector<std::string> parts = CommonFunction::SplitFromStringList(entries[k], ",");
        const std::string key = parts.empty() ? std::string{} : parts[0];
        if (!IsGoalKey(key)) continue;
        int count = 0;
        if (k < overrides.size()) {
            count = overrides[k];
        } else if (parts.size() == 2) {
            count = CommonFunction::ConvertInt(parts[1]);
        } else {
            // An entry with no override and no single count beside its key is dropped, and it does
            // not use up a target index.
            continue;
        }
        if (hud) hud->initGoalItem(key, count, targetIndex);
        ++targetIndex;
    }

    if (engine::GameObject* board = OpenScreen("NeedPlane")) {
        // On this path the goal board takes over, so the buttons are not enabled here.
        if (NeedPlane* plane = board->GetComponentInChildren<NeedPlane>(true)) plane->initGoal();
    } else {
        // Without the goal board nothing would hand the level to the player.
        setButtonClick(true);
        isShowGUIde();
    }

    if (BoardServices::LayerEffect) BoardServices::LayerEffect->gameObject()->SetActive(true);
    DispathMethod::dispathEvent("checkButtonLock");
}

// Passing true also forces the game state to STATE_GAME; passing false locks the pause and skill
// buttons but leaves the state as it is.
void GameControll::setButtonClick(bool flg) {
    if (flg) ChangeGameState(STATE_GAME);
    if (PanelGame* hud = _panelGame.get()) hud->setPauseBtnClick(flg);
    DispathMethod::dispathEvent("skillBtnCanClick", flg ? 1 : 0);
    DispathMethod::dispathEvent("cancelAllshowSplit");
}

// Ends the goal phase for every level, but opens the guide overlay on level 1 alone.
void GameControll::isShowGUIde() {
    isTarget = false;
    if (mPlayLevelId != 1) return;
    if (engine::GameObject* overlay = OpenScreen("CanvasGuide"))
        if (CanvasGuide* guide = overlay->GetComponentInChildren<CanvasGuide>(true))
            guide->InitGuide(1);
}

// Parses "id:weight" pairs separated by ";" into dropList. From "1:30;2:0;3:70" the entry for id 2
// is left out because its weight is zero. The old table is cleared before the record is checked,
// so without a record the list is empty and the total is 0.
void GameControll::initConfig() {
    dropList.clear();
    TotalDropPercent = 0;
    if (!_levelBean) return;
    const std::string& table = _levelBean->LevelDB.dropconfig1;
    // The sum is kept in 64 bits while entries are taken, and is narrowed to int once at the end.
    std::int64_t total = 0;
    for (const std::string& entry : CommonFunction::SplitFromStringList(table, ";")) {
        if (entry.empty()) continue;
        const std::vector<std::string> parts = CommonFunction::SplitFromStringList(entry, ":");
        if (parts.size() < 2) {
            engine::Log::Warning("GameControll: refill entry '" + entry +
                                 "' has no weight; read as weight 0");
            continue;
        }
        const int id = CommonFunction::ConvertInt(parts[0]);
        const int weight = CommonFunction::ConvertInt(parts[1]);
        if (weight == 0 || !TakeDropWeight(entry, weight, total)) continue;
        dropList.push_back({id, weight});
    }
    TotalDropPercent = static_cast<int>(total);
}

// The children are switched off one by one as well as the root, so turning the root back on later
// does not bring old effects back into view.
void GameControll::clearnUiEfflayer() {
    engine::Transform* root = BoardServices::LayerEffect.get();
    if (!root) return;
    root->gameObject()->SetActive(false);
    for (engine::Transform* child : root->children()) child->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------- moves

void GameControll::useMoves() {
    // The combo restarts even when no moves are left; everything below happens only if a move is
    // really spent.
    comboNum = 0;
    if (moveStep <= 0) return;
    // These flags are set afresh for each spent move, so a new once-per-move step needs its flag
    // set here too.
    hadMove = true;
    isNeedCreateYuni = true;
    isNeedCreateYuniTop = true;
    isNeddReturnCatWindow = false;
    isMoveRiver = true;
    bubbleSoar = false;
    --moveStep;
    if (PanelGame* hud = _panelGame.get()) hud->setMoveText(moveStep, false);
    // Score bonuses grow within one move, so the counts per score type start again from zero.
    extraScoreTimesList.clear();
}

// Lifts the end-of-level flags and adds the extra moves to whatever is left. A negative step is
// accepted, but the count stops at 0.
void GameControll::DoRelife(int step) {
    _isOver = false;
    isStop = false;
    isPlaying = false;
    isPlayend = false;
    moveStep = std::max(moveStep + step, 0);
    if (PanelGame* hud = _panelGame.get()) hud->setMoveText(moveStep, step > 0);
}

// ---------------------------------------------------------------------------- score and stars

int GameControll::ScorePoints(SCORE_TYPE type, int earlier) {
    // earlier is how often this type has already scored in the current move. Three normal clears
    // in a row give 30, 40 and 50, or 120 together. Line with boom, boom with boom, and the BuShu
    // type pay a flat amount that ignores it.
    switch (type) {
        case SCORE_TYPE::Normal:
            return 30 + 10 * earlier;
        case SCORE_TYPE::HC_Line:
        case SCORE_TYPE::HC_Fire:
            return 60 + 10 * earlier;
        case SCORE_TYPE::HC_Boom:
        case SCORE_TYPE::HC_Rainbow:
        case SCORE_TYPE::Use_Line:
        case SCORE_TYPE::Use_Boom:
        case SCORE_TYPE::Use_Fire:
        case SCORE_TYPE::Use_Line_Line:
            return 100 + 10 * earlier;
        case SCORE_TYPE::Use_Line_Boom:
        case SCORE_TYPE::Use_Boom_Boom:
            return 100;
        case SCORE_TYPE::BuShu:
            return 3000;
        // A fired rainbow has no entry in the table: it scores nothing.
        case SCORE_TYPE::Use_Rainbow:
        default:
            return 0;
    }
}

int GameControll::AddScoreByType(SCORE_TYPE _type) {
    const int index = static_cast<int>(_type);
    if (index < 0) return 0;
    // The enum value is the index into the list, which is cleared on every move and grows on
    // demand with zeros.
    if (static_cast<int>(extraScoreTimesList.size()) <= index)
        extraScoreTimesList.resize(static_cast<size_t>(index) + 1, 0);
    const int points = ScorePoints(_type, extraScoreTimesList[static_cast<size_t>(index)]);
    // The count goes up after the points are worked out, so the first event of a type earns the
    // base value. Types worth nothing are not counted.
    if (points > 0) {
        ++extraScoreTimesList[static_cast<size_t>(index)];
        AddScore(points);
    }
    return points;
}

int GameControll::AddScoreByType(SCORE_TYPE _type, engine::Vector3 _pos) {
    const int points = AddScoreByType(_type);
    // The floating number is decoration: the points are already booked, so a missing effect or
    // component does not change the score.
    if (points > 0)
        if (engine::GameObject* label = EffectManager::PlayEffectByPosition("ItemScore", _pos))
            if (ItemScore* number = label->GetComponentInChildren<ItemScore>(true))
                number->init(points);
    return points;
}

// A negative amount is allowed, but the total does not drop below 0. Text and bar are refreshed on
// every call.
void GameControll::AddScore(int _score) {
    score = std::max(score + _score, 0);
    if (PanelGame* hud = _panelGame.get()) hud->setScoreText(score);
    updateStarAndProgress();
}

// Maps the score to a bar fill in bands that start at 0, 0.22, 0.33 and 0.46, one star threshold
// per step. With thresholds 1000, 2000 and 3000, a score of 500 gives 0.11, 1500 gives 0.275, 2500
// gives 0.395 and 4500 gives 0.555.
float GameControll::StarProgress(int score, const std::vector<int>& thresholds) {
    auto at = [&](size_t i) {
        return i < thresholds.size() ? static_cast<float>(thresholds[i]) : 0.f;
    };
    const float s1 = at(0), s2 = at(1), s3 = at(2), s = static_cast<float>(score);
    // A band without width (a threshold of 0, equal thresholds) counts as passed once the
    // score is above it, and as not entered otherwise.
    auto part = [](float num, float den) { return den > 0 ? num / den : (num > 0 ? 1.f : 0.f); };
    if (s > s3) return 0.46f + part(s - s3, s3) * 0.19f;
    if (s > s2) return 0.33f + part(s - s2, s3 - s2) * 0.13f;
    if (s > s1) return 0.22f + part(s - s1, s2 - s1) * 0.11f;
    return part(s, s1) * 0.22f;
}

int GameControll::StarsForFill(double fill) {
    // Compared at the bar's own precision: the bar lands exactly on its target, and a score
    // equal to a star's threshold must stay just below that star.
    const float f = static_cast<float>(fill);
    // These limits are the band starts used in StarProgress; change them together, or stars would
    // light at the wrong scores.
    if (f > 0.46f) return 3;
    if (f > 0.33f) return 2;
    if (f > 0.22f) return 1;
    return 0;
}

// Stars follow the fill being shown rather than the score, so gameStar rises as the bar passes a
// mark and can trail the score while the animation runs.
void GameControll::StarFillShown(float fill) {
    gameStar = StarsForFill(static_cast<double>(fill));
    if (PanelGame* hud = _panelGame.get()) hud->updateStarShow(gameStar);
}

void GameControll::updateStarAndProgress() {
    const float target = StarProgress(score, starScoreList);
    PanelGame* hud = _panelGame.get();
    if (!hud) return;
    // The animation can outlast the controller, so the callback holds a reference and tests it
    // before use.
    engine::Ref<GameControll> self = this;
    hud->setProgressWithAnim(target, [self](float fill) {
        if (self) self->StarFillShown(fill);
    });
}

// ---------------------------------------------------------------------------- combo banner

void GameControll::InitComboName() {
    // Keys are combo lengths, apart from -1, which selects the party banner. maxComboNum must stay
    // equal to the largest key, since PlayComboSpine caps longer combos to it.
    comboNameDict = {
        {3, "juicy"}, {4, "yummy"}, {5, "delicious"}, {6, "fantastic"}, {-1, "partytime"}};
    maxComboNum = 6;
}

void GameControll::PlayComboSpine(int n, bool isCatSpine) {
    // A combo of 9 is capped to 6 and shows "fantastic"; 2 has no entry and shows nothing; -1
    // passes through the cap unchanged.
    n = std::min(n, maxComboNum);
    auto entry = comboNameDict.find(n);
    if (entry == comboNameDict.end()) return;
    const std::string name = entry->second;
    engine::GameObject* banner = EffectManager::getPoolObj("WenZi", nullptr);
    if (!banner) return;
    useItemSpine* spine = banner->GetComponentInChildren<useItemSpine>(true);
    if (!spine) spine = banner->AddComponent<useItemSpine>();
    currComboSpine = spine;
    banner->transform()->set_position(engine::Vector3::zero());

    engine::Ref<GameControll> self = this;
    engine::Ref<engine::GameObject> bannerRef = banner;
    engine::Transform* t = banner->transform();
    // A pooled banner still has the scale of its last use, so it is set to zero before the pop: up
    // to 1.2, down to 0.9, then 1, over 0.3 seconds.
    t->set_localScale(engine::Vector3::zero());
    engine::Sequence pop = engine::Tweens::Sequence();
    pop.Append(engine::Tweens::DOScale(t, 1.2f, 0.1f))
        .Append(engine::Tweens::DOScale(t, 0.9f, 0.1f))
        .Append(engine::Tweens::DOScale(t, 1.f, 0.1f));
    engine::Ref<useItemSpine> spineRef = spine;
    // The banner goes back to the pool when its animation ends, not when the pop does.
    spine->playAniNoDestory(name,
                            engine::Delegate<void()>::Owned(banner, [self, bannerRef, spineRef] {
                                if (bannerRef)
                                    EffectManager::addGameObjPool("WenZi", bannerRef.get());
                                // A banner that ends under a newer one leaves the newer one
                                // showing.
                                if (self && self->currComboSpine.get() == spineRef.get())
                                    self->currComboSpine.reset();
                            }));
    BoardServices::PlaySound(name);
    if (isCatSpine) DispathMethod::dispathEvent("PlayCatSpine", 1);
}
