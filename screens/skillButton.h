#pragma once
// One booster button of the HUD's bar (boosters 1 to 4): its count in the local store with the
// configured default, its lock by level, the selection of its booster on the board, the dark
// mask with the objects lifted above it, and a free booster for a video at count 0. Buttons
// talk to the board and to each other only through game-dispatcher events.
#include <any>
#include <map>
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/MyComponent.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class skillButton : public MyComponent {
  public:
    // World positions of the buttons, by booster (prize fly-ins aim at them).
    static inline std::map<int, engine::Vector3> SkillPosDict;

    static constexpr const char* refreshItem = "refreshItemState";
    static constexpr const char* refreshItemCheck = "refreshItemCheck";
    static constexpr const char* refreshItemAdd = "refreshItemStateAdd";
    static constexpr const char* cancelItemCheck = "cancelItemCheck";
    static constexpr const char* showSplitByindex = "showSplitByindex";
    static constexpr const char* cancelAllshowSplit = "cancelAllshowSplit";
    static constexpr const char* skillBtnCanClick = "skillBtnCanClick";
    static constexpr const char* checkButtonLock = "checkButtonLock";
    // Rewarded-video scene of a free booster.
    static constexpr int kVideoScene = 10022;

    engine::Ref<engine::Text> itemText;
    ITEM_TYPE itemType = ITEM_NONE;
    int itemNums = 0;
    bool isSelect = false;
    engine::Ref<engine::GameObject> biankuang;
    engine::Ref<engine::GameObject> splitObj;
    bool isCanClick = true;
    engine::Ref<engine::Button> skillBtn;
    engine::Ref<engine::GameObject> lockObj;
    engine::Ref<engine::GameObject> unLockObj;
    engine::Ref<engine::GameObject> objAddShow;
    engine::Ref<engine::GameObject> m_VideoIcon;
    engine::Ref<engine::Transform> parnet1;
    engine::Ref<engine::Transform> parent2;
    engine::Ref<engine::GameObject> blackMaskObj;
    std::vector<engine::Ref<engine::Transform>> listOtherSkill;

    // Stored keys of a booster's count and unlock flag.
    static std::string CountKey(int type) { return "itemProp" + std::to_string(type); }
    static std::string LockKey(int type) { return "itemProplock" + std::to_string(type); }
    // The configured starting count of booster `type`: entry type - 1 of the remote list,
    // 0 without configuration or for a missing or non-numeric entry.
    static int DefaultCount(int type);

    void skillClick();
    void checkLock();
    void refreshTextActive(bool isRefreshVideoIcon);
    void showUseBlack(bool flg);
    void showBianAni(bool flg);
    // Unlocked by its level or by the store.
    bool isUnlocked() const;

    void OnStart() override;
    void RegistEvent() override;
    void RemoveEvent() override;

  private:
    void refreshItemVoid(const std::any& type);
    void addItemNums(const std::any& type);
    void refreshItemCheckVoid(const std::any& type);
    void cancelItem(const std::any&);
    void showSliptIndex(const std::any& type);
    void refreshAllSplit(const std::any&);
    void setSkillCanClick(const std::any& flag);
    void checkBtnLock(const std::any&);
    void SetCount(int n);
    void Deselect();
    // "skillBtnCanClick": the level's own gate on the bar (closed while the goal board shows).
    bool gateOpen_ = true;
};
