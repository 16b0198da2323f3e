#pragma once
// The level-1 tutorial overlay: the mascot and a tip slide in over the board, the board's
// swap hint is replayed every 1.5 s with the pause and booster buttons off, and the first
// accepted swap ("CanvasGuideHide") slides it out and hands the level back. Touches outside
// the tip and the mascot reach the board.
#include <any>

#include "board/CanvasGuide.h"
#include "engine/anim/AnimationTracks.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class CanvasGuideScreen : public CanvasGuide {
  public:
    static constexpr const char* kCanvasGuideHide = "CanvasGuideHide";
    static constexpr float kHintPeriod = 1.5f;

    engine::Ref<engine::GameObject> Tips;
    engine::Ref<engine::SkeletonPlayer> SpineCat;
    engine::Ref<engine::Transform> ImageTips;

    void OnAwake() override {}
    void RegistEvent() override;
    void RemoveEvent() override;

    void InitGuide(int levelId) override;
    void doShow(bool isShow);
    void MyUpdate();
    void OnCanvasGuideHide(const std::any& payload);

    bool hiding() const { return hiding_; }

    // The "CanvasGuide" template.
    static void RegisterTemplate();

  private:
    void OnEntryComplete(engine::TrackEntry* entry);
    void OnExitComplete(engine::TrackEntry* entry);
    void AddMascotListener(void (CanvasGuideScreen::*handler)(engine::TrackEntry*));
    void RemoveMascotListeners();
    // `step` after `seconds` of game time while the overlay exists.
    void After(float seconds, void (CanvasGuideScreen::*step)());
    void ListenForEntryEnd();
    void ListenForExitEnd();
    void HideTips();

    bool hiding_ = false;
};
