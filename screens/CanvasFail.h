#pragma once
// The final fail panel: the goals still missing and a replay. Silences the music while open;
// its buttons act once.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/MyComponent.h"
#include "screens/MusicMute.h"

class CanvasFail : public MyComponent {
  public:
    engine::Ref<engine::Transform> parentTran;

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void Destroy() override;

    void restartBtn();
    void closeBtn();
    // A goal widget under parentTran.
    void createGoalItem(const std::string& itemName, int itemNum);

    bool acted() const { return acted_; }
    float lastMusicVolume() const { return mute_.lastMusicVolume(); }

    // The count the HUD still shows for the element of `key` (the last widget of that
    // element), or `count` when the HUD has none.
    static int MissingCount(const std::string& key, int count);

    // The "CanvasFail" template.
    static void RegisterTemplate();

  private:
    void Replay();

    bool acted_ = false;
    MusicMute mute_;
};
