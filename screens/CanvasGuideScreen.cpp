/*
 * Runs a guide overlay from its entrance to its removal. InitGuide shows the tip and mascot,
 * starts the repeating hint and puts the board into its guide state. The hide message sets
 * hiding_, plays the leaving animation, stops the hint and has the object destroyed a second
 * later. Timed steps go through After, and the mascot's Complete event starts the talking loop
 * after the entrance and switches the mascot off after the exit. hiding_ is not cleared again, so
 * an overlay serves for one showing.
 */
#include "screens/CanvasGuideScreen.h"

#include "board/GameControll.h"
#include "board/NeedPlane.h"
#include "engine/core/Find.h"
#include "engine/core/Templates.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/DelayFunction.h"
#include "framework/DispathMethod.h"
#include "screens/ScreenUi.h"
#include "sdk/core/Language.h"

namespace {

using CompleteHandler = engine::CallbackList<void(engine::TrackEntry*)>::Handler;

// The tip's slide: relative moves of its local x, one after another.
struct Slide {
    float by;
    float seconds;
};
constexpr float kEntryOffset = 1000.f;
// The moves add up to -1000, which cancels kEntryOffset: from +1000 the tip overshoots to -50,
// swings back to 20 and settles at 0, its resting place.
constexpr Slide kEntrySlides[] = {{-1050.f, 0.2f}, {70.f, 0.12f}, {-20.f, 0.08f}};
constexpr float kEntryWait = 0.1f;
constexpr Slide kExitSlides[] = {{20.f, 0.08f}, {-70.f, 0.12f}, {1050.f, 0.2f}};
constexpr float kExitWait = 0.3f;
constexpr float kListenerDelay = 0.1f;
constexpr float kTipsOffDelay = 0.2f;
// Must outlast the exit sequence, which takes 0.3 + 0.08 + 0.12 + 0.2 = 0.7 s.
constexpr float kDestroyDelay = 1.f;

void PlaySlides(engine::Transform* tip, float wait, const Slide* slides, size_t count) {
    if (!tip) return;
    // A hide can arrive during the entrance; the old sequence has to stop first, or two sequences
    // would move the same x.
    engine::Tweens::Kill(tip);
    engine::Sequence sequence = engine::Tweens::Sequence();
    sequence.AppendInterval(wait);
    for (size_t i = 0; i < count; ++i)
        sequence.Append(
            engine::Tweens::DOLocalMoveX(tip, slides[i].by, slides[i].seconds).SetRelative());
    // Ties the whole sequence to the tip, so that the Kill above can find it on the next call.
    sequence.SetTarget(tip);
}

GameControll* Board() {
    return GameControll::m_instance.get();
}

}  // namespace

void CanvasGuideScreen::RegistEvent() {
    DispathMethod::registerEvent(
        kCanvasGuideHide,
        DispathMethod::MethodDelgate::Bind(this, &CanvasGuideScreen::OnCanvasGuideHide));
}

void CanvasGuideScreen::RemoveEvent() {
    // The delegate names the same object and method as in RegistEvent, which is what matches it to
    // the registered one.
    DispathMethod::removeEvent(kCanvasGuideHide, DispathMethod::MethodDelgate::Bind(
                                                     this, &CanvasGuideScreen::OnCanvasGuideHide));
    RemoveMascotListeners();
    DelayFunction::Static_RemoveRunFunctionLoop(
        DelayFunction::VoidDelegate::Bind(this, &CanvasGuideScreen::MyUpdate));
}

void CanvasGuideScreen::InitGuide(int levelId) {
    CanvasGuide::InitGuide(levelId);
    doShow(true);
    DelayFunction::Static_RunFunctionLoop(
        DelayFunction::VoidDelegate::Bind(this, &CanvasGuideScreen::MyUpdate), gameObject(),
        kHintPeriod, 0);
    if (GameControll* gc = Board()) {
        gc->setButtonClick(false);
        gc->ChangeGameState(STATE_GUIDE);
    }
}

void CanvasGuideScreen::MyUpdate() {
    // A hint replayed while the overlay leaves would show over a board the player already has
    // back.
    if (hiding_) return;
    if (GameControll* gc = Board()) (void)gc->clearnTip(false, false);
}

void CanvasGuideScreen::AddMascotListener(void (CanvasGuideScreen::*handler)(engine::TrackEntry*)) {
    if (!SpineCat) return;
    // Both handlers are cleared first, so no more than one of them is attached however often this
    // runs.
    RemoveMascotListeners();
    SpineCat->state().Complete.Add(CompleteHandler::Bind(this, handler));
}

// Removes both handlers because the caller need not know which one is attached, if either is.
void CanvasGuideScreen::RemoveMascotListeners() {
    if (!SpineCat) return;
    auto& complete = SpineCat->state().Complete;
    complete.Remove(CompleteHandler::Bind(this, &CanvasGuideScreen::OnEntryComplete));
    complete.Remove(CompleteHandler::Bind(this, &CanvasGuideScreen::OnExitComplete));
}

void CanvasGuideScreen::OnEntryComplete(engine::TrackEntry* /*entry*/) {
    // Talking loops: one listener call is enough.
    RemoveMascotListeners();
    if (SpineCat) SpineCat->SetAnimation(0, "shuohua", true);
}

void CanvasGuideScreen::OnExitComplete(engine::TrackEntry* /*entry*/) {
    RemoveMascotListeners();
    // Only the mascot is switched off here; the overlay itself goes with the delayed Destroy in
    // OnCanvasGuideHide.
    if (SpineCat) SpineCat->gameObject()->SetActive(false);
}

void CanvasGuideScreen::After(float seconds, void (CanvasGuideScreen::*step)()) {
    // The reference turns null once the overlay is destroyed, so a step still waiting at that
    // moment does nothing.
    engine::Ref<CanvasGuideScreen> self = this;
    DelayFunction::Static_RunFunctionForSeconds(
        DelayFunction::VoidDelegate::Owned(this,
                                           [self, step] {
                                               if (self) (self.get()->*step)();
                                           }),
        gameObject(), seconds);
}

void CanvasGuideScreen::ListenForEntryEnd() {
    // If the hide came within the first 0.1 s, the leaving animation is already playing, and the
    // entry handler would answer its end with the talking loop.
    if (!hiding_) AddMascotListener(&CanvasGuideScreen::OnEntryComplete);
}

void CanvasGuideScreen::ListenForExitEnd() {
    AddMascotListener(&CanvasGuideScreen::OnExitComplete);
}

void CanvasGuideScreen::HideTips() {
    if (Tips) Tips->SetActive(false);
}

// Showing adds kEntryOffset to the tip's present x, so it expects the tip at rest: a call in
// mid-slide would settle it away from its place.
void CanvasGuideScreen::doShow(bool isShow) {
    if (isShow) {
        if (Tips) Tips->SetActive(true);
        if (ImageTips) {
            // Freshly made UI has not been laid out yet: its local position is its resting place
            // only after the layout pass.
            if (ImageTips->IsRect())
                static_cast<engine::RectTransform*>(ImageTips.get())->ApplyLayout();
            engine::Vector3 p = ImageTips->localPosition();
            p.x += kEntryOffset;
            ImageTips->set_localPosition(p);
        }
        if (SpineCat) SpineCat->SetAnimation(0, "chu", false);
        PlaySlides(ImageTips.get(), kEntryWait, kEntrySlides, std::size(kEntrySlides));
        After(kListenerDelay, &CanvasGuideScreen::ListenForEntryEnd);
        return;
    }
    if (SpineCat) SpineCat->SetAnimation(0, "likai", false);
    After(kListenerDelay, &CanvasGuideScreen::ListenForExitEnd);
    After(kTipsOffDelay, &CanvasGuideScreen::HideTips);
    PlaySlides(ImageTips.get(), kExitWait, kExitSlides, std::size(kExitSlides));
}

void CanvasGuideScreen::OnCanvasGuideHide(const std::any& /*payload*/) {
    // Later messages are dropped, as each would restart the exit animation and its timers.
    if (hiding_) return;
    hiding_ = true;
    doShow(false);
    DelayFunction::Static_RemoveRunFunctionLoop(
        DelayFunction::VoidDelegate::Bind(this, &CanvasGuideScreen::MyUpdate));
    // A level start hides the tutorial too: its new goal board keeps the buttons off until
    // it leaves.
    NeedPlane* goalBoard = engine::FindObjectOfType<NeedPlane>();
    if (GameControll* gc = Board(); gc && !goalBoard) gc->setButtonClick(true);
    engine::Object::Destroy(gameObject(), kDestroyDelay);
}

// ---------------------------------------------------------------------------- template

namespace {

using namespace screen_ui;

// Fills in the references that the overlay's methods work through. Tips starts inactive and stays
// so until doShow(true).
engine::GameObject* BuildCanvasGuide(engine::Transform* parent) {
    engine::GameObject* root = Fill("CanvasGuide", parent);
    auto* guide = root->AddComponent<CanvasGuideScreen>();

    engine::GameObject* tips = Fill("Tips", root->transform());
    engine::Image* bubble =
        ImageNode("ImageTips", tips->transform(), "guide/tip", {80, 330}, {500, 170});
    bubble->raycastTarget = true;
    engine::Text* text =
        PanelLabel("Text", bubble->transform(), vantrel::Language::GetText("GUIDE_TIPS1"), 32,
                   {20, 0}, {420, 140});
    (void)text;
    guide->Tips = tips;
    guide->ImageTips = bubble->transform();

    engine::GameObject* cat = Node("SpineCat", root->transform(), {-250, 330}, {200, 200});
    AddImage(cat, "result/dog_win_cn", /*raycast=*/true);
    auto* skeleton = cat->AddComponent<engine::SkeletonPlayer>();
    skeleton->skeletonName = "GuideDog";
    guide->SpineCat = skeleton;
    tips->SetActive(false);
    return root;
}

}  // namespace

// Has to run before the overlay is first created by its template name.
void CanvasGuideScreen::RegisterTemplate() {
    engine::Templates::Register("CanvasGuide", BuildCanvasGuide);
}
