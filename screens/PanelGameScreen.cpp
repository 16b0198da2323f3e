// PanelGameScreen: the HUD's behaviour (its objects are built in PanelGameScreen_Build.cpp).
#include "screens/PanelGameScreen.h"

#include <algorithm>
#include <cctype>

#include "board/BoardServices.h"
#include "board/GameControll.h"
#include "board/MyAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AudioControl.h"
#include "framework/DelayFunction.h"
#include "framework/DispathMethod.h"
#include "framework/GameManager.h"
#include "framework/LaunchScript.h"
#include "framework/LayerControl.h"
#include "screens/ScreenUi.h"
#include "screens/goalItemScreen.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"

namespace {

using vantrel::EVENT_KEY;
using vantrel::EventMgr;

GameControll* Board() {
    return GameControll::m_instance.get();
}

// With no board controller this answers false, so callers treat the level as still running.
bool LevelOver() {
    GameControll* gc = Board();
    return gc && gc->getGameOverState();
}

// Booster bar heights above the bottom with and without the reward row under it.
constexpr float kSkillYWithRow = 216.f;
constexpr float kSkillYWithoutRow = 130.f;
// Goal widgets side by side in their box.
constexpr float kGoalSpacing = 128.f;
// Seconds between two steps of the move counter.
constexpr float kMoveStepSeconds = 0.4f;

// Empty text counts as blank, because all_of holds for an empty range. The unsigned char parameter
// keeps isspace defined for bytes above 127, such as those of UTF-8 text.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

// ---------------------------------------------------------------------------- lifecycle

void PanelGameScreen::OnAwake() {
    m_instance = this;
}

// Every binding made here needs its twin in RemoveEvent with the same event, target and method,
// because removal passes a newly built binding and keeps no handle from here.
void PanelGameScreen::RegistEvent() {
    DispathMethod::registerEvent(refreshGoalNum, DispathMethod::MethodDelgate::Bind(
                                                     this, &PanelGameScreen::updateCollectNum));
    EventMgr& bus = EventMgr::ins();
    bus.register_(EVENT_KEY::DZP_REWARDS_TO_GAME,
                  vantrel::EventHandler::Bind(this, &PanelGameScreen::onAddProp), this);
    bus.register_(EVENT_KEY::LEVEL_START,
                  vantrel::EventHandler::Bind(this, &PanelGameScreen::restartGame), this);
    bus.register_(EVENT_KEY::ON_JUMP_LEVEL,
                  vantrel::EventHandler::Bind(this, &PanelGameScreen::onJumpLevel), this);
    bus.register_(EVENT_KEY::PLAY_SOUND,
                  vantrel::EventHandler::Bind(this, &PanelGameScreen::onPlaySound), this);
}

void PanelGameScreen::RemoveEvent() {
    DispathMethod::removeEvent(refreshGoalNum, DispathMethod::MethodDelgate::Bind(
                                                   this, &PanelGameScreen::updateCollectNum));
    EventMgr& bus = EventMgr::ins();
    bus.unRegister(EVENT_KEY::DZP_REWARDS_TO_GAME,
                   vantrel::EventHandler::Bind(this, &PanelGameScreen::onAddProp), this);
    bus.unRegister(EVENT_KEY::LEVEL_START,
                   vantrel::EventHandler::Bind(this, &PanelGameScreen::restartGame), this);
    bus.unRegister(EVENT_KEY::ON_JUMP_LEVEL,
                   vantrel::EventHandler::Bind(this, &PanelGameScreen::onJumpLevel), this);
    bus.unRegister(EVENT_KEY::PLAY_SOUND,
                   vantrel::EventHandler::Bind(this, &PanelGameScreen::onPlaySound), this);
}

void PanelGameScreen::OnEnable() {
    // Until OnStart has run there is nothing to do here, since OnStart makes the first refresh
    // itself. Later enables read the feature switches again and close gaps among the side buttons.
    if (!started_) return;
    refreshBtn();
    packSideButtons();
}

void PanelGameScreen::OnStart() {
    started_ = true;
    // refreshBtn pairs the buttons with the feature switches by position, so a list of any other
    // length cannot be matched and the row is hidden instead.
    if (static_cast<int>(redBagBtnList.size()) != kRewardButtons)
        engine::Log::Error("PanelGame: the HUD needs exactly " + std::to_string(kRewardButtons) +
                           " reward buttons, it has " + std::to_string(redBagBtnList.size()) +
                           "; the reward row stays hidden");
    refreshBtn();
    refreshJump(false);
    refreshFinger(false);
    checkScoreModel();
    if (m_settingRedPoint) {
        m_settingRedPoint->SetActive(false);
        // The timer holds an engine reference and tests it, because the dot may be destroyed
        // within the five seconds.
        engine::Ref<engine::GameObject> dot = m_settingRedPoint;
        vantrel::vp_Timer::In(5.f, [dot] {
            if (dot) dot->SetActive(vantrel::VantrelSDK::IsHaveNewVersion());
        });
    }
}

void PanelGameScreen::Update() {
    PanelGame::Update();
    // The image follows progressFill every frame, so a fill set directly on the image lasts only
    // until the next Update; a lasting change has to reach that field.
    if (progressImg) progressImg->set_fillAmount(progressFill);
}

// ---------------------------------------------------------------------------- moves

void PanelGameScreen::setMoveText(int moveStep, bool isAnim) {
    const auto step = DelayFunction::VoidDelegate::Bind(this, &PanelGameScreen::_setMoveText);
    // Stops a count that is still running, so two loops never step the counter at once. It also
    // makes an immediate change final, as no old loop is left to move the number on.
    DelayFunction::Static_RemoveRunFunctionLoop(step);
    targetMoveSetp = moveStep;
    // With no DelayFunction there is nothing to drive the loop, so the number is set at once even
    // when animation was asked for.
    if (!isAnim || !DelayFunction::getInstance()) {
        PanelGame::setMoveText(moveStep, false);
        return;
    }
    DelayFunction::Static_RunFunctionLoop(step, gameObject(), kMoveStepSeconds, 0);
}

void PanelGameScreen::_setMoveText() {
    // One tick of the count, up or down. From 5 to a target of 8 the ticks show 6, 7 and 8, and
    // the fourth finds both equal and removes the loop. Nothing here writes shownMoves, so the
    // count relies on PanelGame::setMoveText to update it.
    if (shownMoves == targetMoveSetp) {
        DelayFunction::Static_RemoveRunFunctionLoop(
            DelayFunction::VoidDelegate::Bind(this, &PanelGameScreen::_setMoveText));
        return;
    }
    PanelGame::setMoveText(shownMoves + (shownMoves < targetMoveSetp ? 1 : -1), false);
    if (moveText) screen_ui::Pulse(moveText->transform());
    AudioControl::PlayAudioDic("StepAdd", false);
}

engine::Vector3 PanelGameScreen::geMovePostion() {
    if (MoveTran) return MoveTran->position();
    return PanelGame::geMovePostion();
}

// ---------------------------------------------------------------------------- score and stars

void PanelGameScreen::setScoreText(int score) {
    PanelGame::setScoreText(score);
    if (scoreText) scoreText->set_text(std::to_string(score));
}

void PanelGameScreen::setLevelText(int levelId) {
    PanelGame::setLevelText(levelId);
    // The number is not written to a text here: it goes out as a LANGUAGE_UPDATE event, with the
    // text's key in p1 and the level in p2.
    vantrel::EventParam p;
    p.p1 = vantrel::ELang_Cat2::GAME_LEVEL;
    p.p2 = levelId;
    EventMgr::ins().send(EVENT_KEY::LANGUAGE_UPDATE, p);
}

void PanelGameScreen::updateStarShow(int starNum) {
    PanelGame::updateStarShow(starNum);
    // Switches stars off as well as on, so the count may also fall: 2 shows the first two and
    // hides the rest. A count beyond the list shows them all.
    for (size_t i = 0; i < starObj.size(); ++i)
        if (starObj[i]) starObj[i]->SetActive(static_cast<int>(i) < starNum);
}

void PanelGameScreen::updateProgress(float f) {
    PanelGame::updateProgress(f);
    if (progressImg) progressImg->set_fillAmount(f);
}

// ---------------------------------------------------------------------------- goals

void PanelGameScreen::initGoalItem(const std::string& itemName, int itemNum, int index) {
    // An empty name or "0" adds no goal at all, not even the base class's.
    if (itemName.empty() || itemName == "0") return;
    engine::GameObject* go = engine::Templates::Has("goalItem")
                                 ? engine::Templates::Instantiate(
                                       "goalItem", goalParent ? goalParent.get() : transform())
                                 : nullptr;
    goalItemScreen* goal = go ? go->GetComponentInChildren<goalItemScreen>(true) : nullptr;
    // Covers both a missing template and one without a goalItemScreen in it. Only this path calls
    // the base; a goal that has a widget is tracked through goalItemList.
    if (!goal) {
        engine::Log::Error("PanelGame: no goal widget template; the goal counts without a widget");
        PanelGame::initGoalItem(itemName, itemNum, index);
        return;
    }
    goal->initByKey(itemName, itemNum, goalItemScreen::kHud, index);
    goalItemList.emplace_back(goal);
    RelayoutGoals();
}

// Centres the row on the parent's origin: two goals stand at -64 and 64, three at -128, 0 and 128.
// It runs after each addition because a new goal shifts all the earlier ones. An entry whose
// widget is gone still keeps its place.
void PanelGameScreen::RelayoutGoals() {
    const int n = static_cast<int>(goalItemList.size());
    for (int i = 0; i < n; ++i)
        if (goalItem* goal = goalItemList[static_cast<size_t>(i)].get())
            goal->transform()->set_localPosition(
                {(static_cast<float>(i) - static_cast<float>(n - 1) / 2.f) * kGoalSpacing, 0, 0});
}

// The widgets drop their event registrations while the list still refers to them. After that
// everything under goalParent is destroyed, whether it was listed or not.
void PanelGameScreen::clearnGoalParent() {
    for (const auto& goal : goalItemList)
        if (goal) goal->RemoveEvent();
    goalItemList.clear();
    if (goalParent)
        for (engine::Transform* child : goalParent->children())
            engine::Object::Destroy(child->gameObject());
}

// One event counts for one widget, the first unfinished one with that id. If two goals share an
// id, the second starts counting only when the first is complete. An argument that holds no int is
// read as id 0.
void PanelGameScreen::updateCollectNum(const std::any& goalId) {
    int id = 0;
    if (const int* v = std::any_cast<int>(&goalId)) id = *v;
    for (const auto& ref : goalItemList) {
        goalItem* goal = ref.get();
        if (!goal || goal->isComplete || goal->goalId != id) continue;
        MyAnimation::Play(goal->gameObject(), "collectionFX_ani");
        goal->CollectOne();
        return;
    }
}

engine::Vector3 PanelGameScreen::getGoalPostion() const {
    return goalParent ? goalParent->position() : transform()->position();
}

// indexId counts from 1, so 1 gives the first booster. Zero or less also gives the first, and a
// number past the end gives the last. The empty list is turned away first because size() - 1 would
// wrap round to a huge index.
engine::Vector3 PanelGameScreen::getItemPostion(int indexId) const {
    if (propObj.empty()) return transform()->position();
    const size_t i =
        indexId <= 0 ? 0 : std::min(static_cast<size_t>(indexId - 1), propObj.size() - 1);
    return propObj[i] ? propObj[i]->position() : transform()->position();
}

// ---------------------------------------------------------------------------- finger and skip

void PanelGameScreen::refreshFinger(bool isShow) {
    PanelGame::refreshFinger(isShow);
    if (!m_finger) return;
    // Killing the pulse leaves the finger at whatever scale it had reached, so the scale is put
    // back to 1 before it is hidden or pulsed again.
    tipSequence.Kill();
    engine::Transform* f = m_finger.get();
    f->set_localScale(engine::Vector3::one());
    f->gameObject()->SetActive(isShow);
    if (!isShow) return;
    tipSequence = engine::Tweens::Sequence();
    tipSequence.Append(engine::Tweens::DOScale(f, 1.04f, 0.3f))
        .Append(engine::Tweens::DOScale(f, 0.96f, 0.5f))
        .Append(engine::Tweens::DOScale(f, 1.f, 0.2f))
        .SetLoops(-1)
        .SetLink(f);
}

void PanelGameScreen::refreshFinger(bool isShow, bool isDirUpOrDown, engine::Vector3 startPos,
                                    float girdWith, float time) {
    // Hiding goes through the one-argument version, which stops the sweep, resets the scale and
    // switches the object off.
    if (!isShow || !m_finger) {
        refreshFinger(false);
        return;
    }
    // This calls the base's version rather than this class's, which would start the endless pulse
    // that the sweep replaces.
    PanelGame::refreshFinger(true);
    tipSequence.Kill();
    engine::Transform* f = m_finger.get();
    f->gameObject()->SetActive(true);
    // Only x and y follow startPos; the finger keeps its own z and so its depth.
    f->set_position({startPos.x, startPos.y, f->position().z});
    f->set_localScale(engine::Vector3::one());
    // Each sweep is five times girdWith: 80 gives 400. The start is a world position, but the
    // sweeps are relative moves in local units.
    const float d = 5.f * girdWith;
    tipSequence = engine::Tweens::Sequence();
    // The number of sweeps must stay even for the finger to return to its start: 14 make seven
    // round trips.
    for (int i = 0; i < 14; ++i) {
        // Vertical sweeps start down, horizontal ones right; both end where they began.
        const float sign = (i % 2 == 0) ? 1.f : -1.f;
        const engine::Vector3 by =
            isDirUpOrDown ? engine::Vector3{0, -sign * d, 0} : engine::Vector3{sign * d, 0, 0};
        tipSequence.Append(engine::Tweens::DOLocalMove(f, by, time).SetRelative());
    }
    engine::Ref<PanelGameScreen> self = this;
    // Waits as long as one more sweep and then hides the finger, so a time of 0.5 s shows it for
    // 7.5 s in all. The sequence is linked to the finger and not to this screen, hence the checked
    // reference.
    tipSequence.AppendInterval(time)
        .AppendCallback([self] {
            if (self) self->refreshFinger(false);
        })
        .SetLink(f);
}

void PanelGameScreen::refreshJump(bool isShow) {
    PanelGame::refreshJump(isShow);
    if (!m_jumpButton) return;
    // Stopping the pulse halfway would leave the button enlarged, so the scale returns to 1 before
    // the button is hidden or pulsed anew.
    jumpSequence.Kill();
    engine::Transform* b = m_jumpButton.get();
    b->set_localScale(engine::Vector3::one());
    b->gameObject()->SetActive(isShow);
    if (!isShow) return;
    jumpSequence = engine::Tweens::Sequence();
    jumpSequence.Append(engine::Tweens::DOScale(b, 1.1f, 0.6f))
        .Append(engine::Tweens::DOScale(b, 1.f, 0.6f))
        .SetLoops(-1)
        .SetLink(b);
}

void PanelGameScreen::onBtnJump() {
    screen_ui::ClickSound();
    // The button is hidden before the base acts on the click, so a second click cannot follow it.
    refreshJump(false);
    PanelGame::onBtnJump();
}

// ---------------------------------------------------------------------------- pause and features

void PanelGameScreen::setPauseBtnClick(bool flg) {
    PanelGame::setPauseBtnClick(flg);
    if (pauseBtn) pauseBtn->set_interactable(flg);
}

void PanelGameScreen::OnPauseClick() {
    // Tests the flag as well as relying on the button's interactable state, so a call that does
    // not come from the button is refused too.
    if (LevelOver() || !pauseButtonEnabled) return;
    screen_ui::ClickSound();
    if (!engine::Templates::Has("PanelPause")) {
        engine::Log::Warning("PanelGame: no pause screen template \"PanelPause\"; pause ignored");
        return;
    }
    // Done only after the template check, so that an ignored pause does not leave the effect layer
    // switched off.
    if (BoardServices::LayerEffect) BoardServices::LayerEffect->gameObject()->SetActive(false);
    // Without the UI layer the pause panel is put under the HUD itself.
    engine::Transform* layer = LayerControl::OnlyUi ? LayerControl::OnlyUi.get() : transform();
    engine::Templates::Instantiate("PanelPause", layer);
}

// The common gate of the feature buttons: once the level is over a click does nothing and makes no
// sound. The opener is a plain function pointer, so it must be a static function without
// arguments.
void PanelGameScreen::OpenFeature(void (*opener)()) {
    if (LevelOver()) return;
    screen_ui::ClickSound();
    opener();
}

void PanelGameScreen::onBtnSign() {
    OpenFeature(&vantrel::SDKManager::OpenSignView);
}
void PanelGameScreen::onBtnZhuanPan() {
    OpenFeature(&vantrel::SDKManager::OpenRouletteView);
}
void PanelGameScreen::onBtnMiaoSha() {
    OpenFeature(&vantrel::SDKManager::OpenHourlyKillView);
}
void PanelGameScreen::onBtnShouTu() {
    OpenFeature(&vantrel::SDKManager::OpenApprenticeView);
}
void PanelGameScreen::onBtnQiangTi() {
    OpenFeature(&vantrel::SDKManager::OpenGuogKillView);
}

// Shows only a toast, so unlike the feature buttons it also answers after the level is over.
void PanelGameScreen::onBtnScore() {
    screen_ui::ClickSound();
    vantrel::SDKManager::Toast(vantrel::Language::G_TOAST_TIPS3());
}

// ---------------------------------------------------------------------------- SDK events

int PanelGameScreen::BoosterOfPrize(int prizeType) {
    // Prize types 10 to 13 become boosters 1 to 4, so 12 gives 3. Any other type gives -1, which
    // onAddProp takes as no booster.
    return prizeType >= 10 && prizeType <= 13 ? prizeType - 9 : -1;
}

const char* PanelGameScreen::SoundOfId(int id) {
    static constexpr const char* kSounds[] = {"转盘弹出", "转盘旋转", "hb气泡弹出", "hb气泡点击",
                                              "通用点击", "错误音",   "关闭按钮",   "开始按钮",
                                              "确定按钮", "次数增加"};
    // The ids index the table directly, 104 giving its fifth entry, so table and range must change
    // together. Outside the range the result is an empty string, never null.
    if (id < 100 || id > 109) return "";
    return kSounds[id - 100];
}

namespace {
// any_cast needs the exact type held, so each integer type is tried in turn. int64_t is the same
// type as long long on some platforms and as long on others, where the third test catches what the
// second misses. Wider values are narrowed to int.
std::optional<int> IntOf(const std::any& a) {
    if (const int* v = std::any_cast<int>(&a)) return *v;
    if (const long long* v = std::any_cast<long long>(&a)) return static_cast<int>(*v);
    if (const std::int64_t* v = std::any_cast<std::int64_t>(&a)) return static_cast<int>(*v);
    return std::nullopt;
}
std::optional<std::string> TextOf(const std::any& a) {
    if (const std::string* v = std::any_cast<std::string>(&a)) return *v;
    // A null pointer becomes empty text, because building a std::string from null is undefined.
    if (const char* const* v = std::any_cast<const char*>(&a)) return std::string(*v ? *v : "");
    if (const std::string_view* v = std::any_cast<std::string_view>(&a)) return std::string(*v);
    return std::nullopt;
}
}  // namespace

void PanelGameScreen::onAddProp(const vantrel::EventParam* p) {
    const std::optional<int> prize = p ? IntOf(p->p1) : std::nullopt;
    const int count = p ? IntOf(p->p2).value_or(0) : 0;
    const int booster = prize ? BoosterOfPrize(*prize) : -1;
    // A missing event, a first value that is no integer and a type outside the booster range all
    // arrive here as -1.
    if (booster < 0) {
        engine::Log::Warning("PanelGame: prize type " + (prize ? std::to_string(*prize) : "?") +
                             " is no booster; ignored");
        return;
    }
    GameManager::PlaySound("道具数量增加");
    // The booster is added in the callback handed to the animation, not here. It captures plain
    // values only, so it needs neither the event nor this screen to be alive when it runs.
    vantrel::VantrelSDK::ShowReceivePropAni(
        *prize, count, GameManager::GetPropPos(booster),
        [booster, count] { GameManager::AddProp(booster, count); });
}

void PanelGameScreen::onPlaySound(const vantrel::EventParam* p) {
    const std::optional<int> id = p ? IntOf(p->p1) : std::nullopt;
    const char* sound = id ? SoundOfId(*id) : "";
    // SoundOfId never returns null, so its first character is enough to tell an unknown id, which
    // stays silent.
    if (*sound) GameManager::PlaySound(sound);
}

void PanelGameScreen::onJumpLevel(const vantrel::EventParam* p) {
    const std::string text = p ? TextOf(p->p1).value_or("") : "";
    // A missing event or a value that is no text counts as blank too. Blank text never starts a
    // level: it calls SetDebug in debug builds and only logs a warning in the others.
    if (IsBlank(text)) {
#ifndef NDEBUG
        if (LaunchScript* launch = LaunchScript::_instance.get()) launch->SetDebug();
#else
        engine::Log::Warning("PanelGame: developer mode is not part of this build");
#endif
        return;
    }
    char* end = nullptr;
    const long level = std::strtol(text.c_str(), &end, 10);
    // Nothing but blanks may surround the number: " 12 " starts level 12, while "abc" and "12a"
    // stop here. "0" and "-3" parse, but fail the level > 0 test below.
    if (end == text.c_str() || !IsBlank(end)) return;
    if (GameControll* gc = Board(); gc && level > 0) gc->StartLevel(static_cast<int>(level));
}

void PanelGameScreen::restartGame(const vantrel::EventParam* /*p*/) {
    if (GameControll* gc = Board()) gc->replayGame();
}

// ---------------------------------------------------------------------------- reward row

engine::Vector2 PanelGameScreen::ArchPosition(int i, int n) {
    // Buttons stand 118 apart, centred on 0, and rise 8 with each place towards the middle. For n
    // = 5 x runs -236, -118, 0, 118, 236 and y runs 2, 10, 18, 10, 2. The y offset depends on n,
    // so the middle button of an odd row is at 18 whatever the length.
    return {
        118.f * static_cast<float>(i) - 59.f * static_cast<float>(n - 1),
        18.f - 4.f * static_cast<float>(n - 1) + 8.f * static_cast<float>(std::min(i, n - 1 - i))};
}

// Settles the reward row first and the booster bar after it, because the height of the bar and the
// place of the mascot depend on whether the row ended up shown.
void PanelGameScreen::refreshBtn() {
    vantrel::SDKData* sdk = vantrel::SDKData::Instance();
    // This mode overrides the separate feature switches: the first three buttons are shown and the
    // last two hidden, and each shown button displays its "Text" child in place of "imageFont".
    const bool review = sdk->isScoreModel();
    if (redBagParent) redBagParent->gameObject()->SetActive(sdk->IsOpenRedBag());
    if (static_cast<int>(redBagBtnList.size()) == kRewardButtons) {
        const bool shown[kRewardButtons] = {sdk->IsShowSign(), sdk->IsShowZhuanPan(),
                                            sdk->IsShowMiaoSha(), sdk->IsShowShouTu(),
                                            sdk->IsShowQiangTi()};
        for (int i = 0; i < kRewardButtons; ++i)
            if (engine::GameObject* b = redBagBtnList[static_cast<size_t>(i)].get())
                b->SetActive(review ? i < 3 : shown[i]);
        // Shows the row even if IsOpenRedBag said no. It has to come before the loop below, which
        // gives places only to buttons active in the hierarchy and would find none under a hidden
        // parent.
        if (review && redBagParent) redBagParent->gameObject()->SetActive(true);
        std::vector<engine::GameObject*> order;
        // The left-to-right order; outside the review mode the second and third buttons change
        // places. Hidden buttons leave no gap: if only 0, 2 and 4 are shown, they form an arch of
        // three at x -118, 0 and 118.
        for (int i : review ? std::array<int, 5>{0, 1, 2, 3, 4} : std::array<int, 5>{0, 2, 1, 3, 4})
            if (engine::GameObject* b = redBagBtnList[static_cast<size_t>(i)].get()) {
                if (engine::Transform* font = b->transform()->Find("imageFont"))
                    font->gameObject()->SetActive(!review);
                if (engine::Transform* text = b->transform()->Find("Text"))
                    text->gameObject()->SetActive(review);
                if (b->activeInHierarchy()) order.push_back(b);
            }
        const int n = static_cast<int>(order.size());
        for (int i = 0; i < n; ++i) {
            const engine::Vector2 at = ArchPosition(i, n);
            order[static_cast<size_t>(i)]->transform()->set_localPosition({at.x, at.y, 0});
        }
    } else if (redBagParent) {
        redBagParent->gameObject()->SetActive(false);
    }
    if (engine::RectTransform* bar =
            skillParent ? skillParent->gameObject()->rectTransform() : nullptr) {
        // activeSelf reads the row's own switch, so the answer stays right while the HUD above it
        // is inactive.
        const bool row = redBagParent && redBagParent->gameObject()->activeSelf();
        bar->anchoredPosition = {bar->anchoredPosition.x, row ? kSkillYWithRow : kSkillYWithoutRow};
        // The raised bar takes the mascot's place above it: the mascot then stands in the gap
        // between the two middle boosters.
        engine::Transform* cat = transform()->Find("CatSpine");
        engine::RectTransform* self = gameObject()->rectTransform();
        if (cat && cat->IsRect() && self) {
            auto* place = static_cast<engine::RectTransform*>(cat);
            // Saved once, on the first pass, before the code below has moved the mascot. Saving it
            // again later could record the place in the bar as its home.
            if (!mascotHome_) mascotHome_ = place->anchoredPosition;
            // Turns a height above the bottom into an offset from the HUD's middle: on a HUD 1920
            // high, 216 - 960 = -744.
            const float inBar = kSkillYWithRow - self->rect().height * 0.5f;
            place->anchoredPosition = row ? engine::Vector2{0, inBar} : *mascotHome_;
        }
    }
}

void PanelGameScreen::checkScoreModel() {
    const bool review = vantrel::SDKData::Instance()->isScoreModel();
    // The text's parent is the whole slot, so it is switched rather than the text alone, and
    // switched off again when the mode is off.
    if (m_scoreText && m_scoreText->transform()->parent())
        m_scoreText->transform()->parent()->gameObject()->SetActive(review);
    if (review && m_scoreText) {
        // The balance buttons come with the SDK's reward features; without them there is
        // nothing to move into the slot.
        for (const char* name : {"RedBagBtn", "RedBagBtnNew"})
            if (engine::Transform* btn = transform()->Find(name))
                btn->set_position(m_scoreText->transform()->parent()->position());
        EventMgr::ins().send(EVENT_KEY::UPDATE_RED_BALANCE);
    }
    // Runs in either mode, and from OnStart it is the first packing, the one that records the
    // places.
    packSideButtons();
}

// Closes the gaps that hidden side buttons leave: of three buttons with the second hidden, the
// third moves to the second place. When the button returns, the next packing gives each its own
// place again.
void PanelGameScreen::packSideButtons() {
    if (sideSlotsX_.empty()) {
        // The places are read once, from the anchors: the layout pass skips hidden buttons and
        // has not run at all before the first frame, so their local positions may still be
        // the centre. Later packings reuse them, never the places already moved to.
        engine::Canvas::ForceUpdateCanvases();
        for (const auto& b : sideButtons) {
            // A null entry records no place, and the loop below skips it too, so places and
            // buttons keep the same numbering.
            if (!b) continue;
            if (b->IsRect()) static_cast<engine::RectTransform*>(b.get())->ApplyLayout();
            sideSlotsX_.push_back(b->position().x);
            sideSlotsY_.push_back(b->position().y);
        }
    }
    // The places form a column beside the board, so a shown button takes the k-th place's
    // height too; in a row (one height) that is the same as keeping its own.
    size_t k = 0;
    for (const auto& b : sideButtons) {
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        // If more buttons are shown than places were recorded, the surplus ones stay where they
        // are.
        if (k < sideSlotsX_.size()) b->set_position({sideSlotsX_[k], sideSlotsY_[k], 0});
        ++k;
    }
}
