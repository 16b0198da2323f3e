#pragma once
// The in-game HUD as the board sees it: moves, score, level title, the star bar and the goal
// widgets. The screens' HUD derives from it and draws these; this base keeps the values, so a
// board without the screens (tests, a bare board scene) still plays and ends its levels.
#include <functional>
#include <string>
#include <vector>

#include "board/goalItem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/MyComponent.h"

namespace engine {
class Text;
}

class PanelGame : public MyComponent {
  public:
    std::vector<engine::Ref<goalItem>> goalItemList;
    engine::Ref<engine::Text> moveText;

    // Shown values.
    int shownMoves = 0;
    int shownScore = 0;
    int shownLevel = 0;
    int shownStars = 0;
    float progressFill = 0;
    float progressTarget = 0;
    bool pauseButtonEnabled = true;
    bool jumpShown = false;
    bool fingerShown = false;

    // True when every goal widget is complete (also with none).
    virtual bool checkAllGoalComplete();
    virtual void setMoveText(int moves, bool isAnim);
    virtual void setScoreText(int score);
    virtual void setLevelText(int level);
    // While the fill is below the target it eases towards it on scaled time (the same pace
    // at any frame rate) and `callback` gets each fill shown (limited to 0..1); within
    // kProgressSnap it lands on the target exactly and the easing stops. It never eases down.
    virtual void setProgressWithAnim(float target, std::function<void(float)> callback);
    // Share of the remaining gap closed per second, and the gap that counts as arrived.
    static constexpr float kProgressRate = 0.6f;
    static constexpr float kProgressSnap = 0.002f;
    // One easing step of `dt` seconds from `fill` towards `target`.
    static float EaseProgress(float fill, float target, float dt);
    bool progressEasing() const { return static_cast<bool>(progressCallback_); }
    virtual void updateProgress(float fill);
    virtual void updateStarShow(int n);
    virtual void clearnGoalParent();
    // Ignored for an empty key or "0".
    virtual void initGoalItem(const std::string& key, int count, int index);
    virtual engine::Vector3 geMovePostion();
    virtual void setPauseBtnClick(bool enabled);
    virtual void refreshJump(bool show);
    virtual void onBtnJump();
    // The first open goal of `mId` with a reservable count; with numUpdate one is reserved.
    virtual bool checkCollect(int mId, bool numUpdate);
    virtual void refreshFinger(bool isShow);
    virtual void refreshFinger(bool isShow, bool isDirUpOrDown, engine::Vector3 startPos,
                               float girdWith, float time);

    void Update() override;

  protected:
    // The object a goal widget of the base lives on.
    virtual goalItem* CreateGoalWidget();

  private:
    std::function<void(float)> progressCallback_;
};
