/*
 * Runs a small pool of tappable envelopes over the board. A release event takes the first free
 * slot: with nothing drifting, that slot becomes the drifter, otherwise it flies to a dock. A
 * drift is a chain in which each step moves the slot and schedules the next one, and
 * driftGeneration_ cuts the chain once the drift ends. isHongBaoShowList holds which slots are in
 * use and RefreshHongBaoBtn copies it to the scene, so the flags change first and the refresh
 * follows. Releases are ignored until RecordDocks has run, two seconds after OnInit.
 */
#include "screens/FlyRedBag.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/DelayFunction.h"
#include "framework/DispathMethod.h"
#include "framework/MyDebug.h"
#include "screens/ScreenUi.h"
#include "sdk/core/SDKManager.h"

namespace {

constexpr float kDockRecordDelay = 2.f;
// 1000 cycles of 3 s keep the pulse going for 50 minutes.
constexpr int32_t kPulseCycles = 1000;
constexpr float kPulsePeriod = 3.f;
constexpr float kPulseScale = 0.85f;
// A pulse has four of these parts, 1.4 s in all, so it ends well before the next one is due after
// 3 s.
constexpr float kPulseStep = 0.35f;
constexpr float kAppearSeconds = 0.8f;
constexpr float kFirstDriftRate = 0.6f;
// The rate multiplies a step's duration, so a growing rate slows the drift: 0.6, 0.66, 0.726 and
// so on, reaching the cap of 1 at the seventh step.
constexpr float kRateGrowth = 1.1f;
constexpr float kDockWait = 0.3f;
constexpr float kDockSeconds = 2.f;
constexpr int kDriftCandidates = 20;

// A slot that has never been shown has not been laid out yet: its local position is its place
// on the screen only after the layout pass, and a position set before it would be undone.
void LayOut(engine::GameObject* slot) {
    if (slot && slot->transform()->IsRect())
        static_cast<engine::RectTransform*>(slot->transform())->ApplyLayout();
}

engine::Transform* ImageOf(engine::GameObject* slot) {
    return slot ? slot->transform()->Find("ImagRedBag") : nullptr;
}

}  // namespace

void FlyRedBag::RegistEvent() {
    // Both handlers are registered under one group name, which is what lets RemoveEvent drop them
    // with a single call.
    DispathMethod::registerEvent2(
        EventGroup, AddHongBao, DispathMethod::MethodDelgate::Bind(this, &FlyRedBag::OnAddHongBao));
    DispathMethod::registerEvent2(
        EventGroup, ClearHongBao,
        DispathMethod::MethodDelgate::Bind(this, &FlyRedBag::OnClearHongBao));
}

void FlyRedBag::RemoveEvent() {
    DispathMethod::removeEvent2(EventGroup);
}

void FlyRedBag::OnInit() {
    // Sized from the slot list, so a slot's index is valid in both lists; slots added after this
    // stay hidden because they have no flag.
    isHongBaoShowList.assign(m_hongBaoList.size(), false);
    RefreshHongBaoBtn();
    currFlyReadBag = {};
    hongBaoPosList.clear();
    engine::Ref<FlyRedBag> self = this;
    DelayFunction::Static_RunFunctionForSeconds(
        DelayFunction::VoidDelegate::Owned(this,
                                           [self] {
                                               // The docks are read late, and until then the empty
                                               // hongBaoPosList makes OnAddHongBao turn releases
                                               // away. The captured reference covers the component
                                               // going away during the wait.
                                               if (self) self->RecordDocks();
                                           }),
        gameObject(), kDockRecordDelay);
    DelayFunction::Static_RunFunctionLoopCallBack(
        DelayFunction::VoidDelegate::Bind(this, &FlyRedBag::Pulse), gameObject(), kPulseCycles,
        kPulsePeriod, /*delayStart=*/0.f, DelayFunction::VoidDelegate{});
}

void FlyRedBag::RecordDocks() {
    hongBaoPosList.clear();
    for (const engine::Ref<engine::GameObject>& slot : m_hongBaoList) {
        LayOut(slot.get());
        // A missing slot still gets an entry, so that dock indices keep matching slot indices.
        // These are world positions, as the DOMove to a dock expects.
        hongBaoPosList.push_back(slot ? slot->transform()->position() : engine::Vector3{});
    }
}

void FlyRedBag::Pulse() {
    // The pulse scales the image child and leaves the slot's own scale to the appear tween in
    // OnAddHongBao, so the two don't fight. With nothing drifting there is no image and the tick
    // does nothing.
    engine::Transform* image = ImageOf(currFlyReadBag.get());
    if (!image) return;
    engine::Tweens::Kill(image);
    engine::Sequence pulse = engine::Tweens::Sequence();
    for (float to : {kPulseScale, 1.f, kPulseScale, 1.f})
        pulse.Append(engine::Tweens::DOScale(image, to, kPulseStep));
    // Gives the sequence the image as its target, so that the Kill at the next pulse finds it.
    pulse.SetTarget(image);
}

// Returns the lowest free slot, or -1 when all are shown. A tapped slot is free again at once, so
// with slots 0 and 2 shown the next release takes 1.
int FlyRedBag::getHongBaoIndex() const {
    for (size_t i = 0; i < isHongBaoShowList.size(); ++i)
        if (!isHongBaoShowList[i]) return static_cast<int>(i);
    return -1;
}

void FlyRedBag::RefreshHongBaoBtn() {
    for (size_t i = 0; i < m_hongBaoList.size(); ++i)
        if (engine::GameObject* slot = m_hongBaoList[i].get())
            slot->SetActive(i < isHongBaoShowList.size() && isHongBaoShowList[i]);
}

int FlyRedBag::getHongBaoCount() const {
    return static_cast<int>(std::count(isHongBaoShowList.begin(), isHongBaoShowList.end(), true));
}

void FlyRedBag::SetOrder(engine::GameObject* hongBao, bool isOverrideSortings) {
    if (!hongBao) return;
    auto* layer = hongBao->GetComponent<engine::Canvas>();
    // The canvas and its raycaster are added together on the first release and reused after that.
    // The raycaster is there so the slot's button still gets taps under a canvas of its own.
    if (!layer) {
        layer = hongBao->AddComponent<engine::Canvas>();
        hongBao->AddComponent<engine::GraphicRaycaster>();
    }
    layer->overrideSorting = isOverrideSortings;
    layer->sortingOrder = isOverrideSortings ? kFrontOrder : kBehindOrder;
}

// Without a board this is false, so a missing GameControll does not block releases or taps.
bool FlyRedBag::LevelOver() const {
    const GameControll* gc = GameControll::m_instance.get();
    return gc && gc->isOver();
}

void FlyRedBag::OnAddHongBao(const std::any& payload) {
    MyDebug::LogGreen("添加漂浮");
    if (LevelOver() || hongBaoPosList.empty()) return;
    // The pointer form of any_cast gives null for an empty payload or another type instead of
    // throwing, so a bad event ends in the warning below.
    const engine::Vector3* at = std::any_cast<engine::Vector3>(&payload);
    if (!at) {
        engine::Log::Warning("FlyRedBag: a release without a position");
        return;
    }
    const int index = getHongBaoIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_hongBaoList.size()) return;
    engine::GameObject* slot = m_hongBaoList[static_cast<size_t>(index)].get();
    if (!slot) return;
    isHongBaoShowList[static_cast<size_t>(index)] = true;
    RefreshHongBaoBtn();
    if (engine::Transform* video = slot->transform()->Find("VideoNode")) {
        const vantrel::SDKData* sdk = vantrel::SDKData::Instance();
        // The badge is set anew at each release and is hidden only when the SDK data exists and
        // asks for it.
        video->gameObject()->SetActive(!(sdk && sdk->IsHideVideoIcon()));
    }

    engine::Transform* t = slot->transform();
    // A reused slot may still run its last move.
    engine::Tweens::Kill(t);
    // The slot was activated above, so its layout is settled here before the release position is
    // written over it.
    LayOut(slot);
    // Screen objects keep their own depth; only the board position counts.
    t->set_position({at->x, at->y, t->position().z});
    SetOrder(slot, true);
    if (!currFlyReadBag) {
        // The first envelope grows from nothing at the release point, and its first drift step is
        // timed to start when the 0.8 s growth ends.
        t->set_localScale(engine::Vector3::zero());
        engine::Tweens::DOScale(t, 1.f, kAppearSeconds);
        currFlyReadBag = slot;
        currFlyReadBagTimeRate = kFirstDriftRate;
        // Must come before ScheduleDriftStep, which captures the current generation; bumped
        // afterwards, it would make the new step stale at once.
        ++driftGeneration_;
        ScheduleDriftStep(kAppearSeconds);
        return;
    }
    // A reused slot may have been stopped while still growing, so its full size is restored.
    t->set_localScale(engine::Vector3::one());
    // The drifter normally holds slot 0, so slot 1 takes dock 0 and slot 2 takes dock 1. Slot 0
    // released during a drift also goes to dock 0. With no recorded dock the envelope stays at its
    // release point.
    const size_t dock = index > 0 ? static_cast<size_t>(index - 1) : 0;
    engine::Vector3 to = dock < hongBaoPosList.size() ? hongBaoPosList[dock] : t->position();
    engine::Ref<FlyRedBag> self = this;
    engine::Ref<engine::GameObject> docked = slot;
    engine::Tweens::DOMove(t, to, kDockSeconds)
        .SetDelay(kDockWait)
        .OnComplete(engine::TweenCallback::Owned(this, [self, docked] {
            // Runs about 2.3 s after the release (0.3 s wait, 2 s flight), so the envelope stays
            // in front of the pieces for the whole flight.
            if (self && docked) self->SetOrder(docked.get(), false);
        }));
}

// Ends the drift without hiding the slot; the callers clear its flag themselves. The bump voids a
// step that is already scheduled, which killing the tweens alone would not do.
void FlyRedBag::StopDrift() {
    if (engine::GameObject* drifting = currFlyReadBag.get())
        engine::Tweens::Kill(drifting->transform());
    currFlyReadBag = {};
    ++driftGeneration_;
}

void FlyRedBag::OnClearHongBao(const std::any& /*payload*/) {
    MyDebug::LogGreen("清除漂浮");
    StopDrift();
    // StopDrift covers just the drifter, so envelopes still flying to a dock are stopped here.
    for (const engine::Ref<engine::GameObject>& slot : m_hongBaoList)
        if (slot) engine::Tweens::Kill(slot->transform());
    isHongBaoShowList.assign(m_hongBaoList.size(), false);
    RefreshHongBaoBtn();
}

void FlyRedBag::BtnClick(int index) {
    if (LevelOver()) return;
    if (index < 0 || static_cast<size_t>(index) >= isHongBaoShowList.size()) return;
    // Only a shown envelope pays out.
    if (!isHongBaoShowList[static_cast<size_t>(index)]) return;
    // The flag is cleared before the reward is requested, so a second tap on the same envelope
    // fails the check above and pays nothing.
    isHongBaoShowList[static_cast<size_t>(index)] = false;
    RefreshHongBaoBtn();
    // Tapping the drifter frees its role, so the next release starts a new drift; tapping a docked
    // envelope leaves the current drift running.
    if (currFlyReadBag && currFlyReadBag.get() == m_hongBaoList[static_cast<size_t>(index)].get())
        StopDrift();
    vantrel::SDKManager::LevelReward(nullptr, nullptr, 1);
}

bool FlyRedBag::BoardArea(engine::Vector3* lo, engine::Vector3* hi) const {
    const GameControll* gc = GameControll::m_instance.get();
    const engine::Transform* board = gc ? gc->bgParentTran.get() : nullptr;
    if (!board) return false;
    // The grid's cells start at the board root's origin.
    const float w = static_cast<float>(gameConstData::GridWith * gameConstData::gridSizeW);
    const float h = static_cast<float>(gameConstData::GridHeight * gameConstData::gridSizeH);
    // The corners go from board space through world space into this layer's space. The slots are
    // the layer's direct children, so the result compares directly with their localPosition.
    const engine::Transform* space = transform();
    *lo = space->InverseTransformPoint(board->TransformPoint({0, 0, 0}));
    *hi = space->InverseTransformPoint(board->TransformPoint({w, h, 0}));
    return true;
}

FlyRedBag::DriftStep FlyRedBag::NextDriftStep(engine::Vector3 from) {
    DriftStep step{from, 0};
    engine::Vector3 lo, hi;
    if (!BoardArea(&lo, &hi)) return step;
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    engine::Vector3 to = from;
    // Draws up to 20 points from the left 70% and upper 70% of the board, and stops at one more
    // than half the board away in x or y. If none qualifies, the last one drawn is used, so the
    // loop always ends with a target.
    for (int i = 0; i < kDriftCandidates; ++i) {
        const float rx = engine::Random::Range(0.f, 0.7f);
        const float ry = engine::Random::Range(0.3f, 1.f);
        to = {lo.x + w * rx, lo.y + h * ry, from.z};
        if (std::abs(to.x - from.x) > w / 2 || std::abs(to.y - from.y) > h / 2) break;
    }
    const float d = std::hypot(to.x - from.x, to.y - from.y);
    step.to = to;
    // At the first rate of 0.6, 100 units take 100 / 50 * 0.6 = 1.2 s; at the next rate of 0.66
    // they take 1.32 s.
    step.duration = d / kDriftSpeed * currFlyReadBagTimeRate;
    currFlyReadBagTimeRate = std::min(currFlyReadBagTimeRate * kRateGrowth, 1.f);
    return step;
}

void FlyRedBag::HongbaoRandomMove() {
    engine::GameObject* drifting = currFlyReadBag.get();
    if (!drifting) return;
    engine::Vector3 lo, hi;
    // Checked here because NextDriftStep would answer with a zero-length step. Returning without
    // scheduling ends the chain, while the envelope stays the drifter and can still be tapped.
    if (!BoardArea(&lo, &hi)) {
        engine::Log::Warning("FlyRedBag: no board, the envelope stays where it is");
        return;
    }
    engine::Transform* t = drifting->transform();
    const DriftStep step = NextDriftStep(t->localPosition());
    engine::Tweens::DOLocalMove(t, step.to, step.duration);
    const vantrel::SDKData* sdk = vantrel::SDKData::Instance();
    // The next step waits for this move to end plus the SDK's pause, so two moves of one drift
    // don't overlap.
    ScheduleDriftStep(step.duration + (sdk ? sdk->FlyRedBagMoveWaitTime() : 0.f));
}

void FlyRedBag::ScheduleDriftStep(float seconds) {
    engine::Ref<FlyRedBag> self = this;
    // Captured by value: if the drift is stopped or replaced during the wait, the numbers differ
    // and the callback does nothing.
    const std::uint64_t generation = driftGeneration_;
    DelayFunction::Static_RunFunctionForSeconds(
        DelayFunction::VoidDelegate::Owned(this,
                                           [self, generation] {
                                               if (self && self->driftGeneration_ == generation)
                                                   self->HongbaoRandomMove();
                                           }),
        gameObject(), seconds);
}

// ---------------------------------------------------------------------------- on the screen

namespace {

using namespace screen_ui;

// The docking places are in the margin left of the board.
constexpr engine::Vector2 kEnvelopeSize{64, 80};
constexpr float kDockX = -324;
// With a spacing of 110 the three docks lie at y = 170, 60 and -50.
constexpr float kDockTopY = 170;
constexpr float kDockSpacing = 110;
constexpr int kSlots = 3;

}  // namespace

FlyRedBag* FlyRedBag::Build(engine::Transform* gameScreen) {
    engine::GameObject* layer = Fill("FlyRedBag", gameScreen);
    auto* bags = layer->AddComponent<FlyRedBag>();
    engine::Ref<FlyRedBag> self = bags;
    for (int i = 0; i < kSlots; ++i) {
        const engine::Vector2 dock{kDockX, kDockTopY - kDockSpacing * static_cast<float>(i)};
        engine::GameObject* slot =
            Node("HongBao" + std::to_string(i), layer->transform(), dock, kEnvelopeSize);
        engine::Image* image =
            ImageNode("ImagRedBag", slot->transform(), "fly_redbag", {0, 0}, kEnvelopeSize);
        image->raycastTarget = true;
        auto* button = slot->AddComponent<engine::Button>();
        button->targetGraphic = image;
        // The captured i is also the slot's place in m_hongBaoList, so the push order below must
        // stay the loop order. The place built here is what RecordDocks later reads as the dock.
        button->onClick.AddListener(engine::Delegate<void()>::Owned(slot, [self, i] {
            if (self) self->BtnClick(i);
        }));
        engine::GameObject* video =
            ImageNode("VideoNode", slot->transform(), "badge_video", {22, -30}, {36, 28})
                ->gameObject();
        video->SetActive(false);
        slot->SetActive(false);
        bags->m_hongBaoList.emplace_back(slot);
    }
    return bags;
}
