#pragma once
// The revive offer shown when the moves run out: five more moves for a rewarded video (in
// review mode for 100 of the balance), or on to the fail panel. Silences the music while open
// and restores it however it goes; each way out acts once.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/MyComponent.h"
#include "screens/MusicMute.h"

class CanvasDead : public MyComponent {
  public:
    static constexpr int CD_COUNT = 10;
    static constexpr int kReviveMoves = 5;
    static constexpr int kReviveVideoScene = 10020;  // GAME_ADD_STEP

    std::vector<engine::Ref<engine::GameObject>> starList;
    std::vector<engine::Ref<engine::Button>> btnList;
    engine::Ref<engine::GameObject> btnVideo;
    engine::Ref<engine::GameObject> btnVideoScore;
    engine::Ref<engine::Text> labelCount;

    void OnStart() override;
    void OnEnable() override;
    void Destroy() override;

    void videoRelive();
    void videoReliveScore();
    void closeBtn();
    void setBtnEnable(bool enable);
    // The restore of the music.
    void OnDisableSound();
    // One step of the countdown; nothing starts it.
    void _countDown();

    // A way out has been taken (or a video is being watched).
    bool busy() const { return leaving_ || videoPending_; }

    // The "CanvasDead" template.
    static void RegisterTemplate();

  private:
    void Revive();
    void CloseToFail();
    void CloseTransition();

    int _cdCount = 0;
    bool leaving_ = false;
    bool videoPending_ = false;
    MusicMute mute_;
};
