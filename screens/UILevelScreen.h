#pragma once
// The level list: pages of twenty levels, each button locked above the player's current
// level and showing its best stars when open; arrows slide the pages, a tap starts a level
// and the start button starts the current one. Nothing opens it yet: DoShowUI is its entry.
#include <vector>

#include "board/UILevel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/MyComponent.h"

class GameControll;

class UILevelItem : public MyComponent {
  public:
    engine::Ref<engine::GameObject> _panelLock;
    engine::Ref<engine::GameObject> _panelUnLock;
    std::vector<engine::Ref<engine::Image>> _listImageStart;
    engine::Ref<engine::Text> _txtLv;
    // [0] an earned star, [1] an empty one.
    std::vector<engine::SpritePtr> _listSprite;
    int mLevel = 0;
    bool mIsOpen = false;

    void OnInitItem(int lvlId);
    void InitItemStart();
    void OnClick();
};

class UILevelScreen : public UILevel {
  public:
    static constexpr int kLevelsPerPage = 20;
    // Local X of the page waiting beside the shown one.
    static constexpr float kPageOffset = 1280;
    static constexpr float kShownSlideSeconds = 0.3f;
    static constexpr float kIncomingSlideSeconds = 0.4f;

    engine::Ref<engine::GameObject> _levelPanel;
    std::vector<engine::Ref<engine::GameObject>> _panelListItem;
    engine::Ref<engine::Text> _txtLv;
    int _showIdx = 0;
    int _NextIdx = 1;
    int _pageSum = 10;
    int _nowPage = 0;
    int _nowIdx = 0;               // not used
    engine::Tween _pAct1, _pAct2;  // never set
    bool _isAct = false;

    // Shows the screen on the page of the current level.
    void DoShowUI();
    void OnInit() override;
    void InitLevelItems(int panelIdx, int pageIdx);
    // Pages forward and back.
    void OnLeftClick();
    void OnRightClick();
    void OnStartClick();
    void InitNextIdx();
    void DoPanelAction(float startPosX);
    void StopAct();

    // 0-based page of a level: 1..20 page 0, 21..40 page 1.
    static int GetPageIdxByLevel(int lvl);

    // The "UILevel" template, and the screen placed hidden in the main scene for the board.
    static void RegisterTemplate();
    static UILevelScreen* BuildInScene(engine::Transform* parent, GameControll* gc);

  private:
    UILevelItem* Item(int panelIdx, int k) const;
    engine::Transform* Page(int idx) const;
};
