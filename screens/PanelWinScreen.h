#pragma once
// The win screen: level title, score and the earned stars shown one by one, then next level,
// replay or share. Opened by the board when the level reward closes; destroys itself on
// leaving and keeps the music silent while it is open.
#include <vector>

#include "board/PanelWin.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/MusicMute.h"

class PanelWinScreen : public PanelWin {
  public:
    static constexpr float kStarInterval = 0.3f;

    std::vector<engine::Ref<engine::GameObject>> starList;
    std::vector<engine::Ref<engine::Button>> btnList;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> levelScore;
    engine::Ref<engine::Transform> goalParent;
    engine::Ref<engine::GameObject> btnShare;
    engine::Ref<engine::GameObject> btnRestart;
    engine::Ref<engine::GameObject> spineCN;
    engine::Ref<engine::GameObject> spineEN;

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void Destroy() override;

    // Leaving buttons: only the first press of any of them acts.
    void nextGame();
    void OnCloseClick();
    void replayGame();
    void shareGame();
    void gold10();
    void playStarAni();
    void setBtnEnable(bool enable);

    bool btnClick() const { return btnClick_; }
    float lastMusicVolume() const { return mute_.lastMusicVolume(); }

    // The "PanelWin" template.
    static void RegisterTemplate();

  private:
    void ShowStar(int index);
    void Leave(bool replay);

    bool btnClick_ = false;
    MusicMute mute_;
};
